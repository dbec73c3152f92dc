#include "platform/string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/codepage.h"
#include "tests/support/test_text.h"

namespace {

// The one string that only the Japanese table carries: the word for an
// unknown host in the change-host question (empty in English).
constexpr int kJapaneseOnly = 32021;

class StringTable : public ::testing::Test {
protected:
    void TearDown() override {
        SetTestLanguage(UiLanguage::English);
        SetTestCodePage(CODEPAGE_WINDOWS_1252);
    }
};

TEST_F(StringTable, BothLanguagesHaveTheSameNumbersAndNoEmptyText) {
    std::vector<int> en = ResStringIds(UiLanguage::English);
    std::vector<int> ja = ResStringIds(UiLanguage::Japanese);
    std::vector<int> jaWithoutOnly;
    std::copy_if(ja.begin(), ja.end(), std::back_inserter(jaWithoutOnly),
                 [](int id) { return id != kJapaneseOnly; });
    // Comparing vectors also compares order, so both tables must list their numbers in the same
    // sequence, not just hold the same set.
    EXPECT_EQ(en, jaWithoutOnly);
    EXPECT_TRUE(std::find(ja.begin(), ja.end(), kJapaneseOnly) != ja.end());
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Japanese}) {
        for (int id : ResStringIds(language)) {
            EXPECT_FALSE(ResStringUtf8(language, id).empty()) << id;
        }
    }
}

TEST_F(StringTable, EveryNumberTheProgramQuotesIsPresent) {
    // Ranges and single numbers of every text the program shows or uses.
    std::vector<int> required = {
        1201,  30000, 30015, 30016, 30020, 30021, 30030, 30031, 30120, 30121, 30500, 30501,
        30502, 30711, 30712, 30720, 30790, 31000, 31001, 31200, 31220, 32771, 32773, 32790,
        32791, 57344, 57345, 57664, 57665, 59140, 59393, 61184, 61185, 61186, 61187, 61190,
        61202, 61447, 61448, 61449, 61450, 61451, 61452, 61453, 61454, 61455, 61460, 61461,
        61462, 61464, 61467, 61469, 61470, 61471, 61472, 61473, 61532, 61533, 61534, 62010};
    // Both ends are included: range(30001, 30009) adds nine numbers.
    auto range = [&](int from, int to) {
        for (int id = from; id <= to; ++id) required.push_back(id);
    };
    range(30001, 30009);
    range(30101, 30110);
    range(30130, 30134);
    range(30140, 30143);
    range(30200, 30205);
    range(30250, 30255);
    range(30600, 30603);
    range(30700, 30708);
    range(30721, 30736);
    range(30750, 30753);
    range(30770, 30774);
    range(30800, 30811);
    range(30820, 30824);
    range(30840, 30846);
    range(30860, 30868);
    range(30880, 30891);
    range(31100, 31106);
    range(31110, 31113);
    range(31120, 31122);
    range(31130, 31131);
    range(32000, 32016);
    // 32021 stays out of the list because each number here must be in both tables, and English
    // does not have that one.
    range(32018, 32020);
    range(32776, 32782);
    range(61500, 61525);
    range(62000, 62006);
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Japanese}) {
        std::vector<int> ids = ResStringIds(language);
        std::set<int> have(ids.begin(), ids.end());
        for (int id : required) {
            // Only absent numbers fail; a table may hold more than the list asks for.
            EXPECT_TRUE(have.count(id)) << id << (language == UiLanguage::English ? " en" : " ja");
        }
    }
}

TEST_F(StringTable, TextsThatTakePartInMatchingAreExact) {
    // Blanks count in these texts: 62010 ends with one, 30141 starts with a run of them, and 32020
    // has one before its line break. The placeholders %1 and %2 must stay as well.
    struct Case {
        UiLanguage language;
        int id;
        const char* text;
    } cases[] = {
        {UiLanguage::English, 62010, "Simple Check Tool - Monitored Event Table "},
        {UiLanguage::English, 57344, "Simple Check Tool"},
        {UiLanguage::English, 30015, "%m/%d/%Y %H:%M:%S"},
        {UiLanguage::English, 30141, "             LOG"},
        {UiLanguage::English, 32018,
         "Reached the end of the file.\nDo you want to search the remainder of the file?"},
        {UiLanguage::English, 32020,
         "Do you want to change the host \"%1\" to \"%2\" for all messages in view? \nSelecting "
         "\"No\" changes the current message only."},
        {UiLanguage::English, 31106, "!dammy!"},
        {UiLanguage::Japanese, 30015, "%Y/%m/%d %H:%M:%S"},
        {UiLanguage::Japanese, 30030, "自システム"},
        {UiLanguage::Japanese, 31106, "ｴﾗｰ"},
        {UiLanguage::Japanese, 31220, "データ:"},
        {UiLanguage::Japanese, 32021, "分からない"},
        {UiLanguage::Japanese, 30141, "             LOG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResStringUtf8(c.language, c.id), c.text) << c.id;
    }
    // A number that the table lacks gives an empty text, not an error.
    EXPECT_EQ(ResStringUtf8(UiLanguage::English, kJapaneseOnly), "");
}

TEST_F(StringTable, JapaneseTextsFitShiftJisAndColumnNamesFit31Bytes) {
    for (int id : ResStringIds(UiLanguage::Japanese)) {
        const std::string utf8 = ResStringUtf8(UiLanguage::Japanese, id);
        // A character that Shift-JIS cannot hold would not survive the way there and back, so the
        // result would differ from the original.
        EXPECT_EQ(ToUtf8(FromUtf8(utf8, CODEPAGE_SHIFT_JIS), CODEPAGE_SHIFT_JIS), utf8) << id;
    }
    for (int id = 30101; id <= 30110; ++id) {
        for (UiLanguage language : {UiLanguage::English, UiLanguage::Japanese}) {
            // The limit counts UTF-8 bytes, not characters. Kana and kanji take three bytes each,
            // so ten of them fit with 30 bytes and eleven do not.
            EXPECT_LE(ResStringUtf8(language, id).size(), 31u) << id;
        }
    }
}

TEST_F(StringTable, LoadedTextIsInTheActiveCodePage) {
    SetTestLanguage(UiLanguage::Japanese);
    SetTestCodePage(CODEPAGE_SHIFT_JIS);
    EXPECT_EQ(TestText().Text(31110), "\x8f\xee\x95\xf1");  // 情報
    SetTestCodePage(CODEPAGE_UTF8);
    EXPECT_EQ(TestText().Text(31110), "情報");
    SetTestLanguage(UiLanguage::English);
    EXPECT_EQ(TestText().Text(31110), "Information");
    EXPECT_EQ(TestText().Text(kJapaneseOnly), "");
}

TEST_F(StringTable, SourceFilesAreSortedByNumber) {
    for (const char* name : {"en.txt", "ja.txt"}) {
        std::ifstream in(std::string(VEXORIN_SOURCE_DIR) + "/resources/strings/" + name);
        ASSERT_TRUE(in) << name;
        std::string line;
        // Starts below zero so that any first number from 0 up passes.
        int previous = -1;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            // The number stands before the first tab. A line that does not begin with a number
            // makes stoi throw, which fails the test.
            const int id = std::stoi(line.substr(0, line.find('\t')));
            // The comparison is strict, so a number that appears twice in a row fails just as one
            // out of order does.
            EXPECT_LT(previous, id) << name << ": " << line;
            previous = id;
        }
    }
}

}  // namespace
