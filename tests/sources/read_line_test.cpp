#include "sources/read_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/sources/source_test_support.h"

namespace {

std::vector<std::string> LinesOf(const std::string& bytes) {
    std::FILE* file = ::fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    std::vector<std::string> lines;
    if (bytes.empty()) {
        return lines;  // fmemopen refuses an empty buffer on some C libraries
    }
    EXPECT_NE(file, nullptr);
    std::string line = "left over";
    while (ReadLine(file, line)) {
        lines.push_back(line);
    }
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(std::ferror(file), 0);
    std::fclose(file);
    return lines;
}

TEST(ReadLine, SplitsAtLineFeedsAndDropsTheCarriageReturnBeforeThem) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"LF", "one\ntwo\n", {"one", "two"}},
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"mixed", "one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
        {"no final line feed", "one\ntwo", {"one", "two"}},
        {"no final line feed after CR", "one\r\ntwo\r", {"one", "two"}},
        {"only a carriage return", "\r\n", {""}},
        {"empty lines", "\n\n", {"", ""}},
        {"empty file", "", {}},
        {"CR inside a line stays", "a\rb\r\r\n", {"a\rb\r"}},
        {"NUL and high bytes stay", std::string("a\0b\x81\n", 5), {std::string("a\0b\x81", 4)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinesOf(c.bytes), c.lines) << c.name;
    }
}

TEST(ReadLine, LongLinesHaveNoLimit) {
    std::string longLine(100000, 'x');
    EXPECT_EQ(LinesOf(longLine + "\n" + longLine), (std::vector<std::string>{longLine, longLine}));
}

TEST(OpenSourceFile, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    EXPECT_NE(OpenSourceFile(dir.Write("a.log", "x\n")), nullptr);
    EXPECT_EQ(OpenSourceFile(dir.path()), nullptr);
    EXPECT_EQ(OpenSourceFile(dir.path() + "/missing.log"), nullptr);
    EXPECT_EQ(OpenSourceFile("/dev/zero"), nullptr);
}

TEST(FileNameOfPath, KeepsTheTextAfterTheLastSlash) {
    EXPECT_EQ(FileNameOfPath("/var/log/messages"), "messages");
    EXPECT_EQ(FileNameOfPath("messages"), "messages");
    EXPECT_EQ(FileNameOfPath("dir/"), "");
    EXPECT_EQ(FileNameOfPath("C:\\logs\\app.csv"), "C:\\logs\\app.csv");
}

class ByteHelpers : public SourcesTest {};

TEST_F(ByteHelpers, SearchesAndCutsKeepShiftJisCharactersWhole) {
    // "表" is 95 5C in Shift-JIS: its trail byte is a backslash.
    const std::string hyou = "\x95\x5c";
    UseJapanese();
    EXPECT_EQ(FindChar(hyou + "\\", '\\'), 2u);
    EXPECT_EQ(WholeCharsPrefix("ab" + hyou, 3), 2u);
    EXPECT_EQ(WholeCharsPrefix("ab" + hyou, 4), 4u);
    std::string text = "a" + hyou + hyou;
    CutToChars(text, 4);
    EXPECT_EQ(text, "a" + hyou);
    // A lead byte at the very end is a character of its own.
    EXPECT_EQ(WholeCharsPrefix("ab\x95", 3), 3u);
    UseEnglish();
    EXPECT_EQ(FindChar(hyou + "\\", '\\'), 1u);
    EXPECT_EQ(WholeCharsPrefix("ab" + hyou, 3), 3u);
}

}  // namespace
