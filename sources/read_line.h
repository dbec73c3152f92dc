// Reading source files line by line, and the byte-string helpers the file
// readers share. Every text is bytes in the active code page; searches step
// over double-byte characters so that a trail byte is never taken for a
// separator, and cuts never split a double-byte character.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// Reads the next line of `file` into `line`, byte by byte and without any
// conversion: a line feed ends the line and a carriage return just before it
// is removed; every other byte, NUL included, belongs to the line. A last line
// without a line feed is delivered like any other. Returns false at the end of
// the file or on a read error (std::ferror tells which).
bool ReadLine(std::FILE* file, std::string& line);

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a source file for reading in binary mode. Fails (null) for anything
// that is not a file that can be read, a directory included.
FilePtr OpenSourceFile(const std::string& path);

// The position of the first `c` at or after `from`, stepping over double-byte
// characters of the active code page; npos when there is none.
std::size_t FindChar(std::string_view text, char c, std::size_t from = 0);

// How many of `text`'s first bytes make up at most `max` bytes of whole
// characters (a double-byte character is never split).
std::size_t WholeCharsPrefix(std::string_view text, std::size_t max);

// Cuts `text` to at most `max` bytes, keeping double-byte characters whole.
void CutToChars(std::string& text, std::size_t max);

// White space as the C library's isspace in the "C" locale.
inline bool IsWhiteByte(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimLeadingWhite(std::string_view text);

// Whether `text` is not empty and holds only the digits 0 to 9.
bool IsDecimalDigits(std::string_view text);
