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

struct StopOrBlankBytes : StopBytes {
    constexpr StopOrBlankBytes() { table[static_cast<unsigned char>(' ')] = true; }
};
constexpr StopOrBlankBytes kStopOrBlank;

// The first position in [from, stop) that holds a byte ending a line or the
// data (or a blank, with blankToo), or stop. Sixteen bytes at a time where
// the processor offers it; never reads at or after stop.
template <bool blankToo>
std::size_t Scan(const char* data, std::size_t from, std::size_t stop) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    const __m128i ff = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i blank = _mm_set1_epi8(' ');
    while (stop - from >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                   _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, ff)));
        if constexpr (blankToo) {
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, blank));
        }
        if (int bits = _mm_movemask_epi8(hit); bits != 0) {
            return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(bits)));
        }
        from += 16;
    }
#endif
    const bool* table = blankToo ? kStopOrBlank.table : kStop.table;
    while (from < stop && !table[static_cast<unsigned char>(data[from])]) {
        ++from;
    }
    return from;
}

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
    // The byte at the position is always copied, whatever it is.
    ++pos_;
    // The bytes after it, up to a line break, the end of the data or the limit.
    const std::size_t stop = limit < end_ - start ? start + limit : end_;
    std::size_t brk = pos_;
    if (blank != nullptr) {
        // The first blank splits the keyword off; it is looked for in the
        // same pass.
        if (data_[start] == ' ') {
            *blank = 0;
        } else {
            brk = Scan<true>(data_, brk, stop);
            if (brk < stop && data_[brk] == ' ') {
                *blank = brk - start;
                ++brk;
            }
        }
    }
    brk = Scan<false>(data_, brk, stop);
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
    if (pos_ == end_ || EndsData(data_[pos_])) {
        ended_ = true;
    }
    return line;
}

KeywordLine SplitKeyword(std::string_view line) { return SplitKeywordAt(line, line.find(' ')); }
