// The compiled program: node layout, size and its limit, and the two search
// optimisations (first byte, required run).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pattern/pattern.h"
#include "tests/pattern/pattern_test_support.h"

namespace {

using pattern_test::CodePageScope;
using pattern_test::CompileText;
using pattern_test::ProgramPtr;
using pattern_test::Show;

std::vector<unsigned char> Bytes(const pattern::Program* program) {
    const unsigned char* b = pattern::ProgramBytes(program);
    return std::vector<unsigned char>(b, b + pattern::ProgramSize(program));
}

class PatternProgramTest : public ::testing::Test {
protected:
    CodePageScope codePage_{CODEPAGE_WINDOWS_1252};
};

// Whole programs worked out by hand from the node rules: opcode, 16-bit
// big-endian next offset (backwards for a back node), operand bytes + NUL.
TEST_F(PatternProgramTest, NodeLayout) {
    struct Case {
        const char* pat;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"abc", {0234, 6, 0, 10, 8, 0, 7, 'a', 'b', 'c', 0, 0, 0, 0}},
        {"", {0234, 6, 0, 6, 9, 0, 3, 0, 0, 0}},
        {"a|b", {0234, 6, 0, 8, 8, 0, 13, 'a', 0, 6, 0, 8, 8, 0, 5, 'b', 0, 0, 0, 0}},
        // Star and plus of a simple atom.
        {"a*", {0234, 6, 0, 11, 10, 0, 8, 8, 0, 0, 'a', 0, 0, 0, 0}},
        {"[a-c]+", {0234, 6, 0, 13, 11, 0, 10, 4, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0}},
        {"^.$", {0234, 6, 0, 12, 1, 0, 3, 3, 0, 3, 2, 0, 3, 0, 0, 0}},
        {"[^x]", {0234, 6, 0, 8, 5, 0, 5, 'x', 0, 0, 0, 0}},
        // x? = branch x, branch nothing.
        {"a?", {0234, 6, 0, 17, 6, 0, 8, 8, 0, 8, 'a', 0, 6, 0, 3, 9, 0, 3, 0, 0, 0}},
        // (x)* = branch x back, branch nothing; the back node points to the branch.
        {"(a)*", {0234, 6,  0, 29, 6, 0, 20, 21, 0, 3, 6, 0, 8, 8, 0, 5, 'a',
                  0,    31, 0, 3,  7, 0, 17, 6,  0, 3, 9, 0, 3, 0, 0, 0}},
        // (x)+ = x, branch back, branch nothing.
        {"(a)+", {0234, 6, 0, 29, 21, 0, 3,  6, 0, 8, 8, 0, 5, 'a', 0, 31, 0,
                  3,    6, 0, 6,  7,  0, 17, 6, 0, 3, 9, 0, 3, 0,   0, 0}},
        // A run followed by a multiplier is split before its last character.
        {"abc*", {0234, 6, 0, 17, 8, 0, 6, 'a', 'b', 0, 10, 0, 8, 8, 0, 0, 'c', 0, 0, 0, 0}},
        // A backslash escapes one byte into a literal node of its own.
        {"\\*", {0234, 6, 0, 8, 8, 0, 5, '*', 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ProgramPtr program = CompileText(c.pat);
        ASSERT_NE(program, nullptr) << Show(c.pat);
        EXPECT_EQ(Bytes(program.get()), c.bytes) << Show(c.pat);
        EXPECT_EQ(pattern::ProgramBytes(program.get())[0], 0234);
    }
}

TEST_F(PatternProgramTest, GroupNodesCarryTheirNumbers) {
    ProgramPtr program = CompileText("(a)(b)(c)(d)(e)(f)(g)(h)(i)");
    ASSERT_NE(program, nullptr);
    std::vector<unsigned char> opens;
    std::vector<unsigned char> closes;
    const std::vector<unsigned char> bytes = Bytes(program.get());
    // Each group is open, branch, literal (one byte + NUL), close: 14 bytes.
    for (std::size_t at = 4; at + 14 <= bytes.size(); at += 14) {
        opens.push_back(bytes[at]);
        closes.push_back(bytes[at + 11]);
    }
    EXPECT_EQ(opens, (std::vector<unsigned char>{21, 22, 23, 24, 25, 26, 27, 28, 29}));
    EXPECT_EQ(closes, (std::vector<unsigned char>{31, 32, 33, 34, 35, 36, 37, 38, 39}));
}

TEST_F(PatternProgramTest, SizeLimitIsBelow32767Bytes) {
    // One any-of node: magic 1 + branch 3 + any-of 3 + members + NUL + end 3.
    auto set = [](std::size_t members) { return "[" + std::string(members, 'a') + "]"; };
    ProgramPtr atLimit = CompileText(set(32755));
    ASSERT_NE(atLimit, nullptr);
    EXPECT_EQ(pattern::ProgramSize(atLimit.get()), 32766u);
    EXPECT_EQ(CompileText(set(32756)), nullptr);
    // The same with a literal run.
    ProgramPtr literal = CompileText(std::string(32755, 'x'));
    ASSERT_NE(literal, nullptr);
    EXPECT_EQ(pattern::ProgramSize(literal.get()), 32766u);
    EXPECT_EQ(CompileText(std::string(32756, 'x')), nullptr);

    // 400 copies of a 94-byte set are far over; 334 are just below.
    std::string many;
    for (int i = 0; i < 334; ++i) many += "[!-~]";
    ProgramPtr below = CompileText(many);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(pattern::ProgramSize(below.get()), 1u + 3 + 334 * 98 + 3);
    for (int i = 334; i < 400; ++i) many += "[!-~]";
    EXPECT_EQ(CompileText(many), nullptr);

    // A huge pattern fails without trouble.
    EXPECT_EQ(CompileText(std::string(1 << 20, 'y') + "*"), nullptr);
}

TEST_F(PatternProgramTest, FirstByteAndAnchor) {
    struct Case {
        const char* pat;
        unsigned char first;
        bool anchored;
    } cases[] = {
        {"abc", 'a', false}, {"ab*", 'a', false}, {"abc*", 'a', false}, {"\\.x", '.', false},
        {"\\n", 'n', false}, {"a*", 0, false},    {"a+", 0, false},     {"a?", 0, false},
        {"(a)", 0, false},   {".a", 0, false},    {"[a]", 0, false},    {"a|b", 0, false},
        {"^abc", 0, true},   {"^a|b", 0, false},  {"(^a)", 0, false},   {"", 0, false},
    };
    for (const Case& c : cases) {
        ProgramPtr program = CompileText(c.pat);
        ASSERT_NE(program, nullptr) << c.pat;
        EXPECT_EQ(pattern::FirstByte(program.get()), c.first) << c.pat;
        EXPECT_EQ(pattern::Anchored(program.get()), c.anchored) << c.pat;
    }
}

TEST_F(PatternProgramTest, RequiredRun) {
    struct Case {
        const char* pat;
        const char* run;  // null: none
    } cases[] = {
        {"x*abc", "abc"},     {"x*ab.cd", "cd"},    // equally long: the last one
        {"x?abc.de", "abc"},  {"(a*)bc", "bc"},     // a star inside a leading group
        {"((a?))bc", "bc"},   {"a*(bcdef)g", "g"},  // only the top-level sequence counts
        {"a*", nullptr},      {"ab*", nullptr},     // does not begin with star or "?"
        {"a+bcd", nullptr},                         // plus does not count
        {"a*b|cde", nullptr},                       // more than one alternative
        {"(a|b*)cd", "cd"},
    };
    for (const Case& c : cases) {
        ProgramPtr program = CompileText(c.pat);
        ASSERT_NE(program, nullptr) << c.pat;
        const unsigned char* run = pattern::RequiredRun(program.get());
        if (c.run == nullptr) {
            EXPECT_EQ(run, nullptr) << c.pat;
            continue;
        }
        ASSERT_NE(run, nullptr) << c.pat;
        const std::string got(reinterpret_cast<const char*>(run),
                              static_cast<std::size_t>(pattern::RequiredRunLength(program.get())));
        EXPECT_EQ(got, c.run) << c.pat;
    }
}

// The optimisations only skip tries that cannot succeed.
TEST_F(PatternProgramTest, OptimisationsKeepResults) {
    struct Case {
        const char* pat;
        const char* text;
        int expected;
    } cases[] = {
        {"x*abc", "zzabzz", 0},   {"x*abc", "zabcz", 1},  {"x*abc", "xxab", 0},
        {"x*ab.cd", "abXcd", 1},  {"x*ab.cd", "abcd", 0}, {"(a*)bc", "aaab", 0},
        {"(a*)bc", "aabc", 1},    {"ab", "aab", 1},       {"ab", "ba", 0},
        {"a*(bc|de)f", "def", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pattern_test::MatchText(c.pat, c.text), c.expected) << c.pat << " / " << c.text;
    }
}

}  // namespace
