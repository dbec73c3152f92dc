// Registry exports and profile files: parsing a large export, and the
// settings reads the program makes when a dialog opens.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "session/settings.h"

namespace {

// An export with `sources` event-log source keys, each with three values.
std::string LargeExport(int sources) {
    // The REGEDIT4 header names the older export form, which is text in a code page rather than
    // UTF-16. That is why Parse is handed a code page along with the text.
    std::string text = "REGEDIT4\r\n\r\n";
    // Keys are numbered from 0, so an export of 5000 sources ends with Source4999.
    for (int i = 0; i < sources; ++i) {
        text +=
            "[HKEY_LOCAL_"
            "MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\Source" +
            std::to_string(i) + "]\r\n";
        text +=
            "\"EventMessageFile\"=hex(2):25,53,79,73,74,65,6d,52,6f,6f,74,25,5c,78,2e,64,6c,6c,"
            "00\r\n";
        text += "\"TypesSupported\"=dword:00000007\r\n";
        text += "\"CategoryCount\"=dword:00000003\r\n";
    }
    return text;
}

// The export text is built once, before the loop, so the time covers Parse and the release of the
// registry it returned, not the string building.
void BM_ParseRegistryExport(benchmark::State& state) {
    const std::string text = LargeExport(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto registry = Registry::Parse(text, CODEPAGE_WINDOWS_1252);
        benchmark::DoNotOptimize(registry);
    }
    // The total is rounds times text size, widened to 64 bits before multiplying; the library
    // divides it by the time to give bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseRegistryExport)->Arg(100)->Arg(5000);

void BM_OpenAndQueryKey(benchmark::State& state) {
    // Parsed once, outside the timing. Source4999, opened below, is the last key of this export,
    // so a smaller count here would leave the query without its key.
    auto registry = Registry::Parse(LargeExport(5000), CODEPAGE_WINDOWS_1252);
    for (auto _ : state) {
        RegKey key;
        std::string text;
        key.Open(registry,
                 "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\Source4999");
        key.QueryString("EventMessageFile", text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_OpenAndQueryKey);

// The benchmarks' profile store, as a program's settings owner keeps one.
ProfileStore& Store() {
    // Built on the first call and then shared by the benchmarks here, so files written through it
    // and files read through it go through one store.
    static ProfileStore store(CODEPAGE_WINDOWS_1252);
    return store;
}

// A settings file as a long-used program leaves it: every history full.
std::string FullSettingsFile() {
    // A writable array, because mkdtemp replaces the six X characters in place.
    char dir[] = "/tmp/vexorin-bench-XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    const std::string file = std::string(dir) + "/vexorin.ini";
    for (const char* section : {ini::kHistDefinitionDirectory, ini::kHistLogFile, ini::kHistHost,
                                ini::kHistMonitorMessage, ini::kHistReadFile}) {
        // Entries r_1 to r_10 hold 200 equal letters each in quotes: n = 1 gives "b" repeated, n =
        // 10 gives "k". The ten texts therefore all differ.
        for (int n = 1; n <= 10; ++n) {
            Store().WriteString(section, "r_" + std::to_string(n),
                                "\"" + std::string(200, 'a' + n) + "\"", file);
        }
    }
    return file;
}

void BM_LoadHistory(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles on a
    // number of rounds; the file is written only once. BM_SaveHistory has a file of its own in
    // another directory, so its saves don't alter what is loaded here.
    static const std::string file = FullSettingsFile();
    VectorHistoryList combo;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            LoadHistory(ini::kHistReadFile, combo, 10, SettingsFile{Store(), file}));
    }
}
BENCHMARK(BM_LoadHistory);

void BM_SaveHistory(benchmark::State& state) {
    static const std::string file = FullSettingsFile();
    VectorHistoryList combo;
    // The list is loaded before the loop, so the loop times saves alone.
    LoadHistory(ini::kHistHost, combo, 10, SettingsFile{Store(), file});
    combo.editText = "typed";
    for (auto _ : state) {
        SaveHistory(ini::kHistHost, combo, 10, SettingsFile{Store(), file});
    }
}
BENCHMARK(BM_SaveHistory);

}  // namespace

BENCHMARK_MAIN();
