/*
 * Ties the name of each source kind to its options, its file rule and the function that builds its
 * reader, all in one constant table. Lookup, the list of names and the request check work from
 * that table, so a kind is described in one place. CheckSourceRequest also trims the file name
 * inside the request, so it has to run before the reader is built: the opening functions pass the
 * fields on without checking them again.
 */
#include "sources/source_kinds.h"

#include <sys/stat.h>

#include <array>

#include "message/check_message.h"
#include "sources/event_csv_reader.h"
#include "sources/event_history_reader.h"
#include "sources/event_log_reader.h"
#include "sources/evtx_reader.h"
#include "sources/file_source.h"
#include "sources/journal_reader.h"
#include "sources/jsonl_reader.h"
#include "sources/monitor_log_reader.h"
#include "sources/msg_search_reader.h"
#include "sources/read_line.h"
#include "sources/source_strings.h"
#include "sources/syslog_reader.h"

namespace {

// A text file read in the encoding asked for, its lines turned into
// messages on the threads asked for where its kind has a line parser.
std::unique_ptr<MsgReader> WithEncoding(std::unique_ptr<FileMsgReader> reader,
                                        const MsgSourceRequest& request) {
    if (request.encoding) reader->SetEncoding(*request.encoding);
    reader->SetReadThreads(request.readThreads);
    return reader;
}

std::unique_ptr<MsgReader> OpenEventCsv(const MsgSourceRequest& r) {
    // A request without a log kind is read as the Application log here, whereas OpenEvtx hands the
    // log kind on as it stands.
    return WithEncoding(std::make_unique<EventCsvReader>(r.context, r.file,
                                                         r.logKind.value_or(LOGKIND_APPLICATION)),
                        r);
}

std::unique_ptr<MsgReader> OpenSyslog(const MsgSourceRequest& r) {
    return WithEncoding(std::make_unique<SyslogReader>(r.context, r.file), r);
}

// Label and error type count only while addLabel is set; otherwise both go in empty, even if the
// request still holds values for them.
std::unique_ptr<MsgReader> OpenMonitorLog(const MsgSourceRequest& r) {
    return WithEncoding(
        std::make_unique<MonitorLogReader>(r.context, r.file, r.addLabel ? r.label : "",
                                           r.addLabel ? r.errorType : ""),
        r);
}

std::unique_ptr<MsgReader> OpenMsgSearch(const MsgSourceRequest& r) {
    return WithEncoding(std::make_unique<MsgSearchReader>(r.context, r.file), r);
}

std::unique_ptr<MsgReader> OpenEventHistory(const MsgSourceRequest& r) {
    return WithEncoding(std::make_unique<EventHistoryReader>(r.context, r.file), r);
}

std::unique_ptr<MsgReader> OpenEventLog(const MsgSourceRequest& r) {
    return std::make_unique<EventLogReader>(r.context, r.file,
                                            r.displayName.empty() ? r.file : r.displayName);
}

std::unique_ptr<MsgReader> OpenEvtx(const MsgSourceRequest& r) {
    auto reader = std::make_unique<EvtxFileReader>(r.context, r.file, r.logKind);
    reader->SetWorkers(r.workers);
    return reader;
}

std::unique_ptr<MsgReader> OpenJournal(const MsgSourceRequest& r) {
    return std::make_unique<JournalReader>(r.context, r.file, r.sinceUsec, r.untilUsec);
}

std::unique_ptr<MsgReader> OpenJsonl(const MsgSourceRequest& r) {
    auto reader = std::make_unique<JsonlReader>(r.context, r.file);
    reader->SetReadThreads(r.readThreads);
    return reader;
}

constexpr unsigned kTextFile = SOURCE_OPTION_ENCODING;

// The order of the rows is the order in which the names are listed to the user. A further row
// needs the array size raised with it.
constexpr std::array<SourceKind, 9> kKinds = {{
    {"evtcsv", SOURCE_OPTION_LOG_KIND | kTextFile, SourceFileRule::Required, OpenEventCsv},
    {"syslog", kTextFile, SourceFileRule::Required, OpenSyslog},
    {"monlog", SOURCE_OPTION_LABEL | kTextFile, SourceFileRule::Required, OpenMonitorLog},
    {"msgfind", kTextFile, SourceFileRule::Required, OpenMsgSearch},
    {"evhistcsv", kTextFile, SourceFileRule::Required, OpenEventHistory},
    {"evtlog", 0, SourceFileRule::LogName, OpenEventLog},
    {"evtx", SOURCE_OPTION_LOG_KIND, SourceFileRule::FileOrFolder, OpenEvtx},
    {"journal", SOURCE_OPTION_TIME_RANGE, SourceFileRule::OptionalFile, OpenJournal},
    {"jsonl", 0, SourceFileRule::RequiredOrStdin, OpenJsonl},
}};

// Asks only whether the path can be looked up: a folder passes, which FileOrFolder relies on, and
// so does a file that may not be opened for reading.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::string TrimWhite(std::string_view text) {
    text = TrimLeadingWhite(text);
    while (!text.empty() && IsWhiteByte(text.back())) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

std::span<const SourceKind> SourceKinds() { return kKinds; }

const SourceKind* FindSourceKind(std::string_view name) {
    for (const SourceKind& kind : kKinds) {
        if (kind.name == name) return &kind;
    }
    return nullptr;
}

std::string SourceKindNames(unsigned options) {
    std::vector<std::string_view> names;
    for (const SourceKind& kind : kKinds) {
        // A kind must have all the bits asked for, so `options` of 0 lists every kind.
        if ((kind.options & options) == options) names.push_back(kind.name);
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last name is joined by " or ", the ones before it by commas: SOURCE_OPTION_ENCODING
        // gives "evtcsv, syslog, monlog, msgfind or evhistcsv", and a single name stands alone.
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

std::optional<SourceRefusal> CheckSourceRequest(const SourceKind& kind, MsgSourceRequest& request) {
    using Field = SourceRefusal::Field;
    // Tested ahead of the file, so a request lacking both is refused for its label first.
    if ((kind.options & SOURCE_OPTION_LABEL) != 0 && request.addLabel && request.label.empty()) {
        return SourceRefusal{IDS_SPECIFY_LABEL, Field::Label};
    }
    switch (kind.file) {
        case SourceFileRule::LogName:
            return std::nullopt;
        case SourceFileRule::OptionalFile:
            // A name of nothing but white space becomes empty and passes as no file given.
            request.file = TrimWhite(request.file);
            if (!request.file.empty() && !Exists(request.file)) {
                return SourceRefusal{IDS_FILE_NOT_EXIST, Field::File};
            }
            return std::nullopt;
        case SourceFileRule::Required:
        case SourceFileRule::FileOrFolder:
        case SourceFileRule::RequiredOrStdin:
            break;
    }
    // Tested before trimming, so the two refusals differ: "" asks for a file to be specified,
    // while "  " is trimmed to nothing below and reported as a file that does not exist.
    if (request.file.empty()) {
        return SourceRefusal{IDS_SPECIFY_FILE, Field::File};
    }
    request.file = TrimWhite(request.file);
    // Compared after trimming, so " - " counts too. For the other kinds "-" is looked up like any
    // path.
    if (kind.file == SourceFileRule::RequiredOrStdin && request.file == "-") {
        return std::nullopt;
    }
    if (request.file.empty() || !Exists(request.file)) {
        return SourceRefusal{IDS_FILE_NOT_EXIST, Field::File};
    }
    return std::nullopt;
}
