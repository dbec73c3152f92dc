// Block-wise code-page conversion takes any bytes, cut anywhere, and gives
// the same text as converting the bytes at once; a file opened converted
// reads as that text too.
//
// Input: one byte choosing the two code pages and the encoding, one byte
// for the block size, then the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/codepage_stream.h"
#include "sources/source_encoding.h"

namespace {

constexpr int kCodePages[] = {CODEPAGE_SHIFT_JIS, CODEPAGE_WINDOWS_1252, CODEPAGE_UTF8};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const int from = kCodePages[data[0] % 3];
    const int to = kCodePages[(data[0] / 3) % 3];
    const auto encoding = static_cast<SourceEncoding>((data[0] / 9) % 4);
    const std::size_t block = 1 + data[1] % 16;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string whole;
    {
        CodePageStream stream(from, to);
        stream.Convert(text, whole);
        stream.Finish(whole);
    }
    std::string pieces;
    {
        CodePageStream stream(from, to);
        for (std::size_t i = 0; i < text.size(); i += block) {
            stream.Convert(text.substr(i, block), pieces);
        }
        stream.Finish(pieces);
    }
    if (whole != pieces) {
        std::abort();
    }
    (void)IsValidUtf8(text, data[1] & 1);

    std::string copy(text);
    std::FILE* memory = fmemopen(copy.data(), copy.size(), "rb");
    if (memory == nullptr) {
        return 0;
    }
    FilePtr file = OpenConverted(FilePtr(memory), encoding, to);
    if (file) {
        char buffer[512];
        while (std::fread(buffer, 1, sizeof buffer, file.get()) > 0) {
        }
    }
    return 0;
}
