// The calendars an action schedule names (CALENDAR with ACTDAY 1 or 2): which
// dates are work days and which are holidays. They come from a YAML file:
//
//   calendars:
//     - name: NAME                 # as CALENDAR is written in the table
//       work-week: [mon, tue, wed, thu, fri]
//       holidays: [2026-12-31, 2027-01-01]
//       work-days: [2027-01-09]    # extra work days
//
// A date is a work day of a calendar when it is one of its work-days, or its
// weekday is in its work-week and it is not one of its holidays; every other
// date is a holiday.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t CivilDayNumber(int year, int month, int day);
// 0 Sunday .. 6 Saturday.
int WeekdayOfDay(int64_t dayNumber);
// The date of a day number.
void CivilDateOfDay(int64_t dayNumber, int& year, int& month, int& day);

struct ActionCalendar {
    std::string name;                // bytes in the table's code page
    std::array<bool, 7> workWeek{};  // by WeekdayOfDay
    std::set<int64_t> holidays;      // day numbers
    std::set<int64_t> workDays;      // day numbers

    bool IsWorkDay(int64_t dayNumber) const;
};

class CalendarSet {
public:
    // The calendar of that name (bytes in the table's code page), or null.
    const ActionCalendar* Find(const std::string& name) const;
    bool Empty() const { return byName_.empty(); }
    std::size_t Size() const { return byName_.size(); }
    // Adds a calendar; false when one of that name is already there.
    bool Add(ActionCalendar calendar);
    // A digest of every calendar's name, week and dates (FNV-1a, 16 hex
    // digits): two sets with the same digest answer every date alike. ""
    // for an empty set.
    std::string Digest() const;
    // The names, in byte order.
    std::vector<std::string> Names() const;

private:
    std::map<std::string, ActionCalendar> byName_;
};

struct CalendarError {
    std::string file;
    int line = 0;  // 1-based; 0 when the fault has no place in the file
    std::string what;
    // "FILE:LINE: WHAT" (or "FILE: WHAT").
    std::string Text() const;
};

// The largest calendar file read.
inline constexpr std::size_t kCalendarFileLimit = 1 << 20;

// Parses the YAML text of a calendar file. Names are converted from UTF-8
// into `codePage`, the code page of the table whose CALENDAR values they are
// compared with. False with the error (`file` names the file in it).
bool ParseCalendars(const std::string& text, const std::string& file, int codePage,
                    CalendarSet& out, CalendarError& error);
// Reads and parses a calendar file. Only a regular file of at most
// kCalendarFileLimit bytes is read; opening never waits (a FIFO is refused).
bool ReadCalendarFile(const std::string& path, int codePage, CalendarSet& out,
                      CalendarError& error);
