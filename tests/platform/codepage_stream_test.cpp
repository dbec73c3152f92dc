#include "platform/codepage_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"

namespace {

// "日本" and "é" in the three code pages.
const std::string kNihonUtf8 = "\xe6\x97\xa5\xe6\x9c\xac";
const std::string kNihonSjis = "\x93\xfa\x96\x7b";
const std::string kEAcuteUtf8 = "\xc3\xa9";
const std::string kEAcute1252 = "\xe9";

// Converts `text` cut into blocks at `cuts` (positions in `text`).
std::string ConvertInBlocks(CodePageStream& stream, const std::string& text,
                            const std::vector<std::size_t>& cuts) {
    std::string out;
    std::size_t begin = 0;
    for (std::size_t cut : cuts) {
        stream.Convert(std::string_view(text).substr(begin, cut - begin), out);
        begin = cut;
    }
    stream.Convert(std::string_view(text).substr(begin), out);
    stream.Finish(out);
    return out;
}

TEST(Utf8Validity, ValidAndInvalidSequences) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
        bool validAsPrefix;
    } cases[] = {
        {"empty", "", true, true},
        {"ascii", "abc 123\r\n", true, true},
        {"two, three and four bytes", kEAcuteUtf8 + kNihonUtf8 + "\xf0\x9f\x98\x80", true, true},
        {"lone continuation byte", "a\x80", false, false},
        {"overlong slash", "\xc0\xaf", false, false},
        {"overlong three-byte", "\xe0\x80\xaf", false, false},
        {"surrogate", "\xed\xa0\x80", false, false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false, false},
        {"lead byte F5", "\xf5\x80\x80\x80", false, false},
        {"Shift-JIS text", kNihonSjis, false, false},
        {"Windows-1252 text", "caf" + kEAcute1252 + " ok", false, false},
        {"cut at the end", "ab\xe6\x97", false, true},
        {"cut, then a wrong byte", "\xe6\x97x", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
        EXPECT_EQ(IsValidUtf8(c.bytes, true), c.validAsPrefix) << c.name;
    }
}

TEST(CodePageStream, ConvertsBetweenTheCodePages) {
    struct Case {
        int from;
        int to;
        std::string in;
        std::string out;
    } cases[] = {
        {CODEPAGE_UTF8, CODEPAGE_SHIFT_JIS, "a " + kNihonUtf8 + "\n", "a " + kNihonSjis + "\n"},
        {CODEPAGE_SHIFT_JIS, CODEPAGE_UTF8, kNihonSjis, kNihonUtf8},
        {CODEPAGE_UTF8, CODEPAGE_WINDOWS_1252, kEAcuteUtf8, kEAcute1252},
        {CODEPAGE_WINDOWS_1252, CODEPAGE_UTF8, kEAcute1252, kEAcuteUtf8},
        {CODEPAGE_WINDOWS_1252, CODEPAGE_SHIFT_JIS, "x" + kEAcute1252 + "y", "x?y"},
        // Characters the target does not have: one '?' each, the
        // neighbours kept (a Shift-JIS trail byte is never taken for 'A').
        {CODEPAGE_UTF8, CODEPAGE_SHIFT_JIS, "<\xf0\x9f\x98\x80>", "<?>"},
        {CODEPAGE_UTF8, CODEPAGE_WINDOWS_1252, "<" + kNihonUtf8 + ">",
         "<?"
         "?>"},
        {CODEPAGE_SHIFT_JIS, CODEPAGE_WINDOWS_1252, "<\x83\x41>", "<?>"},
        // Bytes not valid in the source: one replacement per broken sequence.
        {CODEPAGE_UTF8, CODEPAGE_SHIFT_JIS,
         "a\xff"
         "b\xe6\x97"
         "c",
         "a?b?c"},
        {CODEPAGE_SHIFT_JIS, CODEPAGE_UTF8, "a\x81", "a\xef\xbf\xbd"},
        {CODEPAGE_UTF8, CODEPAGE_SHIFT_JIS, "end\xe6\x97", "end?"},
        // The same code page: bytes pass unchanged, broken or not.
        {CODEPAGE_UTF8, CODEPAGE_UTF8, "a\xff\xe6", "a\xff\xe6"},
        {CODEPAGE_SHIFT_JIS, CODEPAGE_SHIFT_JIS, "\x81", "\x81"},
    };
    for (const Case& c : cases) {
        CodePageStream stream(c.from, c.to);
        EXPECT_EQ(ConvertInBlocks(stream, c.in, {}), c.out)
            << c.from << "->" << c.to << " " << c.in;
    }
}

TEST(CodePageStream, CharactersSplitAtEveryBlockEndComeOutWhole) {
    struct Case {
        int from;
        int to;
        std::string in;
        std::string out;
    } cases[] = {
        {CODEPAGE_UTF8, CODEPAGE_SHIFT_JIS, "a" + kNihonUtf8 + "\xf0\x9f\x98\x80" + "b",
         "a" + kNihonSjis + "?b"},
        {CODEPAGE_SHIFT_JIS, CODEPAGE_UTF8, "a" + kNihonSjis + "b", "a" + kNihonUtf8 + "b"},
        {CODEPAGE_UTF8, CODEPAGE_WINDOWS_1252, kEAcuteUtf8 + kEAcuteUtf8,
         kEAcute1252 + kEAcute1252},
        {CODEPAGE_UTF8, CODEPAGE_SHIFT_JIS,
         "a\xe6\x97"
         "b",
         "a?b"},
        // Stray bytes a decoder may first take for the start of a long
        // sequence: the bytes after them are not lost.
        {CODEPAGE_UTF8, CODEPAGE_WINDOWS_1252,
         "\xfd\x81\x82\x82\xa0"
         "x$",
         "?????x$"},
        // A surrogate is broken from its second byte on, yet one sequence.
        {CODEPAGE_UTF8, CODEPAGE_SHIFT_JIS,
         "a\xed\xa0\x80"
         "b",
         "a?b"},
        {CODEPAGE_SHIFT_JIS, CODEPAGE_UTF8,
         "a\x81"
         "\x05",
         "a\xef\xbf\xbd\x05"},
    };
    for (const Case& c : cases) {
        // Every single cut, and blocks of one byte each.
        for (std::size_t cut = 0; cut <= c.in.size(); ++cut) {
            CodePageStream stream(c.from, c.to);
            EXPECT_EQ(ConvertInBlocks(stream, c.in, {cut}), c.out) << c.in << " cut at " << cut;
        }
        std::vector<std::size_t> everyByte;
        for (std::size_t i = 1; i < c.in.size(); ++i) everyByte.push_back(i);
        CodePageStream stream(c.from, c.to);
        EXPECT_EQ(ConvertInBlocks(stream, c.in, everyByte), c.out) << c.in << " byte by byte";
    }
}

TEST(CodePageStream, ACharacterCutAtTheVeryEndBecomesOneReplacement) {
    CodePageStream stream(CODEPAGE_UTF8, CODEPAGE_SHIFT_JIS);
    std::string out;
    stream.Convert("ok\xe6", out);
    EXPECT_EQ(out, "ok");  // held back for the next block
    stream.Convert("\x97", out);
    EXPECT_EQ(out, "ok");
    stream.Finish(out);
    EXPECT_EQ(out, "ok?");
}

}  // namespace
