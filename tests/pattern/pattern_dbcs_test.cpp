// The pattern matcher with double-byte characters (Shift-JIS, code page 932).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pattern/pattern.h"
#include "tests/pattern/pattern_test_support.h"

namespace {

using pattern_test::CodePageScope;
using pattern_test::CompileText;
using pattern_test::MatchText;
using pattern_test::ProgramPtr;
using pattern_test::Show;

// Shift-JIS characters; several have a second byte with the value of a
// metacharacter.
const std::string kA = "\x82\xa0";  // HIRAGANA A
const std::string kI = "\x82\xa2";  // HIRAGANA I
const std::string kSmallA = "\x82\x9f";
const std::string kKataA = "\x83\x41";  // second byte "A"
const std::string kSo = "\x83\x5c";     // second byte "\"
const std::string kZe = "\x83\x5b";     // second byte "["
const std::string kZo = "\x83\x5d";     // second byte "]"
const std::string kTa = "\x83\x5e";     // second byte "^"
const std::string kBo = "\x83\x7c";     // second byte "|"

struct Case {
    std::string pat;
    std::string text;
    int expected;  // -1: does not compile
};

void ExpectMatches(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(MatchText(c.pat, c.text), c.expected)
            << "pattern «" << Show(c.pat) << "» text «" << Show(c.text) << "»";
    }
}

class PatternDbcsTest : public ::testing::Test {
protected:
    CodePageScope codePage_{CODEPAGE_SHIFT_JIS};
};

TEST_F(PatternDbcsTest, SecondBytesAreNeverMetacharacters) {
    ExpectMatches({
        {kSo, kSo, 1},  // not a backslash at the end
        {kZe, kZe, 1},  // not a set
        {kTa + "x", "a" + kTa + "x", 1},
        {"a" + kBo + "b", "b", 0},  // not an alternative
        {"a" + kBo + "b", "a" + kBo + "b", 1},
        {"^" + kSo + kZe + kZo + "$", kSo + kZe + kZo, 1},
        {"(" + kZo + ")", kZo, 1},
    });

    // In a single-byte code page the same bytes are metacharacters.
    CodePageScope single(CODEPAGE_WINDOWS_1252);
    ExpectMatches({
        {kSo, kSo, -1},
        {kZe, kZe, -1},
        {"a" + kBo + "b", "b", 1},
    });
}

TEST_F(PatternDbcsTest, MultipliersApplyToTheLastCharacter) {
    ExpectMatches({
        {"^a" + kA + "*$", "a", 1},
        {"^a" + kA + "*$", "a" + kA + kA, 1},
        {"^a" + kA + "*$", "a\x82", 0},
        {"^a" + kA + "*$", "a" + kA + "\xa0", 0},
        // A single double-byte character is repeated as one unit.
        {"^" + kA + "*$", kA + kA + kA, 1},
        {"^" + kA + "*$", kA + "\xa0", 0},
        {"^" + kA + "+$", "", 0},
        {"^" + kA + "+$", kA + kA, 1},
        {"^x" + kA + "?y$", "xy", 1},
        {"^x" + kA + "?y$", "x" + kA + "y", 1},
        {"^x" + kA + "?y$", "x\x82y", 0},
        {"^" + kI + kA + "*$", kI + kA + kA, 1},
        {"^" + kI + kA + "*$", kI + kI, 0},
    });

    // The repeated character is a two-byte literal in a branch-back loop,
    // not a star node over one byte.
    ProgramPtr program = CompileText(kA + "*");
    ASSERT_NE(program, nullptr);
    const std::vector<unsigned char> expected = {0234, 6, 0, 21, 6, 0, 12, 8, 0, 6, 0x82, 0xa0, 0,
                                                 7,    0, 9, 6,  0, 3, 9,  0, 3, 0, 0,    0};
    const unsigned char* bytes = pattern::ProgramBytes(program.get());
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + pattern::ProgramSize(program.get())),
              expected);
}

TEST_F(PatternDbcsTest, BackslashEscapesTheLeadByteOnly) {
    ExpectMatches({
        // The second byte "[" then opens a set.
        {"\\" + kZe, "", -1},
        {"\\" + kZe + "a]",
         "\x83"
         "a",
         1},
        {"\\" + kZe + "a]", kZe, 0},
        // The second byte "A" is a literal of its own.
        {"^\\" + kKataA + "$", kKataA, 1},
        {"^\\\x83"
         "B$",
         kKataA, 0},
    });
}

TEST_F(PatternDbcsTest, BracketSetsAreParsedByBytesAndMatchedByCharacters) {
    ExpectMatches({
        {"[" + kA + kI + "]", kI, 1},
        {"[" + kA + kI + "]", kA, 1},
        {"[" + kA + kI + "]", kSmallA, 0},  // same lead byte, other character
        {"[" + kA + kI + "]", "\xa0", 0},   // a one-byte character equal to a second byte
        {"^[" + kA + "]b", kA + "b", 1},
        {"[^" + kA + "]", kA, 0},
        {"[^" + kA + "]", kI, 1},
        {"[^a]b", kA + "b", 1},  // steps over both bytes
        {"^[^a]$", kA, 1},
        // A second byte "]" ends the set: the lead byte alone is a member.
        {"[" + kZo + "]", kZo + "]", 0},
        {"[" + kZo + "x", kZo + "x", 0},
        {"^[a" + kZo + "]$", "a]", 1},
        // Repeated, a set counts single bytes among all its bytes.
        {"^[" + kA + "]*$", "\x82\xa0\xa0\x82", 1},
        {"^[" + kA + "]$", "\xa0", 0},
        {"^[^a]*$", kA + kI, 1},
        // A range of bytes is made by bytes; a lone lead byte at the end of a
        // set is a one-byte member.
        {"[\x82]", "\x82", 1},
        {"[\x82]", kA, 0},
    });
}

TEST_F(PatternDbcsTest, DotMatchesOneByte) {
    ExpectMatches({
        {"a.b", "a" + kA + "b", 0},
        {"a..b", "a" + kA + "b", 1},
        {"^.$", kA, 0},
        {"^..$", kA, 1},
    });
}

// A first byte is searched byte by byte; otherwise the search steps over
// whole characters.
TEST_F(PatternDbcsTest, StartPositions) {
    struct Position {
        std::string pat;
        std::string text;
        long start;  // -1: no match
    } cases[] = {
        {"A", kKataA, 1},
        {"(A)", kKataA, -1},
        {"(A)", kKataA + "A", 2},
        {"A", kKataA + "A", 1},
        {"[A]", kKataA, -1},
        {"(\xa0)", kA, -1},
        {"\xa0", kA, 1},
        {"(" + kA + ")", "x" + kA, 1},
        {"^" + kA, "x\n" + kA, 2},
        // A lead byte before the end of the text is one character.
        {"([^a])$", "x\x82", 1},
    };
    for (const Position& c : cases) {
        ProgramPtr program = CompileText(c.pat);
        ASSERT_NE(program, nullptr) << Show(c.pat);
        const int result = pattern::Execute(program.get(), c.text.c_str());
        EXPECT_EQ(result, c.start < 0 ? 0 : 1) << Show(c.pat) << " / " << Show(c.text);
        const char* start = nullptr;
        if (c.start >= 0 && pattern::GroupSpan(program.get(), 0, &start, nullptr)) {
            EXPECT_EQ(start - c.text.c_str(), c.start) << Show(c.pat) << " / " << Show(c.text);
        }
    }
}

// A lead byte with nothing after it, at the end of the pattern, of a set or
// of the text, is a character of one byte; nothing reads past the end.
TEST_F(PatternDbcsTest, LoneLeadBytes) {
    ExpectMatches({
        {"a\x82", "a\x82", 1},
        {"a\x82", "a" + kA, 1},
        {"^a\x82$", "a" + kA, 0},
        // A lead byte takes the byte after it, also a metacharacter.
        {"^a\x82*$", "a\x82\x82", 0},
        {"^a\x82*$", "a\x82*", 1},
        {"[^a]", "\x82", 1},
        {"^[^a]$", "\x82", 1},
        {"\x82$", "x\x82", 0},
        {"\x82$", "x\x82$", 1},
        {"x.", "x\x82", 1},
        {"(x)", "\x82", 0},
        {"(\x82)", "\x82", -1},
        {"(\x82))", "\x82)", 1},
        {"^[a-c]*$", "ab\x82", 0},
    });
    // Each text ends in a lead byte right before its NUL, in a buffer of its
    // own so that a read past the end is caught by the sanitizers.
    const char* pats[] = {"[^a]", "(x)", "$", "[\x82]", "^.*$", "\x82\\", "(a|\x82)+$"};
    for (const char* p : pats) {
        ProgramPtr program = CompileText(p);
        if (!program) continue;
        std::vector<char> text = {'a', '\x82', '\0'};
        (void)pattern::Execute(program.get(), text.data());
        std::vector<char> lone = {'\x82', '\0'};
        (void)pattern::Execute(program.get(), lone.data());
    }
}

}  // namespace
