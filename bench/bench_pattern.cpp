// The pattern matcher alone, against the C library's POSIX expressions: each
// iteration compiles a pattern, runs it over one text and frees it, as a check
// does for every condition. Then patterns that backtrack badly, with and
// without the backtracking run's failure memo, and through the linear-time
// matcher.
#include <regex.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "pattern/pattern.h"
#include "platform/codepage.h"

namespace {

struct Sample {
    const char* name;
    const char* pat;
    std::string text;
};

const std::vector<Sample>& Samples() {
    static const std::vector<Sample> samples = {
        {"host", "^web0[1-3]$", "web02"},
        {"label", "APL[0-9]+", "APL0815"},
        {"literal", "disk full", "The disk full condition was reached on volume /var at 03:00"},
        {"any_star", ".*timeout.*",
         "connection to 192.0.2.17 port 5432 failed after 30 s: timeout while waiting"},
        {"alternatives", "(error|fatal|panic): (disk|memory|cpu)",
         "kernel: warning: something happened; fatal: memory exhausted in zone Normal"},
        {"no_match", "^[A-Z]+[0-9][0-9]: ERROR: .*database",
         "APL01: WARNING: queue length 4711 exceeds the threshold of 4000 messages"},
        {"long_text", "job [0-9]+ ended abnormally",
         std::string(1800, 'x') + " job 42 ended abnormally"},
    };
    return samples;
}

void Matcher(benchmark::State& state) {
    const Sample& s = Samples()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(s.name);
    for (auto _ : state) {
        pattern::Program* program =
            pattern::Compile(s.pat, pattern::CompileConfig{CODEPAGE_WINDOWS_1252});
        benchmark::DoNotOptimize(pattern::Execute(program, s.text.c_str()));
        pattern::Free(program);
    }
}

void Posix(benchmark::State& state) {
    const Sample& s = Samples()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(s.name);
    for (auto _ : state) {
        regex_t re;
        if (regcomp(&re, s.pat, REG_EXTENDED | REG_NOSUB) != 0) {
            state.SkipWithError("regcomp");
            return;
        }
        benchmark::DoNotOptimize(regexec(&re, s.text.c_str(), 0, nullptr, 0));
        regfree(&re);
    }
}

BENCHMARK(Matcher)->DenseRange(0, 6);
BENCHMARK(Posix)->DenseRange(0, 6);

// (a+)+b over n letters a: the classic algorithm tries about 2^n ways at
// each start position; ^(a|aa)*$ over n letters a and a b tries about 1.6^n
// ways; ^a*a*a*a*a*a*$ about n^6/720. The failure memo makes them polynomial.
void Pathological(benchmark::State& state, const char* pat, const char* suffix, bool memo) {
    const std::string text = std::string(static_cast<std::size_t>(state.range(0)), 'a') + suffix;
    pattern::Program* program =
        pattern::Compile(pat, pattern::CompileConfig{CODEPAGE_WINDOWS_1252});
    pattern::RunLimits limits;
    limits.memo = memo;
    limits.maxWork = 1LL << 62;  // measure the whole search, no cut-off
    bool faulted = false;
    int result = 0;
    for (auto _ : state) {
        result = pattern::ExecuteWithLimits(program, text.c_str(), limits, &faulted);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(std::string(faulted ? "fault" : "result ") +
                   (faulted ? "" : std::to_string(result)));
    pattern::Free(program);
}

void PathologicalPosix(benchmark::State& state, const char* pat, const char* suffix) {
    const std::string text = std::string(static_cast<std::size_t>(state.range(0)), 'a') + suffix;
    regex_t re;
    regcomp(&re, pat, REG_EXTENDED | REG_NOSUB);
    int result = 0;
    for (auto _ : state) {
        result = regexec(&re, text.c_str(), 0, nullptr, 0) == 0;
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel("result " + std::to_string(result));
    regfree(&re);
}

// The default bounds: what a check really does with such a pattern.
void PathologicalDefault(benchmark::State& state, const char* pat) {
    const std::string text(static_cast<std::size_t>(state.range(0)), 'a');
    pattern::Program* program =
        pattern::Compile(pat, pattern::CompileConfig{CODEPAGE_WINDOWS_1252});
    bool faulted = false;
    int result = 0;
    pattern::RunLimits plain;
    plain.memo = false;
    for (auto _ : state) {
        result = pattern::ExecuteWithLimits(program, text.c_str(), plain, &faulted);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(faulted ? "fault (counts as 1)" : "result " + std::to_string(result));
    pattern::Free(program);
}

BENCHMARK_CAPTURE(Pathological, nested_plus_plain, "(a+)+b", "", false)
    ->DenseRange(8, 24, 4)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pathological, nested_plus_memo, "(a+)+b", "", true)
    ->Arg(8)
    ->Arg(24)
    ->Arg(60)
    ->Arg(2048)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathologicalPosix, nested_plus, "(a+)+b", "")
    ->Arg(24)
    ->Arg(2048)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathologicalDefault, nested_plus_plain_bounded, "(a+)+b")
    ->Arg(60)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pathological, alternation_plain, "^(a|aa)*$", "b", false)
    ->DenseRange(10, 30, 10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pathological, alternation_memo, "^(a|aa)*$", "b", true)
    ->Arg(30)
    ->Arg(2048)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathologicalPosix, alternation, "^(a|aa)*$", "b")
    ->Arg(30)
    ->Arg(2048)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pathological, stars_plain, "^a*a*a*a*a*a*$", "b", false)
    ->Arg(20)
    ->Arg(60)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pathological, stars_memo, "^a*a*a*a*a*a*$", "b", true)
    ->Arg(60)
    ->Arg(2048)
    ->Unit(benchmark::kMicrosecond);

// The same patterns through Execute, the linear-time matcher: time grows
// with the text alone, up to the 10,000 letters a long message may hold.
void PathologicalLinear(benchmark::State& state, const char* pat, const char* suffix) {
    const std::string text = std::string(static_cast<std::size_t>(state.range(0)), 'a') + suffix;
    pattern::Program* program =
        pattern::Compile(pat, pattern::CompileConfig{CODEPAGE_WINDOWS_1252});
    int result = 0;
    for (auto _ : state) {
        result = pattern::Run(program, text.c_str());
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel("result " + std::to_string(result));
    pattern::Free(program);
}
BENCHMARK_CAPTURE(PathologicalLinear, nested_plus, "(a+)+b", "")
    ->Arg(60)
    ->Arg(2048)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathologicalLinear, alternation, "^(a|aa)*$", "b")
    ->Arg(2048)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathologicalLinear, stars, "^a*a*a*a*a*a*$", "b")
    ->Arg(2048)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
