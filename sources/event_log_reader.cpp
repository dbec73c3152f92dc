#include "sources/event_log_reader.h"

#include <array>
#include <cstdio>
#include <new>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/computer_name.h"
#include "platform/environment.h"
#include "platform/string_table.h"
#include "sources/record_stream.h"
#include "sources/source_strings.h"

namespace {

constexpr std::string_view kEventLogKey = "SYSTEM\\CurrentControlSet\\Services\\EventLog";

constexpr int IDS_CANNOT_OPEN_EVENTLOG = 32000;
constexpr int IDS_EVENTLOG_READ_ERROR = 32010;
constexpr int IDS_DATA_LABEL = 31220;

// Serves both as the most strings a record may have in Next and as the length of the argument list
// in TryMessageModule; the two must stay equal for each string to have a place.
constexpr std::size_t kMaxStrings = 200;
constexpr std::size_t kValueBuffer = 1024;  // a module list, before and after expansion
constexpr std::size_t kPathBuffer = 260;    // one module path, or a source key path
constexpr std::size_t kParameterDigits = 20;
constexpr std::size_t kCategoryLimit = 100;
constexpr std::size_t kDataBytes = 256;
constexpr std::size_t kComputerNameLimit = 15;  // a 16-byte buffer

// The formatting flags of the three lookups.
constexpr unsigned kDescriptionFlags = FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                       FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY |
                                       FORMAT_MESSAGE_MAX_WIDTH_MASK;
// Parameter texts are looked up without arguments, so insert marks within them have to be left
// alone.
constexpr unsigned kParameterFlags = FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                     FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_HMODULE |
                                     FORMAT_MESSAGE_MAX_WIDTH_MASK;
// Has no ALLOCATE_BUFFER flag, unlike the other two; Category applies the length limit to the
// result itself.
constexpr unsigned kCategoryFlags =
    FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_MAX_WIDTH_MASK;

// The callers treat such a path differently: Category gives up, while Description and
// ParameterText go on to the next entry.
bool YieldsNothing(const std::string& path) { return path.empty() || path.front() == ' '; }

// The insertion strings, each followed by one space; a string that would
// take the text past `limit` bytes ends the joining.
std::string JoinStrings(const std::vector<std::string>& strings, std::size_t limit) {
    std::string text;
    for (const std::string& s : strings) {
        // The trailing space is not counted: with a limit of 1023, a single string of 1023 bytes
        // gives a text of 1024. A first string over the limit gives an empty text, and shorter
        // strings after it are not tried.
        if (text.size() + s.size() > limit) break;
        text += s;
        text += ' ';
    }
    return text;
}

// The number after the two percent signs of a parameter reference.
std::uint32_t ParameterNumber(std::string_view digits) {
    std::uint64_t value = 0;
    for (char c : digits) {
        // Stops at the first character that is not a digit: "12ab" gives 12 and "ab" gives 0.
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // The 64-bit value cannot overflow, since it is tested after each digit; 4294967296 and
        // above give the largest 32-bit number.
        if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(value);
}

std::string HexText(const std::string& data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // At most 256 bytes are shown, which makes 512 digits; the rest of the data is left out.
    const std::size_t n = std::min(data.size(), kDataBytes);
    text.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        // Without the unsigned type a byte from 0x80 up could be negative and index outside the
        // digit table. The byte 0x3f gives "3", then "f".
        const auto byte = static_cast<unsigned char>(data[i]);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xf];
    }
    return text;
}

}  // namespace

int EventLogKindOf(std::string_view logKey) {
    if (EqualNoCase(logKey, "APPLICATION", CODEPAGE_WINDOWS_1252)) return LOGKIND_APPLICATION;
    if (EqualNoCase(logKey, "SECURITY", CODEPAGE_WINDOWS_1252)) return LOGKIND_SECURITY;
    // Every other key counts as the system log, an empty or custom one included.
    return LOGKIND_SYSTEM;
}

std::vector<ModulePath> SplitModuleList(std::string_view list) {
    std::vector<ModulePath> modules;
    std::size_t start = 0;
    // Runs one step past the text so that the end closes the final path as a separator would. An
    // empty list therefore gives one entry, with an empty path and marked last.
    for (std::size_t i = 0; i <= list.size(); ++i) {
        if (i < list.size() && list[i] != ';' && list[i] != ',') continue;
        ModulePath module;
        module.path = std::string(list.substr(start, i - start));
        // A separator at the very end or before a space also ends the list: "a.dll;b.dll;" gives
        // two entries, with no empty third, and "a.dll; b.dll" gives only a.dll.
        module.last = i >= list.size() || i + 1 == list.size() || list[i + 1] == ' ';
        const bool last = module.last;
        modules.push_back(std::move(module));
        if (last) break;
        start = i + 1;
    }
    return modules;
}

namespace {

// The records of an open log, newest first, each with its description
// expanded from the message files that the registry names for its source.
class EventLogRecordSource final : public RecordSource {
public:
    EventLogRecordSource(const TextContext& context, std::unique_ptr<EventLog> log,
                         std::uint32_t total, std::string logKey, EventLogEnvironment env,
                         std::string computerName)
        : context_(context),
          log_(std::move(log)),
          total_(total),
          logKey_(std::move(logKey)),
          logKind_(EventLogKindOf(logKey_)),
          env_(std::move(env)),
          computerName_(std::move(computerName)) {
        if (!env_.modules) env_.modules = std::make_shared<MessageModuleCache>();
    }

    RecordStep Next(std::unique_ptr<CCheckMessage>& message, ReadNotices& notices) override;

    // The message of one record, of kind `logKind`; with `joinWhenUnknown`,
    // a source the registry has no key for gets its insertion strings joined
    // as the description (as when its message file cannot be loaded).
    std::unique_ptr<CCheckMessage> BuildMessage(const EventLogRecordFields& record, int logKind,
                                                bool joinWhenUnknown);

private:
    // The end of the reading: says how many events were passed over for
    // holding more strings than the description takes.
    RecordStep End(ReadNotices& notices) {
        if (tooManyStrings_ > 0) {
            notices.Add(IDS_TOO_MANY_STRINGS, std::to_string(tooManyStrings_));
            tooManyStrings_ = 0;
        }
        return RecordStep::End;
    }
    std::string Category(const RegKey& source, std::uint16_t category);
    std::string Description(const RegKey& source, const EventLogRecordFields& record);
    std::optional<std::string> TryMessageModule(const RegKey& source, const ModulePath& module,
                                                const EventLogRecordFields& record);
    std::optional<std::string> ParameterText(const RegKey& source, std::uint32_t number);
    // The expanded module list of a value; nothing when the value is missing.
    std::optional<std::string> ModuleList(const RegKey& source, std::string_view valueName);
    std::unique_ptr<MessageModule> LoadModule(const std::string& path);

    TextContext context_;
    std::unique_ptr<EventLog> log_;
    std::uint32_t total_;
    std::uint32_t appended_ = 0;
    std::uint64_t tooManyStrings_ = 0;
    // Must stay declared before logKind_: members are initialised in this order, and logKind_ is
    // worked out from this member because the constructor's parameter has been moved from by then.
    std::string logKey_;
    int logKind_;
    EventLogEnvironment env_;
    std::string computerName_;
};

RecordStep EventLogRecordSource::Next(std::unique_ptr<CCheckMessage>& message,
                                      ReadNotices& notices) {
    if (appended_ >= total_) {
        return End(notices);
    }
    // Lack of memory for a record's buffer ends the read with nothing; lack
    // of memory while its message is built keeps what was read.
    std::array<char, 4> probe{};
    // The probe is too small for any record and tells the size needed.
    EventLogReadResult sized;
    try {
        sized = log_->ReadBackwards(probe.data(), probe.size());
    } catch (const std::bad_alloc&) {
        notices.Add(IDS_OUT_OF_MEMORY);
        return RecordStep::Discard;
    }
    if (sized.status != EventLogStatus::InsufficientBuffer) {
        // Past the oldest record the log simply ends; any other failure is an
        // error the user hears of, with what was read kept.
        if (sized.status != EventLogStatus::EndOfFile) {
            notices.Add(IDS_EVENTLOG_READ_ERROR);
            return RecordStep::Stop;
        }
        // An .evtx log goes on past a record it cannot read: say how many.
        if (const std::uint64_t skipped = log_->SkippedRecords(); skipped > 0) {
            notices.Add(IDS_RECORDS_SKIPPED, std::to_string(skipped));
        }
        return End(notices);
    }
    std::vector<char> buffer;
    std::optional<EventLogRecordFields> record;
    try {
        buffer.resize(sized.bytesNeeded);
        const EventLogReadResult read = log_->ReadBackwards(buffer.data(), buffer.size());
        if (read.status == EventLogStatus::Ok) {
            record = ParseEventLogRecord(buffer.data(), read.bytesRead);
        }
    } catch (const std::bad_alloc&) {
        notices.Add(IDS_OUT_OF_MEMORY);
        return RecordStep::Discard;
    }
    if (!record) {
        notices.Add(IDS_EVENTLOG_READ_ERROR);
        return RecordStep::Stop;
    }
    if (record->numStrings > kMaxStrings) {
        ++tooManyStrings_;
        return RecordStep::Skip;
    }
    message = BuildMessage(*record, logKind_, false);
    ++appended_;
    return RecordStep::Message;
}

std::unique_ptr<CCheckMessage> EventLogRecordSource::BuildMessage(
    const EventLogRecordFields& record, int logKind, bool joinWhenUnknown) {
    {
        COccurredTime occurred;
        occurred.SetFromEpochSeconds(record.timeWritten, context_.language);

        std::string category;
        std::string description;
        std::string keyPath(kEventLogKey);
        keyPath += '\\';
        keyPath += logKey_;
        keyPath += '\\';
        keyPath += record.sourceName;
        RegKey source;
        if (keyPath.size() + 1 <= kPathBuffer && source.Open(env_.registry, keyPath)) {
            category = Category(source, record.eventCategory);
            description = Description(source, record);
            source.Close();
        } else if (joinWhenUnknown && !record.strings.empty()) {
            description = JoinStrings(record.strings, 1023);
        }
        if (record.hasData) {
            const std::string hex = HexText(record.data);
            if (!hex.empty()) {
                description += "\r\n";
                description += context_.Text(IDS_DATA_LABEL);
                description += hex;
            }
        }
        const int local = record.computerName == computerName_ ? 1 : 0;
        auto message = std::make_unique<CCheckMessage>();
        message->SetEventLogMessage(context_, record.sourceName, category, description,
                                    record.computerName, &occurred,
                                    static_cast<int>(record.eventId & 0xFFFF), record.eventType,
                                    logKind, local, MSGSET_ALL);
        return message;
    }
}

std::unique_ptr<MessageModule> EventLogRecordSource::LoadModule(const std::string& path) {
    // The path buffer holds 259 bytes and the NUL: a longer path is not a
    // module that can be loaded.
    if (path.size() + 1 > kPathBuffer) return nullptr;
    return env_.loadModule ? env_.loadModule(path)
                           : MessageModule::LoadAsDataFile(path, context_, env_.modules.get());
}

std::optional<std::string> EventLogRecordSource::ModuleList(const RegKey& source,
                                                            std::string_view valueName) {
    // A value that exists but is empty comes back as an empty text, not as a missing one.
    RegValue value;
    if (!source.QueryValue(valueName, value)) return std::nullopt;
    // The value is taken as text whatever its type, up to its first NUL.
    std::string text = value.data.substr(0, value.data.find('\0'));
    // A value or an expansion that does not fit the 1024-byte buffers counts
    // as missing: there is no whole list to read.
    if (text.size() + 1 > kValueBuffer) return std::nullopt;
    // Expansion comes before the list is split, so a variable may bring in several paths with
    // their separators.
    std::string expanded = env_.environment ? ExpandEnvironmentStrings(text, env_.environment)
                                            : ExpandEnvironmentStrings(text);
    if (expanded.size() + 1 > kValueBuffer) return std::nullopt;
    return expanded;
}

std::string EventLogRecordSource::Category(const RegKey& source, std::uint16_t category) {
    // Category 0 stands for no category, so no module is loaded for it.
    if (category == 0) return std::string();
    std::optional<std::string> list = ModuleList(source, "CategoryMessageFile");
    if (!list || list->empty()) return std::string();
    for (const ModulePath& module : SplitModuleList(*list)) {
        // A blank path ends the search here, even when more modules follow.
        if (YieldsNothing(module.path)) return std::string();
        std::unique_ptr<MessageModule> loaded = LoadModule(module.path);
        if (loaded) {
            // The category number itself is the message number in the module. A module that lacks
            // it, or whose text is too long, passes the search on to the next one.
            std::optional<std::string> text =
                FormatMessage(kCategoryFlags, loaded.get(), category, nullptr, {});
            loaded.reset();
            // The text goes into a 101-byte buffer: a longer one fails.
            if (text && text->size() <= kCategoryLimit) return *text;
        }
        if (module.last) break;
    }
    return std::string();
}

std::string EventLogRecordSource::Description(const RegKey& source,
                                              const EventLogRecordFields& record) {
    std::optional<std::string> list = ModuleList(source, "EventMessageFile");
    if (!list) return std::string();
    for (const ModulePath& module : SplitModuleList(*list)) {
        // The first module to give a text wins, and an empty text counts as one. Nothing is
        // returned only when this module leaves the choice to the next.
        if (std::optional<std::string> text = TryMessageModule(source, module, record)) {
            return *text;
        }
        if (module.last) break;
    }
    return std::string();
}

std::optional<std::string> EventLogRecordSource::TryMessageModule(
    const RegKey& source, const ModulePath& module, const EventLogRecordFields& record) {
    if (YieldsNothing(module.path)) return std::nullopt;
    std::unique_ptr<MessageModule> loaded = LoadModule(module.path);
    if (!loaded) {
        if (record.strings.empty()) return std::nullopt;
        return JoinStrings(record.strings, 1023);
    }
    // Insert k without a string of its own shows its number.
    std::vector<std::string> arguments;
    arguments.reserve(kMaxStrings);
    for (std::size_t k = 1; k <= kMaxStrings; ++k) arguments.push_back(std::to_string(k));
    for (std::size_t i = 0; i < record.strings.size() && i < kMaxStrings; ++i) {
        const std::string& s = record.strings[i];
        if (s.size() > 2 && s[0] == '%' && s[1] == '%' && s[2] != ' ') {
            std::string_view digits = std::string_view(s).substr(2);
            digits = digits.substr(0, std::min(digits.find(' '), kParameterDigits));
            std::optional<std::string> parameter = ParameterText(source, ParameterNumber(digits));
            arguments[i] = parameter ? std::move(*parameter) : s;
        } else {
            arguments[i] = s;
        }
    }
    unsigned flags = kDescriptionFlags;
    if (module.last) flags |= FORMAT_MESSAGE_FROM_SYSTEM;
    std::optional<std::string> text = FormatMessage(
        flags, loaded.get(), record.eventId, record.strings.empty() ? nullptr : &arguments,
        env_.loadSystem ? env_.loadSystem : SystemModuleLoader([this] {
            return LoadSystemMessageModule(context_, env_.modules.get());
        }));
    loaded.reset();
    if (text) return text;
    if (module.last && !record.strings.empty()) return JoinStrings(record.strings, 2046);
    return std::nullopt;
}

std::optional<std::string> EventLogRecordSource::ParameterText(const RegKey& source,
                                                               std::uint32_t number) {
    std::optional<std::string> list = ModuleList(source, "ParameterMessageFile");
    if (!list) return std::nullopt;
    for (const ModulePath& module : SplitModuleList(*list)) {
        // Neither a blank path nor a module that fails to load ends this search; it runs to the
        // end of the list.
        if (YieldsNothing(module.path)) continue;
        std::unique_ptr<MessageModule> loaded = LoadModule(module.path);
        if (!loaded) continue;
        if (std::optional<std::string> text =
                FormatMessage(kParameterFlags, loaded.get(), number, nullptr, {})) {
            return text;
        }
    }
    return std::nullopt;
}
}  // namespace

EventLogMessageMaker::EventLogMessageMaker(const TextContext& context, std::string logKey,
                                           EventLogEnvironment environment) {
    std::string computerName =
        environment.computerName ? *environment.computerName : GetComputerName();
    CutToByteLimit(computerName, kComputerNameLimit, context.codePage);
    if (!environment.registry) environment.registry = LocalMachineRegistry(context.codePage);
    source_ = std::make_unique<EventLogRecordSource>(context, nullptr, 0, std::move(logKey),
                                                     std::move(environment), computerName);
}

EventLogMessageMaker::~EventLogMessageMaker() = default;

std::unique_ptr<CCheckMessage> EventLogMessageMaker::Make(const EventLogRecordFields& record,
                                                          int logKind, bool joinWhenUnknown) {
    // The cast holds because the constructor puts nothing but an EventLogRecordSource into
    // source_.
    return static_cast<EventLogRecordSource&>(*source_).BuildMessage(record, logKind,
                                                                     joinWhenUnknown);
}

EventLogReader::EventLogReader(const TextContext& context, std::string logKey,
                               std::string displayName, EventLogEnvironment environment)
    : MsgReader(context),
      logKey_(std::move(logKey)),
      displayName_(std::move(displayName)),
      env_(std::move(environment)) {
    computerName_ = env_.computerName ? *env_.computerName : GetComputerName();
    CutToByteLimit(computerName_, kComputerNameLimit, context.codePage);
    if (!env_.registry) env_.registry = LocalMachineRegistry(context.codePage);
}

MsgSourceInfo EventLogReader::Info() const {
    return MsgSourceInfo{MSGSOURCE_EVENTLOG, displayName_, MSGTIME_WITH_YEAR};
}

SourceOpen EventLogReader::Open() {
    SourceOpen open;
    std::unique_ptr<EventLog> log;
    try {
        log =
            env_.openLog ? env_.openLog(logKey_) : FileEventLogService(Context().codePage, env_.registry).Open(logKey_);
    } catch (const std::bad_alloc&) {
        open.notices.Add(IDS_OUT_OF_MEMORY);
        return open;
    }
    if (!log) {
        open.notices.Add(IDS_CANNOT_OPEN_EVENTLOG);
        return open;
    }
    std::uint32_t total = 0;
    if (!log->NumberOfRecords(total)) {
        open.notices.Add(IDS_EVENTLOG_READ_ERROR);
        return open;
    }
    try {
        open.stream = std::make_unique<RecordStream>(std::make_unique<EventLogRecordSource>(
            Context(), std::move(log), total, logKey_, env_, computerName_));
    } catch (const std::bad_alloc&) {
        open.stream.reset();
        open.notices.Add(IDS_OUT_OF_MEMORY);
    }
    return open;
}
