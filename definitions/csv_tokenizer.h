// The item tokenizer shared by both CSV definition layouts, and the small
// value tests their columns use. Files are read as raw bytes in the active
// code page; nothing here translates line ends.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "definitions/table_text.h"

// Sizes of the item buffers: almost every column holds at most 4098 bytes,
// the event kind column (column 2) at most 31.
inline constexpr int kCsvItemCapacity = 4099;
inline constexpr int kCsvKindCapacity = 32;
inline constexpr int kCsvHeaderCapacity = 4099;

// A CSV file open for reading, with its own read buffer so that items can be
// scanned byte by byte without a library call per byte. The file is opened
// once and read once from start to end: what decides the layout and what is
// read as rows are the bytes of the same open file.
class CsvInput {
public:
    CsvInput() = default;
    CsvInput(const CsvInput&) = delete;
    CsvInput& operator=(const CsvInput&) = delete;

    CsvInput(CsvInput&&) = delete;
    ~CsvInput();

    // Opens the file as raw bytes; false when it cannot be opened or is not
    // a regular file. A FIFO or a device never blocks the open.
    bool Open(const std::string& path);

    // The size of the file when it was opened.
    std::size_t size() const { return size_; }

    // The next byte (0..255), or -1 at end of file, or -2 on a read failure.
    int Get() {
        if (pos_ < end_) {
            return static_cast<unsigned char>(buffer_[pos_++]);
        }
        return Refill();
    }

    // The number of bytes taken from the file so far.
    std::size_t offset() const { return base_ + pos_; }

    // Whether the last refill failed for a reason other than end of file.
    bool failed() const { return failed_; }

    // Reads one item (see ReadItem below).
    int ReadItem(char* buffer, int capacity);
    // Takes an empty item that ends at a comma already in the read buffer;
    // false (nothing taken) otherwise. The common case, kept inline.
    bool TakeEmptyItem() {
        if (pos_ < end_ && buffer_[pos_] == ',') {
            ++pos_;
            lastQuoted_ = false;
            return true;
        }
        return false;
    }
    // Whether the item read last held a double quote.
    bool lastItemQuoted() const { return lastQuoted_; }

private:
    int Refill();

    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::size_t base_ = 0;  // bytes of the blocks before the one in the buffer
    bool failed_ = false;
    bool eof_ = false;
    bool lastQuoted_ = false;
};

// Reads one item into buffer (capacity bytes, the last one kept for a
// terminating NUL). Returns the item length, -1 on a read failure, -2 when
// the item does not fit.
int ReadItem(CsvInput& in, char* buffer, int capacity);

// Reads a header line: the bytes up to and including the first LF, at most
// capacity - 1 bytes, without up to two trailing CR/LF bytes, then cut at its
// first CR, LF or comma. Returns the length, or -1 when the line cannot be
// read (a read failure, end of file before the line break, or a line too
// long for the buffer).
int ReadHeaderLine(CsvInput& in, char* buffer, int capacity);

// Unquotes an item in place: exactly two quotes become empty; otherwise every
// pair of adjacent quotes becomes one quote and every other quote is dropped.
// Returns the new length.
int UnquoteItem(char* item, int length);

// 1 when text holds one or more bytes, every one a decimal digit; else 0.
int IsAllDigits(const char* text, int length);

// 1 when the four bytes at text are a time HHMM (00..23, 00..59); else 0.
int ParseTime(const char* text);

// 1 when text (length bytes) is "HHMM-HHMM" with two valid times, which are
// then copied to start and end; else 0.
int ParseTimeRange(const char* text, int length, std::string& start, std::string& end);
int ParseTimeRange(const char* text, int length, TableText& start, TableText& end);

// 1 when the text holds no CR and no LF.
int HasNoLineBreak(std::string_view text);

// Turns every LF not preceded by CR into CR LF. The text may be at most 1024
// bytes before (-1 otherwise) and after (-2 otherwise) the conversion; on
// success returns the new length.
int ConvertLineBreaks(std::string& text);
int ConvertLineBreaks(TableText& text);

// Reads a decimal number the lenient way: optional leading white space and
// sign, then digits up to the first other byte (none read as 0). False when
// the value does not fit in 32 bits.
bool ReadLenientNumber(std::string_view text, long& value);

// The value of a digit string (IsAllDigits), or -1 when it exceeds limit.
long DigitValue(std::string_view digits, long limit);
