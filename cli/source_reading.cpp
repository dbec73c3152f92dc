/*
 * Parses the source options into a request, opens the source it describes, and judges the reading
 * once it has ended. TakeSourceOptions removes what it knows from the arguments and then checks
 * the values against the chosen kind. OpenSourceRequest makes a reader from the request and keeps
 * it together with the stream it opens. After the stream has been read to its end, FinishSource
 * shows its notices and settles the exit status.
 */
#include "cli/source_reading.h"

#include <array>
#include <new>
#include <string_view>
#include <tuple>

#include "cli/cli_support.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "sources/journal_reader.h"
#include "sources/file_source.h"
#include "sources/message_stream.h"
#include "sources/read_line.h"
#include "sources/source_encoding.h"
#include "sources/source_kinds.h"
#include "sources/source_strings.h"

namespace {

// The error types of the Read Messages dialog, in its order.
constexpr std::array<std::string_view, 8> kErrorTypes = {"INFO",        "WARNING", "ERROR", "HALT",
                                                         "Information", "Warning", "Error", "Stop"};

// The longest label the dialog's label box takes, in bytes.
constexpr std::size_t kDialogLabelLimit = 256;

// Removes the option and its value together, so the next argument moves to index i and the caller
// must not advance. The value is taken as it stands, even if it begins with "--". On failure args
// are left unchanged.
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

// Names other than application and security fall through to system; TakeSourceOptions has refused
// unlisted ones by then.
std::optional<int> LogKindOf(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    if (*name == "application") return LOGKIND_APPLICATION;
    if (*name == "security") return LOGKIND_SECURITY;
    return LOGKIND_SYSTEM;
}

// Whether the kind takes the option; else the message that says which kinds do.
bool Takes(const SourceKind& kind, unsigned option, const std::string& what, std::string& error) {
    if ((kind.options & option) != 0) return true;
    error = what + " to --source " + SourceKindNames(option);
    return false;
}

// The registry key name of a log as the Read Messages dialog passes it
// (upper-cased; a double-byte character stays as it is), and the name it
// shows for it: the dialog's text for the six logs it lists, else the name.
void EventLogNames(const TextContext& text, std::string_view logName, std::string& key,
                   std::string& display) {
    key.clear();
    for (std::size_t i = 0; i < logName.size(); ++i) {
        const auto c = static_cast<unsigned char>(logName[i]);
        // Both bytes are copied at once because the second may lie in the range a to z, and
        // upper-casing it would make another character. A lead byte at the very end has no partner
        // and is handled as a single byte.
        if (IsDBCSLeadByteEx(text.codePage, c) && i + 1 < logName.size()) {
            key += logName.substr(i, 2);
            ++i;
        } else {
            key += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
    }
    display = logName;
    // Each key name's display text has an id 50 higher: a key equal to text 30202 is shown as text
    // 30252.
    for (int id = 30200; id <= 30205; ++id) {
        if (key == text.Text(id)) display = text.Text(id + 50);
    }
}

}  // namespace

bool TakeSourceOptions(const TextContext& text, Args& args, SourceRequest& request,
                       std::string& error) {
    request.context = text;
    std::optional<std::string> kind;
    std::optional<std::string> file;
    // The index moves on only past arguments not taken here, which stay in args for the caller;
    // after an erase, the next argument already stands at i.
    for (std::size_t i = 0; i < args.size();) {
        const std::string& a = args[i];
        // Takes three arguments, unless journal comes without a path, that is, last or followed by
        // an option. "--source journal DIR" is handled here, "--source journal --since T" by the
        // next branch.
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
    // The checks wait until the loop is done, so options may stand before or after --source.
    if (!kind) {
        error = "--source KIND FILE is needed";
        return false;
    }
    const SourceKind* sourceKind = FindSourceKind(*kind);
    if (sourceKind == nullptr) {
        error = "--source takes " + SourceKindNames(0);
        return false;
    }
    request.kind = *kind;
    // The loop sets kind and file together, so file has a value here.
    request.file = *file;
    if (request.logKind) {
        // Asked before the value is looked at, so an option the kind does not take is reported as
        // such even if its value is wrong too.
        if (!Takes(*sourceKind, SOURCE_OPTION_LOG_KIND, "--log-kind belongs", error)) {
            return false;
        }
        if (*request.logKind != "application" && *request.logKind != "security" &&
            *request.logKind != "system") {
            error = "--log-kind takes application, security or system";
            return false;
        }
    }
    // The times themselves are parsed later, in MakeReader.
    if ((request.since || request.until) &&
        !Takes(*sourceKind, SOURCE_OPTION_TIME_RANGE, "--since and --until belong", error)) {
        return false;
    }
    if (request.encoding) {
        if (!Takes(*sourceKind, SOURCE_OPTION_ENCODING, "--encoding belongs", error)) {
            return false;
        }
        // Just tests that the name is known; MakeReader parses it again for its result.
        if (!ParseSourceEncoding(*request.encoding)) {
            error = "--encoding takes auto, shift-jis, utf-8 or windows-1252";
            return false;
        }
    }
    if ((request.label || request.errorType) &&
        !Takes(*sourceKind, SOURCE_OPTION_LABEL, "--label and --error-type belong", error)) {
        return false;
    }
    if (request.errorType) {
        bool listed = false;
        // The comparison is case-sensitive: "INFO" and "Information" are listed, "info" is not.
        for (std::string_view e : kErrorTypes) listed = listed || *request.errorType == e;
        if (!listed) {
            error =
                "--error-type takes INFO, WARNING, ERROR, HALT, Information, Warning, Error or "
                "Stop";
            return false;
        }
    }
    // Counted in bytes: a label of 256 passes, one of 257 is refused.
    if (request.label && request.label->size() > kDialogLabelLimit) {
        error = "--label takes at most 256 bytes";
        return false;
    }
    return true;
}

// Defaulted here, where MsgReader is a complete type, which destroying the unique_ptr that holds
// the reader requires.
OpenedSource::OpenedSource() = default;
OpenedSource::OpenedSource(OpenedSource&&) noexcept = default;
OpenedSource& OpenedSource::operator=(OpenedSource&&) noexcept = default;
OpenedSource::~OpenedSource() = default;

namespace {

// The reader of a request, checked as the dialog checks it.
int MakeReader(const SourceRequest& request, std::unique_ptr<MsgReader>& reader,
               MessageSink& sink) {
    // Looked up again from the name, so a request that did not come from TakeSourceOptions is
    // covered as well.
    const SourceKind* kind = FindSourceKind(request.kind);
    if (kind == nullptr) {
        return UsageError("--source takes " + SourceKindNames(0));
    }
    try {
        MsgSourceRequest r;
        r.file = request.file;
        r.logKind = LogKindOf(request.logKind);
        // A label or an error type stands for the dialog's "Add Label, Error
        // Type" check box.
        r.addLabel = request.label.has_value() || request.errorType.has_value();
        // Either option may be missing: --label alone brings the error type INFO, --error-type
        // alone an empty label.
        r.label = request.label.value_or("");
        r.errorType = request.errorType.value_or("INFO");
        if (request.encoding) r.encoding = ParseSourceEncoding(*request.encoding);
        r.context = request.context;
        r.workers = request.workers;
        r.readThreads = request.readThreads;
        // The slots are pointers into r, so both times share one parse and one message. A time
        // that was not given leaves its field alone.
        for (auto [option, text, slot] : {std::tuple{"--since", &request.since, &r.sinceUsec},
                                          std::tuple{"--until", &request.until, &r.untilUsec}}) {
            if (!*text) continue;
            *slot = ParseJournalTime(**text);
            if (!*slot) {
                return UsageError(std::string(option) +
                                  " takes YYYY-MM-DD, YYYY-MM-DD HH:MM[:SS] or @SECONDS");
            }
        }
        // For such a kind the file holds a log name, not a path: the upper-cased key replaces it,
        // and the name to show goes to displayName.
        if (kind->file == SourceFileRule::LogName) {
            std::string key;
            EventLogNames(request.context, request.file, key, r.displayName);
            r.file = key;
        }
        // Has to precede open, which gets the request only if there is no refusal.
        if (std::optional<SourceRefusal> refusal = CheckSourceRequest(*kind, r)) {
            // A file that is not there is an input that cannot be read: named,
            // and status 3 as for a table.
            if (refusal->stringId == IDS_FILE_NOT_EXIST)
                return MissingInputFile(request.context, request.file);
            ShowMessage(sink, request.context.Strings(), refusal->stringId);
            return EXIT_USAGE;
        }
        reader = kind->open(r);
    } catch (const std::bad_alloc&) {
        ShowMessage(sink, request.context.Strings(), IDS_OUT_OF_MEMORY);
        return EXIT_LOAD;
    }
    return EXIT_OK;
}

// Whether the reading ran out of memory: whatever was read, that is a
// failure.
bool RanOutOfMemory(const ReadNotices& notices) {
    // Searches the notices by string id, as the shortage is reported there and not as an
    // exception.
    for (const ReadNotice& notice : notices) {
        if (notice.stringId == IDS_OUT_OF_MEMORY) return true;
    }
    return false;
}

}  // namespace

int OpenSourceRequest(const SourceRequest& request, OpenedSource& source, MessageSink& sink) {
    // Drops whatever an earlier use left, so that after a failure source holds no old stream.
    source = OpenedSource();
    if (int status = MakeReader(request, source.reader, sink); status != EXIT_OK) {
        return status;
    }
    SourceOpen open = source.reader->Open();
    // Shown before the stream is tested, so that the reasons for a failed opening are told as
    // well.
    ShowNotices(sink, request.context.Strings(), open.notices);
    if (!open.stream) {
        return EXIT_LOAD;
    }
    // The reader stays in source beside its stream instead of ending with this call.
    source.stream = std::move(open.stream);
    return EXIT_OK;
}

int FinishSource(const MessageStream& stream, const TextContext& text, MessageSink& sink) {
    ShowNotices(sink, text.Strings(), stream.Notices());
    // Fails even if some messages were read. Tested before the count, so that a reading cut short
    // does not also claim that there was no message.
    if (stream.Discarded() || RanOutOfMemory(stream.Notices())) {
        return EXIT_LOAD;
    }
    // A source that was read to its end without yielding a message counts as a failure too.
    if (stream.Count() == 0) {
        ShowMessage(sink, text.Strings(), IDS_NO_MESSAGE);
        return EXIT_LOAD;
    }
    return EXIT_OK;
}
