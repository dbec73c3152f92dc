#include "sources/read_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "platform/codepage.h"

namespace {

// The buffer getdelim reads into, kept from line to line.
struct LineBuffer {
    char* data = nullptr;
    std::size_t capacity = 0;
    ~LineBuffer() { std::free(data); }
};

constexpr std::size_t kKeptBufferBytes = 1 << 20;

}  // namespace

bool ReadLine(std::FILE* file, std::string& line) {
    line.clear();
    thread_local LineBuffer buffer;
    errno = 0;
    ssize_t n = ::getdelim(&buffer.data, &buffer.capacity, '\n', file);
    if (n < 0) {
        if (errno == ENOMEM) {
            throw std::bad_alloc();
        }
        return false;
    }
    std::size_t length = static_cast<std::size_t>(n);
    if (length > 0 && buffer.data[length - 1] == '\n') {
        --length;
    } else if (std::ferror(file) != 0) {
        return false;  // the file failed under an unfinished line
    }
    // A carriage return before the line feed, or at the very end of a last
    // line that has no line feed, belongs to the line break.
    if (length > 0 && buffer.data[length - 1] == '\r') {
        --length;
    }
    line.assign(buffer.data, length);
    if (buffer.capacity > kKeptBufferBytes) {
        // An uncommonly long line: give its memory back.
        std::free(buffer.data);
        buffer.data = nullptr;
        buffer.capacity = 0;
    }
    return true;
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

std::size_t FindChar(std::string_view text, char c, std::size_t from) {
    const int codePage = ActiveCodePage();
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

std::size_t WholeCharsPrefix(std::string_view text, std::size_t max) {
    if (text.size() <= max) {
        return text.size();
    }
    const int codePage = ActiveCodePage();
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

void CutToChars(std::string& text, std::size_t max) {
    if (text.size() > max) {
        text.resize(WholeCharsPrefix(text, max));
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
