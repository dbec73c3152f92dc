#include "cli/source_reading.h"

#include <sys/stat.h>

#include <array>
#include <new>
#include <string_view>

#include "cli/cli_support.h"
#include "cli/jsonl_source.h"
#include "cli/modern_sources.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "sources/event_csv_reader.h"
#include "sources/event_history_reader.h"
#include "sources/event_log_reader.h"
#include "sources/file_source.h"
#include "sources/message_stream.h"
#include "sources/monitor_log_reader.h"
#include "sources/msg_search_reader.h"
#include "sources/read_line.h"
#include "sources/source_encoding.h"
#include "sources/source_strings.h"
#include "sources/syslog_reader.h"

namespace {

constexpr std::array<std::string_view, 9> kKinds = {
    "evtcsv", "syslog", "monlog", "msgfind", "evhistcsv", "evtlog", "evtx", "journal", "jsonl"};

// The error types of the Read Messages dialog, in its order.
constexpr std::array<std::string_view, 8> kErrorTypes = {"INFO",        "WARNING", "ERROR", "HALT",
                                                         "Information", "Warning", "Error", "Stop"};

// The longest label the dialog's label box takes, in bytes.
constexpr std::size_t kDialogLabelLimit = 256;

bool TakeValue(Args& args, std::size_t i, std::optional<std::string>& slot, std::string& error) {
    if (i + 1 >= args.size()) {
        error = args[i] + " needs a value";
        return false;
    }
    if (slot) {
        error = args[i] + " given more than once";
        return false;
    }
    slot = args[i + 1];
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    return true;
}

std::string_view TrimWhite(std::string_view text) {
    text = TrimLeadingWhite(text);
    while (!text.empty() && IsWhiteByte(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

int LogKindOf(const std::optional<std::string>& name) {
    if (!name || *name == "application") return 0;
    if (*name == "security") return 1;
    return 2;
}

// The registry key name of a log as the Read Messages dialog passes it
// (upper-cased; a double-byte character stays as it is), and the name it
// shows for it: the dialog's text for the six logs it lists, else the name.
void EventLogNames(std::string_view logName, std::string& key, std::string& display) {
    key.clear();
    for (std::size_t i = 0; i < logName.size(); ++i) {
        const auto c = static_cast<unsigned char>(logName[i]);
        if (IsDBCSLeadByte(c) && i + 1 < logName.size()) {
            key += logName.substr(i, 2);
            ++i;
        } else {
            key += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
    }
    display = logName;
    for (int id = 30200; id <= 30205; ++id) {
        if (key == CliText().Text(id)) display = CliText().Text(id + 50);
    }
}

}  // namespace

bool TakeSourceOptions(Args& args, SourceRequest& request, std::string& error) {
    request.context = CliText();
    std::optional<std::string> kind;
    std::optional<std::string> file;
    for (std::size_t i = 0; i < args.size();) {
        const std::string& a = args[i];
        if (a == "--source" && !(i + 1 < args.size() && args[i + 1] == "journal" &&
                                 (i + 2 >= args.size() || args[i + 2].rfind("--", 0) == 0))) {
            if (i + 2 >= args.size()) {
                error = "--source needs a kind and a file";
                return false;
            }
            if (kind) {
                error = "--source given more than once";
                return false;
            }
            kind = args[i + 1];
            file = args[i + 2];
            args.erase(args.begin() + static_cast<long>(i),
                       args.begin() + static_cast<long>(i) + 3);
        } else if (a == "--source" && i + 1 < args.size() && args[i + 1] == "journal" && !kind) {
            // The journal's path is optional: without it, this machine's.
            kind = args[i + 1];
            file = std::string();
            args.erase(args.begin() + static_cast<long>(i),
                       args.begin() + static_cast<long>(i) + 2);
        } else if (a == "--since") {
            if (!TakeValue(args, i, request.since, error)) return false;
        } else if (a == "--until") {
            if (!TakeValue(args, i, request.until, error)) return false;
        } else if (a == "--log-kind") {
            if (!TakeValue(args, i, request.logKind, error)) return false;
        } else if (a == "--encoding") {
            if (!TakeValue(args, i, request.encoding, error)) return false;
        } else if (a == "--label") {
            if (!TakeValue(args, i, request.label, error)) return false;
        } else if (a == "--error-type") {
            if (!TakeValue(args, i, request.errorType, error)) return false;
        } else {
            ++i;
        }
    }
    if (!kind) {
        error = "--source KIND FILE is needed";
        return false;
    }
    bool known = false;
    for (std::string_view k : kKinds) known = known || *kind == k;
    if (!known) {
        error =
            "--source takes evtcsv, syslog, monlog, msgfind, evhistcsv, evtlog, evtx, journal or "
            "jsonl";
        return false;
    }
    request.kind = *kind;
    request.file = *file;
    if (request.logKind) {
        if (request.kind != "evtcsv" && request.kind != "evtx") {
            error = "--log-kind belongs to --source evtcsv or evtx";
            return false;
        }
        if (*request.logKind != "application" && *request.logKind != "security" &&
            *request.logKind != "system") {
            error = "--log-kind takes application, security or system";
            return false;
        }
    }
    if ((request.since || request.until) && request.kind != "journal") {
        error = "--since and --until belong to --source journal";
        return false;
    }
    if (request.encoding) {
        if (request.kind == "evtlog" || request.kind == "evtx" || request.kind == "journal" ||
            request.kind == "jsonl") {
            error = "--encoding belongs to --source evtcsv, syslog, monlog, msgfind or evhistcsv";
            return false;
        }
        if (!ParseSourceEncoding(*request.encoding)) {
            error = "--encoding takes auto, shift-jis, utf-8 or windows-1252";
            return false;
        }
    }
    if ((request.label || request.errorType) && request.kind != "monlog") {
        error = "--label and --error-type belong to --source monlog";
        return false;
    }
    if (request.errorType) {
        bool listed = false;
        for (std::string_view e : kErrorTypes) listed = listed || *request.errorType == e;
        if (!listed) {
            error =
                "--error-type takes INFO, WARNING, ERROR, HALT, Information, Warning, Error or "
                "Stop";
            return false;
        }
    }
    if (request.label && request.label->size() > kDialogLabelLimit) {
        error = "--label takes at most 256 bytes";
        return false;
    }
    return true;
}

OpenedSource::OpenedSource() = default;
OpenedSource::OpenedSource(OpenedSource&&) noexcept = default;
OpenedSource& OpenedSource::operator=(OpenedSource&&) noexcept = default;
OpenedSource::~OpenedSource() = default;

namespace {

// The reader of a request, checked as the dialog checks it.
int MakeReader(const SourceRequest& request, std::unique_ptr<MsgReader>& reader,
               MessageSink& sink) {
    if (request.kind == "evtlog") {
        std::string key;
        std::string display;
        try {
            EventLogNames(request.file, key, display);
            reader = std::make_unique<EventLogReader>(request.context, key, display);
        } catch (const std::bad_alloc&) {
            ShowMessage(sink, CliText().Strings(), IDS_OUT_OF_MEMORY);
            return EXIT_LOAD;
        }
        return EXIT_OK;
    }
    if (request.kind == "evtx" || request.kind == "journal") {
        return MakeModernReader(request, reader, sink);
    }
    // The checks of the Read Messages dialog, in its order. A label or an
    // error type stands for its "Add Label, Error Type" check box.
    const bool addLabel = request.label.has_value() || request.errorType.has_value();
    if (request.kind == "monlog" && addLabel && request.label->empty()) {
        ShowMessage(sink, CliText().Strings(), IDS_SPECIFY_LABEL);
        return EXIT_USAGE;
    }
    if (request.file.empty()) {
        ShowMessage(sink, CliText().Strings(), IDS_SPECIFY_FILE);
        return EXIT_USAGE;
    }
    const std::string path(TrimWhite(request.file));
    if (path.empty() || !Exists(path)) {
        ShowMessage(sink, CliText().Strings(), IDS_FILE_NOT_EXIST);
        return EXIT_USAGE;
    }

    const TextContext& context = request.context;
    try {
        if (request.kind == "evtcsv") {
            reader = std::make_unique<EventCsvReader>(context, path, LogKindOf(request.logKind));
        } else if (request.kind == "syslog") {
            reader = std::make_unique<SyslogReader>(context, path);
        } else if (request.kind == "monlog") {
            std::string label = addLabel ? request.label.value_or("") : "";
            std::string errorType = addLabel ? request.errorType.value_or("INFO") : "";
            reader = std::make_unique<MonitorLogReader>(context, path, label, errorType);
        } else if (request.kind == "msgfind") {
            reader = std::make_unique<MsgSearchReader>(context, path);
        } else {
            reader = std::make_unique<EventHistoryReader>(context, path);
        }
    } catch (const std::bad_alloc&) {
        ShowMessage(sink, CliText().Strings(), IDS_OUT_OF_MEMORY);
        return EXIT_LOAD;
    }
    if (auto* fileReader = dynamic_cast<FileMsgReader*>(reader.get());
        fileReader != nullptr && request.encoding) {
        fileReader->SetEncoding(
            ParseSourceEncoding(*request.encoding).value_or(SourceEncoding::Automatic));
    }
    return EXIT_OK;
}

}  // namespace

int OpenSourceRequest(const SourceRequest& request, OpenedSource& source, MessageSink& sink) {
    source = OpenedSource();
    if (request.kind == "jsonl") {
        std::unique_ptr<ReadMsgList> list;
        if (int status = ReadJsonlSource(request, list, sink); status != EXIT_OK) return status;
        source.stream = std::make_unique<ListMessageStream>(std::move(list));
        return EXIT_OK;
    }
    if (int status = MakeReader(request, source.reader, sink); status != EXIT_OK) {
        return status;
    }
    SourceOpen open = source.reader->Open();
    ShowNotices(sink, CliText().Strings(), open.notices);
    if (!open.stream) {
        return EXIT_LOAD;
    }
    source.stream = std::move(open.stream);
    return EXIT_OK;
}

int FinishSource(const MessageStream& stream, MessageSink& sink) {
    ShowNotices(sink, CliText().Strings(), stream.Notices());
    if (stream.Discarded()) {
        return EXIT_LOAD;
    }
    if (stream.Count() == 0) {
        ShowMessage(sink, CliText().Strings(), IDS_NO_MESSAGE);
        return EXIT_LOAD;
    }
    return EXIT_OK;
}
