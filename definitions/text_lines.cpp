#include "definitions/text_lines.h"

#include <cstring>

TextLineReader::TextLineReader(const char* data, std::size_t size)
    : data_(data), end_(size), ended_(size == 0) {
    // The first byte is always part of line 1; the data ends at the first
    // NUL or 0xFF after it.
    if (size > 1) {
        if (const void* nul = std::memchr(data + 1, '\0', size - 1)) {
            end_ = static_cast<std::size_t>(static_cast<const char*>(nul) - data);
        }
        if (const void* ff = std::memchr(data + 1, 0xFF, end_ - 1)) {
            end_ = static_cast<std::size_t>(static_cast<const char*>(ff) - data);
        }
    }
}

std::string_view TextLineReader::ReadLine(std::size_t limit) {
    const std::size_t start = pos_;
    ++lineNumber_;
    // The byte at the position is always copied, whatever it is.
    ++pos_;
    // The bytes after it, up to a line break, the end of the data or the limit.
    const std::size_t stop = limit < end_ - start ? start + limit : end_;
    // Lines are short: a plain scan beats library searches here.
    std::size_t brk = pos_;
    while (brk < stop && data_[brk] != '\n' && data_[brk] != '\r') {
        ++brk;
    }
    std::string_view line(data_ + start, brk - start);
    pos_ = brk;
    // The byte after the line (a break, or the first one past a full buffer)
    // is examined: a line break is skipped, CR LF as one.
    if (pos_ < end_) {
        char c = data_[pos_];
        if (c == '\r') {
            ++pos_;
            if (pos_ < end_ && data_[pos_] == '\n') {
                ++pos_;
            }
        } else if (c == '\n') {
            ++pos_;
        }
    }
    if (pos_ == end_) {
        ended_ = true;
    }
    return line;
}

KeywordLine SplitKeyword(std::string_view line) {
    KeywordLine k;
    std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) {
        k.keyword = line;
    } else {
        k.keyword = line.substr(0, blank);
        k.value = line.substr(blank + 1);
        k.hasBlank = true;
    }
    return k;
}
