/*
 * Decides whether a line's actions run for a message. ScheduleState evaluates the day and the time
 * condition separately, joins them with And, and lets ACTRANGE say whether being inside the
 * schedule means running or being held. An unknown result is returned before that choice, so it is
 * never reversed into a definite answer.
 */
#include "tabletools/action_schedule.h"

#include <string>

#include "definitions/definition_table.h"
#include "tabletools/action_calendar.h"

const char* ActionStateWord(ActionState state) {
    switch (state) {
        case ActionState::Runs:
            return "runs";
        case ActionState::Held:
            return "held";
        case ActionState::Unknown:
            break;
    }
    return "unknown";
}

namespace {

// Minutes of "HHMM", or -1 when it is not a time of day.
int MinuteOf(const std::string& hhmm) {
    if (hhmm.size() != 4) return -1;
    for (char c : hhmm) {
        if (c < '0' || c > '9') return -1;
    }
    // The digits are already checked, so the arithmetic is plain: "0930" gives 9 * 60 + 30 = 570.
    const int hours = (hhmm[0] - '0') * 10 + (hhmm[1] - '0');
    const int minutes = (hhmm[2] - '0') * 10 + (hhmm[3] - '0');
    if (hours > 23 || minutes > 59) return -1;
    return hours * 60 + minutes;
}

Truth And(Truth a, Truth b) {
    if (a == Truth::False || b == Truth::False) return Truth::False;
    if (a == Truth::Unknown || b == Truth::Unknown) return Truth::Unknown;
    return Truth::True;
}

}  // namespace

Truth DayCondition(const ActCond& cond, const std::optional<ScheduleTime>& time,
                   const CalendarSet* calendars) {
    if (cond.ACTDAY == 0) return Truth::True;
    if (cond.ACTDAY != 1 && cond.ACTDAY != 2) return Truth::Unknown;
    const ActionCalendar* calendar = calendars ? calendars->Find(cond.CALENDAR) : nullptr;
    if (calendar == nullptr || !time) return Truth::Unknown;
    const bool work = calendar->IsWorkDay(time->day);
    // For ACTDAY 2 the comparison is reversed: on a holiday both sides are false and equal, so the
    // condition holds.
    return (work == (cond.ACTDAY == 1)) ? Truth::True : Truth::False;
}

Truth TimeCondition(const ActCond& cond, const std::optional<ScheduleTime>& time) {
    if (cond.ACTTIME == 0 || cond.ACTTIME == 1) return Truth::True;
    if (cond.ACTTIME != 2) return Truth::Unknown;
    const int start = MinuteOf(cond.STARTTIME);
    const int end = MinuteOf(cond.ENDTIME);
    if (start < 0 || end < 0) return Truth::Unknown;
    // Decided before the time is looked at, so a message without a valid time still gets an
    // answer.
    if (start == end) return Truth::True;
    if (!time) return Truth::Unknown;
    const int m = time->minute;
    // From "2200" to "0600" is 1320 to 360: minute 1410 passes the first test, 300 the second, and
    // 360 neither.
    const bool inside = start < end ? (m >= start && m < end) : (m >= start || m < end);
    return inside ? Truth::True : Truth::False;
}

ActionState ScheduleState(const ActCond& cond, const std::optional<ScheduleTime>& time,
                          const CalendarSet* calendars) {
    // Returns before the other fields are read, so undefined values in them do not matter here.
    if (cond.ACTRANGE == 0) return ActionState::Runs;
    if (cond.ACTRANGE != 1 && cond.ACTRANGE != 2) return ActionState::Unknown;
    const Truth inside = And(DayCondition(cond, time, calendars), TimeCondition(cond, time));
    if (inside == Truth::Unknown) return ActionState::Unknown;
    // With ACTRANGE 2 the actions run outside the schedule: a false condition equals the false
    // comparison and gives runs.
    const bool runs = (inside == Truth::True) == (cond.ACTRANGE == 1);
    return runs ? ActionState::Runs : ActionState::Held;
}
