// The pattern matcher takes any pattern and any text: the input is the
// pattern, a NUL byte, then the text. Both are compiled and run in code pages
// 932 and 1252, and the run with its failure memo and start filter must
// agree with the plain run whenever neither hit its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pattern/pattern.h"
#include "fuzz/fuzz_pattern_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ForEachCompiledPattern(data, size, [](pattern::Program* program, const char* text, int) {
        pattern::RunLimits memo;
        memo.maxWork = 2'000'000;
        bool memoFault = false;
        const int withMemo = pattern::ExecuteWithLimits(program, text, memo, &memoFault);
        pattern::RunLimits plain;
        plain.memo = false;
        plain.firstBytes = false;
        plain.maxWork = 100'000;
        bool plainFault = false;
        const int without = pattern::ExecuteWithLimits(program, text, plain, &plainFault);
        if (!memoFault && !plainFault && withMemo != without) std::abort();
        if (withMemo != 0 && withMemo != 1) std::abort();
    });
    return 0;
}
