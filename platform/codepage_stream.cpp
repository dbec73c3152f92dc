#include "platform/codepage_stream.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "platform/codepage.h"

namespace {

iconv_t Descriptor(void* cd) { return static_cast<iconv_t>(cd); }

// The number of bytes a UTF-8 sequence starting with `lead` claims; 1 for a
// byte that cannot start one.
std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// The bounds of the second byte of a sequence, which rule out overlong
// forms, surrogates and code points above U+10FFFF.
void SecondByteRange(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
}

bool IsShiftJisTrail(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

}  // namespace

bool IsValidUtf8(std::string_view bytes, bool cutEndAllowed) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = Utf8Length(lead);
        if (length == 1) {
            return false;
        }
        unsigned char low = 0;
        unsigned char high = 0;
        SecondByteRange(lead, low, high);
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= bytes.size()) {
                return cutEndAllowed;
            }
            const auto byte = static_cast<unsigned char>(bytes[i + k]);
            const unsigned char lo = k == 1 ? low : 0x80;
            const unsigned char hi = k == 1 ? high : 0xBF;
            if (byte < lo || byte > hi) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

CodePageStream::CodePageStream(int from, int to)
    : from_(from),
      passThrough_(from == to),
      replacement_(to == CODEPAGE_UTF8 ? std::string_view("\xEF\xBF\xBD") : std::string_view("?")) {
    if (passThrough_) {
        return;
    }
    iconv_t cd = iconv_open(IconvName(to), IconvName(from));
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("code page conversion not available");
    }
    cd_ = cd;
}

CodePageStream::~CodePageStream() {
    if (cd_ != nullptr) {
        iconv_close(Descriptor(cd_));
    }
}

void CodePageStream::Convert(std::string_view block, std::string& out) {
    if (passThrough_) {
        out.append(block);
        return;
    }
    if (held_.empty()) {
        // ASCII is the same bytes in every supported code page: a block of
        // it needs no conversion (most of a typical log).
        bool ascii = true;
        for (char c : block) {
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        }
        if (ascii) {
            out.append(block);
        } else {
            Run(block, false, out);
        }
        return;
    }
    // The held bytes go first: one copy of the block, only when a
    // character was cut by the end of the last one.
    std::string joined;
    joined.reserve(held_.size() + block.size());
    joined.append(held_);
    joined.append(block);
    held_.clear();
    Run(joined, false, out);
}

void CodePageStream::Finish(std::string& out) {
    if (passThrough_ || held_.empty()) {
        return;
    }
    std::string rest;
    rest.swap(held_);
    Run(rest, true, out);
}

void CodePageStream::Run(std::string_view in, bool last, std::string& out) {
    char buffer[4096];
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(Descriptor(cd_), &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (rc != static_cast<std::size_t>(-1)) {
            continue;
        }
        if (errno == E2BIG) {
            continue;
        }
        if (errno == EINVAL && !last) {
            // A character cut by the end of the block.
            held_.assign(inPtr, inLeft);
            return;
        }
        // Not valid in the source, not in the target, or cut at the very end.
        std::size_t skip = 1;
        std::size_t want = 1;
        const auto lead = static_cast<unsigned char>(*inPtr);
        if (from_ == CODEPAGE_UTF8) {
            want = Utf8Length(lead);
            while (skip < want && skip < inLeft &&
                   (static_cast<unsigned char>(inPtr[skip]) & 0xC0) == 0x80) {
                ++skip;
            }
        } else if (from_ == CODEPAGE_SHIFT_JIS && IsDBCSLeadByteEx(from_, lead)) {
            want = 2;
            if (inLeft > 1 && IsShiftJisTrail(static_cast<unsigned char>(inPtr[1]))) {
                skip = 2;
            }
        }
        if (!last && skip == inLeft && skip < want) {
            // What the broken sequence takes in depends on the bytes to come:
            // decided with the next block, as if the text came at once.
            held_.assign(inPtr, inLeft);
            return;
        }
        out.append(replacement_);
        inPtr += skip;
        inLeft -= skip;
        iconv(Descriptor(cd_), nullptr, nullptr, nullptr, nullptr);
    }
}
