#include "sources/journal_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <stdexcept>

#include "platform/codepage.h"
#include "platform/codepage_stream.h"
#include "platform/string_table.h"
#include "sources/read_line.h"
#include "sources/record_stream.h"
#include "sources/source_strings.h"
#include "sources/syslog_reader.h"

namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct JournalCloser {
    void operator()(sd_journal* j) const { sd_journal_close(j); }
};
using JournalPtr = std::unique_ptr<sd_journal, JournalCloser>;

// The value of field `name` of the current entry; empty when it has none.
std::string Field(sd_journal* j, const char* name) {
    const void* data = nullptr;
    std::size_t length = 0;
    if (sd_journal_get_data(j, name, &data, &length) < 0 || data == nullptr) return {};
    const std::string_view whole(static_cast<const char*>(data), length);
    const std::size_t eq = whole.find('=');
    return eq == std::string_view::npos ? std::string() : std::string(whole.substr(eq + 1));
}

bool Digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

int Number(std::string_view text) {
    int v = 0;
    for (char c : text) v = v * 10 + (c - '0');
    return v;
}

// The entries of an open journal, one message each, read as they are asked
// for: nothing of the journal is held but the current entry's line.
//
// Entries come in the journal's order, which interleaves its files by time
// but follows each boot's monotonic clock, so the wall clock may step back
// between two entries (a clock set back, a daylight-saving change on a
// machine that keeps local time). --since and --until are therefore checked
// on every entry from the head on: an entry after `until` does not end the
// reading, and no seek to `since` passes over earlier entries, because an
// entry within the bounds may still follow either.
class JournalSource final : public RecordSource {
public:
    JournalSource(JournalPtr journal, std::optional<std::uint64_t> since,
                  std::optional<std::uint64_t> until, const TextContext& context)
        : journal_(std::move(journal)),
          since_(since),
          until_(until),
          context_(context),
          eventType_(context.Text(IDS_EVENTTYPE_SYSTEM)),
          convert_(CODEPAGE_UTF8, context.codePage) {
        sd_journal_seek_head(journal_.get());
    }

    RecordStep Next(std::unique_ptr<CCheckMessage>& message, ReadNotices& notices) override {
        sd_journal* j = journal_.get();
        for (;;) {
            const int step = sd_journal_next(j);
            if (step == 0) return RecordStep::End;
            if (step < 0) {
                // The messages so far are good; the user hears that the
                // rest could not be read.
                notices.Add(IDS_READ_FAILED);
                return RecordStep::Stop;
            }
            JournalEntryFields entry;
            if (sd_journal_get_realtime_usec(j, &entry.realtimeUsec) < 0) continue;
            if (since_ && entry.realtimeUsec < *since_) continue;
            if (until_ && entry.realtimeUsec > *until_) continue;
            entry.hostname = Field(j, "_HOSTNAME");
            entry.identifier = Field(j, "SYSLOG_IDENTIFIER");
            if (entry.identifier.empty()) entry.identifier = Field(j, "_COMM");
            entry.pid = Field(j, "_PID");
            if (entry.pid.empty()) entry.pid = Field(j, "SYSLOG_PID");
            entry.message = Field(j, "MESSAGE");
            // The journal's texts are UTF-8; the readers work in the
            // context's code page, as the file readers convert a UTF-8 file.
            line_.clear();
            convert_.Convert(JournalSyslogLine(entry), line_);
            convert_.Finish(line_);
            ++lineNumber_;
            // The line is taken as the syslog reader takes a line of a
            // file: cut to the longest line it reads, the first cut named.
            std::string_view taken = line_;
            if (taken.size() > kSourceLineLimit) {
                taken = taken.substr(0, WholeCharsPrefix(context_.codePage, taken, kSourceLineLimit));
                if (!toldCut_) {
                    toldCut_ = true;
                    notices.Add(IDS_LINE_TOO_LONG, std::to_string(lineNumber_));
                }
            }
            message = ParseSyslogLine(taken, context_, eventType_, notices);
            return message ? RecordStep::Message : RecordStep::Stop;
        }
    }

private:
    JournalPtr journal_;
    std::optional<std::uint64_t> since_;
    std::optional<std::uint64_t> until_;
    TextContext context_;
    std::string eventType_;         // "System"
    std::uint64_t lineNumber_ = 0;  // of the entries taken, counted from 1
    bool toldCut_ = false;
    CodePageStream convert_;  // from UTF-8 into the context's code page
    std::string line_;        // the current entry's line, converted
};

}  // namespace

std::string JournalSyslogLine(const JournalEntryFields& entry) {
    const auto seconds = static_cast<std::time_t>(entry.realtimeUsec / 1000000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%s %2d %02d:%02d:%02d", kMonths[tm.tm_mon % 12], tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    std::string line = stamp;
    line += ' ';
    line += entry.hostname.empty() ? "localhost" : entry.hostname;
    line += ' ';
    if (!entry.identifier.empty()) {
        line += entry.identifier;
        if (!entry.pid.empty()) line += "[" + entry.pid + "]";
        line += ": ";
    }
    for (char c : entry.message) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "#%03o", b);
            line += escape;
        } else {
            line += c;
        }
    }
    return line;
}

std::optional<std::uint64_t> ParseJournalTime(std::string_view text) {
    if (!text.empty() && text[0] == '@') {
        if (!Digits(text.substr(1)) || text.size() > 12) return std::nullopt;
        std::uint64_t seconds = 0;
        for (char c : text.substr(1)) seconds = seconds * 10 + static_cast<std::uint64_t>(c - '0');
        return seconds * 1000000;
    }
    // YYYY-MM-DD[ HH:MM[:SS]]
    if (text.size() != 10 && text.size() != 16 && text.size() != 19) return std::nullopt;
    if (!Digits(text.substr(0, 4)) || text[4] != '-' || !Digits(text.substr(5, 2)) ||
        text[7] != '-' || !Digits(text.substr(8, 2))) {
        return std::nullopt;
    }
    std::tm tm{};
    tm.tm_year = Number(text.substr(0, 4)) - 1900;
    tm.tm_mon = Number(text.substr(5, 2)) - 1;
    tm.tm_mday = Number(text.substr(8, 2));
    if (text.size() >= 16) {
        if (text[10] != ' ' || !Digits(text.substr(11, 2)) || text[13] != ':' ||
            !Digits(text.substr(14, 2))) {
            return std::nullopt;
        }
        tm.tm_hour = Number(text.substr(11, 2));
        tm.tm_min = Number(text.substr(14, 2));
    }
    if (text.size() == 19) {
        if (text[16] != ':' || !Digits(text.substr(17, 2))) return std::nullopt;
        tm.tm_sec = Number(text.substr(17, 2));
    }
    if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 60) {
        return std::nullopt;
    }
    const int month = tm.tm_mon;
    const int day = tm.tm_mday;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // mktime moves an impossible day (Feb 30) on: such a date is refused.
    if (t < 0 || tm.tm_mon != month || tm.tm_mday != day) return std::nullopt;
    return static_cast<std::uint64_t>(t) * 1000000;
}

JournalReader::JournalReader(const TextContext& context, std::string path,
                             std::optional<std::uint64_t> sinceUsec,
                             std::optional<std::uint64_t> untilUsec)
    : MsgReader(context), path_(std::move(path)), since_(sinceUsec), until_(untilUsec) {}

MsgSourceInfo JournalReader::Info() const {
    return MsgSourceInfo{MSGSOURCE_SYSLOG, path_.empty() ? "journal" : FileNameOfPath(path_),
                         MSGTIME_MONTH_DAY};
}

namespace {

// Whether the path is a regular file, found without blocking on a FIFO.
bool IsRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

}  // namespace

SourceOpen JournalReader::Open() {
    SourceOpen open;
    sd_journal* opened = nullptr;
    int status = 0;
    struct stat info {};
    if (path_.empty()) {
        status = sd_journal_open(&opened, SD_JOURNAL_LOCAL_ONLY);
    } else if (::stat(path_.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        status = sd_journal_open_directory(&opened, path_.c_str(), 0);
    } else if (IsRegularFile(path_)) {
        const char* files[] = {path_.c_str(), nullptr};
        status = sd_journal_open_files(&opened, files, 0);
    } else {
        status = -1;  // a FIFO or device is never opened: it might never end
    }
    JournalPtr journal(opened);
    if (status < 0 || !journal) {
        open.notices.Add(IDS_CANNOT_OPEN_FILE);
        return open;
    }
    try {
        open.stream = std::make_unique<RecordStream>(
            std::make_unique<JournalSource>(std::move(journal), since_, until_, Context()));
    } catch (const std::bad_alloc&) {
        open.stream.reset();
        open.notices.Add(IDS_OUT_OF_MEMORY);
    } catch (const std::runtime_error&) {
        // The conversion into the active code page is not available.
        open.stream.reset();
        open.notices.Add(IDS_READ_FAILED);
    }
    return open;
}
