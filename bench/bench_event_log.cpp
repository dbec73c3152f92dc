// Reading a whole event log: each record costs a probe and a sized read, and
// its description loads the source's message file again, as the event
// viewer's own reader does; the reading's message-module cache spares it the
// file unless it has changed (the third argument 1 reads it every time).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "formats/event_log.h"
#include "platform/registry.h"
#include "platform/text_context.h"
#include "sources/event_log_reader.h"
#include "tests/support/evt_builder.h"

namespace {

// The English interface in code page 1252.
const TextContext kText = MakeTextContext(UiLanguage::English, CODEPAGE_WINDOWS_1252);

// Record numbers start at 1 and the times rise by one per record. Event ids cycle through 1000,
// 1001 and 1002, the three messages that BM_ReadEventLog() puts into its module, so record index 4
// gets id 1001.
std::string LogBytes(int records) {
    std::vector<std::string> encoded;
    for (int i = 0; i < records; ++i) {
        testdata::EvtRecord r;
        r.recordNumber = static_cast<std::uint32_t>(i + 1);
        r.eventId = 1000 + static_cast<std::uint32_t>(i % 3);
        r.timeWritten = 1766312130 + static_cast<std::uint32_t>(i);
        r.source = "BenchSvc";
        r.strings = {"Spooler", std::to_string(i)};
        r.data = std::string(32, '\x5a');
        encoded.push_back(testdata::EncodeRecord(r));
    }
    return testdata::BuildEvtFile(encoded);
}

// records: the number of records; with a message file or without; the
// message file read through the reading's cache, or afresh for every record.
void BM_ReadEventLog(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const bool withModule = state.range(1) != 0;
    const bool uncached = state.range(2) != 0;
    const std::string bytes = LogBytes(records);
    char dirTemplate[] = "/tmp/vexorin-bench-XXXXXX";
    const std::string dir = ::mkdtemp(dirTemplate);
    const std::string module = dir + "/bench.dll";
    std::ofstream(module, std::ios::binary)
        << testdata::BuildMessageModule({{1000, {"Service %1 started (%2).\r\n"}},
                                         {1001, {"Service %1 stopped with code %2!d!.\r\n"}},
                                         {1002, {"Service %1 failed.%nSee %2.\r\n"}}});
    std::string reg =
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\"
        "Application\\BenchSvc]\r\n";
    if (withModule) reg += "\"EventMessageFile\"=\"" + module + "\"\r\n";
    const auto registry = Registry::Parse(reg, CODEPAGE_WINDOWS_1252);
    for (auto _ : state) {
        EventLogEnvironment env;
        env.openLog = [&bytes](std::string_view) {
            return OpenEventLogBytes(bytes, CODEPAGE_WINDOWS_1252);
        };
        env.registry = registry;
        env.loadSystem = [] { return std::unique_ptr<MessageModule>(); };
        if (uncached) {
            env.loadModule = [](const std::string& path) {
                return MessageModule::LoadAsDataFile(path, kText);
            };
        }
        env.computerName = "BENCH";
        EventLogReader reader(kText, "APPLICATION", "Application log", std::move(env));
        auto list = reader.Read().list;
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * records);
    std::remove(module.c_str());
    ::rmdir(dir.c_str());
}
BENCHMARK(BM_ReadEventLog)
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Args({1000, 1, 1})
    ->Args({10000, 1, 0})
    ->Unit(benchmark::kMillisecond);

void BM_FormatMessage(benchmark::State& state) {
    // The text below uses %1 twice, gives %2 a number format although its value is a string, and
    // mixes %n with a literal line break.
    const std::vector<std::string> args = {"Spooler", "42", "C:\\Windows\\System32"};
    for (auto _ : state) {
        auto text = ExpandMessageText(
            "Service %1 stopped with code %2!d! in %3.%n\r\nDetails %1\r\n", 0x29FF, &args);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FormatMessage);

}  // namespace

BENCHMARK_MAIN();
