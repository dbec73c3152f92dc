/*
 * Checks how a file's bytes are split into lines: where a line ends, which bytes are kept, and
 * what happens to a line over the limit. LinesOf writes the bytes to a temporary file, reads them
 * through LinesOfFile, and for input that is not empty repeats this on a memory stream and
 * compares the two. The later tests cover which paths can be opened, the file name of a path, and
 * the byte helpers that must not split a Shift-JIS character. The test code page is shared state,
 * so it has to be set before the call under test and put back afterwards.
 */
#include "sources/read_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/sources/source_test_support.h"

namespace {

struct ReadLines {
    std::vector<std::string> lines;
    // Parallel to lines: cut[i] tells whether lines[i] lost bytes to the limit.
    std::vector<bool> cut;
};

// Copies each view into a string of its own before the next call of Next, so the result does not
// depend on the reader's buffer.
ReadLines LinesOfFile(std::FILE* file, std::size_t limit) {
    ReadLines read;
    LineReader reader(file, TestText().codePage, limit);
    std::string_view line;
    while (reader.Next(line)) {
        read.lines.emplace_back(line);
        read.cut.push_back(reader.Cut());
        // Compared after the line is stored, so numbers count from 1.
        EXPECT_EQ(reader.LineNumber(), read.lines.size());
    }
    // Next returns false at the end and on a read error alike; only Failed tells them apart.
    EXPECT_FALSE(reader.Failed());
    return read;
}

// The lines of `bytes`, read from a real file (straight from its descriptor)
// and from a memory stream (through the C library): both give the same.
ReadLines LinesOf(const std::string& bytes, std::size_t limit = kSourceLineLimit) {
    TempDir dir;
    FilePtr file = OpenSourceFile(dir.Write("lines.txt", bytes));
    EXPECT_NE(file, nullptr);
    ReadLines read = LinesOfFile(file.get(), limit);
    if (!bytes.empty()) {  // fmemopen refuses an empty buffer on some C libraries
        std::FILE* memory = ::fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
        EXPECT_NE(memory, nullptr);
        ReadLines again = LinesOfFile(memory, limit);
        std::fclose(memory);
        EXPECT_EQ(again.lines, read.lines);
        EXPECT_EQ(again.cut, read.cut);
    }
    return read;
}

// A line loses at most one carriage return, the one right before its line feed or the end of the
// file. A final line feed does not open another line, so "\n\n" is two empty lines, not three.
TEST(LineReader, SplitsAtLineFeedsAndDropsTheCarriageReturnBeforeThem) {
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
        EXPECT_EQ(LinesOf(c.bytes).lines, c.lines) << c.name;
    }
}

TEST(LineReader, LinesOverManyBlocksAreWhole) {
    std::string longLine(kSourceLineLimit, 'x');
    std::string bytes;
    std::vector<std::string> expected;
    // Lines of every length around the block size land on every position.
    for (std::size_t n = 0; bytes.size() < 600 * 1024; n += 997) {
        // The step 997 is odd, so n is even and odd in turn and the two line endings alternate: n
        // = 0 gives an empty line with LF, n = 997 a line with CR LF.
        expected.push_back(std::string(n % kSourceLineLimit, static_cast<char>('a' + n % 26)));
        bytes += expected.back() + (n % 2 == 0 ? "\n" : "\r\n");
    }
    expected.push_back(longLine);
    bytes += longLine;
    ReadLines read = LinesOf(bytes);
    EXPECT_EQ(read.lines, expected);
    EXPECT_EQ(std::count(read.cut.begin(), read.cut.end(), true), 0);
}

// The limit counts the bytes before the line ending: with 4, "abcd\r\n" is whole, while
// "abcde\r\n" gives "abcd" marked as cut. The dropped "e" must not come back as a line, so "x" is
// next.
TEST(LineReader, LineLongerThanTheLimitIsCutAndTheRestPassedOver) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t limit;
        std::vector<std::string> lines;
        std::vector<bool> cut;
    } cases[] = {
        {"exactly the limit", "abcd\nx\n", 4, {"abcd", "x"}, {false, false}},
        {"the limit and CR LF", "abcd\r\nx\n", 4, {"abcd", "x"}, {false, false}},
        {"one byte more", "abcde\nx\n", 4, {"abcd", "x"}, {true, false}},
        {"one byte and CR", "abcde\r\nx", 4, {"abcd", "x"}, {true, false}},
        {"last line too long", "x\nabcdefgh", 4, {"x", "abcd"}, {false, true}},
        {"long runs of a block and more",
         std::string(300 * 1024, 'z') + "\n" + std::string(200 * 1024, 'y') + "\nend",
         8,
         {"zzzzzzzz", "yyyyyyyy", "end"},
         {true, true, false}},
    };
    for (const Case& c : cases) {
        ReadLines read = LinesOf(c.bytes, c.limit);
        EXPECT_EQ(read.lines, c.lines) << c.name;
        EXPECT_EQ(read.cut, c.cut) << c.name;
    }
}

TEST(LineReader, CutKeepsDoubleByteCharactersWhole) {
    SetTestCodePage(CODEPAGE_SHIFT_JIS);
    // "a" then two double-byte characters: a cut at 4 bytes would split the second.
    ReadLines read = LinesOf("a\x82\xa0\x82\xa2\n", 4);
    // Put back by hand, because a plain TEST has no fixture whose TearDown would do it.
    SetTestCodePage(CODEPAGE_WINDOWS_1252);
    EXPECT_EQ(read.lines, std::vector<std::string>{"a\x82\xa0"});
    EXPECT_EQ(read.cut, std::vector<bool>{true});
}

TEST(OpenSourceFile, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    EXPECT_NE(OpenSourceFile(dir.Write("a.log", "x\n")), nullptr);
    EXPECT_EQ(OpenSourceFile(dir.path()), nullptr);
    EXPECT_EQ(OpenSourceFile(dir.path() + "/missing.log"), nullptr);
    // This device can be opened and would give bytes without end, so the kind of file has to be
    // checked, not just whether it opens.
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
    // The bytes are 95 5C 5C. The 5C at index 1 belongs to the character, so the match is at 2;
    // under Windows-1252 below, the same search stops at 1.
    EXPECT_EQ(FindChar(TestText().codePage, hyou + "\\", '\\'), 2u);
    EXPECT_EQ(WholeCharsPrefix(TestText().codePage, "ab" + hyou, 3), 2u);
    EXPECT_EQ(WholeCharsPrefix(TestText().codePage, "ab" + hyou, 4), 4u);
    std::string text = "a" + hyou + hyou;
    // The text is a 95 5C 95 5C. Four bytes would end on the second lead byte, so three stay.
    CutToChars(TestText().codePage, text, 4);
    EXPECT_EQ(text, "a" + hyou);
    // A lead byte at the very end is a character of its own.
    EXPECT_EQ(WholeCharsPrefix(TestText().codePage, "ab\x95", 3), 3u);
    UseEnglish();
    EXPECT_EQ(FindChar(TestText().codePage, hyou + "\\", '\\'), 1u);
    EXPECT_EQ(WholeCharsPrefix(TestText().codePage, "ab" + hyou, 3), 3u);
}

}  // namespace
