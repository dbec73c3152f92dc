#include "sources/read_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"

bool ReadLine(std::FILE* file, std::string& line) {
    line.clear();
    int c;
    while ((c = getc_unlocked(file)) != EOF) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
    if (std::ferror(file) != 0 || line.empty()) {
        return false;
    }
    // A last line that the file does not end with a line feed.
    if (line.back() == '\r') {
        line.pop_back();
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
