#include "tabletools/case_file.h"

#include "platform/shared_file.h"

#include <fstream>
#include <set>

#include <yaml-cpp/yaml.h>

#include "platform/codepage.h"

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

[[noreturn]] void Fail(const YAML::Node& node, std::string what) {
    throw CaseError{Where(node), std::move(what)};
}

std::string Scalar(const YAML::Node& node, const std::string& key) {
    if (!node.IsScalar()) Fail(node, "\"" + key + "\" must be a text or number");
    return node.Scalar();
}

bool Flag(const YAML::Node& node, const std::string& key) {
    const std::string v = Scalar(node, key);
    if (v == "true" || v == "yes") return true;
    if (v == "false" || v == "no") return false;
    Fail(node, "\"" + key + "\" must be true or false");
}

uint32_t LineNumber(const YAML::Node& node, const std::string& key) {
    const std::string v = Scalar(node, key);
    if (v.empty() || v.size() > 10 || v.find_first_not_of("0123456789") != std::string::npos) {
        Fail(node, "\"" + key + "\" must be a DEFNUM" + (key == "catches" ? " or none" : ""));
    }
    const unsigned long long n = std::stoull(v);
    if (n > UINT32_MAX) Fail(node, "\"" + key + "\" is out of range");
    return static_cast<uint32_t>(n);
}

std::vector<uint32_t> LineList(const YAML::Node& node, const std::string& key) {
    if (!node.IsSequence()) Fail(node, "\"" + key + "\" must be a list of DEFNUMs");
    std::vector<uint32_t> lines;
    for (const YAML::Node& item : node) lines.push_back(LineNumber(item, key));
    return lines;
}

std::string Directory(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Resolve(const std::string& path, const std::string& casePath) {
    return path.front() == '/' ? path : Directory(casePath) + path;
}

CaseTable ParseTable(const YAML::Node& node, const std::string& casePath) {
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
    const std::string path = FromUtf8(Scalar(entry.second, key));
    if (path.empty()) Fail(entry.second, "the table path is empty");
    table.path = Resolve(path, casePath);
    return table;
}

EventLogOptions ParseEventLog(const YAML::Node& node) {
    if (!node.IsMap()) Fail(node, "\"event-log\" must be a mapping of the event's fields");
    EventLogOptions e;
    for (const auto& entry : node) {
        const std::string key = entry.first.Scalar();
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
        *slot = FromUtf8(Scalar(entry.second, key));
    }
    return e;
}

CaseSource ParseSource(const YAML::Node& node, const std::string& casePath) {
    if (!node.IsMap()) {
        Fail(node, "\"source\" must be a mapping {kind: KIND, path: FILE, index: N}");
    }
    CaseSource source;
    source.where = Where(node);
    bool sawKind = false, sawPath = false, sawIndex = false;
    for (const auto& entry : node) {
        const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
        const YAML::Node& v = entry.second;
        if (key == "kind") {
            sawKind = true;
            source.kind = Scalar(v, key);
        } else if (key == "path") {
            sawPath = true;
            source.path = FromUtf8(Scalar(v, key));
            if (source.path.empty()) Fail(v, "the source path is empty");
        } else if (key == "index") {
            sawIndex = true;
            const std::string n = Scalar(v, key);
            if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos) {
                Fail(v, "\"index\" must be a record number from 0");
            }
            source.index = std::stoi(n);
        } else if (key == "log-kind") {
            source.logKind = Scalar(v, key);
        } else if (key == "label") {
            source.label = FromUtf8(Scalar(v, key));
        } else if (key == "error-type") {
            source.errorType = Scalar(v, key);
        } else if (key == "encoding") {
            source.encoding = Scalar(v, key);
        } else {
            Fail(entry.first, "unknown key \"" + key +
                                  "\" in source (kind, path, index, log-kind, label, error-type, "
                                  "encoding)");
        }
    }
    if (!sawKind || !sawPath || !sawIndex) Fail(node, "\"source\" needs kind, path and index");
    // The live event log is named, not a file.
    if (source.kind != "evtlog") source.path = Resolve(source.path, casePath);
    return source;
}

TestCase ParseCase(const YAML::Node& node, const std::string& casePath) {
    if (!node.IsMap()) Fail(node, "a case must be a mapping");
    TestCase c;
    c.where = Where(node);
    bool sawCatches = false;
    std::set<std::string> seen;
    for (const auto& entry : node) {
        const YAML::Node& v = entry.second;
        if (!entry.first.IsScalar()) Fail(entry.first, "a key must be a text");
        const std::string key = entry.first.Scalar();
        if (!seen.insert(key).second) Fail(entry.first, "\"" + key + "\" given twice");
        AttributeOptions& a = c.attributes;
        if (key == "name") {
            c.name = Scalar(v, key);
        } else if (key == "message") {
            c.message = FromUtf8(Scalar(v, key));
        } else if (key == "event-log") {
            c.eventLog = ParseEventLog(v);
        } else if (key == "source") {
            c.source = ParseSource(v, casePath);
        } else if (key == "catches") {
            sawCatches = true;
            if (v.IsScalar() && v.Scalar() == "none") {
                c.catches.reset();
            } else {
                c.catches = LineNumber(v, key);
            }
        } else if (key == "matched") {
            c.matched = LineList(v, key);
        } else if (key == "undecided") {
            c.undecided = LineList(v, key);
        } else if (key == "host") {
            a.host = FromUtf8(Scalar(v, key));
        } else if (key == "local") {
            a.local = Flag(v, key);
        } else if (key == "host-unknown") {
            a.hostUnknown = Flag(v, key);
        } else if (key == "event-type") {
            a.eventType = FromUtf8(Scalar(v, key));
        } else if (key == "event-type-none") {
            a.eventTypeNone = Flag(v, key);
        } else if (key == "event-type-unknown") {
            a.eventTypeUnknown = Flag(v, key);
        } else if (key == "display-mode") {
            a.displayMode = Scalar(v, key);
        } else if (key == "message-type") {
            a.messageType = Scalar(v, key);
        } else if (key == "number") {
            a.number = Scalar(v, key);
        } else {
            Fail(entry.first, "unknown key \"" + key + "\"");
        }
    }
    if (c.name.empty()) Fail(node, "the case has no \"name\"");
    if (int{c.message.has_value()} + int{c.eventLog.has_value()} + int{c.source.has_value()} != 1) {
        Fail(node, "the case \"" + c.name +
                       "\" needs exactly one of \"message\", \"event-log\" and \"source\"");
    }
    if (!sawCatches)
        Fail(node, "the case \"" + c.name + "\" has no \"catches\" (a DEFNUM or none)");
    return c;
}

}  // namespace

bool ParseCaseFile(const std::string& path, const std::string& text, CaseFile& file,
                   std::string& error) {
    file = CaseFile{};
    file.path = path;
    try {
        const YAML::Node root = YAML::Load(text);
        if (!root.IsMap()) Fail(root, "a case file must be a mapping with \"cases\"");
        bool sawCases = false;
        for (const auto& entry : root) {
            const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
            if (key == "table") {
                file.table = ParseTable(entry.second, path);
            } else if (key == "cases") {
                sawCases = true;
                if (!entry.second.IsSequence()) Fail(entry.second, "\"cases\" must be a list");
                for (const YAML::Node& c : entry.second) file.cases.push_back(ParseCase(c, path));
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
    } catch (const YAML::Exception& e) {
        error = path;
        if (!e.mark.is_null()) {
            error +=
                ":" + std::to_string(e.mark.line + 1) + ":" + std::to_string(e.mark.column + 1);
        }
        error += ": " + e.msg;
        return false;
    }
    return true;
}

bool ReadCaseFile(const std::string& path, CaseFile& file, std::string& error) {
    // Only a regular file is read, and a FIFO is refused rather than waited on.
    SharedFileData data = ReadSharedFile(path);
    if (data.status != SharedReadStatus::Ok && data.status != SharedReadStatus::Empty) {
        error = path + ": cannot be read";
        return false;
    }
    std::string text;
    if (data.status == SharedReadStatus::Ok) text.assign(data.bytes.get(), data.size);
    return ParseCaseFile(path, text, file, error);
}
