// Comparing names without regard to case, as the registry and the profile
// functions do: ASCII letters fold; the second byte of a double-byte character
// of the code page never does (in Shift-JIS it may look like a letter).
#pragma once

#include <string>
#include <string_view>

// `text` with its ASCII letters lower-cased, double-byte characters kept whole.
std::string FoldCase(std::string_view text, int codePage);
bool EqualNoCase(std::string_view a, std::string_view b, int codePage);
