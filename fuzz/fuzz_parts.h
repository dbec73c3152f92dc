// Inputs made of several files: the parts are separated by kFuzzPartSeparator
// (a line of its own, so that text parts stay readable in the seeds).
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kFuzzPartSeparator = "\n=PART=\n";

inline std::vector<std::string_view> SplitFuzzParts(std::string_view bytes,
                                                    std::size_t maxParts = 16) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < maxParts) {
        const std::size_t at = bytes.find(kFuzzPartSeparator);
        if (at == std::string_view::npos) break;
        parts.push_back(bytes.substr(0, at));
        bytes.remove_prefix(at + kFuzzPartSeparator.size());
    }
    parts.push_back(bytes);
    return parts;
}

// Up to `maxParts` parts separated by NUL bytes; what follows the last part
// taken is left out.
inline std::vector<std::string> SplitAtNul(std::string_view bytes, std::size_t maxParts) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (parts.size() < maxParts) {
        const std::size_t nul = bytes.find('\0', from);
        if (nul == std::string_view::npos) {
            parts.emplace_back(bytes.substr(from));
            break;
        }
        parts.emplace_back(bytes.substr(from, nul - from));
        from = nul + 1;
    }
    return parts;
}

// Environment lines NAME=value, one a line; a line without a name is passed
// over.
inline std::map<std::string, std::string, std::less<>> FuzzEnvironmentOf(std::string_view lines) {
    std::map<std::string, std::string, std::less<>> names;
    while (!lines.empty()) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        const std::string_view line = lines.substr(0, end);
        lines.remove_prefix(std::min(end + 1, lines.size()));
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && eq > 0) {
            names.emplace(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
        }
    }
    return names;
}
