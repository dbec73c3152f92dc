// The linear-time matcher against the backtracking interpreter it replaces:
// the same answer and the same group positions on generated patterns and
// texts, with double-byte characters and CR/LF line ends, in a double-byte
// and a single-byte code page; and true answers where the interpreter runs
// out of its bounds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pattern/pattern.h"
#include "tests/pattern/pattern_test_support.h"

namespace {

using pattern_test::CodePageScope;
using pattern_test::CompileText;
using pattern_test::Generator;
using pattern_test::ProgramPtr;
using pattern_test::Show;

struct Outcome {
    int result = -1;
    const char* start[10] = {};
    const char* end[10] = {};
};

Outcome Spans(const pattern::Program* program, int result) {
    Outcome o;
    o.result = result;
    for (int g = 0; g < 10; ++g) pattern::GroupSpan(program, g, &o.start[g], &o.end[g]);
    return o;
}

// Runs both matchers; false when the interpreter hit its bounds.
bool Compare(const std::string& pat, const std::string& text, int codePage) {
    ProgramPtr program = CompileText(pat);
    if (!program) return false;
    bool faulted = true;
    const Outcome oracle =
        Spans(program.get(), pattern::ExecuteWithLimits(program.get(), text.c_str(), {}, &faulted));
    if (faulted) return false;
    const Outcome linear = Spans(program.get(), pattern::Execute(program.get(), text.c_str()));
    const std::string where =
        "code page " + std::to_string(codePage) + " «" + Show(pat) + "» over «" + Show(text) + "»";
    EXPECT_EQ(linear.result, oracle.result) << where;
    for (int g = 0; g < 10; ++g) {
        EXPECT_EQ(linear.start[g], oracle.start[g]) << where << " group " << g;
        EXPECT_EQ(linear.end[g], oracle.end[g]) << where << " group " << g;
    }
    // The yes/no run and the run with positions agree, and neither writes
    // into the program.
    pattern::Captures captures;
    EXPECT_EQ(pattern::Run(program.get(), text.c_str(), &captures), oracle.result) << where;
    EXPECT_EQ(captures.start[0], oracle.start[0]) << where;
    EXPECT_EQ(captures.end[0], oracle.end[0]) << where;
    EXPECT_EQ(pattern::Run(program.get(), text.c_str()), oracle.result) << where;
    EXPECT_EQ(Spans(program.get(), oracle.result).start[0], oracle.start[0]) << where;
    return true;
}

TEST(PatternLinear, AgreesWithTheBacktrackingInterpreter) {
    for (int codePage : {CODEPAGE_SHIFT_JIS, CODEPAGE_WINDOWS_1252}) {
        CodePageScope scope(codePage);
        // Every piece but the last, a bracket set cut by a lead byte.
        Generator gen(20261222u + static_cast<unsigned>(codePage),
                      std::size(pattern_test::kPatternPieces) - 1, 16);
        int compared = 0;
        for (int i = 0; i < 20000 && !HasFailure(); ++i) {
            const std::string pat = gen.Pattern();
            for (int j = 0; j < 6; ++j) compared += Compare(pat, gen.Text(), codePage) ? 1 : 0;
        }
        EXPECT_GT(compared, 20000) << codePage;
    }
}

// Cases where the choice of start position, line start or character width
// decides the answer.
TEST(PatternLinear, AgreesOnTheSearchRules) {
    struct Case {
        const char* pat;
        const char* text;
    } cases[] = {
        {"$", "a"},
        {"$", ""},
        {"$", "a\n"},
        {"[\n]", "a\n"},
        {"^b", "a\nb"},
        {"^b", "a\r\nb"},
        {"a\n^b", "a\nb"},
        {"^", ""},
        {"\xa0", "\x82\xa0"},
        {"[\xa0]", "\x82\xa0"},
        {".\xa0", "\x82\xa0"},
        {"[^a]", "\x82\xa0"},
        {"[^a]$", "\x82"},
        {"^$", "\r\n"},
        {"b$", "b\r"},
        {"(a|ab)(c|bcd)", "abcd"},
        {"(a*)(ab)*b", "aabab"},
        {"\x82*\xa0", "\x82\xa0"},
    };
    for (int codePage : {CODEPAGE_SHIFT_JIS, CODEPAGE_WINDOWS_1252}) {
        CodePageScope scope(codePage);
        for (const Case& c : cases) EXPECT_TRUE(Compare(c.pat, c.text, codePage)) << c.pat;
    }
}

// Where the interpreter runs past its bounds (and so answers 1), the linear
// matcher gives the true answer.
TEST(PatternLinear, LongRunsGiveTheTrueAnswer) {
    const std::string as(10000, 'a');
    std::string pairs;
    for (int i = 0; i < 20000; ++i) pairs += "ab";
    struct Case {
        const char* pat;
        std::string text;
        int expected;
    } cases[] = {
        {"(a+)+b", as, 0},           {"(a+)+b", as + "b", 1},
        {"^(ab)*$", pairs + "c", 0}, {"^(ab)*$", pairs, 1},
        {"(a|aa)*c", as, 0},         {"(((a+)+)+)+$", as, 1},
        {"a*a*a*a*a*a*b", as, 0},    {"(.*)(.*)(.*)x", as + "x", 1},
    };
    for (const Case& c : cases) {
        ProgramPtr program = CompileText(c.pat);
        ASSERT_NE(program, nullptr) << c.pat;
        EXPECT_EQ(pattern::Execute(program.get(), c.text.c_str()), c.expected) << c.pat;
        EXPECT_EQ(pattern::Run(program.get(), c.text.c_str()), c.expected) << c.pat;
    }
    // The fault this matcher removes (with a smaller budget, to be quick).
    ProgramPtr program = CompileText("(a+)+b");
    pattern::RunLimits limits;
    limits.maxWork = 1'000'000;
    bool faulted = false;
    EXPECT_EQ(pattern::ExecuteWithLimits(program.get(), as.c_str(), limits, &faulted), 1);
    EXPECT_TRUE(faulted);
}

// A program large enough to take its scratch from the heap.
TEST(PatternLinear, LargeProgramsRunToo) {
    std::string pat;
    for (int i = 0; i < 2000; ++i) pat += "(x|a)";
    pat = pat.substr(0, 9 * 5);  // nine groups at most
    std::string big;
    for (int i = 0; i < 2500; ++i) big += "[ab]c";
    ProgramPtr program = CompileText(big + "$");
    ASSERT_NE(program, nullptr);
    std::string text;
    for (int i = 0; i < 2500; ++i) text += "ac";
    EXPECT_EQ(pattern::Execute(program.get(), text.c_str()), 1);
    EXPECT_EQ(pattern::Run(program.get(), ("z" + text).c_str()), 1);
    EXPECT_EQ(pattern::Run(program.get(), (text + "z").c_str()), 0);
    EXPECT_TRUE(Compare(pat, "xaxaxaxaxa", CODEPAGE_WINDOWS_1252));
}

// Many threads run one program at once; each gets its own answer.
TEST(PatternLinear, OneProgramRunsOnManyThreads) {
    ProgramPtr program = CompileText("^(ab|cd)*[x-z]+e$");
    ASSERT_NE(program, nullptr);
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const bool yes = (i + t) % 2 == 0;
                const char* text = yes ? "abcdxye" : "abcdxyf";
                pattern::Captures captures;
                if (pattern::Run(program.get(), text, &captures) != (yes ? 1 : 0)) ++wrong[t];
                if (yes && captures.end[0] != text + 7) ++wrong[t];
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[t], 0) << t;
}

}  // namespace
