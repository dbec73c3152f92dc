// Reading source files line by line, and the byte-string helpers the file
// readers share. Every text is bytes in the active code page; searches step
// over double-byte characters so that a trail byte is never taken for a
// separator, and cuts never split a double-byte character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// The longest line a reader takes: several times the longest message text,
// so that every field a reader uses fits. Of a longer line only this many
// bytes are read (whole characters) and the rest is passed over unread, so a
// file without line breaks never takes more memory than this.
inline constexpr std::size_t kSourceLineLimit = 8 * 2048;

// Reads a file line by line, a large block at a time, without any
// conversion: a line feed ends a line and a carriage return just before it
// is removed; every other byte, NUL included, belongs to the line. A last line
// without a line feed is delivered like any other (a carriage return at its
// very end belongs to the line break).
class LineReader {
public:
    enum class CarriageReturn { Drop, Keep };

    // With CarriageReturn::Keep a line is every byte before its line feed.
    // A line cut at `limit` keeps whole the double-byte characters of
    // `codePage`.
    LineReader(std::FILE* file, int codePage, std::size_t limit = kSourceLineLimit,
               CarriageReturn carriageReturn = CarriageReturn::Drop);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line, valid until the next call. False at the end of the file
    // or on a read error (Failed tells which); a read error under an
    // unfinished last line ends the reading too.
    bool Next(std::string_view& line);

    bool Failed() const { return failed_; }
    // Whether the line delivered last was longer than the limit, and cut.
    // The rest of it is passed over only by the next call, so a caller that
    // refuses such a line reads no further.
    bool Cut() const { return cut_; }
    // The number of the line delivered last, counted from 1.
    std::uint64_t LineNumber() const { return number_; }

private:
    bool Fill();
    // Passes over the rest of a cut line; false when the file ends in it.
    bool SkipRest();
    bool Deliver(std::string_view text, std::string_view& line);

    std::FILE* file_;
    int codePage_;
    std::size_t limit_;
    bool dropCarriageReturn_;
    std::unique_ptr<char[]> block_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::string joined_;  // a line that runs over the end of a block
    bool atEnd_ = false;
    bool failed_ = false;
    bool cut_ = false;
    bool skipping_ = false;
    std::uint64_t number_ = 0;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a source file for reading in binary mode. Fails (null) for anything
// that is not a file that can be read, a directory included.
FilePtr OpenSourceFile(const std::string& path);

// The position of the first `c` at or after `from`, stepping over double-byte
// characters of `codePage`; npos when there is none.
std::size_t FindChar(int codePage, std::string_view text, char c, std::size_t from = 0);

// How many of `text`'s first bytes make up at most `max` bytes of whole
// characters of `codePage` (a double-byte character is never split).
std::size_t WholeCharsPrefix(int codePage, std::string_view text, std::size_t max);

// Cuts `text` to at most `max` bytes, keeping double-byte characters of
// `codePage` whole.
void CutToChars(int codePage, std::string& text, std::size_t max);

// White space as the C library's isspace in the "C" locale.
inline bool IsWhiteByte(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimLeadingWhite(std::string_view text);

// Whether `text` is not empty and holds only the digits 0 to 9.
bool IsDecimalDigits(std::string_view text);
