#include "sources/syslog_reader.h"

#include <new>

#include "platform/string_table.h"
#include "sources/file_source.h"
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

SyslogReader::SyslogReader(std::string path, int languageMode, MessageSink& sink)
    : path_(std::move(path)), languageMode_(languageMode), sink_(sink) {}

std::unique_ptr<ReadMsgList> SyslogReader::Read() { return OpenAndReadFrom(*this, path_, sink_); }

std::unique_ptr<ReadMsgList> SyslogReader::ReadFrom(std::FILE* file) {
    std::unique_ptr<ReadMsgList> list =
        NewFileList(MSGSOURCE_SYSLOG, path_, MSGTIME_MONTH_DAY, sink_);
    if (!list) {
        return nullptr;
    }
    try {
        std::string line;
        while (ReadLine(file, line)) {
            if (line.empty()) {
                continue;
            }
            std::unique_ptr<CCheckMessage> message = ParseLine(line);
            if (!message) {
                return list;
            }
            list->Append(std::move(message));
        }
        if (std::ferror(file) != 0) {
            ShowMessage(sink_, IDS_READ_FAILED);
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        ShowMessage(sink_, IDS_OUT_OF_MEMORY);
    }
    return list;
}

std::unique_ptr<CCheckMessage> SyslogReader::ParseLine(std::string_view line) {
    std::optional<SyslogLineFields> fields = SplitSyslogLine(line);
    COccurredTime occurred;
    if (!fields || occurred.Parse(SyslogDateText(*fields, languageMode_), 0) == 0 ||
        fields->host.empty() || fields->host.size() > kHostLimit) {
        ShowMessage(sink_, IDS_INVALID_FILE_TYPE);
        return nullptr;
    }
    std::string_view body = TrimLeadingWhite(fields->message);
    std::string text(body.substr(0, WholeCharsPrefix(body, kMessageTextLimit)));
    std::unique_ptr<CCheckMessage> message = NewMessageOrTell(sink_);
    if (!message) {
        return nullptr;
    }
    message->SetMonitorMessage(text, &occurred, std::string(fields->host), 0, MSGSET_ALL);
    message->m_eventType.Set(CEventTypeValue::STATE_SPECIFIED, LoadResString(IDS_EVENTTYPE_SYSTEM));
    return message;
}
