// The linear-time matcher against the backtracking interpreter: the input is
// a pattern, a NUL byte, then the text. Both are compiled and run in code
// pages 932 and 1252; whenever the interpreter stays within its bounds, the
// two must give the same answer and the same group positions, and the run
// without positions the same answer. Any difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "checking/pattern.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* begin = reinterpret_cast<const char*>(data);
    const char* split = static_cast<const char*>(std::memchr(begin, '\0', size));
    const std::size_t patternLength =
        split != nullptr ? static_cast<std::size_t>(split - begin) : size;
    // Each in a buffer of its own size, so a read past the NUL is caught.
    std::vector<char> pat(begin, begin + patternLength);
    pat.push_back('\0');
    std::vector<char> text;
    if (split != nullptr) text.assign(split + 1, begin + size);
    text.push_back('\0');

    const int saved = ActiveCodePage();
    for (int codePage : {CODEPAGE_SHIFT_JIS, CODEPAGE_WINDOWS_1252}) {
        SetActiveCodePage(codePage);
        pattern::Program* program = pattern::Compile(pat.data());
        if (program == nullptr) continue;
        pattern::RunLimits limits;
        limits.maxWork = 2'000'000;
        bool faulted = false;
        const int oracle = pattern::ExecuteWithLimits(program, text.data(), limits, &faulted);
        const char* spans[10][2] = {};
        for (int g = 0; g < 10; ++g) pattern::GroupSpan(program, g, &spans[g][0], &spans[g][1]);

        pattern::Captures captures;
        const int linear = pattern::Run(program, text.data(), &captures);
        const int yesNo = pattern::Run(program, text.data());
        if (linear != yesNo || (linear != 0 && linear != 1)) std::abort();
        if (!faulted) {
            if (linear != oracle) std::abort();
            for (int g = 0; g < 10; ++g) {
                if (captures.start[g] != spans[g][0] || captures.end[g] != spans[g][1]) {
                    std::abort();
                }
            }
        }
        pattern::Free(program);
    }
    SetActiveCodePage(saved);
    return 0;
}
