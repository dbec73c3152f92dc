// The state of a line's actions at a time: every combination of ACTRANGE,
// ACTDAY and ACTTIME in four situations, midnight and the period's edges,
// and the calendars' days.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "definitions/definition_table.h"
#include "tabletools/action_calendar.h"
#include "tabletools/action_schedule.h"

namespace {

// One calendar "CAL": Monday to Friday, 2027-01-04 (a Monday) a holiday,
// 2027-01-09 (a Saturday) an extra work day, 2027-01-11 both (work wins).
CalendarSet TestCalendars() {
    ActionCalendar c;
    c.name = "CAL";
    for (int d = 1; d <= 5; ++d) c.workWeek[static_cast<std::size_t>(d)] = true;
    c.holidays = {CivilDayNumber(2027, 1, 4), CivilDayNumber(2027, 1, 11)};
    c.workDays = {CivilDayNumber(2027, 1, 9), CivilDayNumber(2027, 1, 11)};
    CalendarSet set;
    set.Add(c);
    return set;
}

ScheduleTime At(int y, int m, int d, int hour, int minute) {
    return ScheduleTime{CivilDayNumber(y, m, d), hour * 60 + minute};
}

ActCond Cond(int range, int day, int time, std::string calendar = "CAL", std::string start = "0900",
             std::string end = "1800") {
    ActCond c;
    c.ACTRANGE = static_cast<uint8_t>(range);
    c.ACTDAY = static_cast<uint8_t>(day);
    c.ACTTIME = static_cast<uint8_t>(time);
    c.CALENDAR = std::move(calendar);
    c.STARTTIME = std::move(start);
    c.ENDTIME = std::move(end);
    return c;
}

char Letter(ActionState s) {
    return s == ActionState::Runs ? 'R' : s == ActionState::Held ? 'H' : 'U';
}

struct Situation {
    const char* name;
    bool calendarFile;
    std::optional<ScheduleTime> time;
    // ACTRANGE 0, 1, 2; in each ACTDAY 0, 1, 2; in each ACTTIME 0, 1, 2, 3
    // (period 09:00-18:00).
    const char* expected;
};

TEST(ActionSchedule, EveryCombinationInFourSituations) {
    const CalendarSet calendars = TestCalendars();
    const Situation situations[] = {
        // Tuesday 10:00: a work day, inside the period.
        {"work day inside", true, At(2027, 1, 5, 10, 0),
         "RRRR RRRR RRRR RRRU RRRU HHHH HHHU HHHU RRRR"},
        // Sunday 20:00: a holiday, outside the period.
        {"holiday outside", true, At(2027, 1, 10, 20, 0),
         "RRRR RRRR RRRR RRHU HHHH RRHU HHRU RRRR HHRU"},
        // Tuesday 10:00 without a calendar file: only the day is unknown.
        {"no calendar inside", false, At(2027, 1, 5, 10, 0),
         "RRRR RRRR RRRR RRRU UUUU UUUU HHHU UUUU UUUU"},
        // Outside the period a false time decides even without a calendar.
        {"no calendar outside", false, At(2027, 1, 5, 20, 0),
         "RRRR RRRR RRRR RRHU UUHU UUHU HHRU UURU UURU"},
        // No time: the whole-day conditions still decide.
        {"no time", true, std::nullopt, "RRRR RRRR RRRR RRUU UUUU UUUU HHUU UUUU UUUU"},
    };
    for (const Situation& s : situations) {
        std::string got;
        for (int range = 0; range <= 2; ++range) {
            for (int day = 0; day <= 2; ++day) {
                if (range != 0 || day != 0) got += ' ';
                for (int time = 0; time <= 3; ++time) {
                    got += Letter(ScheduleState(Cond(range, day, time), s.time,
                                                s.calendarFile ? &calendars : nullptr));
                }
            }
        }
        EXPECT_EQ(got, s.expected) << s.name;
    }
}

TEST(ActionSchedule, PeriodEdgesAndMidnight) {
    struct Row {
        const char* start;
        const char* end;
        int hour;
        int minute;
        Truth inside;
    };
    const Row rows[] = {
        {"0900", "1800", 8, 59, Truth::False},
        {"0900", "1800", 9, 0, Truth::True},
        {"0900", "1800", 17, 59, Truth::True},
        {"0900", "1800", 18, 0, Truth::False},
        // Over midnight: 22:00 to 06:00 of the next day.
        {"2200", "0600", 21, 59, Truth::False},
        {"2200", "0600", 22, 0, Truth::True},
        {"2200", "0600", 23, 59, Truth::True},
        {"2200", "0600", 0, 0, Truth::True},
        {"2200", "0600", 5, 59, Truth::True},
        {"2200", "0600", 6, 0, Truth::False},
        {"2200", "0600", 12, 0, Truth::False},
        // Equal times: the whole day.
        {"0900", "0900", 3, 0, Truth::True},
        {"0000", "0000", 23, 59, Truth::True},
        // A period the table cannot mean.
        {"2400", "0600", 1, 0, Truth::Unknown},
        {"09:0", "1800", 10, 0, Truth::Unknown},
        {"", "", 10, 0, Truth::Unknown},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(
            TimeCondition(Cond(1, 0, 2, "", r.start, r.end), At(2027, 1, 5, r.hour, r.minute)),
            r.inside)
            << r.start << "-" << r.end << " at " << r.hour << ":" << r.minute;
    }
    // Outside a period over midnight: the actions of ACTRANGE 2 run at noon.
    EXPECT_EQ(ScheduleState(Cond(2, 0, 2, "", "2200", "0600"), At(2027, 1, 5, 12, 0), nullptr),
              ActionState::Runs);
    EXPECT_EQ(ScheduleState(Cond(2, 0, 2, "", "2200", "0600"), At(2027, 1, 5, 23, 0), nullptr),
              ActionState::Held);
}

TEST(ActionSchedule, CalendarDaysAndNames) {
    const CalendarSet calendars = TestCalendars();
    struct Row {
        int day;
        Truth workDay;
    };
    // 2027-01-04 Monday holiday, 05 Tuesday, 09 Saturday extra work day,
    // 10 Sunday, 11 Monday both holiday and work day.
    const Row rows[] = {{4, Truth::False},
                        {5, Truth::True},
                        {9, Truth::True},
                        {10, Truth::False},
                        {11, Truth::True}};
    for (const Row& r : rows) {
        EXPECT_EQ(DayCondition(Cond(1, 1, 0), At(2027, 1, r.day, 12, 0), &calendars), r.workDay)
            << r.day;
        const Truth holiday = r.workDay == Truth::True ? Truth::False : Truth::True;
        EXPECT_EQ(DayCondition(Cond(1, 2, 0), At(2027, 1, r.day, 12, 0), &calendars), holiday)
            << r.day;
    }
    // A calendar the file does not hold, and ACTDAY values the table does
    // not define, leave the day unknown.
    EXPECT_EQ(DayCondition(Cond(1, 1, 0, "OTHER"), At(2027, 1, 5, 12, 0), &calendars),
              Truth::Unknown);
    EXPECT_EQ(DayCondition(Cond(1, 3, 0), At(2027, 1, 5, 12, 0), &calendars), Truth::Unknown);
    EXPECT_EQ(ScheduleState(Cond(3, 0, 0), At(2027, 1, 5, 12, 0), &calendars),
              ActionState::Unknown);
}

TEST(ActionSchedule, DayNumbersRoundTripAndWeekdays) {
    const std::tuple<int, int, int, int> days[] = {
        {1970, 1, 1, 4}, {2000, 2, 29, 2}, {2027, 1, 4, 1}, {1969, 12, 31, 3}, {2400, 12, 31, 0}};
    for (const auto& [y, m, d, weekday] : days) {
        const int64_t n = CivilDayNumber(y, m, d);
        EXPECT_EQ(WeekdayOfDay(n), weekday) << y << "-" << m << "-" << d;
        int yy = 0, mm = 0, dd = 0;
        CivilDateOfDay(n, yy, mm, dd);
        EXPECT_EQ(std::tie(yy, mm, dd), std::tie(y, m, d));
    }
    EXPECT_EQ(CivilDayNumber(2027, 1, 1) - CivilDayNumber(2026, 12, 31), 1);
}

}  // namespace
