/*
 * Checks the conversions between UTF-8 and the code pages 932 and 1252, and the test for
 * double-byte lead bytes. Fixed byte strings go through ToUtf8 and FromUtf8, and the results are
 * compared byte for byte. Broken input and characters the target lacks are expected to come out as
 * replacements, with the bytes around them kept. The tests share no state and can run in any
 * order.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, LeadBytesOnlyInShiftJis) {
    struct Case {
        unsigned char byte;
        bool lead932;
    } cases[] = {{0x80, false}, {0x81, true}, {0x9F, true},  {0xA0, false}, {0xDF, false},
                 {0xE0, true},  {0xFC, true}, {0xFD, false}, {0x41, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsDBCSLeadByteEx(932, c.byte), c.lead932) << int(c.byte);
        EXPECT_FALSE(IsDBCSLeadByteEx(1252, c.byte));
        EXPECT_FALSE(IsDBCSLeadByteEx(65001, c.byte));
    }
}

TEST(CodePage, ConvertsShiftJisAnd1252) {
    // "日本" in Shift-JIS and UTF-8.
    const std::string sjis = "\x93\xfa\x96\x7b";
    const std::string utf8 = "\xe6\x97\xa5\xe6\x9c\xac";
    EXPECT_EQ(ToUtf8(sjis, 932), utf8);
    EXPECT_EQ(FromUtf8(utf8, 932), sjis);
    EXPECT_EQ(ToUtf8("\xe9", 1252), "\xc3\xa9");
    EXPECT_EQ(FromUtf8("\xc3\xa9", 1252), "\xe9");
}

TEST(CodePage, UndecodableBytesBecomeReplacementCharacters) {
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xff escape.
    EXPECT_EQ(ToUtf8("a\xff"
                     "b",
                     65001),
              "a\xef\xbf\xbd"
              "b");
    EXPECT_EQ(ToUtf8("a\x81", 932), "a\xef\xbf\xbd");
    EXPECT_EQ(FromUtf8("\xe6\x97\xa5", 1252), "?");
}

}  // namespace

namespace {

TEST(CodePage, BrokenUtf8SequenceReplacesOnlyItsOwnBytes) {
    // E6 starts a three-byte sequence, but a is no continuation byte, so only E6 is replaced and
    // both letters stay.
    EXPECT_EQ(ToUtf8("\xe6"
                     "ab",
                     65001),
              "\xef\xbf\xbd"
              "ab");
    EXPECT_EQ(FromUtf8("\xe6"
                       "ab",
                       1252),
              "?ab");
}

}  // namespace

namespace {

// Bytes below 0x80 are the same characters in every code page, NUL
// included; one byte above anywhere in a text has the whole text converted.
TEST(CodePage, SevenBitTextIsTheSameInEveryCodePage) {
    std::string ascii;
    for (int c = 0; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
    for (int codePage : {932, 1252, 65001}) {
        EXPECT_EQ(ToUtf8(ascii, codePage), ascii) << codePage;
        EXPECT_EQ(FromUtf8(ascii, codePage), ascii) << codePage;
        EXPECT_EQ(ToUtf8("", codePage), "");
    }
    // The text is 128 bytes long, so 0 puts the character before all of it and 128 after all of
    // it.
    const struct { std::size_t at; } places[] = {{0}, {1}, {63}, {127}, {128}};
    for (const auto& place : places) {
        std::string text = ascii;
        text.insert(place.at, "\xe9");
        std::string want = ascii;
        want.insert(place.at, "\xc3\xa9");
        EXPECT_EQ(ToUtf8(text, 1252), want) << place.at;
        EXPECT_EQ(FromUtf8(want, 1252), text) << place.at;
        std::string sjis = ascii;
        sjis.insert(place.at, "\x93\xfa");  // a double-byte character
        std::string utf8 = ascii;
        utf8.insert(place.at, "\xe6\x97\xa5");
        EXPECT_EQ(ToUtf8(sjis, 932), utf8) << place.at;
        EXPECT_EQ(FromUtf8(utf8, 932), sjis) << place.at;
    }
}

}  // namespace
