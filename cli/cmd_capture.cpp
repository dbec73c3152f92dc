// capture TABLE --source KIND PATH... [source options] [--select INDEX,...] [--refer] [-o FILE]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/corpus_option.h"
#include "cli/message_args.h"
#include "cli/source_reading.h"
#include "cli/table_option.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "tabletools/line_outcome.h"
#include "tabletools/table_checker.h"

namespace {

const char kCaptureUsage[] =
    "usage: vexorin-check capture TABLE --source KIND PATH [source options]\n"
    "                             [--select INDEX,...] [--refer] [-o FILE]\n"
    "Writes a case file (YAML, to stdout without -o) with one case per message of the\n"
    "source (or the messages at the --select indexes, counted from 0 as read prints\n"
    "them): the message stated with all its attributes and the line that catches it\n"
    "today, so that a table change that changes it fails test. A message that cannot\n"
    "be stated as check's options state it (a label the split would not give back, a\n"
    "host or event type over its limit), and every message with --refer, points at its\n"
    "record instead (source: {kind, path, index}).\n"
    "TABLE: --dir DIR | --text FILE | --csv FILE\n";

// Swallows the message boxes that a trial rebuild in Restates raises. It answers as
// StderrMessageSink does, No to a yes/no question and Ok to the rest, so the trial takes the same
// course without printing the box.
class QuietSink final : public MessageSink {
public:
    MsgAnswer Show(const MessageRequest& request) override {
        return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
};

// Splits at the commas and collects the indexes in a set, so order and repeats are lost: "3,1,3"
// gives 1 and 3. An empty part fails the whole list, as in "1,,2". On failure `out` may already
// hold the parts before the bad one.
bool ParseSelect(const std::string& text, std::set<int>& out) {
    std::size_t at = 0;
    // The test is <= so that a trailing comma is noticed: for "1," the second round starts at 2,
    // the size of the text, finds an empty part and fails.
    while (at <= text.size()) {
        const std::size_t comma = text.find(',', at);
        const std::string part =
            text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        // At most nine digits, so that std::stoi cannot overflow: 999999999 still fits an int of
        // 32 bits. With digits only, a sign or a blank is refused too.
        if (part.empty() || part.size() > 9 ||
            part.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        out.insert(std::stoi(part));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return !out.empty();
}

// The attributes of a message as a case states them.
AttributeOptions AttributesOf(const CCheckMessage& m) {
    AttributeOptions a;
    // Either hostUnknown or host is set, not both. RunCapture picks the key it writes by whether
    // host holds a value.
    if (m.m_host.IsUnknown()) {
        a.hostUnknown = true;
    } else {
        a.host = m.m_host.Name();
        a.local = m.m_host.local == 1;
    }
    if (m.m_eventType.IsNone()) {
        a.eventTypeNone = true;
    } else if (m.m_eventType.IsUnknown()) {
        a.eventTypeUnknown = true;
    } else {
        a.eventType = m.m_eventType.Text();
    }
    // The three codes are stated as decimal text, or as the word "unknown" for the code that
    // stands for it. They are filled for every message, which is why RunCapture dereferences them
    // without a test.
    const int display = m.m_displayMode.Code();
    a.displayMode = display == CCodeValue::CODE_UNKNOWN ? "unknown" : std::to_string(display);
    const int type = m.m_messageType.Code();
    a.messageType = type == CCodeValue::CODE_UNKNOWN ? "unknown" : std::to_string(type);
    const int number = m.m_messageNumber.Code();
    a.number = number == CCodeValue::NUMBER_UNKNOWN ? "unknown" : std::to_string(number);
    return a;
}

// Compares label, error type kind, text, host, event type and the three codes. The record index
// and the unsplit message are left out. For an unknown host the name and the local flag do not
// count; the states have to agree before that is looked at.
bool SameForTheTable(const CCheckMessage& a, const CCheckMessage& b) {
    return a.m_label == b.m_label && a.m_errorType.kind == b.m_errorType.kind &&
           a.m_text == b.m_text && a.m_host.state == b.m_host.state &&
           (a.m_host.IsUnknown() ||
            (a.m_host.Name() == b.m_host.Name() && a.m_host.local == b.m_host.local)) &&
           a.m_eventType.state == b.m_eventType.state &&
           a.m_eventType.Text() == b.m_eventType.Text() &&
           a.m_displayMode.Code() == b.m_displayMode.Code() &&
           a.m_messageType.Code() == b.m_messageType.Code() &&
           a.m_messageNumber.Code() == b.m_messageNumber.Code();
}

// Whether the case's own options give the message back, as test will build it.
bool Restates(const TextContext& text, const CCheckMessage& m, const AttributeOptions& attributes) {
    // The trial goes the way of the options: they are checked first, then a message is built from
    // the whole text and split anew. A refusal at either step, or a rebuilt message that differs
    // in a compared attribute, means that the case has to point at the record.
    QuietSink quiet;
    const CliContext cli{text, quiet};
    if (CheckAttributeOptions(cli, attributes) != EXIT_OK) return false;
    CCheckMessage rebuilt;
    if (BuildMessage(cli, CaseMessageArgs(m.m_message, std::nullopt, attributes), rebuilt) !=
        EXIT_OK) {
        return false;
    }
    return SameForTheTable(m, rebuilt);
}

// A path as a case file in `caseDir` names it: relative to that folder
// where it can be, absolute otherwise.
std::string PathFrom(const std::string& caseDir, const std::string& path) {
    // With /w as the current folder, caseDir "out" and path "tables/a.csv" give "../tables/a.csv";
    // an empty caseDir stands for the current folder and gives "tables/a.csv". The comparison is
    // of the path texts alone, so symbolic links are not followed.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) return path;
    const std::filesystem::path base =
        std::filesystem::absolute(caseDir.empty() ? std::string(".") : caseDir, ec);
    if (ec) return absolute.string();
    const std::filesystem::path relative = absolute.lexically_relative(base.lexically_normal());
    // An empty result means that no relative form exists between the two paths.
    if (relative.empty()) return absolute.string();
    return relative.string();
}

// The limit of 60 counts bytes in the code page, before the conversion, so the UTF-8 name can be
// longer. The index in front keeps records with the same text but different indexes apart.
std::string CaseName(const CCheckMessage& m, int codePage) {
    std::string text = m.m_message;
    CutToByteLimit(text, 60, codePage);
    for (char& c : text) {
        // Replacing single bytes is possible here because the second byte of a Shift_JIS character
        // is 0x40 or higher and so is not mistaken for one of these controls.
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    }
    return "record " + std::to_string(m.m_index) + ": " + ToUtf8(text, codePage);
}

}  // namespace

// Each step takes its own options off `rest`, and whatever is left at the end is an unexpected
// argument. Only then are the table and the source read, the messages checked and the YAML built
// in memory. The output file is opened last, so an error before that leaves an existing file as it
// was.
int RunCapture(const CliContext& cli, const Args& args) {
    if (WantsHelp(args)) {
        std::fputs(kCaptureUsage, stdout);
        return EXIT_OK;
    }
    Args rest = args;
    std::string error;
    std::optional<std::string> output;
    std::optional<std::string> select;
    if (!TakeValueOption(rest, "-o", output, error) ||
        !TakeValueOption(rest, "--select", select, error)) {
        return UsageError("capture: " + error);
    }
    const bool refer = TakeFlag(rest, "--refer");
    std::set<int> selected;
    if (select && !ParseSelect(*select, selected)) {
        return UsageError("capture: --select takes indexes from 0, separated by commas");
    }
    std::vector<SourceRequest> requests;
    if (!TakeCorpusOptions(cli.text, rest, requests, error)) {
        return UsageError("capture: " + error);
    }
    // One source only: the --select indexes and the `source` entries written below refer to this
    // single request.
    if (requests.size() != 1) {
        return UsageError("capture: give one source (--source KIND PATH)");
    }
    TableOption tableOption;
    if (!ExtractTableOption(rest, tableOption, error)) {
        return UsageError("capture: " + error);
    }
    // The case file names its table by option kind and path, so a table given by --product is
    // refused.
    if (tableOption.source == TableSource::Product) {
        return UsageError("capture: the case file needs a table file: --dir, --text or --csv");
    }
    if (!rest.empty()) {
        return UsageError("capture: unexpected argument '" + rest.front() + "'");
    }
    TableLoad table;
    if (int status = LoadTableOption(cli.text, tableOption, table); status != EXIT_OK) {
        return status;
    }
    std::vector<std::unique_ptr<CCheckMessage>> messages;
    // An empty set lets every message through. It can only mean that --select was not given, since
    // ParseSelect refuses an empty list.
    if (int status = ReadCorpusMessages(cli, requests, messages,
                                        [&](const CCheckMessage& m) {
                                            return selected.empty() ||
                                                   selected.count(m.m_index) != 0;
                                        });
        status != EXIT_OK) {
        return status;
    }
    // Each index asked for must have turned up. The set is sorted, so the lowest missing one is
    // named.
    for (int index : selected) {
        bool found = false;
        for (const auto& m : messages) found = found || m->m_index == index;
        if (!found) {
            return UsageError("capture: the source has no record " + std::to_string(index));
        }
    }
    TableChecker checker(table.table.get(), cli.text, cli.sink);
    std::vector<std::vector<LineResult>> results;
    checker.Check(messages, results);

    std::string caseDir;
    if (output) {
        // "cases/a.yaml" gives "cases" and "a.yaml" gives an empty folder, which PathFrom takes as
        // the current one, as it does for output to stdout.
        const std::size_t slash = output->rfind('/');
        caseDir = slash == std::string::npos ? std::string() : output->substr(0, slash);
    }
    const SourceRequest& source = requests.front();
    YAML::Emitter out;
    out << YAML::BeginMap;
    out << YAML::Key << "table" << YAML::Value << YAML::Flow << YAML::BeginMap;
    out << YAML::Key
        << (tableOption.source == TableSource::Csv   ? "csv"
            : tableOption.source == TableSource::Dir ? "dir"
                                                     : "text")
        << YAML::Value << ToUtf8(PathFrom(caseDir, tableOption.path), cli.text.codePage)
        << YAML::EndMap;
    out << YAML::Key << "cases" << YAML::Value << YAML::BeginSeq;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const CCheckMessage& m = *messages[i];
        const AttributeOptions a = AttributesOf(m);
        out << YAML::BeginMap;
        out << YAML::Key << "name" << YAML::Value << CaseName(m, cli.text.codePage);
        // With --refer the trial rebuild is skipped and every case takes the other branch.
        if (!refer && Restates(cli.text, m, a)) {
            out << YAML::Key << "message" << YAML::Value << ToUtf8(m.m_message, cli.text.codePage);
            if (a.host) {
                out << YAML::Key << "host" << YAML::Value << ToUtf8(*a.host, cli.text.codePage);
                if (a.local) out << YAML::Key << "local" << YAML::Value << true;
            } else {
                out << YAML::Key << "host-unknown" << YAML::Value << true;
            }
            // AttributesOf sets exactly one of these three, so each stated case gets one event
            // type key.
            if (a.eventType)
                out << YAML::Key << "event-type" << YAML::Value
                    << ToUtf8(*a.eventType, cli.text.codePage);
            if (a.eventTypeNone) out << YAML::Key << "event-type-none" << YAML::Value << true;
            if (a.eventTypeUnknown) out << YAML::Key << "event-type-unknown" << YAML::Value << true;
            out << YAML::Key << "display-mode" << YAML::Value << *a.displayMode;
            out << YAML::Key << "message-type" << YAML::Value << *a.messageType;
            out << YAML::Key << "number" << YAML::Value << *a.number;
        } else {
            out << YAML::Key << "source" << YAML::Value << YAML::Flow << YAML::BeginMap;
            out << YAML::Key << "kind" << YAML::Value << source.kind;
            // For evtlog the name is written as the request holds it; for the other kinds it is a
            // path and is made relative to the case file's folder.
            out << YAML::Key << "path" << YAML::Value
                << ToUtf8(source.kind == "evtlog" ? source.file : PathFrom(caseDir, source.file),
                          cli.text.codePage);
            out << YAML::Key << "index" << YAML::Value << m.m_index;
            // Reading options are written only where the request has them, so that the record is
            // read again under the same settings.
            if (source.logKind) out << YAML::Key << "log-kind" << YAML::Value << *source.logKind;
            if (source.label)
                out << YAML::Key << "label" << YAML::Value
                    << ToUtf8(*source.label, cli.text.codePage);
            if (source.errorType) {
                out << YAML::Key << "error-type" << YAML::Value << *source.errorType;
            }
            if (source.encoding) out << YAML::Key << "encoding" << YAML::Value << *source.encoding;
            out << YAML::EndMap;
        }
        // results[i] belongs to messages[i], and the checker's Defnums go with the positions in
        // it.
        const LineOutcome outcome = OutcomeOf(results[i], checker.Defnums());
        out << YAML::Key << "catches" << YAML::Value;
        if (outcome.catches) {
            out << *outcome.catches;
        } else {
            out << "none";
        }
        out << YAML::EndMap;
    }
    out << YAML::EndSeq << YAML::EndMap;
    const std::string text = std::string(out.c_str()) + "\n";
    if (!output) {
        WriteStdout(text);
        return FlushStdout("capture") ? EXIT_OK : EXIT_LOAD;
    }
    // A regular file only: a FIFO named as the output must not hold the run.
    const int fd =
        ::open(output->c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    struct stat st {};
    // The file is emptied only after fstat shows a regular one, which is why the open above
    // carries no O_TRUNC. O_NONBLOCK makes opening a FIFO without a reader fail at once; one with
    // a reader opens but is turned down here.
    bool ok = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0;
    // write may take only part of the text, so the loop goes on from `done` until all is out or a
    // call gives nothing.
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // close stands before `ok` so that it runs after a failure too, and an error it reports counts
    // as a failed write.
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "vexorin-check: capture: cannot write %s\n", output->c_str());
        return EXIT_WRITE;
    }
    return EXIT_OK;
}
