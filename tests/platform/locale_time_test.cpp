#include "platform/locale_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/string_table.h"
#include "tests/support/test_text.h"

namespace {

struct Accepted {
    const char* text;
    DateOrder order;
    CivilTime want;
};

TEST(LocaleTime, AcceptsWhatTheEventViewerAndTheProductWrite) {
    const Accepted cases[] = {
        {"12/21/2026 10:15:30", DateOrder::MonthDayYear, {2026, 12, 21, 10, 15, 30}},
        {"12/21/2026 10:15:30 AM", DateOrder::MonthDayYear, {2026, 12, 21, 10, 15, 30}},
        {"12/21/2026 10:15:30 PM", DateOrder::MonthDayYear, {2026, 12, 21, 22, 15, 30}},
        {"12/21/2026 12:05:00 AM", DateOrder::MonthDayYear, {2026, 12, 21, 0, 5, 0}},
        {"12/21/2026 12:05:00 pm", DateOrder::MonthDayYear, {2026, 12, 21, 12, 5, 0}},
        {"1/2/26 9:05", DateOrder::MonthDayYear, {2026, 1, 2, 9, 5, 0}},
        {"1/2/95 9:05", DateOrder::MonthDayYear, {1995, 1, 2, 9, 5, 0}},
        {"21.12.2026 10:15", DateOrder::DayMonthYear, {2026, 12, 21, 10, 15, 0}},
        {"21-12-2026 10:15:30", DateOrder::DayMonthYear, {2026, 12, 21, 10, 15, 30}},
        {"26/12/21 10:15:30", DateOrder::YearMonthDay, {2026, 12, 21, 10, 15, 30}},
        // A first number of four digits is the year in every order.
        {"2026/12/21 10:15:30", DateOrder::MonthDayYear, {2026, 12, 21, 10, 15, 30}},
        {"2026-12-21 10:15:30", DateOrder::DayMonthYear, {2026, 12, 21, 10, 15, 30}},
        // Month names and abbreviations, any case.
        {"Dec 21 2000 10:15:30", DateOrder::MonthDayYear, {2000, 12, 21, 10, 15, 30}},
        {"dec 1 2000 00:00:00", DateOrder::YearMonthDay, {2000, 12, 1, 0, 0, 0}},
        {"DECEMBER 21, 2026 1:02:03 p.m.", DateOrder::MonthDayYear, {2026, 12, 21, 13, 2, 3}},
        {"2000 Dec 21 10:15:30", DateOrder::YearMonthDay, {2000, 12, 21, 10, 15, 30}},
        {"21 Sep 2026 10:15", DateOrder::DayMonthYear, {2026, 9, 21, 10, 15, 0}},
        {"21-Sept-2026 10:15", DateOrder::DayMonthYear, {2026, 9, 21, 10, 15, 0}},
        // Japanese AM/PM words before or after the time, Shift-JIS or UTF-8.
        {"2026/12/21 \x8c\xdf\x8c\xe3 3:04:05", DateOrder::YearMonthDay, {2026, 12, 21, 15, 4, 5}},
        {"2026/12/21 \x8c\xdf\x91\x4f 12:00:00", DateOrder::YearMonthDay, {2026, 12, 21, 0, 0, 0}},
        {"2026/12/21 3:04:05 \xe5\x8d\x88\xe5\xbe\x8c",
         DateOrder::YearMonthDay,
         {2026, 12, 21, 15, 4, 5}},
        // Blanks around, and a date alone.
        {"  2/29/2024   ", DateOrder::MonthDayYear, {2024, 2, 29, 0, 0, 0}},
    };
    for (const Accepted& c : cases) {
        CivilTime t;
        ASSERT_TRUE(ParseDateTime(c.text, c.order, t)) << c.text;
        EXPECT_EQ(t.year, c.want.year) << c.text;
        EXPECT_EQ(t.month, c.want.month) << c.text;
        EXPECT_EQ(t.day, c.want.day) << c.text;
        EXPECT_EQ(t.hour, c.want.hour) << c.text;
        EXPECT_EQ(t.minute, c.want.minute) << c.text;
        EXPECT_EQ(t.second, c.want.second) << c.text;
    }
}

TEST(LocaleTime, RejectsDatesThatDoNotExistAndMalformedTexts) {
    const char* const rejected[] = {
        "2/30/2026 10:00:00",     // no 30 February: never rolled over
        "2/29/2025",              // not a leap year
        "13/01/2026 10:00",       // month 13 in month/day/year
        "12/21/2026 24:00:00",    // hour out of range
        "12/21/2026 10:60",       // minute out of range
        "12/21/2026 10:15:61",    // second out of range
        "12/21/2026 13:00 PM",    // 12-hour time past 12
        "12/21/2026 0:30 AM",     // no hour 0 in 12-hour times
        "12/21/2026 10",          // no minutes
        "12/21/2026 10:5",        // one-digit minutes
        "12/21/2026 10:15 junk",  // trailing text
        "12/21/2026T10:15",       // no blank before the time
        "12-21/2026",             // mixed separators
        "12/21",                  // no year
        "Decem 21",               // no year after a month name
        "Foo 21 2026",            // not a month
        "",
        "   ",
        "/",
        "123/1/1",    // three-digit first number
        "12/21/202",  // three-digit year
        "99999/1/1",
    };
    for (const char* text : rejected) {
        CivilTime t;
        EXPECT_FALSE(ParseDateTime(text, DateOrder::MonthDayYear, t)) << text;
    }
}

TEST(LocaleTime, OrderFollowsTheLocaleAndFallsBackByLanguage) {
    const char* savedAll = std::getenv("LC_ALL");
    std::string saved = savedAll ? savedAll : "";
    setenv("LC_ALL", "C", 1);
    SetTestLanguage(UiLanguage::English);
    EXPECT_EQ(UserDateOrder(TestLanguage()), DateOrder::MonthDayYear);
    SetTestLanguage(UiLanguage::Japanese);
    EXPECT_EQ(UserDateOrder(TestLanguage()), DateOrder::YearMonthDay);
    SetTestLanguage(UiLanguage::English);
    if (savedAll)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST(LocaleTime, FormatsAndConvertsEpochToLocalTime) {
    const char* savedTz = std::getenv("TZ");
    std::string saved = savedTz ? savedTz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    CivilTime t;
    ASSERT_TRUE(EpochToLocal(1766311200, t));  // 2025-12-21 10:00:00 UTC
    EXPECT_EQ(FormatCivilTime(t, "%m/%d/%Y %H:%M:%S"), "12/21/2025 10:00:00");
    EXPECT_EQ(FormatCivilTime(t, "%m/%d %H:%M:%S"), "12/21 10:00:00");
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    ASSERT_TRUE(EpochToLocal(1766311200, t));
    EXPECT_EQ(t.hour, 19);
    if (savedTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
