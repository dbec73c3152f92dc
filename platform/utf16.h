// UTF-16LE text as found in registry exports: decoded to UTF-8.
#pragma once

#include <string>
#include <string_view>

// Decodes UTF-16LE bytes (an odd last byte is ignored). An unpaired surrogate
// becomes U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);
