#include "definitions/text_lines.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bytes that end a line (CR, LF) or the data (NUL, 0xFF).
struct StopBytes {
    bool table[256] = {};
    constexpr StopBytes() {
        table[static_cast<unsigned char>('\r')] = table[static_cast<unsigned char>('\n')] = true;
        table[0] = table[0xFF] = true;
    }
};
constexpr StopBytes kStop;

bool EndsData(char c) { return c == '\0' || static_cast<unsigned char>(c) == 0xFF; }

// The line split at its first blank, at position blank (npos: none).
KeywordLine SplitKeywordAt(std::string_view line, std::size_t blank) {
    KeywordLine k;
    if (blank == std::string_view::npos) {
        k.keyword = line;
    } else {
        k.keyword = line.substr(0, blank);
        k.value = line.substr(blank + 1);
        k.hasBlank = true;
    }
    return k;
}

}  // namespace

// The first byte is always part of line 1; the data ends at the first NUL or
// 0xFF after it. That end is found by the line scan itself, so the data is
// passed over once.
TextLineReader::TextLineReader(const char* data, std::size_t size)
    : data_(data), end_(size), ended_(size == 0) {}

namespace {

// Streaming: blocks of this size, plus room for a line carried over from the
// block before (longer than every line limit, its line break and one byte).
constexpr std::size_t kBlock = 1 << 18;
constexpr std::size_t kCarry = 4096;

}  // namespace

TextLineReader::TextLineReader(ReadBlock read, void* context, std::size_t sizeHint)
    : data_(nullptr),
      end_(0),
      ended_(false),
      read_(read),
      context_(context),
      capacity_((sizeHint < kBlock ? sizeHint : kBlock) + kCarry),
      atEof_(false) {
    buffer_.reset(new char[capacity_]);
    data_ = buffer_.get();
    Fill();
    ended_ = end_ == 0;
}

void TextLineReader::Fill() {
    if (atEof_ || end_ - pos_ >= kCarry) {
        return;
    }
    char* buffer = buffer_.get();
    std::size_t kept = end_ - pos_;
    std::memmove(buffer, buffer + pos_, kept);
    pos_ = 0;
    end_ = kept;
    // Fill the whole buffer, so that reads stay large whatever the files'
    // own read sizes.
    while (end_ < capacity_) {
        long long n = read_(context_, buffer + end_, capacity_ - end_);
        if (n <= 0) {
            failed_ = n < 0;
            atEof_ = true;
            break;
        }
        end_ += static_cast<std::size_t>(n);
    }
}

std::string_view TextLineReader::ReadLine(std::size_t limit) { return Take(limit, nullptr); }

KeywordLine TextLineReader::ReadKeywordLine(std::size_t limit) {
    std::size_t blank = std::string_view::npos;
    std::string_view line = Take(limit, &blank);
    return SplitKeywordAt(line, blank);
}

std::string_view TextLineReader::Take(std::size_t limit, std::size_t* blank) {
    if (read_ != nullptr && !atEof_ && end_ - pos_ < kCarry) {
        Fill();
    }
    const std::size_t start = pos_;
    ++lineNumber_;
    // The byte at the position is always taken, whatever it is; the line
    // goes on up to a line break, the end of the data or the limit.
    const std::size_t stop = limit < end_ - start ? start + limit : end_;
    // The first blank splits the keyword off; it is looked for in the same
    // pass, before the line's end.
    bool blankFound = blank == nullptr;
    if (!blankFound && data_[start] == ' ') {
        *blank = 0;
        blankFound = true;
    }
    std::size_t brk = LineEnd(start + 1, stop, blankFound ? nullptr : blank, start);
    std::string_view line(data_ + start, brk - start);
    last_ = line;
    pos_ = brk;
    // The byte after the line (a break, or the first one past a full buffer)
    // is examined: a line break is skipped, CR LF as one; NUL or 0xFF ends
    // the data.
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
    // Streaming: Fill() left at least kCarry bytes after start unless the
    // file ends before, and a line with its break is shorter than that, so
    // reaching end_ here is the end of the file.
    if (pos_ == end_) {
        ended_ = true;
    } else if (EndsData(data_[pos_])) {
        ended_ = true;
        endedAtByte_ = true;
    }
    return line;
}

std::size_t TextLineReader::LineEnd(std::size_t from, std::size_t stop, std::size_t* blank,
                                    std::size_t start) const {
#if defined(__SSE2__)
    // Sixteen bytes at a time while sixteen are held, even where the line
    // may stop (at its limit) inside them: the bytes after the stop are held
    // too, and only the bits below it are looked at.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    const __m128i ff = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i sp = _mm_set1_epi8(' ');
    while (from < stop && end_ - from >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + from));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                   _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, ff)));
        unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (stop - from < 16) {
            ends |= 1u << (stop - from);  // the limit ends the line there
        }
        unsigned blanks = 0;
        if (blank != nullptr) {
            blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, sp)));
        }
        if (ends != 0) {
            unsigned at = static_cast<unsigned>(__builtin_ctz(ends));
            blanks &= (1u << at) - 1;
            if (blanks != 0) {
                *blank = from + static_cast<std::size_t>(__builtin_ctz(blanks)) - start;
            }
            return from + at;
        }
        if (blanks != 0) {
            *blank = from + static_cast<std::size_t>(__builtin_ctz(blanks)) - start;
            blank = nullptr;
        }
        from += 16;
    }
#endif
    // The last bytes held, one at a time.
    for (; from < stop; ++from) {
        if (kStop.table[static_cast<unsigned char>(data_[from])]) {
            return from;
        }
        if (blank != nullptr && data_[from] == ' ') {
            *blank = from - start;
            blank = nullptr;
        }
    }
    return stop;
}

KeywordLine SplitKeyword(std::string_view line) { return SplitKeywordAt(line, line.find(' ')); }
