#include "sources/read_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/codepage.h"

namespace {

constexpr std::size_t kBlockBytes = 128 * 1024;

}  // namespace

LineReader::LineReader(std::FILE* file, int codePage, std::size_t limit,
                       CarriageReturn carriageReturn)
    : file_(file),
      codePage_(codePage),
      limit_(limit),
      dropCarriageReturn_(carriageReturn == CarriageReturn::Drop),
      block_(new char[kBlockBytes]) {}

bool LineReader::Fill() {
    begin_ = 0;
    end_ = 0;
    if (atEnd_) {
        return false;
    }
    // Straight from the descriptor where there is one: a pipe then hands
    // over what it holds at once instead of after a whole block, and the
    // bytes are copied once.
    const int fd = ::fileno(file_);
    std::size_t n = 0;
    if (fd >= 0) {
        ssize_t got;
        do {
            got = ::read(fd, block_.get(), kBlockBytes);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            failed_ = true;
        } else {
            n = static_cast<std::size_t>(got);
        }
    } else {
        n = std::fread(block_.get(), 1, kBlockBytes, file_);
        failed_ = n == 0 && std::ferror(file_) != 0;
    }
    if (n == 0) {
        atEnd_ = true;
        return false;
    }
    end_ = n;
    return true;
}

bool LineReader::SkipRest() {
    for (;;) {
        if (begin_ == end_ && !Fill()) {
            return false;
        }
        const char* start = block_.get() + begin_;
        const void* feed = std::memchr(start, '\n', end_ - begin_);
        if (feed != nullptr) {
            begin_ += static_cast<std::size_t>(static_cast<const char*>(feed) - start) + 1;
            skipping_ = false;
            return true;
        }
        begin_ = end_;
    }
}

bool LineReader::Deliver(std::string_view text, std::string_view& line) {
    // A carriage return before the line feed, or at the very end of a last
    // line that has no line feed, belongs to the line break.
    if (dropCarriageReturn_ && !text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    if (text.size() > limit_) {
        text = text.substr(0, WholeCharsPrefix(codePage_, text, limit_));
        cut_ = true;
    }
    line = text;
    ++number_;
    return true;
}

bool LineReader::Next(std::string_view& line) {
    cut_ = false;
    if (skipping_ && !SkipRest()) {
        return false;
    }
    joined_.clear();
    // Of a line that runs over blocks, more than limit + 1 bytes (a carriage
    // return may follow the last byte kept) tell that it is too long.
    const std::size_t keep = limit_ + 2;
    auto join = [&](const char* bytes, std::size_t n) {
        if (joined_.size() < keep) {
            joined_.append(bytes, std::min(n, keep - joined_.size()));
        }
    };
    for (;;) {
        if (begin_ == end_ && !Fill()) {
            if (failed_ || joined_.empty()) {
                return false;  // the end, or a read error under an unfinished line
            }
            return Deliver(joined_, line);
        }
        const char* start = block_.get() + begin_;
        const std::size_t available = end_ - begin_;
        const void* feed = std::memchr(start, '\n', available);
        if (feed != nullptr) {
            const auto n = static_cast<std::size_t>(static_cast<const char*>(feed) - start);
            begin_ += n + 1;
            if (joined_.empty()) {
                return Deliver(std::string_view(start, n), line);
            }
            join(start, n);
            return Deliver(joined_, line);
        }
        join(start, available);
        begin_ = end_;
        if (joined_.size() >= keep) {
            skipping_ = true;
            return Deliver(joined_, line);
        }
    }
}

FilePtr OpenSourceFile(const std::string& path) {
    // Only regular files are read: a directory, a FIFO or a device (which
    // might never end) is refused. O_NONBLOCK keeps a FIFO from blocking the
    // open itself.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
        return nullptr;
    }
    return FilePtr(file);
}

std::size_t FindChar(int codePage, std::string_view text, char c, std::size_t from) {
    if (codePage != CODEPAGE_SHIFT_JIS) {
        return text.find(c, from);  // no double-byte characters
    }
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == c) {
            return i;
        }
        if (IsDBCSLeadByteEx(codePage, static_cast<unsigned char>(text[i])) &&
            i + 1 < text.size()) {
            ++i;
        }
    }
    return std::string_view::npos;
}

std::size_t WholeCharsPrefix(int codePage, std::string_view text, std::size_t max) {
    if (text.size() <= max) {
        return text.size();
    }
    std::size_t i = 0;
    while (i < max) {
        std::size_t width =
            IsDBCSLeadByteEx(codePage, static_cast<unsigned char>(text[i])) && i + 1 < text.size()
                ? 2
                : 1;
        if (i + width > max) {
            break;
        }
        i += width;
    }
    return i;
}

void CutToChars(int codePage, std::string& text, std::size_t max) {
    if (text.size() > max) {
        text.resize(WholeCharsPrefix(codePage, text, max));
    }
}

std::string_view TrimLeadingWhite(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsWhiteByte(text[i])) {
        ++i;
    }
    return text.substr(i);
}

bool IsDecimalDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}
