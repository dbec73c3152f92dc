// The linear-time matcher against the backtracking interpreter: the input is
// a pattern, a NUL byte, then the text. Both are compiled and run in code
// pages 932 and 1252; whenever the interpreter stays within its bounds, the
// two must give the same answer and the same group positions, and the run
// without positions the same answer. Any difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pattern/pattern.h"
#include "fuzz/fuzz_pattern_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ForEachCompiledPattern(data, size, [](pattern::Program* program, const char* text, int) {
        pattern::RunLimits limits;
        limits.maxWork = 2'000'000;
        bool faulted = false;
        const int oracle = pattern::ExecuteWithLimits(program, text, limits, &faulted);
        const char* spans[10][2] = {};
        for (int g = 0; g < 10; ++g) pattern::GroupSpan(program, g, &spans[g][0], &spans[g][1]);

        pattern::Captures captures;
        const int linear = pattern::Run(program, text, &captures);
        const int yesNo = pattern::Run(program, text);
        if (linear != yesNo || (linear != 0 && linear != 1)) std::abort();
        if (!faulted) {
            if (linear != oracle) std::abort();
            for (int g = 0; g < 10; ++g) {
                if (captures.start[g] != spans[g][0] || captures.end[g] != spans[g][1]) {
                    std::abort();
                }
            }
        }
    });
    return 0;
}
