#include "sources/syslog_reader.h"

#include <new>

#include "platform/string_table.h"
#include "sources/read_line.h"
#include "sources/source_strings.h"

namespace {

constexpr std::size_t kMinLineLength = 18;  // a line must be longer than 17 bytes
constexpr std::size_t kHostLimit = 128;

// Whether the line holds at least `wanted` spaces.
bool HasSpaces(std::string_view line, std::size_t wanted) {
    std::size_t count = 0;
    for (std::size_t i = FindChar(line, ' '); i != std::string_view::npos && count < wanted;
         i = FindChar(line, ' ', i + 1)) {
        ++count;
    }
    return count >= wanted;
}

}  // namespace

std::optional<SyslogLineFields> SplitSyslogLine(std::string_view line) {
    if (line.size() < kMinLineLength || !HasSpaces(line, 4)) {
        return std::nullopt;
    }
    std::string_view tokens[4];
    std::string_view rest = line;
    for (int found = 0; found < 4;) {
        std::size_t space = FindChar(rest, ' ');
        if (space == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view token = rest.substr(0, space);
        rest.remove_prefix(space + 1);
        if (!token.empty()) {
            tokens[found++] = token;
        }
    }
    return SyslogLineFields{tokens[0], tokens[1], tokens[2], tokens[3], rest};
}

std::string SyslogDateText(const SyslogLineFields& fields, int languageMode) {
    std::string text;
    text.reserve(fields.month.size() + fields.day.size() + fields.time.size() + 8);
    if (languageMode == 1) {
        text.append("2000 ").append(fields.month).append(" ").append(fields.day);
    } else {
        text.append(fields.month).append(" ").append(fields.day).append(" 2000");
    }
    text.append(" ").append(fields.time);
    return text;
}

std::unique_ptr<CCheckMessage> ParseSyslogLine(std::string_view line, const TextContext& context,
                                               const std::string& eventType, ReadNotices& notices) {
    std::optional<SyslogLineFields> fields = SplitSyslogLine(line);
    COccurredTime occurred;
    if (!fields ||
        occurred.Parse(SyslogDateText(*fields, context.LanguageMode()), 0, context) == 0 ||
        fields->host.empty() || fields->host.size() > kHostLimit) {
        notices.Add(IDS_INVALID_FILE_TYPE);
        return nullptr;
    }
    std::string_view body = TrimLeadingWhite(fields->message);
    auto message = std::make_unique<CCheckMessage>();
    message->SetMonitorMessage(context, body.substr(0, WholeCharsPrefix(body, kMessageTextLimit)),
                               &occurred, std::string(fields->host), 0, MSGSET_ALL);
    message->m_eventType.Set(CEventTypeValue::STATE_SPECIFIED, eventType);
    return message;
}

namespace {

class SyslogSource final : public FileRecordSource {
public:
    SyslogSource(std::FILE* file, const TextContext& context)
        : FileRecordSource(file),
          context_(context),
          eventType_(context.Text(IDS_EVENTTYPE_SYSTEM)) {}

    RecordStep Next(std::unique_ptr<CCheckMessage>& message, ReadNotices& notices) override {
        std::string_view line;
        if (!NextLine(line, notices)) {
            return EndOfLines(notices);
        }
        if (line.empty()) {
            return RecordStep::Skip;
        }
        message = ParseSyslogLine(line, context_, eventType_, notices);
        return message ? RecordStep::Message : RecordStep::Stop;
    }

private:
    TextContext context_;
    std::string eventType_;  // "System"
};

}  // namespace

SyslogReader::SyslogReader(const TextContext& context, std::string path)
    : FileMsgReader(context, std::move(path), MSGSOURCE_SYSLOG, MSGTIME_MONTH_DAY) {}

std::unique_ptr<FileRecordSource> SyslogReader::MakeSource(std::FILE* file) {
    return std::make_unique<SyslogSource>(file, Context());
}
