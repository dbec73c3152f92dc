#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

// The length of the UTF-8 sequence that starts with `lead` (1 for a byte that
// cannot start one).
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// Runs iconv over the whole input. A sequence that does not convert becomes
// `replacement`; from UTF-8, the whole character is skipped, else one byte.
std::string Convert(std::string_view in, const char* from, const char* to,
                    std::string_view replacement) {
    const bool fromUtf8 = std::string_view(from) == "UTF-8";
    std::string out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::string(in);
    }
    // Closed on every way out, a failed allocation included.
    struct Closer {
        iconv_t cd;
        ~Closer() { iconv_close(cd); }
    } closer{cd};
    std::vector<char> buffer(in.size() * 4 + 16);
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) {
                continue;
            }
            // EILSEQ or EINVAL (truncated sequence at the end).
            out.append(replacement);
            std::size_t skip = 1;
            if (fromUtf8) {
                // A whole character, but never past a byte that cannot continue it.
                std::size_t want = Utf8SequenceLength(static_cast<unsigned char>(*inPtr));
                while (skip < want && skip < inLeft &&
                       (static_cast<unsigned char>(inPtr[skip]) & 0xC0) == 0x80) {
                    ++skip;
                }
            }
            std::size_t n = skip < inLeft ? skip : inLeft;
            inPtr += n;
            inLeft -= n;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

}  // namespace

const char* IconvName(int codePage) {
    switch (codePage) {
        case CODEPAGE_SHIFT_JIS:
            return "CP932";
        case CODEPAGE_WINDOWS_1252:
            return "CP1252";
        default:
            return "UTF-8";
    }
}

bool IsSupportedCodePage(int codePage) {
    return codePage == CODEPAGE_SHIFT_JIS || codePage == CODEPAGE_WINDOWS_1252 ||
           codePage == CODEPAGE_UTF8;
}

bool IsDBCSLeadByteEx(int codePage, unsigned char byte) {
    if (codePage != CODEPAGE_SHIFT_JIS) {
        return false;
    }
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::string ToUtf8(std::string_view bytes, int codePage) {
    if (codePage == CODEPAGE_UTF8) {
        return Convert(bytes, "UTF-8", "UTF-8", "\xEF\xBF\xBD");
    }
    return Convert(bytes, IconvName(codePage), "UTF-8", "\xEF\xBF\xBD");
}

std::string FromUtf8(std::string_view utf8, int codePage) {
    if (codePage == CODEPAGE_UTF8) {
        return Convert(utf8, "UTF-8", "UTF-8", "\xEF\xBF\xBD");
    }
    return Convert(utf8, "UTF-8", IconvName(codePage), "?");
}
