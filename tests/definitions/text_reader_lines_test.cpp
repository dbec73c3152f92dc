#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/text_lines.h"

namespace {

std::vector<std::string> ReadAll(const std::string& data, std::size_t limit = 511) {
    TextLineReader reader(data.data(), data.size());
    std::vector<std::string> lines;
    while (reader.HasLine()) {
        lines.emplace_back(reader.ReadLine(limit));
    }
    return lines;
}

using L = std::vector<std::string>;

TEST(TextLines, LineEndsAndDataEnd) {
    struct Case {
        std::string data;
        L lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        // After a lone CR the next CR starts a line and the bytes after it
        // belong to that line.
        {"a\r\rb", {"a", "\rb"}},
        // A blank line is a line of its break character.
        {"a\r\n\r\nb", {"a", "\r", "b"}},
        {"a\n\nb", {"a", "\nb"}},  // the LF is taken, then "b" is no break
        {"a\r\n\n", {"a", "\n"}},
        // The first byte of a line is taken even when it is a break.
        {"\r\na", {"\r", "a"}},
        {"\n", {"\n"}},
        // NUL and 0xFF end the data wherever they stand after the first byte.
        {std::string("ab\0cd\r\nef", 9), {"ab"}},
        {"ab\r\n\xFF\r\ncd", {"ab"}},
        {std::string("ab\r\n\0", 5), {"ab"}},
        {"x\xFF", {"x"}},
        // ... but a NUL as the very first byte is taken into line 1.
        {std::string("\0ab", 3), {std::string("\0ab", 3)}},
        // A final line without a break is still a line.
        {"a\r\nlast", {"a", "last"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(c.data), c.lines) << testing::PrintToString(c.data);
    }
}

TEST(TextLines, LongLineIsCutAndTheRestIsTheNextLine) {
    struct Case {
        std::string data;
        std::size_t limit;
        L lines;
    } cases[] = {
        {"abcdefg\r\nh", 3, {"abc", "def", "g", "h"}},
        // A line of exactly the limit followed by its break is one line.
        {"abc\r\nd", 3, {"abc", "d"}},
        {"abc\nd", 3, {"abc", "d"}},
        {"abc", 3, {"abc"}},
        {"abcd", 3, {"abc", "d"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(c.data, c.limit), c.lines) << c.data;
    }
}

TEST(TextLines, CountsTheLinesRead) {
    std::string data = "a\nb\nc";
    TextLineReader reader(data.data(), data.size());
    EXPECT_EQ(reader.LineNumber(), 0);
    reader.ReadLine(10);
    reader.ReadLine(10);
    EXPECT_EQ(reader.LineNumber(), 2);
    EXPECT_TRUE(reader.HasLine());
    reader.ReadLine(10);
    EXPECT_FALSE(reader.HasLine());
}

TEST(TextLines, EmptyDataHasNoLine) {
    TextLineReader reader("", 0);
    EXPECT_FALSE(reader.HasLine());
}

TEST(TextLines, KeywordAndValue) {
    struct Case {
        std::string line;
        std::string keyword;
        std::string value;
        bool hasBlank;
    } cases[] = {
        {"DEFNUM 12", "DEFNUM", "12", true},
        {"MSGTXT  two  blanks ", "MSGTXT", " two  blanks ", true},
        {"LABEL ", "LABEL", "", true},
        {"[DEFSTART]", "[DEFSTART]", "", false},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        KeywordLine k = SplitKeyword(c.line);
        EXPECT_EQ(k.keyword, c.keyword) << c.line;
        EXPECT_EQ(k.value, c.value) << c.line;
        EXPECT_EQ(k.hasBlank, c.hasBlank) << c.line;
    }
    EXPECT_TRUE(SplitKeyword("[DEFEND]").Is("[DEFEND]"));
    EXPECT_FALSE(SplitKeyword("[DEFEND] ").Is("[DEFEND]"));
}

}  // namespace
