/*
 * Checks the choice of the code page a source is read in and the conversion of its bytes into the
 * active code page. SourceCodePage is tested on a prefix alone, without a file. Whole files then
 * go through OpenConverted by way of ReadConverted, which compares bytes, or through a
 * SyslogReader by way of ReadSyslog, which shows what the choice does to the parsed fields.
 * ReadConverted is given the active code page as an argument, while the syslog test sets it with
 * UseJapanese before it reads.
 */
#include "sources/source_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "sources/syslog_reader.h"
#include "tests/sources/source_test_support.h"
#include "tests/support/test_text.h"

namespace {

// "あ" ends in a byte that Shift-JIS takes for a lead byte: read as
// Shift-JIS, the ':' after it would vanish into a double-byte character.
const std::string kAUtf8 = "\xe3\x81\x82";
// The same character in Shift-JIS, so a converted kAUtf8 must compare equal to this.
const std::string kASjis = "\x82\xa0";
// A character that Windows-1252 does have, as the single byte E9, so it survives a conversion in
// which kAUtf8 is lost.
const std::string kEAcuteUtf8 = "\xc3\xa9";

class SourceEncodingTest : public SourcesTest {
protected:
    // The encoding is set between construction and Read, as it has to be known before the file is
    // read.
    std::unique_ptr<ReadMsgList> ReadSyslog(const std::string& content, SourceEncoding encoding) {
        SyslogReader reader(TestTextOfMode(1), Write(content, "messages"));
        reader.SetEncoding(encoding);
        return Shown(reader.Read(), sink);
    }

    // Everything a converted file reads as.
    std::string ReadConverted(const std::string& content, SourceEncoding encoding, int active) {
        // The opened file is handed over to OpenConverted, and only the file it returns is read
        // and closed here.
        FilePtr file = OpenConverted(OpenSourceFile(Write(content)), encoding, active);
        EXPECT_NE(file, nullptr);
        if (!file) return {};
        std::string all;
        char block[1000];
        std::size_t n;
        while ((n = std::fread(block, 1, sizeof block, file.get())) > 0) all.append(block, n);
        // The loop ends when fread gives 0, which happens on an error as well as at the end, so a
        // conversion that broke off would otherwise pass for a short result.
        EXPECT_EQ(std::ferror(file.get()), 0);
        return all;
    }
};

TEST(SourceEncodingNames, RoundTripAndRefuseOthers) {
    for (SourceEncoding e : {SourceEncoding::Automatic, SourceEncoding::ShiftJis,
                             SourceEncoding::Utf8, SourceEncoding::Windows1252}) {
        EXPECT_EQ(ParseSourceEncoding(SourceEncodingName(e)), e);
    }
    // Other spellings are refused instead of being matched to the nearest name.
    EXPECT_FALSE(ParseSourceEncoding("UTF-8").has_value());
    EXPECT_FALSE(ParseSourceEncoding("sjis").has_value());
    EXPECT_FALSE(ParseSourceEncoding("").has_value());
}

// Automatic falls back to the active code page when the prefix is not valid UTF-8; it does not
// look for a third one. Plain ASCII is valid UTF-8 and so gives UTF-8 even under Windows-1252. A
// named encoding wins whatever the bytes are.
TEST(SourceEncodingChoice, AutomaticTakesUtf8OnlyForValidUtf8) {
    // Exactly kEncodingProbeBytes long and ending in the first byte of a three-byte character. The
    // rest may follow in the file, so this still counts as UTF-8. The same byte in "ab\xe3" ends a
    // prefix shorter than the probe, where nothing can follow, and makes it invalid.
    const std::string cutAtProbeEnd = std::string(kEncodingProbeBytes - 1, 'a') + "\xe3";
    struct Case {
        const char* name;
        SourceEncoding encoding;
        std::string prefix;
        int active;
        int expected;
    } cases[] = {
        {"utf-8 text", SourceEncoding::Automatic, kAUtf8, CODEPAGE_SHIFT_JIS, CODEPAGE_UTF8},
        {"shift-jis text", SourceEncoding::Automatic, kASjis, CODEPAGE_SHIFT_JIS,
         CODEPAGE_SHIFT_JIS},
        {"1252 text", SourceEncoding::Automatic, "caf\xe9", CODEPAGE_UTF8, CODEPAGE_UTF8},
        {"ascii", SourceEncoding::Automatic, "abc", CODEPAGE_WINDOWS_1252, CODEPAGE_UTF8},
        {"cut by the probe limit", SourceEncoding::Automatic, cutAtProbeEnd, CODEPAGE_SHIFT_JIS,
         CODEPAGE_UTF8},
        {"cut by the end of a short file", SourceEncoding::Automatic, "ab\xe3", CODEPAGE_SHIFT_JIS,
         CODEPAGE_SHIFT_JIS},
        {"named", SourceEncoding::Windows1252, kAUtf8, CODEPAGE_SHIFT_JIS, CODEPAGE_WINDOWS_1252},
        {"named", SourceEncoding::ShiftJis, "", CODEPAGE_UTF8, CODEPAGE_SHIFT_JIS},
        {"named", SourceEncoding::Utf8, kASjis, CODEPAGE_SHIFT_JIS, CODEPAGE_UTF8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SourceCodePage(c.encoding, c.prefix, c.active), c.expected) << c.name;
    }
}

TEST_F(SourceEncodingTest, Utf8SyslogUnderShiftJisKeepsLabelErrorTypeAndText) {
    UseJapanese();
    const std::string line = "Dec 21 10:15:30 web01 APP" + kAUtf8 + ": WARNING: " + kAUtf8 + "\n";
    for (SourceEncoding e : {SourceEncoding::Automatic, SourceEncoding::Utf8}) {
        auto list = ReadSyslog(line, e);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->size(), 1u);
        // The file holds E3 81 82 after "APP" and the label holds 82 A0: the fields come out in
        // the active code page, not in that of the file.
        EXPECT_EQ(list->items[0]->m_label, "APP" + kASjis);
        EXPECT_EQ(list->items[0]->m_errorType.Kind(), 2);
        EXPECT_EQ(list->items[0]->m_text, kASjis);
        EXPECT_EQ(list->items[0]->m_message, "APP" + kASjis + ": WARNING: " + kASjis);
    }
    // Read as Shift-JIS, the fault the choice is for: the UTF-8 bytes stay,
    // and show as other characters.
    auto wrong = ReadSyslog(line, SourceEncoding::ShiftJis);
    ASSERT_NE(wrong, nullptr);
    ASSERT_EQ(wrong->size(), 1u);
    EXPECT_EQ(wrong->items[0]->m_label, "APP" + kAUtf8);
    // The sink is not cleared between the three reads, so this covers them all: a wrong choice of
    // encoding gives no notice either.
    EXPECT_TRUE(sink.ids.empty());
}

// When the source and active code pages are the same, the bytes pass unchanged, byte order mark
// included. When they differ, the mark is dropped and a character the active code page lacks
// becomes '?'.
TEST_F(SourceEncodingTest, WhatAFileReadsAs) {
    const std::string bom = "\xef\xbb\xbf";
    struct Case {
        const char* name;
        std::string content;
        SourceEncoding encoding;
        int active;
        std::string expected;
    } cases[] = {
        {"utf-8 into shift-jis", "x" + kAUtf8 + "\n", SourceEncoding::Automatic, CODEPAGE_SHIFT_JIS,
         "x" + kASjis + "\n"},
        {"shift-jis left alone", "x" + kASjis + "\n", SourceEncoding::Automatic, CODEPAGE_SHIFT_JIS,
         "x" + kASjis + "\n"},
        {"shift-jis into utf-8", kASjis, SourceEncoding::ShiftJis, CODEPAGE_UTF8, kAUtf8},
        {"1252 into utf-8", "caf\xe9", SourceEncoding::Windows1252, CODEPAGE_UTF8,
         "caf" + kEAcuteUtf8},
        {"1252 under utf-8 left alone", "caf\xe9", SourceEncoding::Automatic, CODEPAGE_UTF8,
         "caf\xe9"},
        {"utf-8 into 1252, Japanese lost", kEAcuteUtf8 + kAUtf8, SourceEncoding::Utf8,
         CODEPAGE_WINDOWS_1252, "\xe9?"},
        {"byte order mark dropped", bom + "a", SourceEncoding::Automatic, CODEPAGE_SHIFT_JIS, "a"},
        {"byte order mark kept without conversion", bom + "a", SourceEncoding::Automatic,
         CODEPAGE_UTF8, bom + "a"},
        {"empty file", "", SourceEncoding::Utf8, CODEPAGE_SHIFT_JIS, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadConverted(c.content, c.encoding, c.active), c.expected) << c.name;
    }
}

TEST_F(SourceEncodingTest, LargeFileConvertsAcrossTheProbeAndEveryBlock) {
    // Characters of three bytes over blocks whose sizes are not a multiple
    // of three: some character straddles every block end, the probe's
    // included; a Shift-JIS byte after the probe turns into '?' only there.
    std::string content;
    std::string expected;
    // Each round adds four bytes of content and three of expected text, until the content is more
    // than three times as long as the probe.
    for (int i = 0; content.size() < 3 * kEncodingProbeBytes + 100; ++i) {
        content += "a" + kAUtf8;
        expected += "a" + kASjis;
    }
    // In UTF-8 a lone 82 is a continuation byte with no lead byte, so it turns into '?', and the
    // line feed after it must survive. It lies past the probe and so cannot change the choice of
    // UTF-8.
    content += "\x82\n";
    expected += "?\n";
    EXPECT_EQ(ReadConverted(content, SourceEncoding::Automatic, CODEPAGE_SHIFT_JIS), expected);
}

}  // namespace
