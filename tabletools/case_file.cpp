/*
 * Reads a YAML case file into a CaseFile and checks it on the way. ReadCaseFile loads the bytes
 * within a size limit, and ParseCaseFile walks the node tree, handing each kind of node to a
 * helper. A helper that meets a fault throws CaseError through Fail, and ParseCaseFile turns that
 * into the error text and false, so the helpers need no error returns. A single Budget is passed
 * by reference through the whole walk, which makes its limit hold for the file and not for each
 * case.
 */
#include "tabletools/case_file.h"

#include <new>
#include <set>

#include <yaml-cpp/yaml.h>

#include "platform/codepage.h"
#include "platform/shared_file.h"

namespace {

// A fault at a place in the file; caught at the top and turned into the
// error text.
struct CaseError {
    CaseLocation where;
    std::string what;
};

CaseLocation Where(const YAML::Node& node) {
    const YAML::Mark mark = node.Mark();
    if (mark.is_null()) return CaseLocation{};
    return CaseLocation{mark.line + 1, mark.column + 1};
}

// Because this never returns, callers go on as if their check had held, and Flag can end without a
// return value.
[[noreturn]] void Fail(const YAML::Node& node, std::string what) {
    throw CaseError{Where(node), std::move(what)};
}

// What a case file may take: the bytes of the file, of one text, and of all
// the texts and list items read from it, aliases counted each time they are
// used. An alias repeats a node without repeating its bytes, so a small file
// could otherwise name gigabytes.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxScalarBytes = std::size_t{1} << 20;
// Each text is charged its size plus one, so a text of exactly 1 MiB that is repeated through
// aliases fits at most 31 times.
constexpr std::size_t kMaxExpandedBytes = std::size_t{32} << 20;

std::string TooLarge() {
    return "the file is larger than " + std::to_string(kMaxFileBytes >> 20) +
           " MiB, more than a case file holds";
}

// The state of one reading: the bound on the texts it may still take, and
// the code page the texts are converted to from the file's UTF-8.
class Budget {
public:
    explicit Budget(int codePage) : codePage_(codePage) {}
    // Callers use this only for texts that must be in the code page; a case's name, for one, stays
    // in UTF-8.
    std::string Text(const std::string& utf8) const { return FromUtf8(utf8, codePage_); }
    // Takes `bytes` read at `node`; fails when the file's whole would pass
    // the bound, at the case being read (an alias's node stands where its
    // anchor is, which says nothing of the use that crossed the bound).
    void Take(const YAML::Node& node, std::size_t bytes) {
        // Compared before subtracting, because left_ is unsigned and would wrap round to a huge
        // allowance.
        if (bytes > left_) {
            Fail(caseNode_ != nullptr ? *caseNode_ : node,
                 "the case file expands to more than " + std::to_string(kMaxExpandedBytes >> 20) +
                     " MiB of texts (an alias used too often?)");
        }
        left_ -= bytes;
    }
    // The node is borrowed, not copied: it must live until the next AtCase call, and null means
    // that no case is being read.
    void AtCase(const YAML::Node* node) { caseNode_ = node; }

private:
    int codePage_;
    std::size_t left_ = kMaxExpandedBytes;
    const YAML::Node* caseNode_ = nullptr;
};

std::string Scalar(const YAML::Node& node, const std::string& key, Budget& budget) {
    // A key with nothing after it is a null node and fails here, whereas a quoted empty text is a
    // scalar and passes.
    if (!node.IsScalar()) Fail(node, "\"" + key + "\" must be a text or number");
    // Held by reference so that the size and the budget are checked before the text is copied.
    const std::string& text = node.Scalar();
    if (text.size() > kMaxScalarBytes) {
        Fail(node,
             "\"" + key + "\" is longer than " + std::to_string(kMaxScalarBytes >> 20) + " MiB");
    }
    // The extra byte makes empty texts cost something too.
    budget.Take(node, text.size() + 1);
    return text;
}

bool Flag(const YAML::Node& node, const std::string& key, Budget& budget) {
    const std::string v = Scalar(node, key, budget);
    // The spelling must be exact, so True, on and 1 are refused. Quotes make no difference, as
    // only the text is compared.
    if (v == "true" || v == "yes") return true;
    if (v == "false" || v == "no") return false;
    Fail(node, "\"" + key + "\" must be true or false");
}

uint32_t LineNumber(const YAML::Node& node, const std::string& key, Budget& budget) {
    const std::string v = Scalar(node, key, budget);
    // Ten digits are enough for the largest value, 4294967295, and keep std::stoull from throwing
    // std::out_of_range, which ParseCaseFile does not catch. The digit test also refuses "-1",
    // which std::stoull would accept and wrap. Leading zeros count towards the length.
    if (v.empty() || v.size() > 10 || v.find_first_not_of("0123456789") != std::string::npos) {
        Fail(node, "\"" + key + "\" must be a DEFNUM" + (key == "catches" ? " or none" : ""));
    }
    const unsigned long long n = std::stoull(v);
    // 4294967296 also has ten digits, so it passes the test above and is stopped here.
    if (n > UINT32_MAX) Fail(node, "\"" + key + "\" is out of range");
    return static_cast<uint32_t>(n);
}

std::vector<uint32_t> LineList(const YAML::Node& node, const std::string& key, Budget& budget) {
    if (!node.IsSequence()) Fail(node, "\"" + key + "\" must be a list of DEFNUMs");
    std::vector<uint32_t> lines;
    // Order and duplicates are kept as written. An empty list is valid and demands that there be
    // no such lines, unlike a missing key, which demands nothing.
    for (const YAML::Node& item : node) lines.push_back(LineNumber(item, key, budget));
    return lines;
}

std::string Directory(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The slash is kept so that a relative path can be appended directly: "cases/a.yaml" gives
    // "cases/", and "a.yaml" gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Resolve(const std::string& path, const std::string& casePath) {
    // The path must not be empty, since front() needs a character; both callers refuse an empty
    // path first. Nothing is normalised: "../t.csv" named in "cases/a.yaml" becomes
    // "cases/../t.csv".
    return path.front() == '/' ? path : Directory(casePath) + path;
}

CaseTable ParseTable(const YAML::Node& node, const std::string& casePath, Budget& budget) {
    // Exactly one entry is required, which makes it valid to dereference begin() below.
    if (!node.IsMap() || node.size() != 1) {
        Fail(node, "\"table\" must be one of {text: FILE}, {dir: DIR} or {csv: FILE}");
    }
    const auto entry = *node.begin();
    const std::string key = entry.first.Scalar();
    CaseTable table;
    table.where = Where(entry.second);
    if (key == "text") {
        table.kind = CaseTableKind::Text;
    } else if (key == "dir") {
        table.kind = CaseTableKind::Dir;
    } else if (key == "csv") {
        table.kind = CaseTableKind::Csv;
    } else {
        Fail(entry.first, "unknown table kind \"" + key + "\" (text, dir or csv)");
    }
    const std::string path = budget.Text(Scalar(entry.second, key, budget));
    if (path.empty()) Fail(entry.second, "the table path is empty");
    table.path = Resolve(path, casePath);
    return table;
}

EventLogOptions ParseEventLog(const YAML::Node& node, Budget& budget) {
    if (!node.IsMap()) Fail(node, "\"event-log\" must be a mapping of the event's fields");
    EventLogOptions e;
    for (const auto& entry : node) {
        const std::string key = entry.first.Scalar();
        // The key selects the member to fill, so the duplicate check, the budget and the
        // conversion are written once for all six fields. A new field needs a branch here and a
        // mention in the message below.
        std::optional<std::string>* slot = key == "log-kind"      ? &e.logKind
                                           : key == "event-id"    ? &e.eventId
                                           : key == "source"      ? &e.source
                                           : key == "type"        ? &e.type
                                           : key == "category"    ? &e.category
                                           : key == "description" ? &e.description
                                                                  : nullptr;
        if (slot == nullptr) {
            Fail(entry.first, "unknown key \"" + key +
                                  "\" in event-log (log-kind, event-id, source, type, "
                                  "category, description)");
        }
        // Even an empty text engages the optional, so a repeated key is noticed whatever its first
        // value was.
        if (slot->has_value()) Fail(entry.first, "\"" + key + "\" given twice in event-log");
        *slot = budget.Text(Scalar(entry.second, key, budget));
    }
    // No field is required here: an empty mapping gives options with nothing set.
    return e;
}

CaseSource ParseSource(const YAML::Node& node, const std::string& casePath, Budget& budget) {
    if (!node.IsMap()) {
        Fail(node, "\"source\" must be a mapping {kind: KIND, path: FILE, index: N}");
    }
    CaseSource source;
    source.where = Where(node);
    bool sawKind = false, sawPath = false, sawIndex = false;
    for (const auto& entry : node) {
        // A key that is itself a list or mapping becomes an empty string and ends up as an unknown
        // key below.
        const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
        const YAML::Node& v = entry.second;
        if (key == "kind") {
            sawKind = true;
            // The kind, log-kind, error-type and encoding are kept as written, while the path and
            // label are converted to the code page.
            source.kind = Scalar(v, key, budget);
        } else if (key == "path") {
            sawPath = true;
            source.path = budget.Text(Scalar(v, key, budget));
            if (source.path.empty()) Fail(v, "the source path is empty");
        } else if (key == "index") {
            sawIndex = true;
            const std::string n = Scalar(v, key, budget);
            // Nine digits give at most 999999999, which fits an int, so std::stoi cannot throw.
            if (n.empty() || n.size() > 9 ||
                n.find_first_not_of("0123456789") != std::string::npos) {
                Fail(v, "\"index\" must be a record number from 0");
            }
            source.index = std::stoi(n);
        } else if (key == "log-kind") {
            source.logKind = Scalar(v, key, budget);
        } else if (key == "label") {
            source.label = budget.Text(Scalar(v, key, budget));
        } else if (key == "error-type") {
            source.errorType = Scalar(v, key, budget);
        } else if (key == "encoding") {
            source.encoding = Scalar(v, key, budget);
        } else {
            Fail(entry.first, "unknown key \"" + key +
                                  "\" in source (kind, path, index, log-kind, label, error-type, "
                                  "encoding)");
        }
    }
    // The other keys are optional, and their members stay unset when absent.
    if (!sawKind || !sawPath || !sawIndex) Fail(node, "\"source\" needs kind, path and index");
    // The live event log is named, not a file.
    if (source.kind != "evtlog") source.path = Resolve(source.path, casePath);
    return source;
}

TestCase ParseCase(const YAML::Node& node, const std::string& casePath, Budget& budget) {
    if (!node.IsMap()) Fail(node, "a case must be a mapping");
    TestCase c;
    c.where = Where(node);
    // Needed because "catches: none" and a missing key both leave c.catches empty, and only the
    // first is valid.
    bool sawCatches = false;
    std::set<std::string> seen;
    for (const auto& entry : node) {
        const YAML::Node& v = entry.second;
        if (!entry.first.IsScalar()) Fail(entry.first, "a key must be a text");
        const std::string key = entry.first.Scalar();
        // Checked before the key is dispatched, so it covers every key of the case; otherwise the
        // later value would silently replace the earlier one.
        if (!seen.insert(key).second) Fail(entry.first, "\"" + key + "\" given twice");
        AttributeOptions& a = c.attributes;
        if (key == "name") {
            c.name = Scalar(v, key, budget);
        } else if (key == "message") {
            c.message = budget.Text(Scalar(v, key, budget));
        } else if (key == "event-log") {
            c.eventLog = ParseEventLog(v, budget);
        } else if (key == "source") {
            c.source = ParseSource(v, casePath, budget);
        } else if (key == "catches") {
            sawCatches = true;
            // Tested before LineNumber, which would refuse the word as not being a number.
            if (v.IsScalar() && v.Scalar() == "none") {
                c.catches.reset();
            } else {
                c.catches = LineNumber(v, key, budget);
            }
        } else if (key == "matched") {
            c.matched = LineList(v, key, budget);
        } else if (key == "undecided") {
            c.undecided = LineList(v, key, budget);
        } else if (key == "host") {
            a.host = budget.Text(Scalar(v, key, budget));
        } else if (key == "local") {
            a.local = Flag(v, key, budget);
        } else if (key == "host-unknown") {
            a.hostUnknown = Flag(v, key, budget);
        } else if (key == "event-type") {
            a.eventType = budget.Text(Scalar(v, key, budget));
        } else if (key == "event-type-none") {
            a.eventTypeNone = Flag(v, key, budget);
        } else if (key == "event-type-unknown") {
            a.eventTypeUnknown = Flag(v, key, budget);
        } else if (key == "display-mode") {
            a.displayMode = Scalar(v, key, budget);
        } else if (key == "message-type") {
            a.messageType = Scalar(v, key, budget);
        } else if (key == "number") {
            a.number = Scalar(v, key, budget);
        } else {
            Fail(entry.first, "unknown key \"" + key + "\"");
        }
    }
    // An empty name fails like a missing one. This comes first because the messages below quote
    // the name.
    if (c.name.empty()) Fail(node, "the case has no \"name\"");
    // Counts what was given, so none fails as well as two or three. An empty message text still
    // counts as given.
    if (int{c.message.has_value()} + int{c.eventLog.has_value()} + int{c.source.has_value()} != 1) {
        Fail(node, "the case \"" + c.name +
                       "\" needs exactly one of \"message\", \"event-log\" and \"source\"");
    }
    if (!sawCatches)
        Fail(node, "the case \"" + c.name + "\" has no \"catches\" (a DEFNUM or none)");
    return c;
}

}  // namespace

bool ParseCaseFile(int codePage, const std::string& path, const std::string& text,
                   CaseFile& file, std::string& error) {
    // Whatever the caller had in `file` is dropped at once. After a failure it may hold the cases
    // read before the fault, so it is meaningful only when the result is true.
    file = CaseFile{};
    file.path = path;
    try {
        // Checked here as well because the text need not come from ReadCaseFile.
        if (text.size() > kMaxFileBytes) {
            throw CaseError{CaseLocation{}, TooLarge()};
        }
        const YAML::Node root = YAML::Load(text);
        // An empty text loads as a null node, which is refused here.
        if (!root.IsMap()) Fail(root, "a case file must be a mapping with \"cases\"");
        Budget budget(codePage);
        bool sawTable = false;
        bool sawCases = false;
        for (const auto& entry : root) {
            const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
            if (key == "table") {
                if (sawTable) Fail(entry.first, "\"table\" given twice");
                sawTable = true;
                file.table = ParseTable(entry.second, path, budget);
            } else if (key == "cases") {
                if (sawCases) Fail(entry.first, "\"cases\" given twice");
                sawCases = true;
                // An empty list passes and gives a file without cases, but "cases:" with nothing
                // after it does not.
                if (!entry.second.IsSequence()) Fail(entry.second, "\"cases\" must be a list");
                for (const YAML::Node& c : entry.second) {
                    // Set before the charge below, so that a case that crosses the limit by itself
                    // is the one reported.
                    budget.AtCase(&c);
                    // Charges for the object itself, so that a short case repeated through aliases
                    // is bounded by the memory it takes and not just by its texts.
                    budget.Take(c, sizeof(TestCase));
                    file.cases.push_back(ParseCase(c, path, budget));
                }
                // The loop variable is gone by now, and a table that follows the cases must be
                // reported at its own node.
                budget.AtCase(nullptr);
            } else {
                Fail(entry.first, "unknown key \"" + key + "\" (table, cases)");
            }
        }
        if (!sawCases) Fail(root, "the file has no \"cases\"");
    } catch (const CaseError& e) {
        error = path;
        if (e.where.line > 0) {
            error += ":" + std::to_string(e.where.line) + ":" + std::to_string(e.where.column);
        }
        error += ": " + e.what;
        return false;
    } catch (const std::bad_alloc&) {
        error = path + ": not enough memory to read the case file";
        return false;
    } catch (const YAML::Exception& e) {
        error = path;
        // Faults in the YAML syntax bring their own mark, also counted from 0. The bare msg is
        // used because what() already has the position worked into it.
        if (!e.mark.is_null()) {
            error +=
                ":" + std::to_string(e.mark.line + 1) + ":" + std::to_string(e.mark.column + 1);
        }
        error += ": " + e.msg;
        return false;
    }
    return true;
}

bool ReadCaseFile(int codePage, const std::string& path, CaseFile& file, std::string& error) {
    // Only a regular file is read, and a FIFO is refused rather than waited
    // on; a file larger than a case file may hold is refused unread.
    SharedFileReader reader;
    const SharedReadStatus status = reader.Open(path);
    // An empty file goes through the parser, so its error says what a case file must contain and
    // not that it cannot be read.
    if (status == SharedReadStatus::Empty) return ParseCaseFile(codePage, path, "", file, error);
    if (status != SharedReadStatus::Ok) {
        // Failures to read return before ParseCaseFile runs, so `file` keeps its earlier content.
        error = path + ": cannot be read";
        return false;
    }
    // Tested before the buffer of that size is allocated.
    if (reader.size() > kMaxFileBytes) {
        error = path + ": " + TooLarge();
        return false;
    }
    std::string text(reader.size(), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        // A read may bring fewer bytes than asked for, so each one continues where the last ended.
        // Bytes appended to the file after its size was taken are not read.
        const long long n = reader.Read(text.data() + got, text.size() - got);
        if (n < 0) {
            error = path + ": cannot be read";
            return false;
        }
        if (n == 0) break;  // the file became shorter
        got += static_cast<std::size_t>(n);
    }
    // Cuts off the zero bytes left over from a file that became shorter, which the parser would
    // otherwise see as content.
    text.resize(got);
    return ParseCaseFile(codePage, path, text, file, error);
}
