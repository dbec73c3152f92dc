/*
 * Pins down how text values turn into numbers, narrow integers, times and counted strings. The
 * Store functions take the target field first and return false for input they refuse, leaving the
 * field as it was. AddressValue works differently: it keeps a position in its text, so successive
 * calls read successive parts and their order matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "definitions/text_values.h"

namespace {

// Leading blanks and one sign are accepted, reading stops at the first other non-digit, and no
// digits gives 0. Values beyond int32_t clamp to the nearer limit instead of wrapping.
TEST(TextValues, NumbersReadLikeDecimalPrefixes) {
    struct Case {
        std::string text;
        int32_t value;
    } cases[] = {
        {"12", 12},
        {"  7", 7},
        {"\t-3", -3},
        {"+5", 5},
        {"42abc", 42},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"1 2", 1},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
    }
}

TEST(TextValues, RangeIsCheckedBeforeTheLowBitsAreKept) {
    uint8_t field = 9;
    EXPECT_FALSE(StoreRange(field, "256", 0, 1));  // not taken as 0
    EXPECT_FALSE(StoreRange(field, "-1", 0, 255));
    EXPECT_EQ(field, 9);
    // StoreAny has no range to check, so 258 keeps its low byte, 258 - 256 = 2, and -1 becomes
    // 255.
    EXPECT_TRUE(StoreAny(field, "258"));
    EXPECT_EQ(field, 2);
    EXPECT_TRUE(StoreAny(field, "-1"));
    EXPECT_EQ(field, 255);
    uint16_t wide = 0;
    EXPECT_TRUE(StoreRange(wide, "999", 0, 999));
    EXPECT_EQ(wide, 999);
    EXPECT_TRUE(StoreOneOf(field, "255", {0, 1, 255}));
    EXPECT_FALSE(StoreOneOf(field, "2", {0, 1, 255}));
}

TEST(TextValues, TextLimitsCountBytes) {
    std::string field = "old";
    EXPECT_FALSE(StoreText(field, std::string(17, 'x'), 16));
    EXPECT_EQ(field, "old");
    EXPECT_TRUE(StoreText(field, std::string(16, 'x'), 16));
    EXPECT_EQ(field, std::string(16, 'x'));
    // Shift-JIS double-byte characters count as two bytes each.
    EXPECT_FALSE(StoreText(field, "\x83\x65\x83\x58\x83\x67", 5));
    // The optional last argument is a minimum length: 1 refuses the empty text that the next call
    // stores.
    EXPECT_FALSE(StoreText(field, "", 10, 1));
    EXPECT_TRUE(StoreText(field, "", 10));
    EXPECT_EQ(field, "");
}

TEST(TextValues, Times) {
    struct Case {
        std::string text;
        bool accepted;
    } cases[] = {
        {"0000", true},  {"2359", true}, {"0930", true},   {"2360", false},
        {"2400", false}, {"930", false}, {"09300", false}, {"", false},
        {"-100", false}, {"ab00", true}, {" 9 5", true},
    };
    // Four characters are required, though not four digits: "ab00" and " 9 5" pass and are stored
    // as written.
    for (const Case& c : cases) {
        std::string field;
        EXPECT_EQ(StoreTime(field, c.text), c.accepted) << c.text;
        EXPECT_EQ(field, c.accepted ? c.text : "") << c.text;
    }
}

// The count, not a space, ends the text, so "5 he lo" gives "he lo".
TEST(TextValues, CountedTexts) {
    struct Case {
        std::string value;
        std::size_t max;
        bool ok;
        std::string text;
    } cases[] = {
        {"5 hello", 20, true, "hello"},
        {"5 he lo", 20, true, "he lo"},
        {"5 hello 3 abc", 20, true, "hello"},
        {"0 ", 20, false, ""},
        {"6 hello", 20, false, ""},  // shorter than its count
        {"5 hello", 4, false, ""},   // longer than the limit
        {"4 hello", 20, false, ""},  // the count ends inside the text
        {"5hello", 20, false, ""},
        {"x hello", 20, false, ""},
        {"", 20, false, ""},
    };
    for (const Case& c : cases) {
        AddressValue v(c.value);
        std::string field;
        EXPECT_EQ(v.CountedText(field, c.max), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(field, c.text) << c.value;
        }
    }
    // The first call also moves past the blank after "abc", so the second starts at "2 de".
    AddressValue two("3 abc 2 de");
    std::string a, b;
    EXPECT_TRUE(two.CountedText(a, 10));
    EXPECT_TRUE(two.CountedText(b, 10));
    EXPECT_EQ(a + "|" + b, "abc|de");
    EXPECT_FALSE(two.CountedText(a, 10));  // nothing left
}

TEST(TextValues, AddressDigitsSkipTheByteAfterThem) {
    AddressValue v("1x2");
    EXPECT_EQ(v.Digit(), 1);
    EXPECT_EQ(v.Digit(), 2);
    // The end of the text gives -1, as does a non-digit below.
    EXPECT_EQ(v.Digit(), -1);
    AddressValue letter("a 1");
    EXPECT_EQ(letter.Digit(), -1);
}

}  // namespace
