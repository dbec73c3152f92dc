#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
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

// A file handed over in pieces of 1 to 4096 bytes, as short reads would.
struct PieceSource {
    const std::string* data;
    std::size_t pos = 0;
    std::mt19937 random{7};
    bool failAtEnd = false;

    static long long Read(void* self, char* buffer, std::size_t size) {
        auto* s = static_cast<PieceSource*>(self);
        if (s->pos == s->data->size()) {
            return s->failAtEnd ? -1 : 0;
        }
        std::size_t n = std::min(
            {size, s->data->size() - s->pos, static_cast<std::size_t>(s->random() % 4096 + 1)});
        std::memcpy(buffer, s->data->data() + s->pos, n);
        s->pos += n;
        return static_cast<long long>(n);
    }
};

struct Taken {
    std::vector<std::string> lines;
    int lineNumber = 0;
};

// Reads every line, cycling through the line limits of the file's places;
// split: as keyword lines, each kept as "keyword|value|blank".
Taken TakeAll(TextLineReader& reader, bool split = false) {
    static constexpr std::size_t kLimits[] = {511, 2084, 1060, 1057, 292, 140};
    Taken t;
    for (std::size_t i = 0; reader.HasLine(); ++i) {
        std::size_t limit = kLimits[i % std::size(kLimits)];
        if (split) {
            KeywordLine k = reader.ReadKeywordLine(limit);
            t.lines.push_back(std::string(k.keyword) + "|" + std::string(k.value) +
                              (k.hasBlank ? "|1" : "|0"));
        } else {
            t.lines.emplace_back(reader.ReadLine(limit));
        }
    }
    t.lineNumber = reader.LineNumber();
    return t;
}

// The memory reader's lines, split by SplitKeyword().
Taken SplitAll(const std::string& data) {
    TextLineReader memory(data.data(), data.size());
    Taken lines = TakeAll(memory);
    for (std::string& line : lines.lines) {
        KeywordLine k = SplitKeyword(line);
        line = std::string(k.keyword) + "|" + std::string(k.value) + (k.hasBlank ? "|1" : "|0");
    }
    return lines;
}

TEST(TextLines, FileReadInBlocksGivesTheLinesOfTheWholeData) {
    // About 1.5 MB of lines of every length up to 3000 bytes with every line
    // end, so that lines, cut lines and CR LF pairs straddle the block ends.
    std::mt19937 random(1);
    std::string base;
    static const char* kEnds[] = {"\r\n", "\n", "\r", "\r\r\n", "\n\n"};
    while (base.size() < 1500000) {
        // Some lines start with a blank, some have none, some one past the
        // limit that cuts them.
        if (random() % 4 == 0) {
            base += ' ';
        }
        base.append(random() % 40, static_cast<char>('A' + random() % 26));
        if (random() % 3 != 0) {
            base += ' ';
        }
        base.append(random() % 3000, static_cast<char>('a' + random() % 26));
        base += kEnds[random() % std::size(kEnds)];
    }
    struct Case {
        const char* name;
        std::string data;
    } cases[] = {
        {"whole data", base},
        {"no final line break", base + "tail"},
        {"NUL after the first block", base.substr(0, 300000) + '\0' + base.substr(300000)},
        {"0xFF late in the file", base.substr(0, 1400000) + '\xff' + base.substr(1400000)},
        {"one byte", "x"},
        {"a line break alone", "\n"},
    };
    for (const Case& c : cases) {
        TextLineReader memory(c.data.data(), c.data.size());
        Taken expected = TakeAll(memory);
        PieceSource source{&c.data};
        TextLineReader blocks(PieceSource::Read, &source, c.data.size());
        Taken got = TakeAll(blocks);
        EXPECT_EQ(got.lineNumber, expected.lineNumber) << c.name;
        EXPECT_TRUE(got.lines == expected.lines) << c.name;
        EXPECT_FALSE(blocks.ReadFailed()) << c.name;
        // Keyword lines split in the same pass as SplitKeyword() splits them.
        PieceSource again{&c.data};
        TextLineReader split(PieceSource::Read, &again, 0);  // the smallest buffer
        Taken splitLines = TakeAll(split, true);
        EXPECT_TRUE(splitLines.lines == SplitAll(c.data).lines) << c.name;
    }
}

TEST(TextLines, ReadFailureEndsTheLinesAndIsReported) {
    std::string data = "line one\r\nline two\r\n";
    PieceSource source{&data};
    source.failAtEnd = true;
    TextLineReader reader(PieceSource::Read, &source, 0);
    Taken got = TakeAll(reader);
    EXPECT_TRUE(reader.ReadFailed());
    EXPECT_EQ(got.lines, (std::vector<std::string>{"line one", "line two"}));
}

// The line rules in their plainest form, one byte at a time: what the
// reader's sixteen-byte scan must give line for line. Lines are kept as
// "text|blank offset" (blank offset -1: none) with the flag of the data's end.
std::vector<std::string> ReferenceLines(const std::string& data,
                                        const std::vector<std::size_t>& limits) {
    std::vector<std::string> out;
    auto endsLine = [](char c) {
        return c == '\r' || c == '\n' || c == '\0' || static_cast<unsigned char>(c) == 0xFF;
    };
    std::size_t pos = 0;
    bool ended = data.empty();
    for (std::size_t i = 0; !ended; ++i) {
        const std::size_t limit = limits[i % limits.size()];
        const std::size_t start = pos;
        long blank = data[start] == ' ' ? 0 : -1;
        std::size_t end = start + 1;
        while (end < data.size() && end - start < limit && !endsLine(data[end])) {
            if (blank < 0 && data[end] == ' ') {
                blank = static_cast<long>(end - start);
            }
            ++end;
        }
        pos = end;
        if (pos < data.size() && data[pos] == '\r') {
            ++pos;
            if (pos < data.size() && data[pos] == '\n') {
                ++pos;
            }
        } else if (pos < data.size() && data[pos] == '\n') {
            ++pos;
        }
        ended = pos == data.size() || data[pos] == '\0' ||
                static_cast<unsigned char>(data[pos]) == 0xFF;
        out.push_back(data.substr(start, end - start) + "|" + std::to_string(blank) +
                      (ended ? "|end" : ""));
    }
    return out;
}

std::vector<std::string> ReaderLines(TextLineReader& reader,
                                     const std::vector<std::size_t>& limits) {
    std::vector<std::string> out;
    for (std::size_t i = 0; reader.HasLine(); ++i) {
        KeywordLine k = reader.ReadKeywordLine(limits[i % limits.size()]);
        std::string line(k.keyword);
        long blank = -1;
        if (k.hasBlank) {
            blank = static_cast<long>(k.keyword.size());
            line += ' ';
            line += k.value;
        }
        out.push_back(line + "|" + std::to_string(blank) + (reader.HasLine() ? "" : "|end"));
    }
    return out;
}

TEST(TextLines, SixteenByteScanAnswersLikeTheByteRules) {
    // Short lines of bytes drawn mostly from the ones the scan looks for, so
    // that line ends, blanks, NUL and 0xFF fall at every place of a sixteen-
    // byte load, and limits that cut lines inside one.
    struct Case {
        const char* name;
        std::vector<std::size_t> limits;
        std::string alphabet;
    } cases[] = {
        {"file limits", {511, 2084, 1060, 1057, 292, 140}, "ab  \r\n"},
        {"limits inside a load", {1, 2, 3, 7, 15, 16, 17, 31, 33}, "abc  \r\n"},
        {"data ends", {5, 16, 40}, std::string("ab \r\n\n\r\xff\x00", 9)},
        {"blank lines", {511}, " \r\n"},
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        const std::string& alphabet = c.alphabet;
        for (int round = 0; round < 200; ++round) {
            std::string data;
            const std::size_t size = random() % 200;
            for (std::size_t i = 0; i < size; ++i) {
                // Runs of letters give lines longer than one load.
                if (random() % 4 == 0) {
                    data.append(random() % 40, 'x');
                }
                data += alphabet[random() % alphabet.size()];
            }
            const std::vector<std::string> expected = ReferenceLines(data, c.limits);
            TextLineReader memory(data.data(), data.size());
            EXPECT_EQ(ReaderLines(memory, c.limits), expected) << c.name << " round " << round;
            PieceSource source{&data};
            TextLineReader blocks(PieceSource::Read, &source, data.size());
            EXPECT_EQ(ReaderLines(blocks, c.limits), expected) << c.name << " round " << round;
        }
    }
}

}  // namespace
