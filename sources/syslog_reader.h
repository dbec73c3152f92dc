// The reader of UNIX syslog files: one monitor message per line, with month,
// day, time and host at the start of the line.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "message/occurred_time.h"
#include "platform/locale_time.h"
#include "sources/file_source.h"

// The fields of one syslog line, as views into the line.
struct SyslogLineFields {
    std::string_view month;
    std::string_view day;
    std::string_view time;
    std::string_view host;
    std::string_view message;  // the rest of the line, as it stands
};

// Splits a syslog line into its four leading tokens and the rest. The line
// must be longer than 17 bytes and hold at least four spaces; tokens are
// separated by one or more spaces. Nothing when the line has not that form.
std::optional<SyslogLineFields> SplitSyslogLine(std::string_view line, int codePage);

// The date of a line as the locale's date parser reads it: the line carries
// no year, so 2000 (a leap year) is put in: "Dec 21 2000 10:15:30", or in
// the Japanese mode "2000 Dec 21 10:15:30".
std::string SyslogDateText(const SyslogLineFields& fields, int languageMode);

// The occurred time of a line, without a year: the usual form (a month's
// three-letter abbreviation, a day of one or two digits, H:MM:SS or
// HH:MM:SS) is read straight from its fields; any other is given to the
// locale's date parser as SyslogDateText, so that it is read exactly as
// that parser reads it (in the context's date order and language). False
// when it is no valid date and time.
bool ParseSyslogTime(const SyslogLineFields& fields, const TextContext& context,
                     COccurredTime& occurred);

// The message of one non-empty line, as long as a file reader takes it
// (kSourceLineLimit); null after "invalid file type" when the line is no
// syslog line. The date is read in the context's order and language;
// `eventType` is the event type every syslog message gets ("System", from the
// string table).
std::unique_ptr<CCheckMessage> ParseSyslogLine(std::string_view line, const TextContext& context,
                                               const std::string& eventType,
                                               ReadNotices& notices);

class SyslogReader final : public FileMsgReader {
public:
    SyslogReader(const TextContext& context, std::string path);

protected:
    std::unique_ptr<FileRecordSource> MakeSource(std::FILE* file) override;
    std::unique_ptr<LineParser> MakeLineParser() const override;
};
