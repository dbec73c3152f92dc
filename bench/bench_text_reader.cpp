// Load speed of the text definition reader.
//
//   bench_text_reader --generate FILE N   writes a file of N definitions
//   bench_text_reader [benchmark options] loads generated files in memory
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/text_table_gen.h"
#include "definitions/text_reader.h"

namespace {

// Binary mode keeps the line ends as generated. A failed open is reported here as well, since the
// stream stays in its failed state through the write.
bool WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return static_cast<bool>(out);
}

void BM_LoadTextTable(benchmark::State& state) {
    const long n = state.range(0);
    const std::string content = GenerateTextTable(n);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bench_text_reader." + std::to_string(n)))
            .string();
    if (!WriteFile(path, content)) {
        state.SkipWithError("cannot write the file");
        return;
    }
    for (auto _ : state) {
        TableLoad load = ReadTextDefinitionFile(path);
        // The load code of a good read is the number of definitions. Without this check a read
        // that stopped early would pass for a fast one. SkipWithError does not leave the loop by
        // itself, hence the break.
        if (load.code != n) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(load.table.get());
    }
    // The generated size times the passes gives the throughput in bytes per second.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(content.size()));
    state.counters["definitions"] = static_cast<double>(n);
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadTextTable)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // This form is handled before the benchmark library sees the arguments, which would not know
    // the option. A count of 0 writes a file with the header line alone.
    if (argc == 4 && std::strcmp(argv[1], "--generate") == 0) {
        long n = std::strtol(argv[3], nullptr, 10);
        if (n < 0 || !WriteFile(argv[2], GenerateTextTable(n))) {
            std::fprintf(stderr, "bench_text_reader: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
