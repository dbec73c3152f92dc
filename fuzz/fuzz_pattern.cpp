// The pattern matcher takes any pattern and any text: the input is the
// pattern, a NUL byte, then the text. Both are compiled and run in code pages
// 932 and 1252, and the run with its failure memo and start filter must
// agree with the plain run whenever neither hit its bounds.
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
        pattern::RunLimits memo;
        memo.maxWork = 2'000'000;
        bool memoFault = false;
        const int withMemo = pattern::ExecuteWithLimits(program, text.data(), memo, &memoFault);
        pattern::RunLimits plain;
        plain.memo = false;
        plain.firstBytes = false;
        plain.maxWork = 100'000;
        bool plainFault = false;
        const int without = pattern::ExecuteWithLimits(program, text.data(), plain, &plainFault);
        if (!memoFault && !plainFault && withMemo != without) std::abort();
        if (withMemo != 0 && withMemo != 1) std::abort();
        pattern::Free(program);
    }
    SetActiveCodePage(saved);
    return 0;
}
