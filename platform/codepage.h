// Code pages: every text the system handles is bytes in one, chosen at
// start and handed down in a TextContext (or as a number); nothing here
// remembers a choice.
#pragma once

#include <string>
#include <string_view>

enum CodePage : int {
    CODEPAGE_SHIFT_JIS = 932,
    CODEPAGE_WINDOWS_1252 = 1252,
    CODEPAGE_UTF8 = 65001,
};

// The name iconv knows the code page by (an unknown one: UTF-8).
const char* IconvName(int codePage);

// Whether the code page is one the program supports.
bool IsSupportedCodePage(int codePage);

// The double-byte lead-byte test: Shift-JIS has lead bytes 0x81-0x9F and
// 0xE0-0xFC; 1252 and 65001 have none.
bool IsDBCSLeadByteEx(int codePage, unsigned char byte);

// Conversions at the edges. Bytes that do not decode become U+FFFD; characters
// the code page cannot hold become '?'.
std::string ToUtf8(std::string_view bytes, int codePage);
std::string FromUtf8(std::string_view utf8, int codePage);
