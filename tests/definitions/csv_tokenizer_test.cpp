#include "definitions/csv_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace {

// Reads every item of content with the given capacity until an empty item
// at end of file; a failure code is recorded as "<code>" and ends the list.
std::vector<std::string> Items(const std::string& content, int capacity = kCsvItemCapacity) {
    TempDir dir;
    CsvInput in;
    EXPECT_TRUE(in.Open(dir.Write("items.csv", content)));
    std::vector<std::string> items;
    std::vector<char> buffer(static_cast<std::size_t>(capacity));
    for (int guard = 0; guard < 100; ++guard) {
        int n = ReadItem(in, buffer.data(), capacity);
        if (n < 0) {
            items.push_back("<" + std::to_string(n) + ">");
            break;
        }
        if (n == 0 && in.Get() == -1) {
            break;
        }
        items.emplace_back(buffer.data(), static_cast<std::size_t>(n));
    }
    return items;
}

TEST(CsvTokenizer, ReadItemSplitsAtCommasAndLineBreaksOutsideQuotes) {
    struct Case {
        std::string content;
        std::vector<std::string> items;
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,b\r\nc,d\n", {"a", "b", "c", "d"}},
        // Line breaks before an item are skipped: blank lines vanish.
        {"a\r\n\r\n\nb", {"a", "b"}},
        // Quotes keep commas and line breaks and stay in the item.
        {"\"x,y\",\"1\r\n2\",z", {"\"x,y\"", "\"1\r\n2\"", "z"}},
        {"a\"b,c\"d,e", {"a\"b,c\"d", "e"}},
        {"\"\"\"\",x", {"\"\"\"\"", "x"}},
        // An unclosed quote runs to the end of the file.
        {"\"open,\r\nrest", {"\"open,\r\nrest"}},
        // Bytes above 0x7f are ordinary (Shift-JIS "ka" 0x82 0xa9).
        {"\x82\xa9,\x82,", {"\x82\xa9", "\x82"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Items(c.content), c.items) << c.content;
    }
}

TEST(CsvTokenizer, EmptyItemBeforeLineBreakTakesTheNextLinesFirstItem) {
    // "a," then a line break: the empty last item does not exist; the next
    // line's first item is read in its place.
    TempDir dir;
    CsvInput in;
    ASSERT_TRUE(in.Open(dir.Write("f.csv", "a,\r\nb,,c")));
    char buffer[16];
    EXPECT_EQ(ReadItem(in, buffer, 16), 1);
    EXPECT_EQ(ReadItem(in, buffer, 16), 1);
    EXPECT_EQ(std::string(buffer), "b");
    EXPECT_EQ(ReadItem(in, buffer, 16), 0);  // the empty item between two commas
    EXPECT_EQ(ReadItem(in, buffer, 16), 1);
    EXPECT_EQ(ReadItem(in, buffer, 16), 0);  // end of file
    EXPECT_EQ(ReadItem(in, buffer, 16), 0);
}

TEST(CsvTokenizer, ItemLimitIsCapacityLessOne) {
    EXPECT_EQ(Items(std::string(4098, 'x')).front().size(), 4098u);
    EXPECT_EQ(Items(std::string(4099, 'x')), std::vector<std::string>{"<-2>"});
    EXPECT_EQ(Items("0123456789012345678901234567890,", kCsvKindCapacity).front().size(), 31u);
    EXPECT_EQ(Items("01234567890123456789012345678901,", kCsvKindCapacity),
              std::vector<std::string>{"<-2>"});
}

TEST(CsvTokenizer, ReadFailureIsReported) {
    // Only regular files open; this one opens but its first bytes cannot be
    // read (address 0 of the process is not mapped).
    CsvInput in;
    if (!in.Open("/proc/self/mem")) {
        GTEST_SKIP() << "/proc/self/mem is not readable here";
    }
    char buffer[16];
    EXPECT_EQ(ReadItem(in, buffer, 16), -1);
}

TEST(CsvTokenizer, HeaderLineIsCutAtLineBreakOrComma) {
    struct Case {
        std::string content;
        int length;  // -1: cannot be read
        std::string line;
    } cases[] = {
        {"V3.00\r\nrest", 5, "V3.00"},
        {"V3.00,,,,,\r\n", 5, "V3.00"},
        {"cvl=6.0\n", 7, "cvl=6.0"},
        {"a\rb\n", 1, "a"},
        {"\r\n", 0, ""},
        {"V3.00", -1, ""},  // no line break before the end of file
        {"", -1, ""},
        {std::string(4097, 'x') + "\n", 4097, std::string(4097, 'x')},
        {std::string(4098, 'x') + "\n", -1, ""},  // longer than a header line may be
    };
    for (const Case& c : cases) {
        TempDir dir;
        CsvInput in;
        ASSERT_TRUE(in.Open(dir.Write("h.csv", c.content)));
        char buffer[kCsvHeaderCapacity];
        int n = ReadHeaderLine(in, buffer, kCsvHeaderCapacity);
        EXPECT_EQ(n, c.length) << c.content.substr(0, 20);
        if (n >= 0) {
            EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), c.line);
        }
    }
}

TEST(CsvTokenizer, UnquoteItem) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},         {"\"\"", ""},         {"\"abc\"", "abc"}, {"\"a\"\"b\"", "a\"b"},
        {"a\"b", "ab"},   {"\"\"\"\"", "\"\""},  // two pairs, two quotes
        {"\"\"\"", "\""}, {"\"x,y\"", "x,y"},   {"plain", "plain"},
    };
    for (const Case& c : cases) {
        std::string item = c.in;
        item.push_back('\0');
        int n = UnquoteItem(item.data(), static_cast<int>(c.in.size()));
        EXPECT_EQ(std::string(item.data(), static_cast<std::size_t>(n)), c.out) << c.in;
    }
}

TEST(CsvTokenizer, ValueForms) {
    EXPECT_EQ(IsAllDigits("0123", 4), 1);
    EXPECT_EQ(IsAllDigits("", 0), 0);
    EXPECT_EQ(IsAllDigits("12a", 3), 0);
    EXPECT_EQ(IsAllDigits("-1", 2), 0);

    struct Time {
        const char* text;
        int ok;
    } times[] = {{"0000", 1}, {"2359", 1}, {"2400", 0}, {"1260", 0}, {"12a0", 0}, {"0930", 1}};
    for (const Time& t : times) {
        EXPECT_EQ(ParseTime(t.text), t.ok) << t.text;
    }

    struct Range {
        std::string text;
        int ok;
    } ranges[] = {{"0930-1730", 1},  {"0930-2460", 0}, {"0930_1730", 0},
                  {"0930-17300", 0}, {"930-1730", 0},  {"2359-0000", 1}};
    for (const Range& r : ranges) {
        std::string start = "old";
        std::string end = "old";
        EXPECT_EQ(ParseTimeRange(r.text.c_str(), static_cast<int>(r.text.size()), start, end), r.ok)
            << r.text;
        if (r.ok == 1) {
            EXPECT_EQ(start + "-" + end, r.text);
        }
    }

    EXPECT_EQ(HasNoLineBreak("one line"), 1);
    EXPECT_EQ(HasNoLineBreak("a\rb"), 0);
    EXPECT_EQ(HasNoLineBreak("a\nb"), 0);
}

TEST(CsvTokenizer, ConvertLineBreaks) {
    struct Case {
        std::string in;
        int code;
        std::string out;
    } cases[] = {
        {"a\nb", 4, "a\r\nb"},
        {"a\r\nb\n", 6, "a\r\nb\r\n"},
        {"\n\n", 4, "\r\n\r\n"},
        {"no break", 8, "no break"},
        {std::string(1024, 'x'), 1024, std::string(1024, 'x')},
        {std::string(1025, 'x'), -1, ""},
        {std::string(1023, 'x') + "\n", -2, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(ConvertLineBreaks(text), c.code) << c.in.substr(0, 10);
        if (c.code >= 0) {
            EXPECT_EQ(text, c.out);
        }
    }
}

TEST(CsvTokenizer, LenientNumber) {
    struct Case {
        std::string text;
        bool ok;
        long value;
    } cases[] = {{"12", true, 12},
                 {"  +7x", true, 7},
                 {"-3", true, -3},
                 {"abc", true, 0},
                 {"", true, 0},
                 {"12abc", true, 12},
                 {"\"12\"", true, 0},
                 {"2147483647", true, 2147483647},
                 {"2147483648", false, 0},
                 {"99999999999999999999", false, 0}};
    for (const Case& c : cases) {
        long value = -99;
        EXPECT_EQ(ReadLenientNumber(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace
