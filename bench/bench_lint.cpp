// Lint of a table of 1,000 monitor-message lines such as an operator writes
// (labels, hosts, message texts of a few kinds made distinct by the line
// number, every twentieth line one that an earlier line shadows), beside its
// peer, compiling the same table for checking. The ratio of the two is the
// figure to watch; --all (every overlap with its witness) is measured on
// the same table.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/operator_lines.h"
#include "checking/compiled_table.h"
#include "definitions/definition_table.h"
#include "platform/codepage.h"
#include "tabletools/lint.h"

namespace {

DefinitionTable MakeTable(int lines) {
    DefinitionTable table;
    for (int i = 0; i < lines; ++i) {
        LuMsg c = OperatorCondition(i);
        c.ERRKIND = static_cast<uint8_t>(1 + i % 4);
        if (i % 20 == 19) {
            // Stands behind line i - 19 (the same label, host and error type).
            const LuMsg& earlier = table.definitions[static_cast<std::size_t>(i - 19)].luMsg()[0];
            c = earlier;
            c.MSGTXT = earlier.MSGTXT + ".*again";
        }
        EvntActDef def;
        def.DEFNUM = static_cast<uint32_t>(i + 1);
        def.EVNTTYPE = 1;
        def.condition = c;
        table.definitions.push_back(std::move(def));
    }
    return table;
}

void BM_Lint(benchmark::State& state) {
    const DefinitionTable table = MakeTable(static_cast<int>(state.range(0)));
    std::size_t findings = 0;
    for (auto _ : state) {
        findings = LintTable(table, MakeTextContext(UiLanguage::English, CODEPAGE_WINDOWS_1252)).size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_Lint)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LintAll(benchmark::State& state) {
    const DefinitionTable table = MakeTable(static_cast<int>(state.range(0)));
    LintOptions options;
    options.all = true;
    std::size_t findings = 0;
    for (auto _ : state) {
        findings = LintTable(table, MakeTextContext(UiLanguage::English, CODEPAGE_WINDOWS_1252), options).size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_LintAll)->Arg(1000)->Unit(benchmark::kMillisecond);

// The peer: the same table compiled for checking.
void BM_CompileTable(benchmark::State& state) {
    const DefinitionTable table = MakeTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CompiledTable compiled(&table, pattern::CompileConfig{CODEPAGE_WINDOWS_1252});
        benchmark::DoNotOptimize(compiled.programCount());
    }
}
BENCHMARK(BM_CompileTable)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
