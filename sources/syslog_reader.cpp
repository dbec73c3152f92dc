/*
 * Turns the lines of a syslog file into monitor messages. Each line is split into four leading
 * tokens and a rest: the first three give the occurred time, the fourth the host, and the rest the
 * message text. Dates in the usual form are read here, and other forms go to the locale's parser.
 * A non-empty line that fails any step adds a notice and stops the reading, while an empty line is
 * skipped. The split fields are views, so the line's buffer must stay in place until its message
 * is built.
 */
#include "sources/syslog_reader.h"

#include <new>

#include "platform/string_table.h"
#include "sources/read_line.h"
#include "sources/source_strings.h"

namespace {

constexpr std::size_t kMinLineLength = 18;  // a line must be longer than 17 bytes
// In bytes. A host of 128 is taken; one of 129 makes ParseSyslogLine refuse the line instead of
// shortening the name.
constexpr std::size_t kHostLimit = 128;

// Whether the line holds at least `wanted` spaces.
bool HasSpaces(std::string_view line, std::size_t wanted, int codePage) {
    std::size_t count = 0;
    for (std::size_t i = FindChar(codePage, line, ' '); i != std::string_view::npos && count < wanted;
         i = FindChar(codePage, line, ' ', i + 1)) {
        ++count;
    }
    return count >= wanted;
}

}  // namespace

std::optional<SyslogLineFields> SplitSyslogLine(std::string_view line, int codePage) {
    // A first test only: neighbouring spaces count singly, so four of them do not prove four
    // tokens. "Dec  1 10:15:30 host" has 20 bytes and four spaces and passes, but the loop below
    // finds no space after "host" and gives nothing.
    if (line.size() < kMinLineLength || !HasSpaces(line, 4, codePage)) {
        return std::nullopt;
    }
    std::string_view tokens[4];
    std::string_view rest = line;
    for (int found = 0; found < 4;) {
        std::size_t space = FindChar(codePage, rest, ' ');
        if (space == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view token = rest.substr(0, space);
        rest.remove_prefix(space + 1);
        // A run of spaces yields empty tokens, which are dropped without using up a slot. After
        // the fourth token a single space is removed, so further ones stay at the front of the
        // rest.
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

namespace {

constexpr std::string_view kMonthAbbreviations[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                     "jul", "aug", "sep", "oct", "nov", "dec"};

bool Digit(char c) { return c >= '0' && c <= '9'; }

// 1..12 for a month's three-letter abbreviation in any case; else 0.
int MonthOfAbbreviation(std::string_view word) {
    if (word.size() != 3) return 0;
    char lower[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = word[i];
        // Only ASCII letters are folded, so the result does not depend on the C locale.
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (int m = 0; m < 12; ++m) {
        if (std::string_view(lower, 3) == kMonthAbbreviations[m]) return m + 1;
    }
    return 0;
}

// A number of one or two digits; -1 otherwise.
int SmallNumber(std::string_view text) {
    if (text.empty() || text.size() > 2 || !Digit(text[0]) || (text.size() == 2 && !Digit(text[1])))
        return -1;
    return text.size() == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
}

// The usual form, read straight; nothing when the fields are of another
// form. A time of the usual form may still be no valid time (false).
std::optional<bool> ParseUsualTime(const SyslogLineFields& fields, CivilTime& time) {
    const int month = MonthOfAbbreviation(fields.month);
    const int day = SmallNumber(fields.day);
    const std::string_view t = fields.time;
    const std::size_t colon = t.find(':');
    // The size test must come before t[colon + 3], which it keeps in range. For "9:05:07" the
    // colon is at 1, the size is 7 and the second colon is at 4.
    if (month == 0 || day < 0 || colon == std::string_view::npos || t.size() != colon + 6 ||
        t[colon + 3] != ':') {
        return std::nullopt;
    }
    const int hour = SmallNumber(t.substr(0, colon));
    const std::string_view minutes = t.substr(colon + 1, 2);
    const std::string_view seconds = t.substr(colon + 4, 2);
    if (hour < 0 || SmallNumber(minutes) < 0 || minutes.size() != 2 || SmallNumber(seconds) < 0) {
        return std::nullopt;
    }
    time = CivilTime{2000, month, day, hour, SmallNumber(minutes), SmallNumber(seconds)};
    // The year 2000 lets Feb 29 through. Feb 30 or 24:00:00 has the usual form and so gives false,
    // not nothing.
    return IsValidDate(2000, month, day) && hour <= 23 && time.minute <= 59 && time.second <= 59;
}

}  // namespace

bool ParseSyslogTime(const SyslogLineFields& fields, const TextContext& context,
                     COccurredTime& occurred) {
    CivilTime time;
    // Only an empty result leads to the locale's parser below. A false is final, so that parser
    // gets no chance to read a bad date of the usual form in some other way.
    if (std::optional<bool> usual = ParseUsualTime(fields, time)) {
        occurred.withYear = 0;
        if (!*usual) {
            occurred.status = COccurredTime::Status::Invalid;
            return false;
        }
        occurred.value = time;
        occurred.status = COccurredTime::Status::Valid;
        occurred.Format(context.language);
        return true;
    }
    return occurred.Parse(SyslogDateText(fields, context.LanguageMode()), 0, context) != 0;
}

std::unique_ptr<CCheckMessage> ParseSyslogLine(std::string_view line, const TextContext& context,
                                               const std::string& eventType,
                                               ReadNotices& notices) {
    std::optional<SyslogLineFields> fields = SplitSyslogLine(line, context.codePage);
    COccurredTime occurred;
    if (!fields || !ParseSyslogTime(*fields, context, occurred) ||
        fields->host.empty() || fields->host.size() > kHostLimit) {
        notices.Add(IDS_INVALID_FILE_TYPE);
        return nullptr;
    }
    std::string_view body = TrimLeadingWhite(fields->message);
    auto message = std::make_unique<CCheckMessage>();
    // An overlong text is cut, not refused. The occurred time is a local, so its address is good
    // only until this function returns.
    message->SetMonitorMessage(context, body.substr(0, WholeCharsPrefix(context.codePage, body, kMessageTextLimit)),
                               &occurred, std::string(fields->host), 0, MSGSET_ALL);
    message->m_eventType.Set(CEventTypeValue::STATE_SPECIFIED, eventType);
    return message;
}

namespace {

// One line: an empty line gives nothing, any other its message or, when it
// is no syslog line, the end of the reading.
class SyslogLineParser final : public LineParser {
public:
    explicit SyslogLineParser(const TextContext& context)
        : context_(context), eventType_(context.Text(IDS_EVENTTYPE_SYSTEM)) {}

    RecordStep Parse(std::string_view line, std::unique_ptr<CCheckMessage>& message,
                     ReadNotices& notices) const override {
        if (line.empty()) {
            return RecordStep::Skip;
        }
        message = ParseSyslogLine(line, context_, eventType_, notices);
        return message ? RecordStep::Message : RecordStep::Stop;
    }

    // Must agree with the empty-line test in Parse, since both say which lines give no message.
    bool Skips(std::string_view line) const override { return line.empty(); }

private:
    TextContext context_;
    std::string eventType_;  // "System"
};

}  // namespace

SyslogReader::SyslogReader(const TextContext& context, std::string path)
    : FileMsgReader(context, std::move(path), MSGSOURCE_SYSLOG, MSGTIME_MONTH_DAY) {}

std::unique_ptr<FileRecordSource> SyslogReader::MakeSource(std::FILE* file) {
    return std::make_unique<LineParserSource<SyslogLineParser>>(file, Context());
}

// Uses the same parser class as MakeSource, so the rules for a line are the same by either way.
std::unique_ptr<LineParser> SyslogReader::MakeLineParser() const {
    return std::make_unique<SyslogLineParser>(Context());
}
