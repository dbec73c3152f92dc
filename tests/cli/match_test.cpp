// vexorin-check match, run as a program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace {

// The exit status is 0 as soon as one text matches and 1 when none does, also when standard input
// has no line at all. Under 932 the bytes 82 A0 are one character that a single dot does not match
// here, while 1252 sees two characters and a..b fits. The literals are split before "b" because
// the hex escape would otherwise take it in as a further digit.
TEST(MatchCli, OneResultLinePerTextAndExitStatus) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string out;
    } cases[] = {
        {{"match", "end$", "the end", "the ending", "end\r\nmore"}, "", 0, "1\n0\n1\n"},
        {{"match", "^ab", "xab", "b"}, "", 1, "0\n0\n"},
        // Backtracking without end once answered 1 ("internal fault") here.
        {{"match", "(a+)+b", std::string(10000, 'a')}, "", 1, "0\n"},
        {{"match", "^$", ""}, "", 0, "1\n"},
        // Without TEXT: the lines of standard input, the bytes before each LF.
        {{"match", "^ab"}, "abc\nxyz\nab", 0, "1\n0\n1\n"},
        {{"match", "end$"}, "the end\r\nnot\r\n", 0, "1\n0\n"},
        {{"match", "^$"}, "\n\nx\n", 0, "1\n1\n0\n"},
        {{"match", "a"}, "", 1, ""},
        {{"match", "a"}, "bbb\n", 1, "0\n"},
        // Global options also after the command.
        {{"match", "--codepage", "932", "\x83\x5c", "\x83\x5c"}, "", 0, "1\n"},
        {{"--codepage", "932", "match", "a.b",
          "a\x82\xa0"
          "b"},
         "",
         1,
         "0\n"},
        {{"--codepage", "1252", "match", "a..b",
          "a\x82\xa0"
          "b"},
         "",
         0,
         "1\n"},
    };
    for (const Case& c : cases) {
        ProcessResult r = RunProcess(CheckToolPath(), c.args, c.input);
        EXPECT_EQ(r.status, c.status) << c.args[1] << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[1];
        // Finding no match is a result and not an error, so stderr stays empty with status 1 too.
        EXPECT_EQ(r.err, "") << c.args[1];
    }
}

// Status 2 keeps a bad pattern apart from one that merely matches nothing. The bytes 83 5C compile
// under 932 in the test above, where they form one character; under 1252 the 5C is a backslash
// with nothing after it to escape.
TEST(MatchCli, PatternThatDoesNotCompile) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
    } cases[] = {
        {{"match", "(a", "a"}, ""},
        {{"match", "a**"}, "a\n"},
        {{"match", "--codepage", "1252", "\x83\x5c", "x"}, ""},  // a backslash at the end
    };
    for (const Case& c : cases) {
        ProcessResult r = RunProcess(CheckToolPath(), c.args, c.input);
        EXPECT_EQ(r.status, 2) << c.args[1];
        EXPECT_EQ(r.out, "") << c.args[1];
        EXPECT_NE(r.err.find("does not compile"), std::string::npos) << r.err;
    }
}

// A missing pattern shares status 2 with one that does not compile, so only the text on stderr
// tells them apart.
TEST(MatchCli, MissingPatternIsAUsageError) {
    ProcessResult r = RunProcess(CheckToolPath(), {"match"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("PATTERN"), std::string::npos) << r.err;
}

TEST(MatchCli, LongInputLines) {
    // A line far longer than any message, and many lines.
    std::string input = std::string(200000, 'a') + "b\n";
    std::string expected = "1\n";
    // Even steps add a line that does not match and odd steps one that does. With the long line
    // first, 2001 results must come back in the order of the input.
    for (int i = 0; i < 2000; ++i) {
        input += (i % 2 ? "xab\n" : "xyz\n");
        expected += (i % 2 ? "1\n" : "0\n");
    }
    ProcessResult r = RunProcess(CheckToolPath(), {"match", "a+b$"}, input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
}

}  // namespace
