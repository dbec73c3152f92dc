// The input of the pattern targets: a pattern, a NUL byte, then the text.
// Each is copied into a buffer of its own size, so a read past the NUL is
// caught; the pattern is compiled in code pages 932 and 1252, and check runs
// each compiled program against the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pattern/pattern.h"
#include "platform/codepage.h"

template <class Check>
void ForEachCompiledPattern(const uint8_t* data, size_t size, Check&& check) {
    const auto* begin = reinterpret_cast<const char*>(data);
    const char* split = static_cast<const char*>(std::memchr(begin, '\0', size));
    const std::size_t patternLength =
        split != nullptr ? static_cast<std::size_t>(split - begin) : size;
    std::vector<char> pat(begin, begin + patternLength);
    pat.push_back('\0');
    std::vector<char> text;
    if (split != nullptr) text.assign(split + 1, begin + size);
    text.push_back('\0');
    for (int codePage : {CODEPAGE_SHIFT_JIS, CODEPAGE_WINDOWS_1252}) {
        pattern::Program* program = pattern::Compile(pat.data(), pattern::CompileConfig{codePage});
        if (program == nullptr) continue;
        check(program, text.data(), codePage);
        pattern::Free(program);
    }
}
