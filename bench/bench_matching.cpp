// One check of a message against a table of 10,000 monitor-message lines,
// each with a label, a host and a message-text pattern, as MatchDefinitions
// does it (every pattern compiled, run once and freed). The baseline runs the
// same patterns over the same texts through the C library's POSIX
// expressions, also compiled, run and freed per pattern.
#include <regex.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/operator_lines.h"
#include "checking/compiled_table.h"
#include "checking/match_definitions.h"
#include "definitions/definition_table.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/text_context.h"
#include "tests/support/plain_message_sinks.h"

namespace {

// The English interface in code page 1252.
const TextContext kText = MakeTextContext(UiLanguage::English, CODEPAGE_WINDOWS_1252);

constexpr int kLines = 10000;

// A table such as an operator writes: a few kinds of pattern for each
// attribute, made distinct by the line number.
DefinitionTable MakeTable() {
    DefinitionTable table;
    table.definitions.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        LuMsg c = OperatorCondition(i);
        if (i % 1000 == 7) {
            // A few lines that catch the message.
            c.LABEL = "^APL";
            c.HOST = "web0[1-3]";
            c.MSGTXT = "disk full on volume [0-9]+";
        }
        EvntActDef def;
        def.DEFNUM = static_cast<uint32_t>(i + 1);
        def.EVNTTYPE = 1;
        def.condition = c;
        table.definitions.push_back(std::move(def));
    }
    return table;
}

// The end, "disk full on volume 7", is what the ten overwritten lines look for. The job number is
// a near miss: index 4711 gives 4711 % 6 = 1, a disk pattern, so no line searches for job 4711.
const char kMessage[] =
    "APL01: ERROR: connection to db01.example.com port 5432 closed: job 4711 ended abnormally, "
    "disk full on volume 7";

void Check(benchmark::State& state) {
    const DefinitionTable table = MakeTable();
    CCheckMessage message;
    message.SetMonitorMessage(kText, std::string_view(kMessage), nullptr, "web02", 0, MSGSET_ALL);
    std::vector<LineResult> results(CountMonitorMessageLines(&table), LineResult{});
    QuietSink sink;
    for (auto _ : state) {
        MatchDefinitions(message, &table, pattern::CompileConfig{kText.codePage}, results, sink,
                         kText.Strings());
        benchmark::DoNotOptimize(results.data());
    }
    long matched = 0;
    for (const LineResult& r : results) matched += r[CELL_LINE] == LINE_MATCHED;
    state.counters["matched_lines"] = static_cast<double>(matched);
}
BENCHMARK(Check)->Unit(benchmark::kMillisecond);

// The same check against the table compiled once, as a batch does it.
void CheckCompiled(benchmark::State& state) {
    const DefinitionTable table = MakeTable();
    const CompiledTable compiled(&table, pattern::CompileConfig{kText.codePage});
    CCheckMessage message;
    message.SetMonitorMessage(kText, std::string_view(kMessage), nullptr, "web02", 0, MSGSET_ALL);
    std::vector<LineResult> results(compiled.lineCount(), LineResult{});
    CheckScratch scratch;
    MatchNotices notices;
    for (auto _ : state) {
        compiled.Check(message, results, notices, scratch);
        benchmark::DoNotOptimize(results.data());
    }
    long matched = 0;
    for (const LineResult& r : results) matched += r[CELL_LINE] == LINE_MATCHED;
    state.counters["matched_lines"] = static_cast<double>(matched);
}
BENCHMARK(CheckCompiled)->Unit(benchmark::kMicrosecond);

// Returns 1 for a match, 0 for none and -1 when the pattern does not compile. Only a yes or no is
// needed, hence REG_NOSUB and no match array. After a failed regcomp() there is nothing to free.
int RunPosix(const std::string& pat, const std::string& text) {
    regex_t re;
    if (regcomp(&re, pat.c_str(), REG_EXTENDED | REG_NOSUB) != 0) return -1;
    const int result = regexec(&re, text.c_str(), 0, nullptr, 0) == 0 ? 1 : 0;
    regfree(&re);
    return result;
}

void PosixBaseline(benchmark::State& state) {
    const DefinitionTable table = MakeTable();
    CCheckMessage message;
    message.SetMonitorMessage(kText, std::string_view(kMessage), nullptr, "web02", 0, MSGSET_ALL);
    const std::string label = message.m_label;
    const std::string text = message.m_text;
    const std::string host = "web02";
    long matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (const EvntActDef& def : table.definitions) {
            const LuMsg* c = def.luMsg();
            const int l = RunPosix(c->LABEL, label);
            const int t = RunPosix(c->MSGTXT, text);
            const int h = RunPosix(c->HOST, host);
            matched += l == 1 && t == 1 && h == 1;
        }
        benchmark::DoNotOptimize(matched);
    }
    state.counters["matched_lines"] = static_cast<double>(matched);
}
BENCHMARK(PosixBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
