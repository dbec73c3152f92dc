// Conversion of table texts to UTF-8 at the edges (JSON output, widgets).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/codepage.h"

static void BM_ShiftJisToUtf8(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 256; ++i)
        text +=
            "\x93\xfa\x96\x7b"
            "abc";
    for (auto _ : state) {
        benchmark::DoNotOptimize(ToUtf8(text, 932));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ShiftJisToUtf8);

BENCHMARK_MAIN();
