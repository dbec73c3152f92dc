// The automaton of a pattern against the matcher it describes: the same
// answer on generated patterns and texts (double-byte characters, CR/LF line
// ends, anchors, in a double-byte and a single-byte code page); the
// questions built on it answered exactly, with witnesses the matcher
// accepts; and "not decided" past the bounds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pattern/automaton.h"
#include "pattern/pattern.h"
#include "tests/pattern/pattern_test_support.h"

namespace {

using pattern::Automaton;
using pattern::Decision;
using pattern::LanguageTerm;
using pattern_test::CodePageScope;
using pattern_test::CompileText;
using pattern_test::Generator;
using pattern_test::ProgramPtr;
using pattern_test::Show;

TEST(Automaton, AcceptsWhatTheMatcherMatches) {
    for (int codePage : {CODEPAGE_SHIFT_JIS, CODEPAGE_WINDOWS_1252}) {
        CodePageScope scope(codePage);
        Generator gen(4242u + static_cast<unsigned>(codePage), std::size(pattern_test::kPatternPieces), 14);
        int compiled = 0;
        for (int i = 0; i < 6000 && !HasFailure(); ++i) {
            const std::string pat = gen.Pattern();
            ProgramPtr program = CompileText(pat);
            if (!program) continue;
            ++compiled;
            Automaton automaton(program.get(), codePage);
            for (int j = 0; j < 12; ++j) {
                const std::string text = gen.Text();
                EXPECT_EQ(automaton.Accepts(text), pattern::Run(program.get(), text.c_str()) == 1)
                    << "code page " << codePage << " «" << Show(pat) << "» over «" << Show(text)
                    << "»";
            }
        }
        EXPECT_GT(compiled, 1500);
    }
}

// The matcher's own edge cases, through the automaton.
TEST(Automaton, FollowsTheSearchRules) {
    struct Case {
        int codePage;
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {CODEPAGE_WINDOWS_1252, "abc*", "ab", true},
        {CODEPAGE_WINDOWS_1252, "(ab)*c", "c", true},
        {CODEPAGE_WINDOWS_1252, "$", "", true},
        {CODEPAGE_WINDOWS_1252, "$", "abc", false},
        {CODEPAGE_WINDOWS_1252, "x*$", "abc", false},
        {CODEPAGE_WINDOWS_1252, "x*", "abc", true},
        {CODEPAGE_WINDOWS_1252, "end$", "the end\r\nmore", true},
        {CODEPAGE_WINDOWS_1252, "^more", "line one\nmore", true},
        {CODEPAGE_WINDOWS_1252, "^more", "line one more", false},
        {CODEPAGE_WINDOWS_1252, "\\n", "n", true},
        {CODEPAGE_SHIFT_JIS, "A", "\x82\x41", true},     // start positions byte by byte
        {CODEPAGE_SHIFT_JIS, "(A)", "\x82\x41", false},  // by characters
        {CODEPAGE_SHIFT_JIS, "[^a]b",
         "\x82\xa0"
         "b",
         true},  // the set takes two bytes
        {CODEPAGE_SHIFT_JIS, "a.b",
         "a\x82\xa0"
         "b",
         false},  // "." takes one
        {CODEPAGE_SHIFT_JIS, "a..b",
         "a\x82\xa0"
         "b",
         true},
        {CODEPAGE_SHIFT_JIS, "[\x82\xa0]$", "\x82\xa0", true},
        {CODEPAGE_SHIFT_JIS, "[\x82]$", "\x82", true},  // a lead byte at the end
        {CODEPAGE_SHIFT_JIS, "^x", "\x82\nx", false},   // LF as a second byte
        {CODEPAGE_SHIFT_JIS, "^x", "a\nx", true},
    };
    for (const Case& c : cases) {
        CodePageScope scope(c.codePage);
        ProgramPtr program = CompileText(c.pattern);
        ASSERT_TRUE(program) << Show(c.pattern);
        ASSERT_EQ(pattern::Run(program.get(), c.text) == 1, c.matches) << Show(c.pattern);
        Automaton automaton(program.get(), c.codePage);
        EXPECT_EQ(automaton.Accepts(c.text), c.matches)
            << "«" << Show(c.pattern) << "» over «" << Show(c.text) << "»";
    }
}

struct Question {
    const char* a;
    const char* b;
    bool aWithinB;   // every text a matches, b matches
    bool intersect;  // some text both match
};

TEST(Automaton, DecidesInclusionAndOverlap) {
    const Question questions[] = {
        {"payment card .* failed", "payment", true, true},
        {"payment", "payment card .* failed", false, true},
        {"^abc", "abc", true, true},
        {"abc", "^abc", false, true},
        // Lines: "^" also matches after a CR or LF.
        {"^a", "^b", false, true},
        {"a", "a", true, true},
        {"^a$", "a", true, true},
        {"^(a|b)$", "^[ab]$", true, true},
        {"^[ab]$", "^(a|b)$", true, true},
        {"x[0-9]+y", "x[0-9]*y", true, true},
        {"x[0-9]*y", "x[0-9]+y", false, true},
        {"^$", ".", false, true},
        {"disk .* full", "disk  full", false, true},
        {"a|b", "[ab]", true, true},
    };
    CodePageScope scope(CODEPAGE_WINDOWS_1252);
    for (const Question& q : questions) {
        ProgramPtr pa = CompileText(q.a);
        ProgramPtr pb = CompileText(q.b);
        ASSERT_TRUE(pa && pb);
        Automaton a(pa.get(), CODEPAGE_WINDOWS_1252);
        Automaton b(pb.get(), CODEPAGE_WINDOWS_1252);
        std::string witness;
        const Decision outside = pattern::Satisfiable({{&a, false}, {&b, true}}, false, &witness);
        EXPECT_EQ(outside, q.aWithinB ? Decision::No : Decision::Yes) << q.a << " in " << q.b;
        if (outside == Decision::Yes) {
            EXPECT_EQ(pattern::Run(pa.get(), witness.c_str()), 1) << Show(witness);
            EXPECT_EQ(pattern::Run(pb.get(), witness.c_str()), 0) << Show(witness);
        }
        const Decision both = pattern::Satisfiable({{&a, false}, {&b, false}}, false, &witness);
        EXPECT_EQ(both, q.intersect ? Decision::Yes : Decision::No) << q.a << " and " << q.b;
        if (both == Decision::Yes) {
            EXPECT_EQ(pattern::Run(pa.get(), witness.c_str()), 1) << Show(witness);
            EXPECT_EQ(pattern::Run(pb.get(), witness.c_str()), 1) << Show(witness);
        }
    }
}

// Double-byte characters: the second byte of a character is not a start
// position for a search by characters, and a set holds whole characters.
TEST(Automaton, DoubleByteQuestions) {
    CodePageScope scope(CODEPAGE_SHIFT_JIS);
    // «(A)» searches by characters: a text that holds an A only as a
    // second byte matches «A» but not «(A)».
    ProgramPtr byByte = CompileText("A");
    ProgramPtr byChar = CompileText("(A)");
    Automaton a(byByte.get(), CODEPAGE_SHIFT_JIS);
    Automaton b(byChar.get(), CODEPAGE_SHIFT_JIS);
    std::string witness;
    ASSERT_EQ(pattern::Satisfiable({{&a, false}, {&b, true}}, false, &witness), Decision::Yes);
    EXPECT_EQ(pattern::Run(byByte.get(), witness.c_str()), 1) << Show(witness);
    EXPECT_EQ(pattern::Run(byChar.get(), witness.c_str()), 0) << Show(witness);
    EXPECT_EQ(pattern::Satisfiable({{&b, false}, {&a, true}}, false, nullptr), Decision::No);
    // A set of one double-byte character and the character itself.
    ProgramPtr set = CompileText("^[\x82\xa0]");
    ProgramPtr literal = CompileText("^\x82\xa0");
    Automaton s(set.get(), CODEPAGE_SHIFT_JIS);
    Automaton l(literal.get(), CODEPAGE_SHIFT_JIS);
    EXPECT_EQ(pattern::Satisfiable({{&s, false}, {&l, true}}, false, nullptr), Decision::No);
    // The literal also matches the lead byte's character cut at the end? No:
    // it needs both bytes, while the set then needs them too.
    EXPECT_EQ(pattern::Satisfiable({{&l, false}, {&s, true}}, false, nullptr), Decision::No);
}

TEST(Automaton, NonEmptyAndNoTerms) {
    CodePageScope scope(CODEPAGE_WINDOWS_1252);
    ProgramPtr empty = CompileText("^$");
    Automaton a(empty.get(), CODEPAGE_WINDOWS_1252);
    EXPECT_EQ(pattern::Satisfiable({{&a, false}}, false, nullptr), Decision::Yes);
    std::string lineEnd;
    EXPECT_EQ(pattern::Satisfiable({{&a, false}}, true, &lineEnd), Decision::Yes);
    EXPECT_EQ(lineEnd, "\n");  // an empty line
    EXPECT_EQ(pattern::Satisfiable({{&a, false}, {&a, true}}, false, nullptr), Decision::No);
    std::string witness = "unset";
    EXPECT_EQ(pattern::Satisfiable({}, true, &witness), Decision::Yes);
    EXPECT_EQ(witness, "a");
}

// Past the bounds the answer is "not decided", never a guess.
TEST(Automaton, BoundsGiveNotDecided) {
    CodePageScope scope(CODEPAGE_WINDOWS_1252);
    // After an "a" the search must remember each of the last 12 positions.
    ProgramPtr wide = CompileText("a............$");
    ProgramPtr other = CompileText("b");
    ASSERT_TRUE(wide && other);
    Automaton small(wide.get(), CODEPAGE_WINDOWS_1252, 50);
    Automaton b(other.get(), CODEPAGE_WINDOWS_1252);
    EXPECT_EQ(pattern::Satisfiable({{&small, false}, {&b, true}, {&b, false}}, false, nullptr),
              Decision::NotDecided);
    Automaton large(wide.get(), CODEPAGE_WINDOWS_1252, 100000);
    EXPECT_EQ(pattern::Satisfiable({{&large, true}, {&large, false}}, false, nullptr, 30),
              Decision::NotDecided);
    EXPECT_EQ(pattern::Satisfiable({{&large, false}, {&b, true}}, false, nullptr), Decision::Yes);
}

}  // namespace
