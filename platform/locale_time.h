// The locale-aware date-and-time parser and formatter, and local time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A calendar date and time of day, in local time.
struct CivilTime {
    int year = 0;    // four digits
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
};

// The order of day, month and year in numeric dates.
enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The order of the user's locale: LC_TIME's date format when it tells, else
// month/day/year in the English interface and year/month/day in the Japanese.
enum class UiLanguage;
DateOrder UserDateOrder(UiLanguage language);

// Parses a date followed by a time, as the Windows event viewer and the
// product's commands write them: numeric dates with "/", "-" or "." and two-
// or four-digit years (a first number of four digits is always the year),
// English month names and abbreviations in any case, times h:mm or h:mm:ss,
// 12-hour times with AM/PM (and 午前/午後 in the active code page's Japanese;
// 12 AM is midnight). A date that does not exist is rejected. A text with a
// date and no time gets 00:00:00. Leading and trailing blanks are ignored.
bool ParseDateTime(std::string_view text, DateOrder order, CivilTime& out);

// Seconds since 1970-01-01 00:00 UTC to local time (the process's TZ).
bool EpochToLocal(int64_t seconds, CivilTime& out);

// strftime-style formatting (%Y %m %d %H %M %S and the rest strftime knows).
std::string FormatCivilTime(const CivilTime& time, const char* format);

// Whether year/month/day names a real day.
bool IsValidDate(int year, int month, int day);
