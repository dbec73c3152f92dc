/*
 * Cuts the input into items and turns item text into values. CsvInput reads a regular file block
 * by block; pos_ and end_ bound the unread part of the block, and ReadItem calls Refill when that
 * is used up, so an item may span blocks. Items come out with their quotes still on, and
 * UnquoteItem takes them off as a separate step, which lets a caller check the quotes first. The
 * number, time and line-break helpers keep no state of their own.
 */
#include "definitions/csv_tokenizer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

constexpr std::size_t kReadBlock = 1 << 18;

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

CsvInput::~CsvInput() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool CsvInput::Open(const std::string& path) {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // O_NONBLOCK: a FIFO must not hold the open; it is refused by the
    // regular-file test, and blocking reads are switched back on after it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    int flags = 0;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (flags = ::fcntl(fd, F_GETFL)) < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    // Kept only after all tests have passed; a refused file has been closed above. From here on
    // the destructor closes it, even if the buffer allocation below throws.
    fd_ = fd;
    size_ = static_cast<std::size_t>(st.st_size);
    if (!buffer_) {
        buffer_ = std::make_unique<char[]>(kReadBlock);
    }
    pos_ = end_ = 0;
    failed_ = eof_ = false;
    return true;
}

// Loads the next block and hands out its first byte, or gives -1 at the end and -2 on a read
// failure. Both outcomes stick, so further calls do not touch the file. The old block is
// overwritten and must be used up by then.
int CsvInput::Refill() {
    if (failed_) {
        return -2;
    }
    if (eof_ || fd_ < 0) {
        return -1;
    }
    ssize_t n = 0;
    // base_ is the file position of the block's first byte, so the old block's size has to be
    // added before end_ is cleared.
    base_ += end_;
    pos_ = end_ = 0;
    // A read interrupted by a signal before it got any data is simply repeated.
    do {
        n = ::read(fd_, buffer_.get(), kReadBlock);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        failed_ = true;
        return -2;
    }
    if (n == 0) {
        eof_ = true;
        return -1;
    }
    pos_ = 1;
    end_ = static_cast<std::size_t>(n);
    // Through unsigned char, a byte 0xFF becomes 255 and cannot be mistaken for the -1 of end of
    // file.
    return static_cast<unsigned char>(buffer_[0]);
}

namespace {

// Bytes that end an item or switch the quotes: the rest are copied in runs.
struct SpecialBytes {
    bool table[256] = {};
    constexpr SpecialBytes() {
        table[static_cast<unsigned char>(',')] = true;
        table[static_cast<unsigned char>('\r')] = true;
        table[static_cast<unsigned char>('\n')] = true;
        table[static_cast<unsigned char>('"')] = true;
    }
};
constexpr SpecialBytes kSpecial;

}  // namespace

// Returns the item's length, -1 on a read failure or -2 when the item does not fit. From a,"b,c"
// followed by CR LF, two calls give a with length 1 and "b,c" with its quotes and length 5.
int CsvInput::ReadItem(char* buffer, int capacity) {
    const std::size_t limit = static_cast<std::size_t>(capacity - 1);  // bytes an item may hold
    std::size_t length = 0;
    bool quoted = false;
    bool started = false;
    lastQuoted_ = false;
    for (;;) {
        if (pos_ >= end_) {
            int c = Refill();
            if (c == -2) {
                buffer[0] = '\0';
                return -1;
            }
            if (c == -1) {
                break;  // end of file ends the item
            }
            // Refill has already counted the first byte as taken.
            --pos_;  // look at the refilled block from its first byte
        }
        const char* data = buffer_.get();
        const char* p = data + pos_;
        const char* end = data + end_;
        if (!started) {
            // Line breaks before the first byte of an item belong to no item.
            while (p < end && (*p == '\r' || *p == '\n')) {
                ++p;
            }
            if (p == end) {
                pos_ = end_;
                continue;
            }
            // Stays set across a refill: a line break at the start of a later block then ends the
            // item instead of being skipped.
            started = true;
        }
        // Each pass copies a run and then deals with the one byte that stopped it. With a limit of
        // 10, 7 bytes held and 100 unread, the run may take 3 at most.
        while (p < end) {
            // A run of ordinary bytes, as far as the item has room.
            const char* stop =
                static_cast<std::size_t>(end - p) > limit - length ? p + (limit - length) : end;
            char* out = buffer + length;
#if defined(__SSE2__)
            // Sixteen bytes at a time: they are stored whole (the item has
            // room for them, as stop - p is at most the room left) and the
            // item grows by the ordinary bytes before the first special one.
            while (stop - p >= 16) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                // These four comparisons have to name the same bytes as kSpecial, or the two
                // copying loops would stop at different places.
                __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')),
                                                        _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
                                           _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                        _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
                // Stored before the result is looked at: bytes from the special one on are
                // overwritten later or cut off by the terminating zero.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
                if (int bits = _mm_movemask_epi8(hit); bits != 0) {
                    // Bit 0 stands for the first byte. With a comma as the third of the sixteen,
                    // the lowest set bit is 2, so two bytes are kept and p stops on the comma.
                    int n = __builtin_ctz(static_cast<unsigned>(bits));
                    p += n;
                    out += n;
                    break;
                }
                p += 16;
                out += 16;
            }
#endif
            // Takes the last bytes of a run, fewer than sixteen, or the whole run where SSE2 is
            // not available.
            while (p < stop && !kSpecial.table[static_cast<unsigned char>(*p)]) {
                *out++ = *p++;  // items are short: a loop beats a call to memcpy
            }
            length = static_cast<std::size_t>(out - buffer);
            if (p == end) {
                break;
            }
            char b = *p;
            if (b == '"') {
                // A doubled quote switches twice and leaves the state as it was, so in "a"",b" the
                // comma still belongs to the item.
                quoted = !quoted;
                lastQuoted_ = true;
            } else if (!quoted && (b == ',' || b == '\r' || b == '\n')) {
                // Of a CR LF pair only the CR is taken here; the LF is skipped when the next item
                // starts.
                pos_ = static_cast<std::size_t>(p - data) + 1;  // the separator is consumed
                buffer[length] = '\0';
                return static_cast<int>(length);
            }
            // Tested after the separator, so an item may fill the buffer exactly: with capacity 5,
            // four bytes and a comma pass, while a fifth byte gives -2 and stays unread.
            if (length >= limit) {
                pos_ = static_cast<std::size_t>(p - data);
                buffer[length] = '\0';
                return -2;
            }
            buffer[length++] = b;
            ++p;
        }
        pos_ = end_;
    }
    // At the end of the file the bytes gathered so far are the item, with length 0 if nothing was
    // left.
    buffer[length] = '\0';
    return static_cast<int>(length);
}

int ReadItem(CsvInput& in, char* buffer, int capacity) { return in.ReadItem(buffer, capacity); }

// Consumes a whole line through its LF but keeps just the part before the first comma: "V2.50,,"
// with CR LF is 9 bytes long, 7 without the line break, and comes back as "V2.50" with length 5.
// The capacity must be at least 1 for the terminating zero.
int ReadHeaderLine(CsvInput& in, char* buffer, int capacity) {
    int length = 0;
    for (;;) {
        int c = in.Get();
        if (c < 0) {
            // End of file before the line break, or a read failure.
            buffer[length] = '\0';
            return -1;
        }
        // The line break takes up room as well, so the line together with it may have capacity - 1
        // bytes.
        if (length >= capacity - 1) {
            buffer[length] = '\0';
            return -1;
        }
        buffer[length++] = static_cast<char>(c);
        if (c == '\n') {
            break;
        }
    }
    for (int i = 0; i < 2 && length > 0; ++i) {
        if (buffer[length - 1] != '\r' && buffer[length - 1] != '\n') {
            break;
        }
        --length;
    }
    for (int i = 0; i < length; ++i) {
        if (buffer[i] == '\r' || buffer[i] == '\n' || buffer[i] == ',') {
            length = i;
            break;
        }
    }
    buffer[length] = '\0';
    return length;
}

// Works in place, which is possible because out never runs ahead of i. Single quotes are dropped
// and a doubled one leaves one: "a""b" becomes a"b, length 3.
int UnquoteItem(char* item, int length) {
    // Without this case the rule for doubled quotes would turn an empty quoted item into one quote
    // character.
    if (length == 2 && item[0] == '"' && item[1] == '"') {
        item[0] = '\0';
        return 0;
    }
    int out = 0;
    for (int i = 0; i < length; ++i) {
        if (item[i] == '"') {
            if (i + 1 < length && item[i + 1] == '"') {
                item[out++] = '"';
                ++i;
            }
            continue;
        }
        item[out++] = item[i];
    }
    item[out] = '\0';
    return out;
}

int IsAllDigits(const char* text, int length) {
    if (length <= 0) {
        return 0;
    }
    for (int i = 0; i < length; ++i) {
        if (!IsDigit(static_cast<unsigned char>(text[i]))) {
            return 0;
        }
    }
    return 1;
}

// Checks only and yields 1 or 0, not a time: "2359" passes, "2400" and "1260" do not. The text
// must have four readable bytes.
int ParseTime(const char* text) {
    if (IsAllDigits(text, 4) == 0) {
        return 0;
    }
    int hours = (text[0] - '0') * 10 + (text[1] - '0');
    int minutes = (text[2] - '0') * 10 + (text[3] - '0');
    return hours <= 23 && minutes <= 59 ? 1 : 0;
}

int ParseTimeRange(const char* text, int length, std::string& start, std::string& end) {
    // The length is tested first, as the other tests read fixed positions. "0830-1745" gives
    // "0830" and "1745"; "2200-0600" passes too, since the two times are not compared. On a
    // refusal start and end stay as they were.
    if (length != 9 || text[4] != '-' || ParseTime(text) == 0 || ParseTime(text + 5) == 0) {
        return 0;
    }
    start.assign(text, 4);
    end.assign(text + 5, 4);
    return 1;
}

int ParseTimeRange(const char* text, int length, TableText& start, TableText& end) {
    if (length != 9 || text[4] != '-' || ParseTime(text) == 0 || ParseTime(text + 5) == 0) {
        return 0;
    }
    start.assign(text, 4);
    end.assign(text + 5, 4);
    return 1;
}

int HasNoLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos ? 1 : 0;
}

// Puts a CR before each LF that lacks one, so "a", LF, "b" grows from 3 to 4 bytes. Gives the new
// length, -1 if the text is too long to begin with, or -2 if it would become so; in both cases the
// text is unchanged.
int ConvertLineBreaks(std::string& text) {
    constexpr std::size_t kLimit = 1024;
    if (text.size() > kLimit) {
        return -1;
    }
    // Counted first so that the final size is known before anything is changed: 1020 bytes with
    // five bare LFs would make 1025 and are refused.
    std::size_t added = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            ++added;
        }
    }
    if (text.size() + added > kLimit) {
        return -2;
    }
    if (added > 0) {
        std::string converted;
        converted.reserve(text.size() + added);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
                converted.push_back('\r');
            }
            converted.push_back(text[i]);
        }
        text.swap(converted);
    }
    return static_cast<int>(text.size());
}

int ConvertLineBreaks(TableText& text) {
    std::string converted = text.str();
    int rc = ConvertLineBreaks(converted);
    // The conversion can only add bytes, so an equal size means that nothing changed and the
    // assignment can be spared.
    if (rc >= 0 && converted.size() != text.size()) {
        text = converted;
    }
    return rc;
}

// Stops at the first byte that is no digit and does not object to what follows: " +12x" gives 12,
// and text without a leading number gives 0. False means a magnitude above INT_MAX, with value
// untouched, so callers test the range themselves.
bool ReadLenientNumber(std::string_view text, long& value) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long result = 0;
    for (; i < text.size() && IsDigit(static_cast<unsigned char>(text[i])); ++i) {
        result = result * 10 + (text[i] - '0');
        if (result > INT_MAX) {
            return false;
        }
    }
    value = negative ? -result : result;
    return true;
}

// Relies on the caller for digits only. The limit is tested after each digit, which ends long
// strings early: with limit 255, "2561" goes 2, 25, 256 and returns -1 before the last digit.
long DigitValue(std::string_view digits, long limit) {
    long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > limit) {
            return -1;
        }
    }
    return value;
}
