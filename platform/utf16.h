// UTF-16LE text as found in registry exports: decoded to UTF-8; and the
// UTF-8 form of one code point.
#pragma once

#include <string>
#include <string_view>

// Decodes UTF-16LE bytes (an odd last byte is ignored). An unpaired surrogate
// becomes U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);

// Appends one code point (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
