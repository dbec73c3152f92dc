// What a table would have done with a corpus: for every message its catching
// line (the first matched line in table order) and the state of each of that
// line's actions at the time the message occurred (runs, held back by the
// schedule, or unknown); summed per line and action kind, per recipient, per
// hour, and per minute for each line's running actions, which the storms are
// found from.
//
// The sums are a document of their own (ToJson, "vexorin-replay-summary"
// version 1) that parts of a corpus merge into the sums of the whole
// (MergeJson), exactly: every figure is a count, storms included.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/codepage.h"
#include "platform/locale_time.h"
#include "tabletools/action_schedule.h"

class CCheckMessage;
class CalendarSet;
struct DefinitionTable;
struct EvntActDef;

// The word of an action kind (1..9) in JSON and text: message, pager, mail,
// popup, audio, eventlog, program, command, snmp; "" for another number.
const char* ActionKindWord(int kind);
// The recipients of an action (ADDRNAME of each address, in order); empty
// for the kinds without addresses.
std::vector<std::string> ActionRecipients(const EvntActDef& line, std::size_t action);

using StateCounts = std::array<uint64_t, 3>;  // by ActionState

struct ReplayOptions {
    // The year given to times their source wrote without one (syslog);
    // nullopt keeps the year the reader put in.
    std::optional<int> year;
    // The calendars schedules name; null when no calendar file was given.
    const CalendarSet* calendars = nullptr;
    // The code page of the table's and the calendars' texts, which the
    // summary writes as UTF-8.
    int codePage = CODEPAGE_WINDOWS_1252;
};

// One message as replayed.
struct ReplayedMessage {
    int index = 0;
    std::optional<CivilTime> time;     // nullopt: no valid time
    std::optional<std::size_t> row;    // the catching line's row
    const EvntActDef* line = nullptr;  // its definition (null on a merge)
    uint32_t defnum = 0;
    ActionState state = ActionState::Runs;  // of every action of the line
    std::vector<uint32_t> undecidedBefore;  // undecided lines before it
};

// {"index", "time" ("YYYY-MM-DDTHH:MM:SS" or null), "line", "kind", "action",
// "recipients", "state"} and "undecidedBefore" when there are such lines.
nlohmann::ordered_json ReplayActionJson(const ReplayedMessage& message, std::size_t action,
                                        int codePage);
// The same as JsonLine writes it, and a line feed, appended to `out` directly
// (no document is built): what `replay --json` writes for every action.
void AppendReplayActionJsonLine(std::string& out, const ReplayedMessage& message,
                                std::size_t action, int codePage);
// The same as a CSV record (UTF-8, CR LF): index,time,line,kind,action,
// recipients (joined with "; "),state,undecidedBefore (joined with " ").
std::string ReplayActionCsv(const ReplayedMessage& message, std::size_t action, int codePage);
inline constexpr const char* kReplayCsvHeader =
    "index,time,line,kind,action,recipients,state,undecidedBefore\r\n";

enum class ReplayPeriod { Hour, Day };

struct StormRule {
    uint64_t actions = 0;  // more than this many ...
    int minutes = 0;       // ... within this many minutes
};

// A run of windows of `minutes` in which one line ran more than `actions`
// actions: from the first to the last minute with such actions, how many ran
// in that time, and the most in one window.
struct ReplayStorm {
    std::size_t row = 0;
    uint32_t defnum = 0;
    int64_t fromMinute = 0;  // CivilDayNumber * 1440 + minute of the day
    int64_t toMinute = 0;
    uint64_t actions = 0;
    uint64_t peak = 0;
};

struct ReplayPeriodRow {
    int64_t start = 0;  // hour (day * 24 + hour) or day number
    StateCounts total{};
    std::array<StateCounts, 9> byKind{};
};

struct ReplayLineTally {
    uint32_t defnum = 0;
    uint64_t catches = 0;
    std::vector<std::pair<int, StateCounts>> kinds;  // by kind, ascending
    std::map<int64_t, uint64_t> running;             // running actions a minute
    uint64_t Runs() const;
};

class Replay {
public:
    Replay(const DefinitionTable* table, ReplayOptions options);

    // Replays one message from the rows whose verdict is matched or
    // undecided (row, verdict), in table order.
    const ReplayedMessage& Add(const CCheckMessage& message,
                               const std::vector<std::pair<uint32_t, int32_t>>& verdicts);

    uint64_t Messages() const { return messages_; }
    uint64_t Caught() const { return caught_; }
    uint64_t CaughtWithoutTime() const { return noTime_; }
    // Messages whose time had no year and kept the reader's.
    uint64_t YearlessMessages() const { return yearless_; }
    StateCounts Totals() const;
    const std::vector<ReplayLineTally>& Lines() const { return lines_; }
    const std::map<std::pair<int, std::string>, StateCounts>& Recipients() const {
        return recipients_;
    }
    // The periods that hold an action with a time, in time order.
    std::vector<ReplayPeriodRow> Periods(ReplayPeriod by) const;
    // Every storm, in time order (then table order).
    std::vector<ReplayStorm> Storms(const StormRule& rule) const;

    nlohmann::ordered_json ToJson() const;
    std::string ToText(ReplayPeriod by, const std::optional<StormRule>& storms) const;

    // An empty replay of the shape of a summary document (its lines, kinds,
    // year and calendars), for merging parts into. Null with the reason when
    // the document is no replay summary.
    // Its texts are in `codePage`.
    static std::unique_ptr<Replay> ShapeOf(const nlohmann::json& document, int codePage,
                                           std::string& error);
    // Adds the figures of a summary document of the same table, year and
    // calendars. False with the reason (nothing changes then) when it is of
    // another shape, inconsistent, or a sum would overflow.
    bool MergeJson(const nlohmann::json& part, std::string& error);

private:
    Replay() = default;
    static std::unique_ptr<Replay> ShapeOfDocument(const nlohmann::json& document, int codePage,
                                                   std::string& error);
    bool MergeDocument(const nlohmann::json& part, std::string& error);
    // Adds the sums of `part` (of the same shape), or with apply false only
    // tells whether every sum fits in 64 bits.
    bool AddAll(const Replay& part, bool apply);

    std::vector<const EvntActDef*> rows_;
    ReplayOptions options_;
    std::optional<int> year_;
    std::string calendarDigest_;
    std::vector<std::string> calendarNames_;  // UTF-8

    std::vector<ReplayLineTally> lines_;
    std::map<std::pair<int, std::string>, StateCounts> recipients_;  // (kind, bytes)
    std::map<std::pair<int64_t, int>, StateCounts> hours_;           // (hour, kind)
    uint64_t messages_ = 0;
    uint64_t caught_ = 0;
    uint64_t noTime_ = 0;
    uint64_t yearless_ = 0;
    ReplayedMessage last_;
};

// "YYYY-MM-DD HH:MM" of a minute number and "YYYY-MM-DD HH:00" / "YYYY-MM-DD"
// of a period start.
std::string ReplayMinuteText(int64_t minute);
std::string ReplayPeriodText(int64_t start, ReplayPeriod by);

// Parses "N/MINUTES" (N >= 0, 1 <= MINUTES <= 100000).
bool ParseStormRule(const std::string& text, StormRule& rule, std::string& error);
