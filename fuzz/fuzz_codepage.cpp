// Code-page conversions take any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/codepage.h"

// Feeds FromUtf8 both ToUtf8's output and the raw input, which need not be valid UTF-8; results
// are dropped, so only a fault fails.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int cp : {932, 1252, 65001}) {
        std::string utf8 = ToUtf8(bytes, cp);
        (void)FromUtf8(utf8, cp);
        (void)FromUtf8(bytes, cp);
    }
    return 0;
}
