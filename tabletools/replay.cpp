/*
 * Tallies which table line catches each message fed in and whether that line's actions would run,
 * be held or stay unknown at the message's time. The constructor lays out one tally per counted
 * line, Add files each message under the first line that matched, and the reports (ToJson, ToText,
 * Periods, Storms) read the tallies without changing them. The JSON summary can also be read back:
 * ShapeOf builds a Replay with the same lines and no figures, and MergeJson adds the figures of a
 * summary to it. Lines and their action kinds are paired by position throughout, so their order
 * must be the same in the table, the tallies and the summary. The three counts of a StateCounts
 * stand for runs, held and unknown, in that order, everywhere.
 */
#include "tabletools/replay.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <set>

#include "checking/match_definitions.h"
#include "definitions/definition_table.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "report/message_json.h"
#include "tabletools/action_calendar.h"

namespace {

// ToJson writes both values and ShapeOfDocument refuses a document with others. The error texts
// there spell them out again, so a change here needs a change there.
constexpr const char* kFormat = "vexorin-replay-summary";
constexpr int kVersion = 1;

// A template because the action bodies that carry addresses are different types sharing only the
// member names used here. Names are appended, so what the list already holds stays.
template <class Body>
void AddNames(const Body& body, std::vector<std::string>& names) {
    for (const auto& a : body.addresses) names.push_back(a.ADDRNAME);
}

std::string TimeText(const CivilTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

// Writes the keys that ParseKey reads back: the day number is turned into a date, and the minute
// part is left out for hour keys. The two must change together, or summaries can no longer be
// merged.
std::string KeyText(int64_t day, int hour, int minute, bool withMinute) {
    int y = 0, m = 0, d = 0;
    CivilDateOfDay(day, y, m, d);
    char buf[40];
    if (withMinute) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d", y, m, d, hour, minute);
    } else {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d", y, m, d, hour);
    }
    return buf;
}

// Parses "YYYY-MM-DDTHH" (withMinute false) or "YYYY-MM-DDTHH:MM" into an
// hour or minute number.
bool ParseKey(const std::string& text, bool withMinute, int64_t& out) {
    // 16 and 13 are the lengths of the two forms. The exact length is tested first, so the fixed
    // positions read below all exist.
    const std::size_t size = withMinute ? 16 : 13;
    if (text.size() != size || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        (withMinute && text[13] != ':')) {
        return false;
    }
    // Reads n digits at a fixed place. Signs and blanks are refused, which a library number parser
    // might let through.
    auto digits = [&](std::size_t at, std::size_t n, int& value) {
        value = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    int y = 0, m = 0, d = 0, h = 0, mi = 0;
    if (!digits(0, 4, y) || !digits(5, 2, m) || !digits(8, 2, d) || !digits(11, 2, h) ||
        (withMinute && !digits(14, 2, mi))) {
        return false;
    }
    // The date is checked before it becomes a day number, so a key such as 2023-02-30T10 is
    // refused instead of landing on some other day. On every refusal out keeps its old value.
    if (!IsValidDate(y, m, d) || h > 23 || mi > 59) return false;
    const int64_t day = CivilDayNumber(y, m, d);
    // For day number 1 at 02:05 this gives (1 * 24 + 2) * 60 + 5 = 1565 as a minute number, or 26
    // as an hour number. Add builds its keys on the same scale.
    out = withMinute ? (day * 24 + h) * 60 + mi : day * 24 + h;
    return true;
}

// False means the sum did not fit. The builtin stores the wrapped sum even then, so after a
// failure the target is spoiled: callers work on a copy or on figures they throw away.
bool AddCount(uint64_t& to, uint64_t add) { return !__builtin_add_overflow(to, add, &to); }

// Stops at the first state that overflows, with the states before it already added. A caller that
// must keep its old counts passes a copy.
bool AddCounts(StateCounts& to, const StateCounts& add) {
    for (std::size_t s = 0; s < 3; ++s) {
        if (!AddCount(to[s], add[s])) return false;
    }
    return true;
}

// Takes a number stored as unsigned or as signed but not negative, since the JSON library keeps
// the two apart. Fractions, negative numbers and a missing key are refused, and so is a value that
// is no object, because find then returns end(). The error is set on failure only.
bool Count(const nlohmann::json& object, const char* key, uint64_t& out, std::string& error) {
    auto it = object.find(key);
    if (it != object.end() && it->is_number_unsigned()) {
        out = it->get<uint64_t>();
        return true;
    }
    if (it != object.end() && it->is_number_integer() && it->get<long long>() >= 0) {
        out = static_cast<uint64_t>(it->get<long long>());
        return true;
    }
    error = std::string("\"") + key + "\" is not a count";
    return false;
}

// Reads the three states in index order 0, 1, 2, the counterpart of PutStates. It stops at the
// first bad one, so out may be partly filled when it fails.
bool States(const nlohmann::json& object, StateCounts& out, std::string& error) {
    return Count(object, "runs", out[0], error) && Count(object, "held", out[1], error) &&
           Count(object, "unknown", out[2], error);
}

void PutStates(nlohmann::ordered_json& j, const StateCounts& c) {
    j["runs"] = c[0];
    j["held"] = c[1];
    j["unknown"] = c[2];
}

// The range is more than a formality: Periods uses kind - 1 as an index into nine slots, so a kind
// let through here from a summary must lie in 1 to 9.
bool Kind(const nlohmann::json& object, int& kind, std::string& error) {
    auto it = object.find("kind");
    if (it == object.end() || !it->is_number_integer() || it->get<long long>() < 1 ||
        it->get<long long>() > 9) {
        error = "\"kind\" is not an action kind 1 to 9";
        return false;
    }
    kind = static_cast<int>(it->get<long long>());
    return true;
}

// Quotes a field only if it holds a comma, a quote or a line break, and doubles the quotes inside:
// a"b becomes "a""b". Other texts pass unchanged.
std::string CsvField(const std::string& utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

// A kind outside 1 to 9 gives an empty word, not a null pointer. The row writers count on that,
// since they pass kind 0 for a message no line caught.
const char* ActionKindWord(int kind) {
    static const char* const kWords[] = {"message",  "pager",   "mail",    "popup", "audio",
                                         "eventlog", "program", "command", "snmp"};
    return kind >= 1 && kind <= 9 ? kWords[kind - 1] : "";
}

// The body is a variant, so at most one of the four tests finds its type. Other kinds of action,
// and an index past the last action, give an empty list.
std::vector<std::string> ActionRecipients(const EvntActDef& line, std::size_t action) {
    std::vector<std::string> names;
    if (action >= line.actions.size()) return names;
    const ActionBody& body = line.actions[action].body;
    if (const auto* p = std::get_if<ActPkbell>(&body)) AddNames(*p, names);
    if (const auto* m = std::get_if<ActMail>(&body)) AddNames(*m, names);
    if (const auto* u = std::get_if<ActPpmsg>(&body)) AddNames(*u, names);
    if (const auto* s = std::get_if<ActSound>(&body)) AddNames(*s, names);
    return names;
}

// One object for one action of a message. A message that no line caught gives kind 0, an empty
// action word and no recipients. For a caught one, action must be an index into the line's
// actions, as it is used unchecked for the kind.
nlohmann::ordered_json ReplayActionJson(const ReplayedMessage& message, std::size_t action,
                                        int codePage) {
    nlohmann::ordered_json j;
    j["index"] = message.index;
    j["time"] = message.time ? nlohmann::ordered_json(TimeText(*message.time))
                             : nlohmann::ordered_json(nullptr);
    j["line"] = message.defnum;
    const int kind = message.line ? message.line->actions[action].kind() : 0;
    j["kind"] = kind;
    j["action"] = ActionKindWord(kind);
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    if (message.line) {
        for (const std::string& n : ActionRecipients(*message.line, action)) {
            names.push_back(ToUtf8(n, codePage));
        }
    }
    j["recipients"] = std::move(names);
    j["state"] = ActionStateWord(message.state);
    // The key is left out when no undecided line came before, so readers must not expect it in
    // each row.
    if (!message.undecidedBefore.empty()) j["undecidedBefore"] = message.undecidedBefore;
    return j;
}

// Writes the same keys in the same order as ReplayActionJson, but straight into the caller's
// string and without building a JSON object. A field added to one has to be added to the other.
// The row is appended with its line end, so calls in a row make a file of one object per line.
void AppendReplayActionJsonLine(std::string& out, const ReplayedMessage& message,
                                std::size_t action, int codePage) {
    // Keys, words and the time are plain ASCII and need no escaping; the
    // recipients are the only texts.
    out += "{\"index\":";
    out += std::to_string(message.index);
    out += ",\"time\":";
    if (message.time) {
        out += '"';
        out += TimeText(*message.time);
        out += '"';
    } else {
        out += "null";
    }
    out += ",\"line\":";
    out += std::to_string(message.defnum);
    const int kind = message.line ? message.line->actions[action].kind() : 0;
    out += ",\"kind\":";
    out += std::to_string(kind);
    out += ",\"action\":\"";
    out += ActionKindWord(kind);
    out += "\",\"recipients\":[";
    if (message.line) {
        bool first = true;
        for (const std::string& n : ActionRecipients(*message.line, action)) {
            if (!first) out += ',';
            first = false;
            // The name goes in with its code page, as it is stored in the table's bytes and not in
            // UTF-8.
            AppendJsonText(out, n, codePage);
        }
    }
    out += "],\"state\":\"";
    out += ActionStateWord(message.state);
    out += '"';
    if (!message.undecidedBefore.empty()) {
        out += ",\"undecidedBefore\":[";
        for (std::size_t i = 0; i < message.undecidedBefore.size(); ++i) {
            if (i != 0) out += ',';
            out += std::to_string(message.undecidedBefore[i]);
        }
        out += ']';
    }
    out += "}\n";
}

// One CSV row, ended by CR LF, with the columns index, time, line, kind, action, recipients, state
// and undecided lines. Several recipients share one field, joined by "; ", and the undecided
// DEFNUMs are joined by blanks so that they bring in no comma. A message without a time leaves its
// column empty.
std::string ReplayActionCsv(const ReplayedMessage& message, std::size_t action, int codePage) {
    const int kind = message.line ? message.line->actions[action].kind() : 0;
    std::string recipients;
    if (message.line) {
        for (const std::string& n : ActionRecipients(*message.line, action)) {
            if (!recipients.empty()) recipients += "; ";
            recipients += ToUtf8(n, codePage);
        }
    }
    std::string undecided;
    for (uint32_t d : message.undecidedBefore) {
        if (!undecided.empty()) undecided += ' ';
        undecided += std::to_string(d);
    }
    // Only the recipients go through CsvField: the other columns are numbers, times and fixed
    // words.
    return std::to_string(message.index) + "," + (message.time ? TimeText(*message.time) : "") +
           "," + std::to_string(message.defnum) + "," + std::to_string(kind) + "," +
           ActionKindWord(kind) + "," + CsvField(recipients) + "," +
           ActionStateWord(message.state) + "," + undecided + "\r\n";
}

uint64_t ReplayLineTally::Runs() const {
    uint64_t runs = 0;
    for (const auto& [kind, counts] : kinds) runs += counts[0];
    return runs;
}

// rows_ keeps pointers into the table's definitions and options_ keeps the calendars pointer, so
// both must outlive the calls of Add, and the definitions must not move in memory meanwhile.
// Without a table there are no lines, and Add then counts messages but catches none.
Replay::Replay(const DefinitionTable* table, ReplayOptions options)
    : options_(options), year_(options.year) {
    if (options.calendars != nullptr) {
        calendarDigest_ = options.calendars->Digest();
        for (const std::string& n : options.calendars->Names()) calendarNames_.push_back(ToUtf8(n, options.codePage));
    }
    if (table == nullptr) return;
    for (const EvntActDef& def : table->definitions) {
        // Skipped definitions get no row. The row numbers in the verdicts given to Add therefore
        // count only the definitions with EVNTTYPE 1, not places in the whole table.
        if (def.EVNTTYPE != 1) continue;
        rows_.push_back(&def);
        ReplayLineTally tally;
        tally.defnum = def.DEFNUM;
        // The set gives each kind once and in ascending order. ShapeOfDocument refuses any other
        // order, and merging pairs the kinds by position.
        std::set<int> kinds;
        for (const ActDef& a : def.actions) kinds.insert(a.kind());
        for (int k : kinds) tally.kinds.emplace_back(k, StateCounts{});
        lines_.push_back(std::move(tally));
    }
}

// Verdicts are pairs of row and result and must come in table order, since the first match
// decides. The reference returned is to last_, which the next call overwrites, so a caller that
// needs the result longer has to copy it.
const ReplayedMessage& Replay::Add(const CCheckMessage& message,
                                   const std::vector<std::pair<uint32_t, int32_t>>& verdicts) {
    ++messages_;
    last_ = ReplayedMessage{};
    last_.index = message.m_index;
    if (message.m_occurred.IsValid()) {
        CivilTime t = message.m_occurred.Value();
        bool valid = true;
        // A message time without a year takes the one from the options. Its date is then checked
        // again: 29 February with the year 2023 is no date, and the message is left without a
        // time. With no year given, the time stays as Value() returns it and the message is
        // counted as yearless.
        if (message.m_occurred.WithYear() == 0) {
            if (year_) {
                t.year = *year_;
                valid = IsValidDate(t.year, t.month, t.day);
            } else {
                ++yearless_;
            }
        }
        if (valid) last_.time = t;
    }
    for (const auto& [row, verdict] : verdicts) {
        // A row this replay does not know is passed over, which keeps the indexing of lines_ and
        // rows_ within bounds.
        if (row >= rows_.size()) continue;
        // The search ends at the first match, so undecidedBefore holds just the undecided lines
        // ahead of it. Each of those might have caught the message instead.
        if (verdict == LINE_MATCHED) {
            last_.row = row;
            break;
        }
        if (verdict == LINE_UNKNOWN) last_.undecidedBefore.push_back(lines_[row].defnum);
    }
    // An uncaught message adds to the message count, and to the yearless count where that applies,
    // but to no tally. Its undecided lines are still in the result.
    if (!last_.row) return last_;
    ++caught_;
    if (!last_.time) ++noTime_;
    const std::size_t row = *last_.row;
    const EvntActDef& def = *rows_[row];
    ReplayLineTally& tally = lines_[row];
    ++tally.catches;
    last_.line = &def;
    last_.defnum = def.DEFNUM;
    // Stays empty when the message has no usable time, and ScheduleState is asked all the same.
    // The minute is that of the day: 14:35 gives 14 * 60 + 35 = 875.
    std::optional<ScheduleTime> at;
    if (last_.time) {
        at = ScheduleTime{CivilDayNumber(last_.time->year, last_.time->month, last_.time->day),
                          last_.time->hour * 60 + last_.time->minute};
    }
    last_.state = ScheduleState(def.actCond, at, options_.calendars);
    // The state is used directly as an index into the counts, so the values of ActionState must
    // follow the order runs, held, unknown.
    const auto state = static_cast<std::size_t>(last_.state);
    // Counts actions, not messages: a line with two mail actions adds 2 to its mail entry for one
    // message. One state holds for all actions of the line, as it comes from the line's own
    // condition.
    for (std::size_t a = 0; a < def.actions.size(); ++a) {
        const int kind = def.actions[a].kind();
        for (auto& [k, counts] : tally.kinds) {
            if (k == kind) ++counts[state];
        }
        for (const std::string& name : ActionRecipients(def, a)) {
            // Counted per name, so an action with three recipients adds to three entries and one
            // with none adds to none. The recipient figures therefore need not add up to the
            // action totals.
            ++recipients_[{kind, name}][state];
        }
        // Actions of a message without a time are missing from the hours and the running minutes.
        // MergeDocument allows for this by asking that these sums be no larger than the totals,
        // not equal to them.
        if (at) {
            // Minute 875 divided by 60 gives hour 14 of the day. Minutes are kept only for actions
            // that run, as Storms needs nothing else.
            ++hours_[{at->day * 24 + at->minute / 60, kind}][state];
            if (last_.state == ActionState::Runs) ++tally.running[at->day * 1440 + at->minute];
        }
    }
    return last_;
}

StateCounts Replay::Totals() const {
    StateCounts total{};
    for (const ReplayLineTally& line : lines_) {
        for (const auto& [kind, counts] : line.kinds) {
            for (std::size_t s = 0; s < 3; ++s) total[s] += counts[s];
        }
    }
    return total;
}

// Folds the hour tallies into one row per hour or day. Periods without actions get no row.
std::vector<ReplayPeriodRow> Replay::Periods(ReplayPeriod by) const {
    std::vector<ReplayPeriodRow> rows;
    for (const auto& [key, counts] : hours_) {
        // Division rounds towards zero, so hours before day 0 are shifted first to round down:
        // hour -1 gives (-1 - 23) / 24 = -1, the day before day 0, where plain division would give
        // 0.
        const int64_t start = by == ReplayPeriod::Hour
                                  ? key.first
                                  : (key.first >= 0 ? key.first / 24 : (key.first - 23) / 24);
        // Comparing with the last row is enough because the keys of hours_ come in ascending order
        // of hour, so entries of one period stand side by side.
        if (rows.empty() || rows.back().start != start) {
            rows.push_back(ReplayPeriodRow{});
            rows.back().start = start;
        }
        ReplayPeriodRow& r = rows.back();
        for (std::size_t s = 0; s < 3; ++s) {
            r.total[s] += counts[s];
            r.byKind[static_cast<std::size_t>(key.second - 1)][s] += counts[s];
        }
    }
    return rows;
}

// Finds, for each line, the stretches in which more than rule.actions running actions fall within
// rule.minutes minutes, and joins windows that overlap. With N = 3 in 5 minutes and two actions at
// each of the minutes 100, 103 and 106, the windows from 100 and 103 hold 4 each. They join into
// one storm from 100 to 106 with peak 4 and 6 actions.
std::vector<ReplayStorm> Replay::Storms(const StormRule& rule) const {
    std::vector<ReplayStorm> storms;
    if (rule.minutes <= 0) return storms;
    for (std::size_t row = 0; row < lines_.size(); ++row) {
        const std::map<int64_t, uint64_t>& running = lines_[row].running;
        if (running.empty()) continue;
        const std::vector<std::pair<int64_t, uint64_t>> minutes(running.begin(), running.end());
        // A window's count is highest when it starts at a minute with
        // actions: slide the start over those minutes, the end after it.
        std::size_t end = 0;
        uint64_t inWindow = 0;
        std::optional<ReplayStorm> open;
        for (std::size_t start = 0; start < minutes.size(); ++start) {
            // The limit is exclusive: a window of 5 minutes that starts at 100 takes in the
            // minutes 100 to 104.
            const int64_t limit = minutes[start].first + rule.minutes;
            while (end < minutes.size() && minutes[end].first < limit) {
                inWindow += minutes[end].second;
                ++end;
            }
            if (inWindow > rule.actions) {
                // The window holds at least its own start, since the rule has one minute or more,
                // so end is past start and end - 1 is a valid index.
                const int64_t last = minutes[end - 1].first;
                // A window joins the open storm if it starts no later than that storm's last
                // minute. One that starts even a minute after it opens a new storm.
                if (open && minutes[start].first <= open->toMinute) {
                    open->toMinute = std::max(open->toMinute, last);
                    open->peak = std::max(open->peak, inWindow);
                } else {
                    if (open) storms.push_back(*open);
                    open = ReplayStorm{row,     lines_[row].defnum, minutes[start].first, last, 0,
                                       inWindow};
                }
            }
            // Takes the start minute out before the window moves on. The end never moves back, so
            // each minute is added once and removed once.
            inWindow -= minutes[start].second;
        }
        if (open) storms.push_back(*open);
    }
    // The actions are summed once the stretch is final. Adding up the windows would count the
    // minutes they share more than once.
    for (ReplayStorm& s : storms) {
        const auto& running = lines_[s.row].running;
        for (auto it = running.lower_bound(s.fromMinute);
             it != running.end() && it->first <= s.toMinute; ++it) {
            s.actions += it->second;
        }
    }
    // The storms were gathered line by line. This puts them in order of time, with the earlier
    // line first where two begin in the same minute.
    std::stable_sort(storms.begin(), storms.end(), [](const ReplayStorm& a, const ReplayStorm& b) {
        return a.fromMinute != b.fromMinute ? a.fromMinute < b.fromMinute : a.row < b.row;
    });
    return storms;
}

std::string ReplayMinuteText(int64_t minute) {
    // Rounds down for minutes before day 0, so that m stays within 0 to 1439: minute -1 gives day
    // -1 and m = 1439, which is 23:59.
    const int64_t day = minute >= 0 ? minute / 1440 : (minute - 1439) / 1440;
    const int m = static_cast<int>(minute - day * 1440);
    std::string text = KeyText(day, m / 60, m % 60, true);
    // Position 10 is the "T" between date and time, replaced by a blank for reading. ParseKey does
    // not take this form, so it is for display only.
    text[10] = ' ';
    return text;
}

std::string ReplayPeriodText(int64_t start, ReplayPeriod by) {
    // For days, start is a day number, and the first ten characters of the key are its date.
    if (by == ReplayPeriod::Day) return KeyText(start, 0, 0, false).substr(0, 10);
    const int64_t day = start >= 0 ? start / 24 : (start - 23) / 24;
    // For hours, start is an hour number. The minutes are written as 00, so the column shows a
    // clock time.
    std::string text = KeyText(day, static_cast<int>(start - day * 24), 0, true);
    text[10] = ' ';
    return text;
}

// Reads "10/5" as more than 10 actions within 5 minutes. N may be 0, which makes a storm of any
// running action. A refused text leaves the rule as it was.
bool ParseStormRule(const std::string& text, StormRule& rule, std::string& error) {
    const std::size_t slash = text.find('/');
    const std::string n = text.substr(0, slash);
    const std::string m = slash == std::string::npos ? "" : text.substr(slash + 1);
    auto number = [](const std::string& s) {
        // At most nine digits are let through, so std::stoul below can neither throw nor overflow.
        // Without a slash m is empty and is refused here too.
        return !s.empty() && s.size() <= 9 &&
               s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!number(n) || !number(m) || std::stoul(m) < 1 || std::stoul(m) > 100000) {
        error =
            "--storm takes N/MINUTES (more than N running actions of one line within "
            "MINUTES, 1 to 100000)";
        return false;
    }
    rule.actions = std::stoull(n);
    rule.minutes = static_cast<int>(std::stoul(m));
    return true;
}

// Writes all that MergeDocument reads back. Lines that caught nothing are written too, because a
// merge compares the line lists position by position.
nlohmann::ordered_json Replay::ToJson() const {
    using J = nlohmann::ordered_json;
    J json;
    json["format"] = kFormat;
    json["version"] = kVersion;
    json["year"] = year_ ? J(*year_) : J(nullptr);
    // A merge compares the digest alone. The names are there for the reader, already in UTF-8
    // since the constructor converted them.
    json["calendars"] = J{{"digest", calendarDigest_}, {"names", calendarNames_}};
    json["messages"] = messages_;
    json["caught"] = caught_;
    json["caughtWithoutTime"] = noTime_;
    json["yearless"] = yearless_;
    J totals;
    PutStates(totals, Totals());
    json["actions"] = std::move(totals);
    J lines = J::array();
    for (const ReplayLineTally& line : lines_) {
        J l;
        l["DEFNUM"] = line.defnum;
        l["catches"] = line.catches;
        J kinds = J::array();
        for (const auto& [kind, counts] : line.kinds) {
            J k;
            k["kind"] = kind;
            k["action"] = ActionKindWord(kind);
            PutStates(k, counts);
            kinds.push_back(std::move(k));
        }
        l["actions"] = std::move(kinds);
        J running = J::array();
        for (const auto& [minute, count] : line.running) {
            const int64_t day = minute >= 0 ? minute / 1440 : (minute - 1439) / 1440;
            const int m = static_cast<int>(minute - day * 1440);
            // Pairs of minute and count, in the longer key form that ParseKey reads with its
            // minutes.
            running.push_back(J::array({KeyText(day, m / 60, m % 60, true), count}));
        }
        l["running"] = std::move(running);
        lines.push_back(std::move(l));
    }
    json["lines"] = std::move(lines);
    J recipients = J::array();
    for (const auto& [key, counts] : recipients_) {
        J r;
        r["kind"] = key.first;
        r["action"] = ActionKindWord(key.first);
        // The tally is keyed by the name's bytes in the code page, while JSON text has to be
        // UTF-8. MergeDocument converts the other way.
        r["recipient"] = ToUtf8(key.second, options_.codePage);
        PutStates(r, counts);
        recipients.push_back(std::move(r));
    }
    json["recipients"] = std::move(recipients);
    J hours = J::array();
    for (const auto& [key, counts] : hours_) {
        const int64_t day = key.first >= 0 ? key.first / 24 : (key.first - 23) / 24;
        J h;
        h["hour"] = KeyText(day, static_cast<int>(key.first - day * 24), 0, false);
        h["kind"] = key.second;
        h["action"] = ActionKindWord(key.second);
        PutStates(h, counts);
        hours.push_back(std::move(h));
    }
    json["hours"] = std::move(hours);
    return json;
}

// The report for reading: totals, lines, recipients, periods and, if a rule is given, storms.
// Unlike ToJson it leaves out lines that caught nothing, and sections with no entries other than
// the storms get no heading, except for the lines.
std::string Replay::ToText(ReplayPeriod by, const std::optional<StormRule>& stormRule) const {
    std::string out;
    char buf[256];
    const StateCounts total = Totals();
    std::snprintf(
        buf, sizeof buf,
        "messages: %llu\ncaught: %llu\ncaught without a time: %llu\n"
        "actions: %llu runs, %llu held, %llu unknown\n",
        static_cast<unsigned long long>(messages_), static_cast<unsigned long long>(caught_),
        static_cast<unsigned long long>(noTime_), static_cast<unsigned long long>(total[0]),
        static_cast<unsigned long long>(total[1]), static_cast<unsigned long long>(total[2]));
    out += buf;
    out += "lines:\n      DEFNUM   catches  action          runs      held   unknown\n";
    for (const ReplayLineTally& line : lines_) {
        if (line.catches == 0) continue;
        if (line.kinds.empty()) {
            std::snprintf(buf, sizeof buf, "  %10u %9llu  (no actions)\n", line.defnum,
                          static_cast<unsigned long long>(line.catches));
            out += buf;
        }
        for (std::size_t i = 0; i < line.kinds.size(); ++i) {
            const auto& [kind, c] = line.kinds[i];
            // A line's number and catches stand on its first row alone. The rows of its other
            // kinds have blanks of the same width, so the columns stay aligned.
            if (i == 0) {
                std::snprintf(buf, sizeof buf, "  %10u %9llu  ", line.defnum,
                              static_cast<unsigned long long>(line.catches));
            } else {
                std::snprintf(buf, sizeof buf, "  %10s %9s  ", "", "");
            }
            out += buf;
            std::snprintf(buf, sizeof buf, "%-9s %9llu %9llu %9llu\n", ActionKindWord(kind),
                          static_cast<unsigned long long>(c[0]),
                          static_cast<unsigned long long>(c[1]),
                          static_cast<unsigned long long>(c[2]));
            out += buf;
        }
    }
    if (!recipients_.empty()) {
        out += "recipients:\n  action          runs      held   unknown  recipient\n";
        for (const auto& [key, c] : recipients_) {
            std::snprintf(buf, sizeof buf, "  %-9s %9llu %9llu %9llu  ", ActionKindWord(key.first),
                          static_cast<unsigned long long>(c[0]),
                          static_cast<unsigned long long>(c[1]),
                          static_cast<unsigned long long>(c[2]));
            out += buf;
            // Appended apart from the buffer, so a long name is not cut off. The name is written
            // in its own bytes, with no conversion to UTF-8.
            out += key.second;
            out += '\n';
        }
    }
    const std::vector<ReplayPeriodRow> periods = Periods(by);
    if (!periods.empty()) {
        // Kinds with no action in any period get no column. A kind whose actions were all held or
        // unknown keeps its column, with 0 runs.
        std::array<bool, 9> used{};
        for (const ReplayPeriodRow& p : periods) {
            for (std::size_t k = 0; k < 9; ++k) {
                used[k] = used[k] || p.byKind[k][0] + p.byKind[k][1] + p.byKind[k][2] > 0;
            }
        }
        out += by == ReplayPeriod::Hour ? "by hour" : "by day";
        out += " (runs of each kind after the totals):\n";
        std::snprintf(buf, sizeof buf, "  %-16s %9s %9s %9s",
                      by == ReplayPeriod::Hour ? "hour" : "day", "runs", "held", "unknown");
        out += buf;
        for (std::size_t k = 0; k < 9; ++k) {
            if (!used[k]) continue;
            std::snprintf(buf, sizeof buf, " %9s", ActionKindWord(static_cast<int>(k) + 1));
            out += buf;
        }
        out += '\n';
        for (const ReplayPeriodRow& p : periods) {
            std::snprintf(buf, sizeof buf, "  %-16s %9llu %9llu %9llu",
                          ReplayPeriodText(p.start, by).c_str(),
                          static_cast<unsigned long long>(p.total[0]),
                          static_cast<unsigned long long>(p.total[1]),
                          static_cast<unsigned long long>(p.total[2]));
            out += buf;
            for (std::size_t k = 0; k < 9; ++k) {
                if (!used[k]) continue;
                std::snprintf(buf, sizeof buf, " %9llu",
                              static_cast<unsigned long long>(p.byKind[k][0]));
                out += buf;
            }
            out += '\n';
        }
    }
    // The heading with the number of storms is written even if there are none, so a rule that
    // found nothing still shows in the report.
    if (stormRule) {
        const std::vector<ReplayStorm> storms = Storms(*stormRule);
        std::snprintf(buf, sizeof buf,
                      "storms (more than %llu running actions of one line within %d minutes): "
                      "%zu\n",
                      static_cast<unsigned long long>(stormRule->actions), stormRule->minutes,
                      storms.size());
        out += buf;
        if (!storms.empty()) {
            out += "      DEFNUM  from              to                  actions      peak\n";
        }
        for (const ReplayStorm& s : storms) {
            std::snprintf(buf, sizeof buf, "  %10u  %s  %s %9llu %9llu\n", s.defnum,
                          ReplayMinuteText(s.fromMinute).c_str(),
                          ReplayMinuteText(s.toMinute).c_str(),
                          static_cast<unsigned long long>(s.actions),
                          static_cast<unsigned long long>(s.peak));
            out += buf;
        }
    }
    return out;
}

// Makes an empty Replay to merge into, with the lines, year and calendars of the document but none
// of its figures. The document it is made from has to be passed to MergeJson like the others, or
// its counts are missing from the sum.
std::unique_ptr<Replay> Replay::ShapeOf(const nlohmann::json& document, int codePage,
                                        std::string& error) {
    try {
        return ShapeOfDocument(document, codePage, error);
    } catch (const nlohmann::json::exception& e) {
        // Every value is looked at after its type; this is a last guard.
        error = std::string("not a replay summary: ") + e.what();
        return nullptr;
    }
}

// Adds the figures of one summary. On false this replay is unchanged and the error says why; that
// holds for an exception from the JSON library as well, as the document is read in full before the
// first figure is added.
bool Replay::MergeJson(const nlohmann::json& part, std::string& error) {
    try {
        return MergeDocument(part, error);
    } catch (const nlohmann::json::exception& e) {
        error = std::string("not a replay summary: ") + e.what();
        return false;
    }
}

std::unique_ptr<Replay> Replay::ShapeOfDocument(const nlohmann::json& document, int codePage,
                                                std::string& error) {
    // Any value may stand under any key (a key given twice keeps its last
    // value): each is looked at only after its type.
    const auto format = document.is_object() ? document.find("format") : document.end();
    if (format == document.end() || !format->is_string() || format->get<std::string>() != kFormat) {
        error = "not a replay summary (no \"format\": \"vexorin-replay-summary\")";
        return nullptr;
    }
    if (!document.contains("version") || document["version"] != kVersion) {
        error = "a replay summary of another version (this program reads version 1)";
        return nullptr;
    }
    std::unique_ptr<Replay> shape(new Replay());
    shape->options_.codePage = codePage;
    const auto& year = document.find("year");
    if (year == document.end() || !(year->is_null() || year->is_number_integer())) {
        error = "\"year\" is neither a year nor null";
        return nullptr;
    }
    // Null stands for a replay without a given year and leaves year_ empty. The range is tested
    // before the value is narrowed to int.
    if (year->is_number_integer()) {
        if (year->get<long long>() < 1 || year->get<long long>() > 9999 ||
            (year->is_number_unsigned() && year->get<uint64_t>() > 9999)) {
            error = "\"year\" is no year from 1 to 9999";
            return nullptr;
        }
        shape->year_ = year->get<int>();
    }
    const auto& cal = document.find("calendars");
    if (cal == document.end() || !cal->is_object() || !cal->contains("digest") ||
        !(*cal)["digest"].is_string() || !cal->contains("names") || !(*cal)["names"].is_array()) {
        error = "\"calendars\" has no \"digest\" and \"names\"";
        return nullptr;
    }
    shape->calendarDigest_ = (*cal)["digest"].get<std::string>();
    for (const auto& n : (*cal)["names"]) {
        if (!n.is_string()) {
            error = "a calendar name is not a text";
            return nullptr;
        }
        shape->calendarNames_.push_back(n.get<std::string>());
    }
    const auto& lines = document.find("lines");
    if (lines == document.end() || !lines->is_array()) {
        error = "\"lines\" is missing";
        return nullptr;
    }
    for (const auto& l : *lines) {
        uint64_t defnum = 0;
        // The number is read as 64 bits and compared with the limit first, because the cast below
        // would silently cut a larger one.
        if (!l.is_object() || !Count(l, "DEFNUM", defnum, error) || defnum > UINT32_MAX ||
            !l.contains("actions") || !l["actions"].is_array()) {
            // Count has already given its reason if the number was at fault. The general text is
            // for the cases that set none.
            if (error.empty()) error = "a line has no \"DEFNUM\" and \"actions\"";
            return nullptr;
        }
        ReplayLineTally tally;
        tally.defnum = static_cast<uint32_t>(defnum);
        for (const auto& k : l["actions"]) {
            int kind = 0;
            if (!k.is_object() || !Kind(k, kind, error)) {
                if (error.empty()) error = "an action of a line is not an object with \"kind\"";
                return nullptr;
            }
            // Strictly ascending, so a kind given twice is refused as well: 2 after 2 fails just
            // like 2 after 3. This is the order the constructor makes, which lets a merge compare
            // kinds by position.
            if (!tally.kinds.empty() && tally.kinds.back().first >= kind) {
                error = "the action kinds of line " + std::to_string(defnum) + " are not in order";
                return nullptr;
            }
            tally.kinds.emplace_back(kind, StateCounts{});
        }
        shape->lines_.push_back(std::move(tally));
    }
    return shape;
}

// Runs in three stages: the part must come from the same year, calendars and lines, then its
// figures are read and checked against one another, and last they are added to this replay.
bool Replay::MergeDocument(const nlohmann::json& part, std::string& error) {
    // Emptied first because later steps take an empty error as the sign that no helper has given a
    // reason yet.
    error.clear();
    std::unique_ptr<Replay> shape = ShapeOfDocument(part, options_.codePage, error);
    if (!shape) return false;
    // Two summaries without a year agree; one with a year and one without do not.
    if (shape->year_ != year_) {
        error = "it was replayed with another --year";
        return false;
    }
    if (shape->calendarDigest_ != calendarDigest_) {
        error = "it was replayed with other calendars";
        return false;
    }
    if (shape->lines_.size() != lines_.size()) {
        error = "its table has " + std::to_string(shape->lines_.size()) + " lines, not " +
                std::to_string(lines_.size());
        return false;
    }
    // The part's figures are gathered in its shape first and added only when
    // all of them are sound and fit, so a refused part changes nothing and a
    // merge costs the size of the part, not of the sums.
    Replay& sum = *shape;
    // From here on, index k means the same line, and index i the same kind, in the part, its shape
    // and this replay. The loops below use these indexes without further checks.
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        const ReplayLineTally& want = lines_[k];
        const ReplayLineTally& got = shape->lines_[k];
        bool same = want.defnum == got.defnum && want.kinds.size() == got.kinds.size();
        for (std::size_t i = 0; same && i < want.kinds.size(); ++i) {
            same = want.kinds[i].first == got.kinds[i].first;
        }
        if (!same) {
            error = "its line " + std::to_string(k + 1) + " is DEFNUM " +
                    std::to_string(got.defnum) + " with other actions, not " +
                    std::to_string(want.defnum);
            return false;
        }
    }
    uint64_t messages = 0, caught = 0, noTime = 0, yearless = 0;
    StateCounts totals{};
    if (!Count(part, "messages", messages, error) || !Count(part, "caught", caught, error) ||
        !Count(part, "caughtWithoutTime", noTime, error) ||
        !Count(part, "yearless", yearless, error) || !part.contains("actions") ||
        !States(part["actions"], totals, error)) {
        if (error.empty()) error = "\"actions\" is missing";
        return false;
    }
    // Each caught message is one of the messages, each one without a time is among the caught, and
    // yearless ones are counted caught or not. Figures that break this cannot come from Add.
    if (caught > messages || noTime > caught || yearless > messages) {
        error = "\"caught\", \"caughtWithoutTime\" and \"yearless\" do not fit \"messages\"";
        return false;
    }
    const std::string overflow = "a sum is too large to count";
    if (!AddCount(sum.messages_, messages) || !AddCount(sum.caught_, caught) ||
        !AddCount(sum.noTime_, noTime) || !AddCount(sum.yearless_, yearless)) {
        error = overflow;
        return false;
    }
    // Gathers the sums over the lines, to be held against the part's own totals once all lines are
    // read.
    StateCounts partTotal{};
    uint64_t catches = 0;
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        const auto& l = part["lines"][k];
        uint64_t c = 0;
        if (!Count(l, "catches", c, error)) return false;
        if (!AddCount(catches, c) || !AddCount(sum.lines_[k].catches, c)) {
            error = overflow;
            return false;
        }
        StateCounts lineTotal{};
        for (std::size_t i = 0; i < lines_[k].kinds.size(); ++i) {
            StateCounts add{};
            if (!States(l["actions"][i], add, error)) return false;
            if (!AddCounts(sum.lines_[k].kinds[i].second, add) || !AddCounts(partTotal, add) ||
                !AddCounts(lineTotal, add)) {
                error = overflow;
                return false;
            }
        }
        const auto running = l.find("running");
        if (running == l.end() || !running->is_array()) {
            error = "line " + std::to_string(lines_[k].defnum) + " has no \"running\" list";
            return false;
        }
        uint64_t runningSum = 0;
        // The entry's shape is tested before its values are read. A minute listed twice is no
        // error: its counts are added up.
        for (const auto& entry : *running) {
            int64_t minute = 0;
            if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string() ||
                !ParseKey(entry[0].get<std::string>(), true, minute) ||
                !(entry[1].is_number_unsigned() ||
                  (entry[1].is_number_integer() && entry[1].get<long long>() >= 0))) {
                error = "a \"running\" entry of line " + std::to_string(lines_[k].defnum) +
                        " is not [\"YYYY-MM-DDTHH:MM\", count]";
                return false;
            }
            const uint64_t count = entry[1].get<uint64_t>();
            if (!AddCount(runningSum, count) || !AddCount(sum.lines_[k].running[minute], count)) {
                error = overflow;
                return false;
            }
        }
        // Fewer is allowed, since actions of messages without a time may run but have no minute.
        // More would mean that the two lists contradict each other.
        if (runningSum > lineTotal[0]) {
            error = "line " + std::to_string(lines_[k].defnum) +
                    " runs more actions by the minute than in all";
            return false;
        }
    }
    // These must be equal, not just fit: a caught message belongs to exactly one line, and each of
    // its actions is counted under one kind of that line.
    if (partTotal != totals || catches != caught) {
        error = "its lines do not add up to \"actions\" and \"caught\"";
        return false;
    }
    for (const char* key : {"recipients", "hours"}) {
        if (!part.contains(key) || !part[key].is_array()) {
            error = std::string("\"") + key + "\" is missing";
            return false;
        }
    }
    // No sum is compared here, since an action counts once per recipient and may have none.
    for (const auto& r : part["recipients"]) {
        int kind = 0;
        StateCounts add{};
        if (!r.is_object() || !Kind(r, kind, error) || !r.contains("recipient") ||
            !r["recipient"].is_string() || !States(r, add, error)) {
            if (error.empty()) error = "a recipient has no \"recipient\" text";
            return false;
        }
        // The name goes back to the code page, so that it meets the key that Add makes from the
        // table's own bytes. Left in UTF-8, a name with other than ASCII letters would get a
        // second entry.
        if (!AddCounts(sum.recipients_[{kind, FromUtf8(r["recipient"].get<std::string>(), options_.codePage)}], add)) {
            error = overflow;
            return false;
        }
    }
    StateCounts hourTotal{};
    for (const auto& h : part["hours"]) {
        int kind = 0;
        StateCounts add{};
        int64_t hour = 0;
        if (!h.is_object() || !Kind(h, kind, error) || !h.contains("hour") ||
            !h["hour"].is_string() || !ParseKey(h["hour"].get<std::string>(), false, hour) ||
            !States(h, add, error)) {
            if (error.empty()) error = "an \"hours\" entry has no \"hour\" YYYY-MM-DDTHH";
            return false;
        }
        if (!AddCounts(sum.hours_[{hour, kind}], add) || !AddCounts(hourTotal, add)) {
            error = overflow;
            return false;
        }
    }
    // Checked state by state. The hours may hold less than the totals, because actions without a
    // time have no hour.
    for (std::size_t s = 0; s < 3; ++s) {
        if (hourTotal[s] > totals[s]) {
            error = "its hours hold more actions than its lines";
            return false;
        }
    }
    // A trial pass over all sums that changes nothing. Without it, an overflow halfway through
    // would leave this replay with part of the figures added.
    if (!AddAll(sum, false)) {
        error = overflow;
        return false;
    }
    // The result needs no check: the trial pass made the same additions on the same values.
    AddAll(sum, true);
    return true;
}

namespace {

// Adds `add` to the count of `key` in `map` (apply), or tells whether it
// would fit (not apply).
template <class Map, class Key>
bool AddEntry(Map& map, const Key& key, const StateCounts& add, bool apply) {
    // Applying may create the entry, which then starts at zero. The trial looks the key up with
    // find and adds to a copy, so that it leaves no empty entries in the map.
    if (apply) return AddCounts(map[key], add);
    auto it = map.find(key);
    StateCounts sum = it == map.end() ? StateCounts{} : it->second;
    return AddCounts(sum, add);
}

bool AddTo(uint64_t& to, uint64_t add, bool apply) {
    // Added to a copy first, as AddCount overwrites its target even when the sum does not fit.
    uint64_t sum = to;
    if (!AddCount(sum, add)) return false;
    if (apply) to = sum;
    return true;
}

}  // namespace

// Adds the figures of part, or with apply false tells whether all of them fit. The part must have
// the same lines and kinds in the same order, which MergeDocument has checked. Both passes walk
// the same entries, so a new tally has to be handled in both modes to keep a refused merge without
// effect.
bool Replay::AddAll(const Replay& part, bool apply) {
    bool fits = AddTo(messages_, part.messages_, apply) && AddTo(caught_, part.caught_, apply) &&
                AddTo(noTime_, part.noTime_, apply) && AddTo(yearless_, part.yearless_, apply);
    for (std::size_t k = 0; fits && k < lines_.size(); ++k) {
        ReplayLineTally& line = lines_[k];
        const ReplayLineTally& add = part.lines_[k];
        fits = AddTo(line.catches, add.catches, apply);
        for (std::size_t i = 0; fits && i < line.kinds.size(); ++i) {
            StateCounts& counts = line.kinds[i].second;
            StateCounts sum = counts;
            fits = AddCounts(sum, add.kinds[i].second);
            if (fits && apply) counts = sum;
        }
        // A minute is looked up by its key, not by position, because the two sides may have run
        // actions at different times. One that this replay lacks counts as zero in the trial and
        // is created when applying.
        for (const auto& [minute, count] : add.running) {
            if (!fits) break;
            if (apply) {
                fits = AddCount(line.running[minute], count);
            } else {
                auto it = line.running.find(minute);
                uint64_t sum = it == line.running.end() ? 0 : it->second;
                fits = AddCount(sum, count);
            }
        }
    }
    for (const auto& [key, counts] : part.recipients_) {
        if (!fits) break;
        fits = AddEntry(recipients_, key, counts, apply);
    }
    for (const auto& [key, counts] : part.hours_) {
        if (!fits) break;
        fits = AddEntry(hours_, key, counts, apply);
    }
    return fits;
}
