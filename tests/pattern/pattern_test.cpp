// The pattern matcher in a single-byte code page: syntax, compile failures,
// anchors, bracket sets, start positions, bounds and faults.
#include "pattern/pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "tests/pattern/pattern_test_support.h"
#include "tests/support/alloc_fault.h"
#include "tests/support/test_text.h"

namespace {

using pattern_test::CodePageScope;
using pattern_test::CompileText;
using pattern_test::MatchText;
using pattern_test::ProgramPtr;
using pattern_test::Show;

struct MatchCase {
    const char* pat;
    std::string text;
    int expected;
};

void ExpectMatches(const std::vector<MatchCase>& cases) {
    for (const MatchCase& c : cases) {
        EXPECT_EQ(MatchText(c.pat, c.text), c.expected)
            << "pattern «" << Show(c.pat) << "» text «" << Show(c.text) << "»";
    }
}

class PatternTest : public ::testing::Test {
protected:
    CodePageScope codePage_{CODEPAGE_WINDOWS_1252};
};

TEST_F(PatternTest, SyntaxOfPiecesAndAtoms) {
    ExpectMatches({
        // A multiplier after a literal run applies to its last character only.
        {"abc*", "ab", 1},
        {"abc*", "abccc", 1},
        {"^abc*$", "abccc", 1},
        {"^abc*$", "ab", 1},
        {"^abc*$", "abcabc", 0},
        {"^abc*$", "a", 0},
        {"(ab)*c", "c", 1},
        {"^(ab)*c$", "ababc", 1},
        {"^(ab)*c$", "abac", 0},
        {"^(ab)+$", "ab", 1},
        {"^(ab)+$", "", 0},
        {"^a+$", "aaa", 1},
        {"ba+c", "bc", 0},
        {"ba?c", "bc", 1},
        {"ba?c", "bac", 1},
        {"ba?c", "baac", 0},
        {"^(ab)?c$", "abc", 1},
        {"^(ab)?c$", "ababc", 0},
        // Alternatives, also empty ones.
        {"a|b", "b", 1},
        {"a|b", "c", 0},
        {"x|", "zzz", 1},
        {"", "", 1},
        {"", "abc", 1},
        {"(a|b)+c", "xababc", 1},
        {"^(a|ab)(c|bcd)$", "abcd", 1},
        // "." is any byte but the end of the text, also CR and LF.
        {"a.b", "axb", 1},
        {"a.b", "ab", 0},
        {"a.*b", "a\nb", 1},
        {".", "", 0},
        // A backslash makes the next byte literal; there are no escape classes.
        {"\\n", "n", 1},
        {"\\n", "\n", 0},
        {"a\\.b", "a.b", 1},
        {"a\\.b", "axb", 0},
        {"\\(\\)\\*", "()*", 1},
        {"\\\\", "\\", 1},
        // Braces and "]" outside a set are ordinary characters.
        {"a{2}", "a{2}", 1},
        {"a{2}", "aa", 0},
        {"a]", "a]", 1},
        // Comparison is case-sensitive.
        {"abc", "ABC", 0},
        // "^?" and "()?" are allowed: only "*" and "+" need width.
        {"^?a", "ba", 1},
        {"x()?y", "xy", 1},
    });
}

TEST_F(PatternTest, CompileFailures) {
    const char* bad[] = {
        "a**",
        "a*?",
        "a+*",
        "a?+",
        "a??",  // multiplier after multiplier
        "*a",
        "+a",
        "?a",
        "a|*b",
        "(*a)",
        "|+",  // multiplier starts an alternative
        "()*",
        "^*",
        "$+",
        "(^)*",
        "()+",
        "(a*)*",
        "(a|)+",  // operand can be empty
        "(a",
        "((a)",
        "a(",
        "a)",
        ")",
        "(a))",  // unbalanced groups
        "[abc",
        "[",
        "[]",
        "[^]",
        "[^",
        "[a-",  // "[" without "]"
        "a\\",
        "\\",  // backslash at the end
        "[c-a]",
        "[z-a]",                           // range first > last + 1
        "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)",  // ten groups
        "((((((((((a))))))))))",
    };
    for (const char* p : bad) {
        EXPECT_EQ(pattern::Compile(p, pattern::CompileConfig{TestText().codePage}), nullptr)
            << Show(p);
    }
    EXPECT_EQ(pattern::Compile(nullptr, pattern::CompileConfig{TestText().codePage}), nullptr);

    // The limits themselves still compile.
    const char* good[] = {
        "(a)(b)(c)(d)(e)(f)(g)(h)(i)",
        "(((((((((a)))))))))",
        "[b-a]",
        "[a-a]",
        "[]]",
        "[-]",
        "[^-]",
        "[a-]",
        "a\\*",
        "()",
        "(a|)",
        "^",
        "$",
        "^$",
    };
    for (const char* p : good) {
        ProgramPtr program = CompileText(p);
        EXPECT_NE(program, nullptr) << Show(p);
    }
}

TEST_F(PatternTest, LineAnchorsWithCrAndLf) {
    ExpectMatches({
        // "$" at the end of the text or before CR or LF.
        {"end$", "the end", 1},
        {"end$", "the end\r\nmore", 1},
        {"end$", "the end\nmore", 1},
        {"end$", "the end\rmore", 1},
        {"end$", "the ending", 0},
        // "^" at the start of the text or after CR or LF.
        {"^more", "more", 1},
        {"^more", "line one\nmore", 1},
        {"^more", "line one\r\nmore", 1},
        {"^more", "line one\rmore", 1},
        {"^more", "line one\n\n\nmore", 1},
        {"^more", "line one more", 0},
        {"^abc", "xabc", 0},
        {"(^b)", "a\nb", 1},
        {"x|^b", "a\nb", 1},
        // A text that begins with a line end: the next line starts after it.
        {"^more", "\nmore", 1},
        {"^more", "\rmore", 1},
        {"^$", "\nabc", 1},
        // An empty text gets one try; a non-empty one none at its end.
        {"$", "", 1},
        {"^$", "", 1},
        {"^", "", 1},
        {"x*", "", 1},
        {"$", "abc", 0},
        {"$", "abc\n", 0},
        {"x*$", "abc", 0},
        {"x*", "abc", 1},
        {"c$", "abc\n", 1},
        {"^$", "abc\n\ndef", 0},
    });
}

TEST_F(PatternTest, BracketSets) {
    ExpectMatches({
        {"a[bc]d", "acd", 1},
        {"a[bc]d", "aed", 0},
        {"a[^bc]d", "acd", 0},
        {"a[^bc]d", "aed", 1},
        {"[a-c]", "b", 1},
        {"[a-c]", "d", 0},
        {"[a-c-e]", "e", 1},
        {"[a-c-e]", "-", 0},
        // "]" or "-" first, and "-" last, are members.
        {"[]a]", "]", 1},
        {"[]a]", "b", 0},
        {"[^]a]", "]", 0},
        {"[^]a]", "b", 1},
        {"[-a]", "-", 1},
        {"[a-]", "-", 1},
        {"[^-]", "-", 0},
        {"[]-a]", "^", 1},  // "]" through "a" holds "^"
        // A range one below its first byte adds nothing more.
        {"[b-a]", "b", 1},
        {"[b-a]", "a", 0},
        // Inside a set a backslash is an ordinary member.
        {"[\\]", "\\", 1},
        {"[\\n]", "\n", 0},
        // No match at the end of the text, also for a negated set.
        {"a[^b]", "a", 0},
        // Repeated sets.
        {"^[0-9]+$", "2048", 1},
        {"^[0-9]+$", "20x8", 0},
        {"^[^,]*,", "abc,def", 1},
        {"^x[ab]*y$", "xabbay", 1},
        {"^x[ab]*y$", "xabcy", 0},
        // Bytes above 0x7F in a single-byte code page.
        {"[\xe0-\xff]", "caf\xe9", 1},
        {"^[^\xe9]*$", "caf\xe9", 0},
    });
}

// The positions where a search may start, seen through the start of group 0.
TEST_F(PatternTest, StartPositions) {
    struct Case {
        const char* pat;
        std::string text;
        long start;  // -1: no match
    } cases[] = {
        // With a first byte every byte holding it is tried, left to right.
        {"ab", "xxab", 2},
        {"a", "bba", 2},
        {"\r", "a\r", 1},
        {"\n", "\n", 0},
        // Otherwise character by character; CR and LF are stepped over.
        {"(b)", "ab", 1},
        {"(\r)", "a\r", -1},
        {"(\r)", "\ra", 0},
        {"(\n)", "a\nb\n", -1},
        {"(b)", "a\r\nb", 3},
        {"b*", "abc", 0},
        {"(^b)", "a\r\n\nb", 4},
    };
    for (const Case& c : cases) {
        ProgramPtr program = CompileText(c.pat);
        ASSERT_NE(program, nullptr) << Show(c.pat);
        const int result = pattern::Execute(program.get(), c.text.c_str());
        const char* start = nullptr;
        const char* end = nullptr;
        if (c.start < 0) {
            EXPECT_EQ(result, 0) << Show(c.pat) << " / " << Show(c.text);
            EXPECT_FALSE(pattern::GroupSpan(program.get(), 0, &start, &end));
            continue;
        }
        EXPECT_EQ(result, 1) << Show(c.pat) << " / " << Show(c.text);
        ASSERT_TRUE(pattern::GroupSpan(program.get(), 0, &start, &end));
        EXPECT_EQ(start - c.text.c_str(), c.start) << Show(c.pat) << " / " << Show(c.text);
    }
}

TEST_F(PatternTest, GroupsFollowTheBacktrackingOrder) {
    struct Span {
        int group;
        long start;
        long end;  // -1: the group took no part
    };
    struct Case {
        const char* pat;
        std::string text;
        std::vector<Span> spans;
    } cases[] = {
        {"(b+)c", "abbc", {{0, 1, 4}, {1, 1, 3}}},
        // The first alternative that lets the rest match wins.
        {"(a|ab)(c|bcd)(d*)", "abcd", {{0, 0, 4}, {1, 0, 1}, {2, 1, 4}, {3, 4, 4}}},
        // A repeated group keeps its last pass.
        {"(ab)*", "ababx", {{0, 0, 4}, {1, 2, 4}}},
        {"x(y)?z", "xz", {{0, 0, 2}, {1, -1, -1}}},
    };
    for (const Case& c : cases) {
        ProgramPtr program = CompileText(c.pat);
        ASSERT_NE(program, nullptr);
        ASSERT_EQ(pattern::Execute(program.get(), c.text.c_str()), 1) << c.pat;
        for (const Span& s : c.spans) {
            const char* start = nullptr;
            const char* end = nullptr;
            const bool took = pattern::GroupSpan(program.get(), s.group, &start, &end);
            if (s.end < 0) {
                EXPECT_FALSE(took) << c.pat << " group " << s.group;
                continue;
            }
            ASSERT_TRUE(took) << c.pat << " group " << s.group;
            EXPECT_EQ(start - c.text.c_str(), s.start) << c.pat << " group " << s.group;
            EXPECT_EQ(end - c.text.c_str(), s.end) << c.pat << " group " << s.group;
        }
    }
}

TEST_F(PatternTest, NullAndForeignInputGiveNoMatch) {
    ProgramPtr program = CompileText("a");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(pattern::Execute(nullptr, "a"), 0);
    EXPECT_EQ(pattern::Execute(program.get(), nullptr), 0);
    pattern::Free(nullptr);

    // A program whose first byte is not the magic byte.
    auto* bytes = const_cast<unsigned char*>(pattern::ProgramBytes(program.get()));
    bytes[0] = 0;
    EXPECT_EQ(pattern::Execute(program.get(), "a"), 0);
    bytes[0] = pattern::kMagic;
    EXPECT_EQ(pattern::Execute(program.get(), "a"), 1);
}

TEST_F(PatternTest, LackOfMemoryGivesNoProgramAndRunsAllocateNothing) {
    const long runs = alloc_fault::ForEachAllocation(
        [] {
            ProgramPtr program(
                pattern::Compile("^(ab|cd)*[x-z]+e$", pattern::CompileConfig{TestText().codePage}));
            if (!alloc_fault::Triggered()) {
                ASSERT_NE(program, nullptr);
            } else {
                EXPECT_EQ(program, nullptr);
            }
        },
        [](bool) {});
    EXPECT_GE(runs, 1);

    ProgramPtr program = CompileText("^(ab|cd)*[x-z]+e$");
    ASSERT_NE(program, nullptr);
    const std::string text(2000, 'a');
    alloc_fault::ResetCount();
    EXPECT_EQ(pattern::Execute(program.get(), text.c_str()), 0);
    EXPECT_EQ(pattern::Execute(program.get(), "abcdxye"), 1);
    EXPECT_EQ(alloc_fault::Count(), 0);
}

// Long texts whose matching nests deeply, below the depth limit.
TEST_F(PatternTest, LongTextsBelowTheDepthLimit) {
    std::string pairs;
    for (int i = 0; i < 1024; ++i) pairs += "ab";  // 2048 bytes
    std::string mixed;
    for (int i = 0; i < 2048; ++i) mixed += (i * 7 % 3 == 0) ? 'a' : 'b';
    struct Case {
        const char* pat;
        std::string text;
        int expected;
    } cases[] = {
        {"^(ab)*$", pairs, 1},
        {"^(ab)*$", pairs + "c", 0},
        {"^(a|b)*c$", mixed + "c", 1},
        {"^(a|b)*c$", mixed + "d", 0},
        {"^(((((((((a|b)))))))))+$", mixed.substr(0, 500), 1},
        {"^(((((((((a|b)))))))))+c", mixed.substr(0, 500), 0},
        {"^.*x$", std::string(100000, 'a') + "x", 1},
        {"^(a|b)*$", mixed + "\n" + mixed, 1},
        {"^(a|b)*$", mixed + "\nc" + mixed, 1},
    };
    for (const Case& c : cases) {
        ProgramPtr program = CompileText(c.pat);
        ASSERT_NE(program, nullptr) << c.pat;
        bool faulted = true;
        EXPECT_EQ(pattern::ExecuteWithLimits(program.get(), c.text.c_str(), {}, &faulted),
                  c.expected)
            << c.pat << " over " << c.text.size() << " bytes";
        EXPECT_FALSE(faulted) << c.pat << " over " << c.text.size() << " bytes";
    }
}

// Past the depth limit a backtracking run is an internal fault, and a fault
// counts as a match.
TEST_F(PatternTest, RunsPastTheDepthLimitCountAsMatches) {
    std::string pairs;
    for (int i = 0; i < 20000; ++i) pairs += "ab";
    ProgramPtr program = CompileText("^(ab)*$");
    ASSERT_NE(program, nullptr);
    const std::string text = pairs + "c";
    bool faulted = false;
    EXPECT_EQ(pattern::ExecuteWithLimits(program.get(), text.c_str(), {}, &faulted), 1);
    EXPECT_TRUE(faulted);
    EXPECT_FALSE(pattern::GroupSpan(program.get(), 0, nullptr, nullptr));
    // The linear matcher has no such limit: the true answer.
    EXPECT_EQ(pattern::Execute(program.get(), text.c_str()), 0);
    EXPECT_EQ(pattern::Execute(program.get(), pairs.c_str()), 1);

    // The same search with room enough gives the true answer.
    pattern::RunLimits small;
    small.maxDepth = 100;
    EXPECT_EQ(pattern::ExecuteWithLimits(program.get(), "ababc", small, &faulted), 0);
    EXPECT_FALSE(faulted);
    EXPECT_EQ(pattern::ExecuteWithLimits(program.get(), (pairs.substr(0, 80) + "c").c_str(), small,
                                         &faulted),
              1);
    EXPECT_TRUE(faulted);
}

// Patterns that backtrack exponentially in the classic algorithm.
TEST_F(PatternTest, PathologicalBacktrackingFinishesWithTheTrueAnswer) {
    const std::string as(60, 'a');
    struct Case {
        const char* pat;
        std::string text;
        int expected;
    } cases[] = {
        {"(a+)+b", as, 0},       {"(a|aa)*c", "b" + as, 0},  {"^(a|a)*$", as + "b", 0},
        {"(((a+)+)+)+b", as, 0}, {"a*a*a*a*a*a*a*b", as, 0}, {"(a+)+b", as + "b", 1},
        {"^(a|aa)*$", as, 1},
    };
    for (const Case& c : cases) {
        ProgramPtr program = CompileText(c.pat);
        ASSERT_NE(program, nullptr) << c.pat;
        bool faulted = true;
        EXPECT_EQ(pattern::ExecuteWithLimits(program.get(), c.text.c_str(), {}, &faulted),
                  c.expected)
            << c.pat;
        EXPECT_FALSE(faulted) << c.pat;
    }

    // Without the failure memo the work limit stops the run: a fault, so 1.
    pattern::RunLimits plain;
    plain.memo = false;
    plain.maxWork = 1'000'000;
    ProgramPtr program = CompileText("(a+)+b");
    bool faulted = false;
    EXPECT_EQ(pattern::ExecuteWithLimits(program.get(), as.c_str(), plain, &faulted), 1);
    EXPECT_TRUE(faulted);
}

}  // namespace
