#include "sources/journal_reader.h"

#include <sys/stat.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>

#include "sources/source_strings.h"
#include "sources/syslog_reader.h"

namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct JournalCloser {
    void operator()(sd_journal* j) const { sd_journal_close(j); }
};
struct LinesCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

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

JournalReader::JournalReader(std::string path, std::optional<std::uint64_t> sinceUsec,
                             std::optional<std::uint64_t> untilUsec, int languageMode)
    : path_(std::move(path)), since_(sinceUsec), until_(untilUsec), languageMode_(languageMode) {}

MsgSourceInfo JournalReader::Info() const {
    return MsgSourceInfo{MSGSOURCE_SYSLOG, path_.empty() ? "journal" : FileNameOfPath(path_),
                         MSGTIME_MONTH_DAY};
}

SourceOpen JournalReader::Open() {
    SourceOpen open;
    sd_journal* opened = nullptr;
    int status = 0;
    struct stat info {};
    if (path_.empty()) {
        status = sd_journal_open(&opened, SD_JOURNAL_LOCAL_ONLY);
    } else if (::stat(path_.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        status = sd_journal_open_directory(&opened, path_.c_str(), 0);
    } else {
        const char* files[] = {path_.c_str(), nullptr};
        status = sd_journal_open_files(&opened, files, 0);
    }
    std::unique_ptr<sd_journal, JournalCloser> journal(opened);
    if (status < 0 || !journal) {
        open.notices.Add(IDS_CANNOT_OPEN_FILE);
        return open;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string name =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vexorin-journal-XXXXXX";
    const int fd = ::mkstemp(name.data());
    std::unique_ptr<std::FILE, LinesCloser> lines(fd >= 0 ? ::fdopen(fd, "w") : nullptr);
    if (!lines) {
        if (fd >= 0) ::close(fd);
        if (fd >= 0) ::unlink(name.c_str());
        open.notices.Add(IDS_READ_FAILED);
        return open;
    }
    bool written = true;
    try {
        if (since_) {
            sd_journal_seek_realtime_usec(journal.get(), *since_);
        } else {
            sd_journal_seek_head(journal.get());
        }
        while (written && sd_journal_next(journal.get()) > 0) {
            JournalEntryFields entry;
            if (sd_journal_get_realtime_usec(journal.get(), &entry.realtimeUsec) < 0) continue;
            if (since_ && entry.realtimeUsec < *since_) continue;
            if (until_ && entry.realtimeUsec > *until_) break;
            entry.hostname = Field(journal.get(), "_HOSTNAME");
            entry.identifier = Field(journal.get(), "SYSLOG_IDENTIFIER");
            if (entry.identifier.empty()) entry.identifier = Field(journal.get(), "_COMM");
            entry.pid = Field(journal.get(), "_PID");
            if (entry.pid.empty()) entry.pid = Field(journal.get(), "SYSLOG_PID");
            entry.message = Field(journal.get(), "MESSAGE");
            std::string line = JournalSyslogLine(entry);
            line += '\n';
            written = std::fwrite(line.data(), 1, line.size(), lines.get()) == line.size();
        }
    } catch (const std::bad_alloc&) {
        ::unlink(name.c_str());
        open.notices.Add(IDS_OUT_OF_MEMORY);
        return open;
    }
    journal.reset();
    written = std::fflush(lines.get()) == 0 && written;
    lines.reset();
    if (!written) {
        ::unlink(name.c_str());
        open.notices.Add(IDS_READ_FAILED);
        return open;
    }
    // The syslog reader opens the file by its name; the name then goes, the
    // open file stays until the reading ends.
    SyslogReader syslog(name, languageMode_);
    open = syslog.Open();
    ::unlink(name.c_str());
    return open;
}
