#include "sources/event_history_reader.h"

#include <new>

#include "sources/read_line.h"
#include "sources/source_strings.h"

namespace {

constexpr std::size_t kMinCommas = 12;
constexpr std::size_t kKindLimit = 18;
constexpr std::size_t kEventTypeLimit = 16;
constexpr std::size_t kHostFieldLimit = 145;
constexpr std::size_t kHostLimit = 128;
// The closing space belongs to the comparison: the dashes alone do not pass as an unknown date.
constexpr std::string_view kUnknownDate = "----/--/-- ";

// A kind from the first quoted field and the message type it gives. Names are compared exactly;
// one that is not in the table makes the line invalid, which differs from a listed kind with type
// 0.
struct KindName {
    std::string_view name;
    int messageType;  // 0: the line is skipped
};

constexpr KindName kKinds[] = {
    {"NORMALMSG", 4}, {"REPLYMSG", 2}, {"SPECIALMSG", 3}, {"DOM", 0}, {"RECOVERY", 0},
};

// The characters between a quoted field's first and last character.
std::string_view Inside(std::string_view field) {
    // The size test also guards the subtraction: for a field of one character, size() - 2 would
    // wrap round to a huge length.
    return field.size() >= 2 ? field.substr(1, field.size() - 2) : std::string_view();
}

}  // namespace

EventHistoryLine SplitEventHistoryLine(std::string_view line, int codePage,
                                       EventHistoryFields& out) {
    // Where each field starts: field n (1-based) begins after comma n - 1.
    std::size_t commas[kMinCommas];
    std::size_t count = 0;
    for (std::size_t i = FindChar(codePage, line, ',');
         i != std::string_view::npos && count < kMinCommas;
         i = FindChar(codePage, line, ',', i + 1)) {
        commas[count++] = i;
    }
    if (count < kMinCommas || line.empty() || line.back() != '"') {
        return EventHistoryLine::Invalid;
    }
    auto field = [&](std::size_t n) {
        std::size_t begin = n == 1 ? 0 : commas[n - 2] + 1;
        return line.substr(begin, commas[n - 1] - begin);
    };
    if (!IsDecimalDigits(field(1))) {
        return EventHistoryLine::Invalid;
    }
    std::string_view kind = Inside(field(2));
    if (kind.size() > kKindLimit) {
        return EventHistoryLine::Invalid;
    }
    const KindName* known = nullptr;
    for (const KindName& k : kKinds) {
        if (kind == k.name) {
            known = &k;
            break;
        }
    }
    if (known == nullptr) {
        return EventHistoryLine::Invalid;
    }
    out = EventHistoryFields{};
    out.kind = kind;
    out.messageType = known->messageType;
    if (known->messageType == 0) {
        return EventHistoryLine::Skip;
    }
    out.eventType = Inside(field(4));
    if (out.eventType.size() > kEventTypeLimit) {
        return EventHistoryLine::Invalid;
    }
    out.occurred = Inside(field(5));
    std::string_view host = Inside(field(8));
    if (host.empty() || host.size() > kHostFieldLimit) {
        return EventHistoryLine::Invalid;
    }
    std::size_t slash = FindChar(codePage, host, '/');
    if (slash != std::string_view::npos) {
        host = host.substr(0, slash);
    }
    if (host.empty() || host.size() > kHostLimit) {
        return EventHistoryLine::Invalid;
    }
    out.host = host;
    // The message runs from after its opening quote to just before the
    // closing quote ahead of the next comma that a double quote follows.
    std::size_t open = commas[7] + 1;
    std::size_t end = std::string_view::npos;
    for (std::size_t i = FindChar(codePage, line, ',', open + 1); i != std::string_view::npos;
         i = FindChar(codePage, line, ',', i + 1)) {
        if (i + 1 < line.size() && line[i + 1] == '"') {
            end = i;
            break;
        }
    }
    if (end == std::string_view::npos) {
        return EventHistoryLine::Invalid;
    }
    std::size_t begin = open + 1;
    out.message = end > begin ? line.substr(begin, end - 1 - begin) : std::string_view();
    if (out.message.size() > kMessageTextLimit) {
        return EventHistoryLine::Invalid;
    }
    return EventHistoryLine::Message;
}

namespace {

// The message of one line that is not skipped, or null after saying why.
std::unique_ptr<CCheckMessage> BuildEventHistoryMessage(const EventHistoryFields& fields,
                                                        const TextContext& context,
                                                        ReadNotices& notices) {
    COccurredTime occurred;
    std::string when(fields.occurred);
    if (occurred.Parse(when, 1, context) == 0) {
        std::string_view trimmed = TrimLeadingWhite(fields.occurred);
        if (!trimmed.starts_with(kUnknownDate)) {
            notices.Add(IDS_INVALID_FILE_TYPE);
            return nullptr;
        }
        // The placeholder of an unknown time: shown as written, no value.
        occurred.SetText(std::string(trimmed).c_str(), context.language);
    }
    auto message = std::make_unique<CCheckMessage>();
    message->SetMonitorMessage(context, fields.message, &occurred, std::string(fields.host), 0,
                               MSGSET_ALL);
    message->m_messageType.SetMessageType(fields.messageType);
    if (!fields.eventType.empty()) {
        message->m_eventType.Set(CEventTypeValue::STATE_SPECIFIED, std::string(fields.eventType));
    }
    return message;
}

// One line: a skipped kind gives nothing, a line of another form stops the
// reading.
class EventHistoryLineParser final : public LineParser {
public:
    explicit EventHistoryLineParser(const TextContext& context) : context_(context) {}

    RecordStep Parse(std::string_view line, std::unique_ptr<CCheckMessage>& message,
                     ReadNotices& notices) const override {
        EventHistoryFields fields;
        switch (SplitEventHistoryLine(line, context_.codePage, fields)) {
            case EventHistoryLine::Skip:
                return RecordStep::Skip;
            case EventHistoryLine::Message:
                message = BuildEventHistoryMessage(fields, context_, notices);
                return message ? RecordStep::Message : RecordStep::Stop;
            case EventHistoryLine::Invalid:
                break;
        }
        notices.Add(IDS_INVALID_FILE_TYPE);
        return RecordStep::Stop;
    }

    bool Skips(std::string_view line) const override {
        EventHistoryFields fields;
        return SplitEventHistoryLine(line, context_.codePage, fields) == EventHistoryLine::Skip;
    }

private:
    TextContext context_;
};

}  // namespace

EventHistoryReader::EventHistoryReader(const TextContext& context, std::string path)
    : FileMsgReader(context, std::move(path), MSGSOURCE_EVENTHISTORY, MSGTIME_WITH_YEAR) {}

std::unique_ptr<FileRecordSource> EventHistoryReader::MakeSource(std::FILE* file) {
    return std::make_unique<LineParserSource<EventHistoryLineParser>>(file, Context());
}

std::unique_ptr<LineParser> EventHistoryReader::MakeLineParser() const {
    return std::make_unique<EventHistoryLineParser>(Context());
}
