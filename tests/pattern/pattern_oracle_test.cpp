// Generated patterns checked against independent answers: the C library's
// POSIX extended expressions on the syntax both share, and the matcher's
// own run without its failure memo.
#include <regex.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pattern/pattern.h"
#include "tests/pattern/pattern_test_support.h"

namespace {

using pattern_test::CodePageScope;
using pattern_test::CompileText;
using pattern_test::ProgramPtr;
using pattern_test::Show;

// Builds random patterns by recursive descent: Alternatives joins Sequences, a Sequence strings
// Atoms together, and an Atom may open a group that goes back to Alternatives. The same seed and
// the same order of calls give the same patterns and texts.
class Generator {
public:
    explicit Generator(unsigned seed, bool anchors) : rng_(seed), anchors_(anchors) {}

    // The group count starts again here, so the budget of nine applies to each pattern and not to
    // the generator's lifetime.
    std::string Pattern() {
        groups_ = 0;
        return Alternatives(0);
    }

    // Gives 0 to 13 bytes. "a" fills two of the four slots, so about half the bytes are "a" and
    // runs long enough for the multipliers are common.
    std::string Text(bool lines) {
        const char* alphabet = lines ? "aab\n" : "aabc";
        std::string t;
        const int n = Pick(14);
        for (int i = 0; i < n; ++i) t += alphabet[Pick(4)];
        return t;
    }

private:
    // Uniform over 0 to n - 1, so n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::string Alternatives(int depth) {
        std::string p = Sequence(depth);
        while (Pick(4) == 0) p += "|" + Sequence(depth);
        return p;
    }

    std::string Sequence(int depth) {
        std::string p;
        const int n = 1 + Pick(3);
        for (int i = 0; i < n; ++i) {
            p += Atom(depth);
            // Three of the six values add a multiplier, so about half the atoms get one and none
            // gets two. After the atom "ab" it applies to the "b" alone.
            const int m = Pick(6);
            if (m == 0) p += "*";
            if (m == 1) p += "+";
            if (m == 2) p += "?";
        }
        return p;
    }

    std::string Atom(int depth) {
        // Without anchors the pick stops at 7, so the cases for "^" and "$" cannot be reached.
        const int k = Pick(anchors_ ? 10 : 8);
        switch (k) {
            case 0:
            case 1:
                return "a";
            case 2:
                return "b";
            case 3:
                return ".";
            case 4:
                return "[ab]";
            case 5:
                return "[^a]";
            case 6:
            case 7:
                // Groups open at depths 0 to 2 only, which ends the recursion, and a tenth group
                // would not compile. Counting before the recursion makes inner groups draw on the
                // same budget.
                if (depth < 3 && groups_ < 9) {
                    ++groups_;
                    return "(" + Alternatives(depth + 1) + ")";
                }
                return "ab";
            case 8:
                return "^";
            default:
                return "$";
        }
    }

    std::mt19937 rng_;
    bool anchors_;
    int groups_ = 0;
};

TEST(PatternOracle, AgreesWithPosixExtendedExpressions) {
    CodePageScope codePage(CODEPAGE_WINDOWS_1252);
    // No anchors and no line ends: this matcher's "$" fails on "abc" where POSIX finds the end of
    // the text, so the two would disagree.
    Generator gen(20261222u, false);
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string pat = gen.Pattern();
        ProgramPtr program = CompileText(pat);
        if (!program) continue;  // ours refuses more than POSIX does (for example "(a*)*")
        regex_t posix;
        ASSERT_EQ(regcomp(&posix, pat.c_str(), REG_EXTENDED | REG_NOSUB), 0) << pat;
        for (int j = 0; j < 8; ++j) {
            const std::string text = gen.Text(false);
            const int expected = regexec(&posix, text.c_str(), 0, nullptr, 0) == 0 ? 1 : 0;
            EXPECT_EQ(pattern::Execute(program.get(), text.c_str()), expected)
                << "pattern «" << pat << "» text «" << text << "»";
            ++compared;
        }
        regfree(&posix);
    }
    // Guards against a test that passes because nearly everything was refused: at 8 texts each, at
    // least 1251 of the 3000 patterns must compile.
    EXPECT_GT(compared, 10000);
}

// The failure memo and the start filter change how much work a run does,
// never its answer or its groups; also with line anchors over several lines.
TEST(PatternOracle, MemoGivesTheSameAnswersAsThePlainSearch) {
    CodePageScope codePage(CODEPAGE_WINDOWS_1252);
    Generator gen(4242u, true);
    pattern::RunLimits memo;
    pattern::RunLimits plain;
    plain.memo = false;
    plain.firstBytes = false;
    for (int i = 0; i < 3000; ++i) {
        const std::string pat = gen.Pattern();
        ProgramPtr program = CompileText(pat);
        if (!program) continue;
        for (int j = 0; j < 8; ++j) {
            const std::string text = gen.Text(true);
            bool faulted = true;
            const int withMemo =
                pattern::ExecuteWithLimits(program.get(), text.c_str(), memo, &faulted);
            // A faulted run answers 1 whatever the text, so its result would prove nothing.
            ASSERT_FALSE(faulted);
            const char* spans[2][10][2] = {};
            // Group positions are read through the program, so they are copied out before the
            // second run on it.
            for (int g = 0; g < 10; ++g) {
                pattern::GroupSpan(program.get(), g, &spans[0][g][0], &spans[0][g][1]);
            }
            const int without =
                pattern::ExecuteWithLimits(program.get(), text.c_str(), plain, &faulted);
            ASSERT_FALSE(faulted);
            for (int g = 0; g < 10; ++g) {
                pattern::GroupSpan(program.get(), g, &spans[1][g][0], &spans[1][g][1]);
            }
            ASSERT_EQ(withMemo, without) << "pattern «" << pat << "» text «" << Show(text) << "»";
            for (int g = 0; g < 10; ++g) {
                EXPECT_EQ(spans[0][g][0], spans[1][g][0]) << pat << " / " << Show(text) << " " << g;
                EXPECT_EQ(spans[0][g][1], spans[1][g][1]) << pat << " / " << Show(text) << " " << g;
            }
        }
    }
}

}  // namespace
