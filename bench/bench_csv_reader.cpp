// Loading a large current-layout CSV definition file: 100,000 rows with
// continuation rows and every action kind.
//
//   bench_csv_reader                     Google Benchmark run on a generated file
//   bench_csv_reader --generate FILE [ROWS]  writes the file (default 100,000 rows)
//   bench_csv_reader --load FILE         loads FILE once, prints the result
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "definitions/csv_reader.h"

namespace {

int kRows = 100000;  // --generate FILE ROWS changes it

// Builds one CSV line of 81 columns: `number` first, the cells of `set` in columns 2 to 80, `last`
// at the end. Values are written as given, so a cell holding a comma or a line break must bring
// its own quotes.
std::string Row(const std::string& number, std::initializer_list<std::pair<int, const char*>> set,
                const std::string& last) {
    // Indexed directly by column number. Columns not named in `set` stay null and come out as
    // empty cells; only indexes 2 to 80 are ever written to the line.
    const char* cells[82] = {};
    for (const auto& [col, value] : set) {
        cells[col] = value;
    }
    std::string line = number;
    for (int col = 2; col <= 80; ++col) {
        line += ',';
        if (cells[col] != nullptr) {
            line += cells[col];
        }
    }
    return line + ',' + last + "\r\n";
}

// Five rows per round: a definition with every action kind and two
// continuation rows adding recipients, a switched-off monitor-message line
// and an event-log line.
void WriteFile(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "cvl=6.0\r\nV3.00\r\n";
    int number = 0;
    // Every round writes all five rows, so the total is rounded up to a multiple of five: kRows =
    // 7 gives two rounds, 10 rows and the numbers 1 to 6. With kRows at 0 or below only the two
    // heading lines are written.
    for (int row = 0; row < kRows; row += 5) {
        std::string n = std::to_string(++number);
        // Two cells need quotes: column 8 contains a comma and column 37 a line break, so this one
        // row covers two physical lines of the file.
        out << Row(n,
                   {{2, "0"},
                    {3, "host*"},
                    {4, "System"},
                    {5, "ERROR"},
                    {6, "123"},
                    {7, "APP"},
                    {8, "\"disk, full\""},
                    {9, "NORM"},
                    {10, "EMG"},
                    {11, "1"},
                    {12, "1"},
                    {13, "cal"},
                    {14, "0900-1800"},
                    {15, "SEND"},
                    {16, "LOG"},
                    {17, "EVT"},
                    {18, "WARN"},
                    {19, "7"},
                    {20, "20"},
                    {21, "4"},
                    {22, "1"},
                    {23, "edit"},
                    {24, "2"},
                    {25, "1"},
                    {26, "pager"},
                    {27, "id"},
                    {29, "1"},
                    {30, "pager text"},
                    {31, "1"},
                    {32, "2"},
                    {33, "ops@example.com"},
                    {35, "E"},
                    {36, "subject"},
                    {37, "\"line one\r\nline two\""},
                    {38, "c:\\f.txt"},
                    {42, "1"},
                    {43, "1"},
                    {44, "user"},
                    {45, "id"},
                    {46, "pop-up text"},
                    {47, "1"},
                    {48, "M"},
                    {49, "F"},
                    {50, "speak this"},
                    {53, "2"},
                    {54, "speaker"},
                    {55, "1"},
                    {56, "WARN"},
                    {57, "event text"},
                    {58, "1"},
                    {59, "c:\\bin\\run.exe"},
                    {60, "-x"},
                    {61, "c:\\"},
                    {62, "2"},
                    {63, "1"},
                    {64, "="},
                    {65, "cmd"},
                    {66, "arg"},
                    {67, "1"},
                    {68, "public"},
                    {69, "manager"},
                    {70, "trap"},
                    {71, "0"}},
                   n);
        // The number is not advanced here: both rows repeat the n of the row above, in the first
        // and the last column, which ties them to that definition.
        for (int k = 0; k < 2; ++k) {
            out << Row(n,
                       {{25, "2"},
                        {26, "pager2"},
                        {28, "ext"},
                        {32, "1"},
                        {33, "mail2"},
                        {34, "id2"},
                        {43, "3"},
                        {44, "host2"},
                        {54, "speaker2"}},
                       n);
        }
        n = std::to_string(++number);
        // Only the first column gets the semicolon; the last column keeps the plain number, and
        // the line still uses up a number of its own.
        out << Row(";" + n, {{2, "0"}, {3, "-"}, {8, "text*"}, {15, "SEND"}, {16, "NOLOG"}}, n);
        n = std::to_string(++number);
        out << Row(n,
                   {{2, "1"},
                    {3, "AP"},
                    {4, "Application"},
                    {5, "1000"},
                    {7, "ERROR"},
                    {15, "NOSEND"},
                    {16, "LOG"}},
                   n);
    }
}

std::string BenchFile() {
    // The initializer runs on the first call only, so the file is written once and later calls
    // return the same path. The process id in the name keeps runs at the same time apart.
    static std::string path = [] {
        std::string p = "/tmp/bench_csv_reader_" + std::to_string(getpid()) + ".csv";
        WriteFile(p);
        return p;
    }();
    return path;
}

void BM_ReadCsvDefinitionFile(benchmark::State& state) {
    // Fetched ahead of the loop so that writing the file is not timed.
    std::string path = BenchFile();
    for (auto _ : state) {
        TableLoad load = ReadCsvDefinitionFile(path);
        if (load.code != 0) {
            // SkipWithError() only marks the run as failed; the loop has to be left by hand.
            state.SkipWithError("load failed");
            break;
        }
        // The load result lives for one iteration, so freeing the table is part of the measured
        // time.
        benchmark::DoNotOptimize(load.table);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadCsvDefinitionFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Both file modes are handled before the benchmark library sees the arguments, and they return
    // without measuring. With a different number of arguments they are not recognised and go on to
    // Initialize().
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--generate") == 0) {
        if (argc == 4) {
            // Must be set before WriteFile(), which reads the row count from this global.
            kRows = std::atoi(argv[3]);
        }
        WriteFile(argv[2]);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--load") == 0) {
        TableLoad load = ReadCsvDefinitionFile(argv[2]);
        std::printf("code %d, %d definitions\n", load.code, load.definitionCount);
        return load.code == 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Yields the path the benchmark used; when a filter kept the benchmark from running, this call
    // writes the file first.
    std::remove(BenchFile().c_str());
    return 0;
}
