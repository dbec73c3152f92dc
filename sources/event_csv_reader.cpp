#include "sources/event_csv_reader.h"

#include <algorithm>

#include "platform/locale_time.h"
#include "platform/string_table.h"
#include "sources/date_time_text.h"
#include "sources/read_line.h"
#include "sources/record_gathering.h"
#include "sources/source_strings.h"

namespace {

constexpr std::size_t kSourceLimit = 252;
constexpr std::size_t kComputerLimit = 128;
constexpr std::size_t kCategoryLimit = 100;
constexpr long kEventIdLimit = 65535;
// How much of a description over several lines is kept while its event is
// gathered: every kept byte gives at least half a byte of description, so
// this always makes 2048 bytes, whatever the doubled quotes.
constexpr std::size_t kDescriptionKeep = 2 * kMessageTextLimit + 8;

// Pairs a string resource with an event type. The text is loaded at each lookup, so the words
// compared follow the resource language in force then.
struct TypeName {
    int id;
    int eventType;
};

// In the order they are compared.
constexpr TypeName kTypeNames[] = {
    {IDS_CSVTYPE_NONE, EVENTTYPE_SUCCESS},
    {IDS_CSVTYPE_INFORMATION, EVENTTYPE_INFORMATION},
    {IDS_CSVTYPE_SUCCESS_AUDIT, EVENTTYPE_AUDIT_SUCCESS},
    {IDS_CSVTYPE_WARNING, EVENTTYPE_WARNING},
    {IDS_CSVTYPE_ERROR, EVENTTYPE_ERROR},
    {IDS_CSVTYPE_FAILURE_AUDIT, EVENTTYPE_AUDIT_FAILURE},
    {IDS_CSVTYPE_ERROR_HALFWIDTH, EVENTTYPE_ERROR},
};

// The event ID, or -1 when the field is not decimal digits up to 65535.
long EventIdOf(std::string_view field) {
    if (!IsDecimalDigits(field)) {
        return -1;
    }
    long value = 0;
    for (char c : field) {
        value = value * 10 + (c - '0');
        // Testing after each digit keeps the value small however long the field is: 65536 reaches
        // 6553, then 65536, and fails before another digit is added.
        if (value > kEventIdLimit) {
            return -1;
        }
    }
    return value;
}

}  // namespace

std::optional<EventCsvFields> SplitEventCsvRecord(std::string_view record, int codePage) {
    std::string_view fields[8];
    std::size_t start = 0;
    for (std::string_view& field : fields) {
        std::size_t comma = FindChar(codePage, record, ',', start);
        if (comma == std::string_view::npos) {
            return std::nullopt;
        }
        field = record.substr(start, comma - start);
        start = comma + 1;
    }
    return EventCsvFields{fields[0], fields[1], fields[2], fields[3],           fields[4],
                          fields[5], fields[6], fields[7], record.substr(start)};
}

int EventCsvEventType(std::string_view typeName, const TextContext& context) {
    for (const TypeName& name : kTypeNames) {
        if (name.id == IDS_CSVTYPE_ERROR_HALFWIDTH && !context.Japanese()) {
            continue;
        }
        const std::string& text = context.Text(name.id);
        if (!text.empty() && typeName == text) {
            return name.eventType;
        }
    }
    return -1;
}

bool IsEventCsvRecordStart(std::string_view line, const TextContext& context) {
    std::optional<EventCsvFields> f = SplitEventCsvRecord(line, context.codePage);
    if (!f) {
        return false;
    }
    // The cheap tests first; the date parser last.
    if (f->source.empty() || f->source.size() > kSourceLimit || f->category.empty() ||
        f->computer.empty() || f->computer.size() > kComputerLimit || EventIdOf(f->eventId) < 0 ||
        EventCsvEventType(f->type, context) < 0) {
        return false;
    }
    CivilTime parsed;
    return ParseDateTime(JoinDateTime(f->date, f->time), context.dateOrder, parsed);
}

std::string EventCsvDescription(std::string_view field, int codePage, bool cut, char lastByte) {
    std::string text;
    if (!cut) {
        lastByte = field.empty() ? '\0' : field.back();
    }
    const bool enclosed =
        (cut || field.size() >= 2) && !field.empty() && field.front() == '"' && lastByte == '"';
    if (enclosed) {
        // Of a cut field the closing quote lies beyond the part at hand.
        std::string_view inner = field.substr(1, cut ? std::string_view::npos : field.size() - 2);
        text.reserve(std::min(inner.size(), kDescriptionKeep));
        for (std::size_t i = 0; i < inner.size() && text.size() <= kMessageTextLimit; ++i) {
            text.push_back(inner[i]);
            if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') {
                ++i;
            }
        }
    } else {
        text.assign(field.substr(0, WholeCharsPrefix(codePage, field, kMessageTextLimit)));
    }
    CutToChars(codePage, text, kMessageTextLimit);
    return text;
}

std::string_view EventCsvCategory(std::string_view field, const TextContext& context) {
    if (field == context.Text(IDS_CSVTYPE_NONE) || field.size() > kCategoryLimit) {
        return {};
    }
    if (field.size() >= 3 && field.front() == '(' && field.back() == ')' &&
        IsDecimalDigits(field.substr(1, field.size() - 2))) {
        return {};
    }
    return field;
}

namespace {

std::unique_ptr<CCheckMessage> ParseEventCsvRecord(const GatheredRecord& record, int logKind,
                                                   const TextContext& context,
                                                   ReadNotices& notices) {
    // Record gathering hands over only records whose first line passed the
    // record-start test, so every field below has its form.
    std::optional<EventCsvFields> f = SplitEventCsvRecord(record.text, context.codePage);
    int eventType = f ? EventCsvEventType(f->type, context) : -1;
    if (!f || eventType < 0) {
        notices.Add(IDS_INVALID_FILE_TYPE);
        return nullptr;
    }
    COccurredTime occurred;
    occurred.Parse(JoinDateTime(f->date, f->time), 1, context);
    std::string description =
        EventCsvDescription(f->description, context.codePage, record.cut, record.lastByte);
    int eventId = static_cast<int>(EventIdOf(f->eventId));
    std::string category(EventCsvCategory(f->category, context));
    auto message = std::make_unique<CCheckMessage>();
    message->SetEventLogMessage(context, std::string(f->source), category, description,
                                std::string(f->computer), &occurred, eventId, eventType, logKind, 0,
                                MSGSET_ALL);
    return message;
}

}  // namespace

EventCsvReader::EventCsvReader(const TextContext& context, std::string path, int logKind)
    : FileMsgReader(context, std::move(path), MSGSOURCE_EVENTCSV, MSGTIME_WITH_YEAR),
      logKind_(logKind) {}

GatheringRules EventCsvReader::Rules() const {
    const int logKind = logKind_;
    const TextContext context = Context();
    return GatheringRules{
        [context](std::string_view line) { return IsEventCsvRecordStart(line, context); },
        [logKind, context](const GatheredRecord& record, ReadNotices& notices) {
            return ParseEventCsvRecord(record, logKind, context, notices);
        },
        KeepContinuation(kDescriptionKeep)};
}

std::unique_ptr<FileRecordSource> EventCsvReader::MakeSource(std::FILE* file) {
    GatheringRules rules = Rules();
    return std::make_unique<GatheringSource>(file, Context().codePage, std::move(rules.isStart),
                                             std::move(rules.parse), std::move(rules.append));
}

std::unique_ptr<LineParser> EventCsvReader::MakeLineParser() const {
    return MakeGatheredRecordParser(Rules());
}

std::unique_ptr<RecordCutter> EventCsvReader::MakeRecordCutter() const {
    return MakeGatheringCutter(Rules());
}
