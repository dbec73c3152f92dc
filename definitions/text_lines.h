// Line reading of the text definition file.
//
// The data ends at the end of the file or at the first NUL or 0xFF byte after
// the start. A line ends with CR LF, a lone CR or a lone LF; the first byte of
// a line is always taken into it, even when it is a line break itself, so a
// blank line reads as a line of one CR or LF. A line longer than the limit of
// the section it stands in is cut after `limit` bytes, and the rest is read as
// the next line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

struct LoadFault;
class TextStore;

// Whether n bytes at a and b are the same. Keywords are short: up to 16
// bytes are compared as two overlapping words each, without a call.
inline bool SameShortBytes(const char* a, const char* b, std::size_t n) {
    if (n >= 8 && n <= 16) {
        uint64_t a0, a1, b0, b1;
        std::memcpy(&a0, a, 8);
        std::memcpy(&a1, a + n - 8, 8);
        std::memcpy(&b0, b, 8);
        std::memcpy(&b1, b + n - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    if (n >= 4 && n < 8) {
        uint32_t a0, a1, b0, b1;
        std::memcpy(&a0, a, 4);
        std::memcpy(&a1, a + n - 4, 4);
        std::memcpy(&b0, b, 4);
        std::memcpy(&b1, b + n - 4, 4);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }
    return std::memcmp(a, b, n) == 0;
}

// Whether a keyword is `word`. Lengths and first bytes rule out almost every
// candidate before the whole keywords are compared.
inline bool KeywordIs(std::string_view keyword, std::string_view word) {
    return keyword.size() == word.size() && (word.empty() || keyword[0] == word[0]) &&
           SameShortBytes(keyword.data(), word.data(), word.size());
}

// A line split into its keyword (up to the first blank) and its value
// (everything after that blank, possibly empty).
struct KeywordLine {
    std::string_view keyword;
    std::string_view value;
    bool hasBlank = false;  // false: the line is the keyword alone

    // The line is exactly `word`, with nothing after it.
    bool Is(std::string_view word) const { return !hasBlank && KeywordIs(keyword, word); }
};

class TextLineReader {
public:
    // Fills up to `size` bytes of `buffer` with the next bytes of the file;
    // returns the number given (0 at the end) or -1 on a read failure.
    using ReadBlock = long long (*)(void* context, char* buffer, std::size_t size);

    // Lines of data held in memory.
    TextLineReader(const char* data, std::size_t size);
    // Lines of a file read block by block as the lines are taken: only one
    // block and the line that crosses into the next are held at a time.
    // sizeHint (the file's size) keeps the buffer of a small file small.
    // Throws std::bad_alloc when the block buffer cannot be allocated.
    TextLineReader(ReadBlock read, void* context, std::size_t sizeHint);

    // Whether another line can be read.
    bool HasLine() const { return !ended_; }

    // Reads the next line of at most `limit` bytes (1 <= limit <= 4000).
    // Only when HasLine(). The line stays valid until the next call.
    std::string_view ReadLine(std::size_t limit);

    // The same line split as SplitKeyword() does, in the same pass.
    KeywordLine ReadKeywordLine(std::size_t limit);

    // Number of lines read so far (the number of the line read last).
    int LineNumber() const { return lineNumber_; }

    // Whether reading the file failed; the lines then ended early.
    bool ReadFailed() const { return failed_; }

    // Whether the lines ended at a NUL or 0xFF byte rather than at the end
    // of the bytes given.
    bool EndedAtByte() const { return endedAtByte_; }

    // The line read last, valid until the next read: what a fault names.
    std::string_view LastLine() const { return last_; }

    // Where the section readers note why they stopped (see text_fault.h);
    // null: nobody asked.
    void SetFaultNote(LoadFault* note) { note_ = note; }
    LoadFault* FaultNote() const { return note_; }

    // Where the section readers copy the texts of the values they store:
    // the store of the table being read (null: the fields own their texts).
    void SetTexts(TextStore* texts) { texts_ = texts; }
    TextStore* Texts() const { return texts_; }

private:
    // Reads the next line; with blank, also the offset of its first blank
    // (left alone when there is none).
    std::string_view Take(std::size_t limit, std::size_t* blank);

    // The first position in [from, stop) that ends a line (a line break, or
    // NUL or 0xFF), or stop; with blank, also the offset from start of the
    // first blank before that position (left alone when there is none).
    std::size_t LineEnd(std::size_t from, std::size_t stop, std::size_t* blank,
                        std::size_t start) const;

    // Streaming: makes sure that the bytes a line can take from pos_ on (the
    // longest line, its line break and the byte after it) are in the buffer,
    // unless the file ends before.
    void Fill();

    const char* data_;
    std::size_t end_;  // first byte after the bytes held; the data may end before it
    std::size_t pos_ = 0;
    bool ended_;
    int lineNumber_ = 0;
    std::string_view last_;
    LoadFault* note_ = nullptr;
    TextStore* texts_ = nullptr;
    // Streaming only.
    ReadBlock read_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    bool atEof_ = true;  // no more bytes to come after end_
    bool failed_ = false;
    bool endedAtByte_ = false;
};

KeywordLine SplitKeyword(std::string_view line);

// Line limits of the places a line can stand in.
namespace line_limit {
constexpr std::size_t kDefinition = 511;  // header, definitions, action block, ACTCOND, ACTMSG
constexpr std::size_t kEvent = 2084;      // event section, ACTMAIL
constexpr std::size_t kMail = 2084;
constexpr std::size_t kLong = 1060;  // ACTSOUND, ACTEVNTLOGOUT, ACTRCMD
constexpr std::size_t kApl = 1057;   // ACTAPL
constexpr std::size_t kShort = 292;  // ACTPKBELL, ACTSNMP
constexpr std::size_t kPopup = 140;  // ACTPPMSG
}  // namespace line_limit
