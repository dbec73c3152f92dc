// Whether a line's actions run at a given time: its action condition
// (ACTRANGE, ACTDAY, CALENDAR, ACTTIME, STARTTIME, ENDTIME) against the time
// a message occurred, in three-valued logic.
//
// Inside the schedule means: the day condition (ACTDAY 0 every day; 1 a work
// day of CALENDAR; 2 a holiday of CALENDAR) and the time condition (ACTTIME 0
// or 1 the whole day; 2 from STARTTIME up to but not including ENDTIME, at
// minute resolution, a STARTTIME later than ENDTIME running over midnight,
// equal times the whole day) both hold, both on the message's own date. A
// condition that cannot be decided (no calendar of that name, no time, a
// value the table does not define such as ACTTIME 3) is unknown; a false
// condition decides the conjunction even when the other is unknown.
#pragma once

#include <cstdint>
#include <optional>

struct ActCond;
class CalendarSet;

enum class ActionState : int { Runs = 0, Held = 1, Unknown = 2 };

// "runs", "held", "unknown".
const char* ActionStateWord(ActionState state);

// A local time at minute resolution: the day number (CivilDayNumber) and the
// minute of that day.
struct ScheduleTime {
    int64_t day = 0;
    int minute = 0;  // 0..1439
};

enum class Truth : int { False = 0, True = 1, Unknown = 2 };

// The day condition of the schedule on that day (nullopt time: no time).
Truth DayCondition(const ActCond& cond, const std::optional<ScheduleTime>& time,
                   const CalendarSet* calendars);
// The time condition of the schedule at that time.
Truth TimeCondition(const ActCond& cond, const std::optional<ScheduleTime>& time);

// runs, held or unknown for the actions of a line with that condition, for a
// message of that time (nullopt: the message has no valid time). calendars
// may be null (no calendar file given).
ActionState ScheduleState(const ActCond& cond, const std::optional<ScheduleTime>& time,
                          const CalendarSet* calendars);
