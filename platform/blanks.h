// Blanks as the registry file, the profile files and the date parser see
// them: spaces and tabs only.
#pragma once

#include <string_view>

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// `s` without its leading and trailing blanks.
inline std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}
