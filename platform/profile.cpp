#include "platform/profile.h"
#include "platform/blanks.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/codepage.h"

namespace {

struct Line {
    std::size_t begin;  // first byte of the line
    std::size_t end;    // one past its last byte, before the line break
    std::size_t next;   // first byte of the next line
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::size_t stop = end;
        if (stop > pos && text[stop - 1] == '\r') --stop;
        lines.push_back({pos, stop, next});
        pos = next;
    }
    return lines;
}

// The name of a section line "[name]", or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    std::size_t close = line.find(']');
    std::string_view name =
        line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1);
    return TrimBlanks(name);
}

// A key line "key=value": the trimmed key and the raw value after "=".
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = TrimBlanks(line.substr(0, eq));
    value = line.substr(eq + 1);
    return !key.empty() && key.front() != ';';
}

std::string Unquote(std::string_view value) {
    value = TrimBlanks(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

bool Same(std::string_view a, std::string_view b, int codePage) {
    return EqualNoCase(TrimBlanks(a), TrimBlanks(b), codePage);
}

// Where a section and a key are in the text.
struct Place {
    bool section = false;
    std::size_t sectionLine = 0;  // the section's header line
    std::size_t lastLine = 0;     // the last non-blank line of the section
    bool key = false;
    std::size_t keyLine = 0;
};

Place Locate(std::string_view text, const std::vector<Line>& lines, std::string_view section,
             std::string_view key, int codePage) {
    Place place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
        std::optional<std::string_view> name = SectionName(line);
        if (name) {
            if (place.section) break;  // the first occurrence wins
            if (Same(*name, section, codePage)) {
                place.section = true;
                place.sectionLine = place.lastLine = i;
            }
            continue;
        }
        if (!place.section) continue;
        if (!TrimBlanks(line).empty()) place.lastLine = i;
        std::string_view k, v;
        if (!place.key && KeyLine(line, k, v) && Same(k, key, codePage)) {
            place.key = true;
            place.keyLine = i;
        }
    }
    return place;
}

// Ends the text's last line, if it is not ended yet: a lone CR gets its LF.
void EndLastLine(std::string& out, std::string_view eol) {
    if (out.empty() || out.back() == '\n') return;
    if (out.back() == '\r') {
        out += '\n';
    } else {
        out.append(eol);
    }
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadFile(const std::string& path, std::string& content) {
    content.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > kMaxProfileFileSize) {
        ::close(fd);
        return ReadResult::Failed;
    }
    ReadResult result = ReadResult::Ok;
    try {
        char buffer[65536];
        while (true) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                result = ReadResult::Failed;
                break;
            }
            if (n == 0) break;
            content.append(buffer, static_cast<std::size_t>(n));
            if (content.size() > kMaxProfileFileSize) {
                result = ReadResult::Failed;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        result = ReadResult::Failed;
    }
    ::close(fd);
    if (result != ReadResult::Ok) content.clear();
    return result;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A symbolic link is written through: its target is the file replaced.
std::string WriteTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string target(real);
            std::free(real);
            return target;
        }
    }
    return path;
}

// Holds an exclusive advisory lock on a directory while writers of its files
// take turns. Waits a few seconds at most: a writer that cannot take the lock
// does not write (it could undo the update of the writer holding it), and its
// write fails rather than hang on a stuck process. After such a wait the
// directory counts as stuck for a while in the store: its next writes there
// try once and do not wait again, so that saving many keys cannot take
// minutes.
class DirectoryLock {
public:
    DirectoryLock(const std::string& directory, ProfileStore& store) {
        fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Where the directory cannot be opened or locked at all (no read
        // access, a file system without locks) writers cannot take turns
        // there, and the write goes ahead as it always did.
        held_ = true;
        if (fd_ < 0) return;
        const auto now = std::chrono::steady_clock::now();
        const bool stuck = store.Stuck(directory, now);
        const auto deadline = now + std::chrono::seconds(5);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            held_ = false;
            if (stuck) return;
            if (std::chrono::steady_clock::now() > deadline) {
                store.MarkStuck(directory,
                                std::chrono::steady_clock::now() + std::chrono::seconds(30));
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        held_ = true;
        if (stuck) store.MarkStuck(directory, now);
    }
    ~DirectoryLock() {
        if (fd_ >= 0) ::close(fd_);  // releases the lock
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    bool Held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A fresh random number for a temporary name, drawn from the system's
// source each time (the clock where there is none); no state is kept
// between calls, and a name taken already is caught by O_EXCL.
unsigned FreshRandom() {
    try {
        return std::random_device{}();
    } catch (const std::exception&) {
        return static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

// The temporary file of a write: ".NAME.PID.ATTEMPT.RANDOM.tmp" beside the file.
std::string TempName(const std::string& target, int attempt) {
    const std::string base = BaseName(target);
    return target.substr(0, target.size() - base.size()) + "." + base + "." +
           std::to_string(::getpid()) + "." + std::to_string(attempt) + "." +
           std::to_string(FreshRandom() % 1000000) + ".tmp";
}

// The writer's process id in a name of TempName's form for `base`, or 0 when
// the name has another form.
pid_t TempWriter(std::string_view name, std::string_view base) {
    const std::string_view suffix = ".tmp";
    if (name.size() < base.size() + 2 + suffix.size() || name[0] != '.' ||
        name.substr(1, base.size()) != base || name[1 + base.size()] != '.' ||
        name.substr(name.size() - suffix.size()) != suffix) {
        return 0;
    }
    std::string_view numbers =
        name.substr(2 + base.size(), name.size() - suffix.size() - 2 - base.size());
    long long pid = 0;
    int fields = 0;
    bool digits = false;
    for (char c : numbers) {
        if (c == '.') {
            if (!digits) return 0;
            ++fields;
            digits = false;
        } else if (c >= '0' && c <= '9') {
            if (fields == 0) {
                pid = pid * 10 + (c - '0');
                if (pid > INT_MAX) return 0;
            }
            digits = true;
        } else {
            return 0;
        }
    }
    if (!digits || fields != 2) return 0;
    return static_cast<pid_t>(pid);
}

// Removes the temporary files that writers of `target` left behind when they
// were killed part way: those whose writer process is gone. Called under the
// directory lock, so no live writer of ours is between creating and renaming
// its file; a writer that still runs keeps its file.
void RemoveStaleTemporaries(const std::string& directory, const std::string& target) {
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return;
    const std::string base = BaseName(target);
    const pid_t self = ::getpid();
    while (const struct dirent* entry = ::readdir(dir)) {
        const pid_t writer = TempWriter(entry->d_name, base);
        if (writer <= 0 || writer == self) continue;
        if (::kill(writer, 0) != 0 && errno == ESRCH) {
            (void)::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// Replaces `target` by a file holding `content`: written to a temporary file
// beside it, flushed, then renamed over it.
bool ReplaceFile(const std::string& target, std::string_view content, const struct stat* old) {
    const std::string directory = DirectoryOf(target);  // nothing is allocated after the rename
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = TempName(target, attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = WriteAll(fd, content);
    if (ok && old) {
        (void)::fchmod(fd, old->st_mode & 07777);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace

std::string CutToBytes(std::string_view text, std::size_t maxBytes, int codePage) {
    if (text.size() <= maxBytes) return std::string(text);
    std::size_t cut = 0;
    while (cut < maxBytes) {
        std::size_t width = IsDBCSLeadByteEx(codePage, static_cast<unsigned char>(text[cut])) &&
                                    cut + 1 < text.size()
                                ? 2
                                : 1;
        if (cut + width > maxBytes) break;
        cut += width;
    }
    return std::string(text.substr(0, cut));
}

std::optional<std::string> ProfileLookup(std::string_view content, std::string_view section,
                                         std::string_view key, int codePage) {
    const std::vector<Line> lines = SplitLines(content);
    const Place place = Locate(content, lines, section, key, codePage);
    if (!place.key) return std::nullopt;
    const Line& line = lines[place.keyLine];
    std::string_view k, v;
    KeyLine(content.substr(line.begin, line.end - line.begin), k, v);
    return Unquote(v);
}

std::optional<std::string> ProfileWrite(std::string_view content, std::string_view section,
                                        std::string_view key, std::string_view value,
                                        int codePage) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    if (section.empty() || key.empty() || HasLineBreak(section) || HasLineBreak(key) ||
        HasLineBreak(value) || section.find(']') != std::string_view::npos ||
        key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';') {
        return std::nullopt;
    }
    const std::vector<Line> lines = SplitLines(content);
    // New lines follow the file's own line ends; a new file gets CR LF.
    std::string eol = "\r\n";
    if (!lines.empty() && lines[0].end < content.size() && content[lines[0].end] == '\n') {
        eol = "\n";
    }
    const Place place = Locate(content, lines, section, key, codePage);
    std::string out;
    if (place.key) {
        const Line& line = lines[place.keyLine];
        std::string_view raw = content.substr(line.begin, line.end - line.begin);
        std::string_view k, v;
        KeyLine(raw, k, v);
        out.append(content.substr(0, line.begin));
        out.append(k);
        out += '=';
        out.append(value);
        out.append(content.substr(line.end));
        return out;
    }
    if (place.section) {
        const Line& last = lines[place.lastLine];
        out.append(content.substr(0, last.next));
        EndLastLine(out, eol);
        out.append(key);
        out += '=';
        out.append(value);
        out.append(eol);
        if (last.next < content.size()) out.append(content.substr(last.next));
        return out;
    }
    out.append(content);
    EndLastLine(out, eol);
    out += '[';
    out.append(section);
    out += ']';
    out.append(eol);
    out.append(key);
    out += '=';
    out.append(value);
    out.append(eol);
    return out;
}

int ProfileDecimalPrefix(std::string_view value) {
    value = TrimBlanks(value);
    std::size_t pos = 0;
    bool negative = false;
    if (pos < value.size() && (value[pos] == '-' || value[pos] == '+')) {
        negative = value[pos] == '-';
        ++pos;
    }
    long long number = 0;
    for (; pos < value.size() && value[pos] >= '0' && value[pos] <= '9'; ++pos) {
        number = number * 10 + (value[pos] - '0');
        if (number > static_cast<long long>(INT_MAX) + 1)
            number = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) number = -number;
    if (number > INT_MAX) number = INT_MAX;
    if (number < INT_MIN) number = INT_MIN;
    return static_cast<int>(number);
}

ProfileStore::ProfileStore(int codePage) : codePage_(codePage) {}

bool ProfileStore::Stuck(const std::string& directory,
                         std::chrono::steady_clock::time_point now) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stuckDirectory_ == directory && now < stuckUntil_;
}

void ProfileStore::MarkStuck(const std::string& directory,
                             std::chrono::steady_clock::time_point until) {
    std::lock_guard<std::mutex> lock(mutex_);
    stuckDirectory_ = directory;
    stuckUntil_ = until;
}

std::string ProfileStore::GetString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& file,
                                    std::size_t maxBytes) const {
    try {
        std::string content;
        std::optional<std::string> value;
        if (ReadFile(file, content) == ReadResult::Ok) {
            value = ProfileLookup(content, section, key, codePage_);
        }
        return CutToBytes(value ? std::string_view(*value) : TrimBlanks(defaultValue), maxBytes,
                          codePage_);
    } catch (const std::bad_alloc&) {
        return CutToBytes(TrimBlanks(defaultValue), maxBytes, codePage_);
    }
}

int ProfileStore::GetInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& file) const {
    try {
        std::string content;
        if (ReadFile(file, content) != ReadResult::Ok) return defaultValue;
        std::optional<std::string> value = ProfileLookup(content, section, key, codePage_);
        if (!value || value->empty()) return defaultValue;
        return ProfileDecimalPrefix(*value);
    } catch (const std::bad_alloc&) {
        return defaultValue;
    }
}

bool ProfileStore::Update(
    const std::string& file,
    const std::function<std::optional<std::string>(const std::string&)>& update) {
    if (file.empty()) return false;
    try {
        const std::string target = WriteTarget(file);
        const std::string directory = DirectoryOf(target);
        DirectoryLock lock(directory, *this);
        if (!lock.Held()) return false;
        std::string content;
        const ReadResult read = ReadFile(target, content);
        if (read == ReadResult::Failed) return false;  // never replace what could not be read
        std::optional<std::string> updated = update(content);
        if (!updated) return false;
        if (read == ReadResult::Ok && *updated == content) return true;
        RemoveStaleTemporaries(directory, target);
        struct stat st {};
        const bool exists = read == ReadResult::Ok && ::stat(target.c_str(), &st) == 0;
        return ReplaceFile(target, *updated, exists ? &st : nullptr);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool ProfileStore::WriteString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& file) {
    try {
        return Update(file, [&](const std::string& content) {
            return ProfileWrite(content, section, key, value, codePage_);
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
}
