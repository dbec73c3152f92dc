// Inputs made of several files: the parts are separated by kFuzzPartSeparator
// (a line of its own, so that text parts stay readable in the seeds).
#pragma once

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
