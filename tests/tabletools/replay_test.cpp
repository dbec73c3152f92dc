// Replaying messages through a table: the catching line and its actions'
// states, the sums, the year of yearless times, storms, and the exact merge
// of summaries.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "checking/match_definitions.h"
#include "definitions/definition_table.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "tabletools/action_calendar.h"
#include "tabletools/replay.h"
#include "tests/support/test_text.h"

namespace {

using Verdicts = std::vector<std::pair<uint32_t, int32_t>>;

// Feeds hand-made messages with ready verdicts into Replay and checks what it reports about them.
// TestTable supplies the lines, At and NoTime the messages, and the kRow constants the verdicts,
// so no pattern is matched here: a verdict names a row, and Replay turns it into a definition
// number, action states and running sums. The merge tests take those sums out as JSON and put them
// into another Replay, which must have the same table, year and calendars. WithRecipients fills
// the address list and ADDRNUM together, since the body carries the count separately from the
// list.
template <class Body>
ActDef WithRecipients(int kind, const std::vector<std::string>& names) {
    ActDef a = MakeAction(kind);
    auto& body = std::get<Body>(a.body);
    for (const std::string& n : names) {
        body.addresses.emplace_back();
        body.addresses.back().ADDRNAME = n;
    }
    body.ADDRNUM = static_cast<int32_t>(names.size());
    return a;
}

// 10: no schedule, a message and a pager to two people; 20: mail inside
// 09:00-18:00 every day; 30: a pop-up on the work days of CAL; an event-log
// line between them that is no row; 40: no actions.
DefinitionTable TestTable() {
    DefinitionTable t;
    EvntActDef d10;
    d10.DEFNUM = 10;
    d10.EVNTTYPE = 1;
    d10.actions.push_back(MakeAction(ACTKIND_MSG));
    d10.actions.push_back(WithRecipients<ActPkbell>(ACTKIND_PKBELL, {"P1", "P2"}));
    EvntActDef d20;
    d20.DEFNUM = 20;
    d20.EVNTTYPE = 1;
    d20.actCond = ActCond{1, 0, "", 2, "0900", "1800"};
    d20.actions.push_back(WithRecipients<ActMail>(ACTKIND_MAIL, {"M"}));
    EvntActDef log;
    log.DEFNUM = 25;
    log.EVNTTYPE = 2;
    EvntActDef d30;
    d30.DEFNUM = 30;
    d30.EVNTTYPE = 1;
    d30.actCond = ActCond{1, 1, "CAL", 0, "", ""};
    d30.actions.push_back(WithRecipients<ActPpmsg>(ACTKIND_PPMSG, {"U"}));
    EvntActDef d40;
    d40.DEFNUM = 40;
    d40.EVNTTYPE = 1;
    t.definitions = {d10, d20, log, d30, d40};
    return t;
}

// The status is set to Valid by hand, since no text is parsed. Pass withYear 0 for a time without
// a year; y is then what Replay keeps unless its options name a year.
CCheckMessage At(int index, int y, int mo, int d, int h, int mi, int withYear = 1) {
    CCheckMessage m;
    m.m_index = index;
    m.m_occurred.value = CivilTime{y, mo, d, h, mi, 0};
    m.m_occurred.status = COccurredTime::Status::Valid;
    m.m_occurred.withYear = withYear;
    return m;
}

// m_occurred is left as constructed, which Replay must take as no usable time.
CCheckMessage NoTime(int index) {
    CCheckMessage m;
    m.m_index = index;
    return m;
}

const Verdicts kRow0 = {{0, LINE_MATCHED}};
const Verdicts kRow1 = {{1, LINE_MATCHED}};
const Verdicts kRow2 = {{2, LINE_MATCHED}};

TEST(Replay, CatchingLineIsTheFirstMatchedWithTheUndecidedBeforeIt) {
    const DefinitionTable table = TestTable();
    Replay replay(&table, {});
    const ReplayedMessage& r = replay.Add(
        At(7, 2027, 1, 5, 10, 0), {{0, LINE_UNKNOWN}, {1, LINE_MATCHED}, {2, LINE_MATCHED}});
    ASSERT_TRUE(r.row.has_value());
    EXPECT_EQ(*r.row, 1u);
    EXPECT_EQ(r.defnum, 20u);
    EXPECT_EQ(r.state, ActionState::Runs);
    EXPECT_EQ(r.undecidedBefore, std::vector<uint32_t>{10});
    EXPECT_EQ(ReplayActionJson(r, 0, TestText().codePage).dump(),
              R"({"index":7,"time":"2027-01-05T10:00:00","line":20,"kind":3,"action":"mail",)"
              R"("recipients":["M"],"state":"runs","undecidedBefore":[10]})");
    EXPECT_EQ(ReplayActionCsv(r, 0, TestText().codePage), "7,2027-01-05T10:00:00,20,3,mail,M,runs,10\r\n");
    // Only undecided lines: nothing is caught, nothing is done.
    const ReplayedMessage& none = replay.Add(At(8, 2027, 1, 5, 10, 0), {{0, LINE_UNKNOWN}});
    EXPECT_FALSE(none.row.has_value());
    // The uncaught message still counts as a message, so the two figures part here.
    EXPECT_EQ(replay.Messages(), 2u);
    EXPECT_EQ(replay.Caught(), 1u);
}

// The action line written directly is the dump of the action's document,
// byte for byte, for recipients of every sort in every code page.
TEST(Replay, ActionJsonLineIsTheDumpOfItsDocument) {
    // Two names are written in a special way for a reason: "\x01" stands apart because the c of
    // ctrl would be read as another hex digit, and the name with a NUL passes its length, 3 + 1 +
    // 4 = 8, or it would end at the NUL.
    const std::vector<std::string> names = {
        "",
        "ops@example.com",
        "quote \" and back\\slash",
        std::string("\x01") + "ctrl\ttab\nline\x7f",
        "\x93\xfa\x96\x7b",          // Shift-JIS
        "\xe6\x97\xa5\xe6\x9c\xac",  // UTF-8
        "\x81",                      // a lead byte alone
        "caf\xe9 \xff\x80",
        std::string("nul\0byte", 8),
        "a long plain ASCII name that passes eight bytes at a time",
    };
    const int pages[] = {CODEPAGE_SHIFT_JIS, CODEPAGE_WINDOWS_1252, CODEPAGE_UTF8};
    DefinitionTable table;
    EvntActDef line;
    line.DEFNUM = 77;
    line.EVNTTYPE = 1;
    line.actions.push_back(MakeAction(ACTKIND_MSG));
    line.actions.push_back(WithRecipients<ActPkbell>(ACTKIND_PKBELL, names));
    line.actions.push_back(WithRecipients<ActSound>(ACTKIND_SOUND, {names[4], names[2]}));
    table.definitions = {line};
    // The code page is shared state, so it is saved here and put back after the loop. The loop
    // uses only EXPECT checks, which do not return early and skip that.
    const int before = TestCodePage();
    for (int page : pages) {
        SetTestCodePage(page);
        for (const auto& [message, verdicts] : std::vector<std::pair<CCheckMessage, Verdicts>>{
                 {At(-3, 2027, 1, 5, 10, 0), kRow0},
                 {NoTime(123456), kRow0},
                 {At(9, 2027, 12, 31, 23, 59), {{0, LINE_MATCHED}}}}) {
            Replay replay(&table, {});
            // Taken as a copy so that the list of undecided lines can be overwritten. That covers
            // both forms, an empty list and one with two numbers, where 4000000000 fits uint32_t
            // but is above the largest signed 32-bit value.
            ReplayedMessage r = replay.Add(message, verdicts);
            r.undecidedBefore = message.m_index == 9 ? std::vector<uint32_t>{3, 4000000000u}
                                                     : std::vector<uint32_t>{};
            for (std::size_t a = 0; a < line.actions.size(); ++a) {
                std::string direct;
                AppendReplayActionJsonLine(direct, r, a, page);
                // The replace handler matters: the default one throws on bytes that are not valid
                // UTF-8, while this one writes a replacement character, which the direct writer
                // has to match. The newline is added because the direct form writes a whole line.
                const std::string dumped =
                    ReplayActionJson(r, a, page).dump(-1, ' ', false,
                                                nlohmann::json::error_handler_t::replace) +
                    "\n";
                EXPECT_EQ(direct, dumped) << "code page " << page << ", action " << a;
            }
        }
    }
    SetTestCodePage(before);
}

TEST(Replay, SumsPerLineKindRecipientAndHour) {
    const DefinitionTable table = TestTable();
    CalendarSet calendars;  // CAL is not in it
    Replay replay(&table, {std::nullopt, &calendars});
    replay.Add(At(0, 2027, 1, 5, 9, 30), kRow0);  // 10: message, pager run
    replay.Add(At(1, 2027, 1, 5, 9, 45), kRow1);  // 20: mail runs
    replay.Add(At(2, 2027, 1, 5, 19, 0), kRow1);  // 20: mail held
    replay.Add(At(3, 2027, 1, 6, 9, 0), kRow2);   // 30: pop-up unknown
    replay.Add(NoTime(4), kRow0);                 // 10 without a time still runs
    replay.Add(NoTime(5), kRow1);                 // 20 without a time: unknown
    // The counts are runs, held, unknown. Messages 0 and 4 run two actions each and message 1 runs
    // one, making 5; message 2 is held; messages 3 and 5 are unknown.
    EXPECT_EQ(replay.Totals(), (StateCounts{5, 1, 2}));
    EXPECT_EQ(replay.CaughtWithoutTime(), 2u);
    const auto& lines = replay.Lines();
    ASSERT_EQ(lines.size(), 4u);  // the event-log line is no row
    EXPECT_EQ(lines[0].catches, 2u);
    ASSERT_EQ(lines[0].kinds.size(), 2u);
    EXPECT_EQ(lines[0].kinds[1], (std::pair<int, StateCounts>{2, {2, 0, 0}}));
    EXPECT_EQ(lines[1].kinds[0].second, (StateCounts{1, 1, 1}));
    EXPECT_EQ(lines[2].kinds[0].second, (StateCounts{0, 0, 1}));
    EXPECT_TRUE(lines[3].kinds.empty());
    const auto& recipients = replay.Recipients();
    // Keys are the action kind and the name. Each recipient gets the full count of the action: the
    // pager ran twice, so P1 has 2 and does not share them with P2.
    EXPECT_EQ(recipients.at({2, "P1"}), (StateCounts{2, 0, 0}));
    EXPECT_EQ(recipients.at({3, "M"}), (StateCounts{1, 1, 1}));
    EXPECT_EQ(recipients.at({4, "U"}), (StateCounts{0, 0, 1}));
    // Messages without a time belong to no period: the hours hold 3 of the 5 runs, since the two
    // of message 4 have no hour. Only hours in which something was caught appear, here 09 and 19
    // on the 5th and 09 on the 6th.
    const auto hours = replay.Periods(ReplayPeriod::Hour);
    ASSERT_EQ(hours.size(), 3u);
    EXPECT_EQ(ReplayPeriodText(hours[0].start, ReplayPeriod::Hour), "2027-01-05 09:00");
    EXPECT_EQ(hours[0].total, (StateCounts{3, 0, 0}));
    EXPECT_EQ(hours[0].byKind[1], (StateCounts{1, 0, 0}));
    EXPECT_EQ(hours[1].total, (StateCounts{0, 1, 0}));
    const auto days = replay.Periods(ReplayPeriod::Day);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(ReplayPeriodText(days[0].start, ReplayPeriod::Day), "2027-01-05");
    EXPECT_EQ(days[0].total, (StateCounts{3, 1, 0}));
    EXPECT_EQ(days[1].total, (StateCounts{0, 0, 1}));
}

TEST(Replay, YearlessTimesTakeTheGivenYear) {
    const DefinitionTable table = TestTable();
    Replay keep(&table, {});
    // Without a year in the options the time stays as it came, and the message is counted as
    // yearless.
    const ReplayedMessage& kept = keep.Add(At(0, 2000, 2, 29, 10, 0, 0), kRow1);
    EXPECT_EQ(kept.time->year, 2000);
    EXPECT_EQ(keep.YearlessMessages(), 1u);
    Replay given(&table, {2027, nullptr});
    EXPECT_EQ(given.Add(At(0, 2000, 3, 1, 10, 0, 0), kRow1).time->year, 2027);
    // 29 February does not exist in 2027: the time is not valid then.
    EXPECT_FALSE(given.Add(At(1, 2000, 2, 29, 10, 0, 0), kRow1).time.has_value());
    EXPECT_EQ(given.Add(At(2, 2000, 2, 29, 10, 0, 0), kRow1).state, ActionState::Unknown);
    // A time with its year keeps it.
    EXPECT_EQ(given.Add(At(3, 2026, 12, 31, 10, 0), kRow1).time->year, 2026);
    // With a year given nothing counts as yearless, not even the messages whose date does not
    // exist in that year.
    EXPECT_EQ(given.YearlessMessages(), 0u);
}

TEST(Replay, StormWindows) {
    struct Row {
        const char* name;
        std::vector<int> minutes;  // minute of 2027-01-05 of each message to line 10
        // The limit must be exceeded, not just reached. With {2, 10}, messages at 0 and 5 put 4
        // actions into one window of ten minutes and make a storm; at 0 and 10 each window holds
        // only 2, which is still allowed.
        StormRule rule;
        // from, to (minutes of the day), actions, peak of each storm
        std::vector<std::array<int, 4>> storms;
    };
    // Each message runs two actions of line 10.
    const Row rows[] = {
        {"none when no window exceeds", {0, 10, 20}, {2, 10}, {}},
        {"one window", {0, 5, 20}, {2, 10}, {{0, 5, 4, 4}}},
        {"the window end is exclusive", {0, 10}, {2, 10}, {}},
        {"overlapping windows are one storm", {0, 5, 12, 17, 40}, {2, 10}, {{0, 17, 8, 4}}},
        {"separate storms", {0, 1, 30, 31, 32}, {3, 5}, {{0, 1, 4, 4}, {30, 32, 6, 6}}},
        {"one minute, many", {100, 100, 100}, {5, 1}, {{100, 100, 6, 6}}},
        {"over midnight", {1435, 1445}, {3, 15}, {{1435, 1445, 4, 4}}},
    };
    const DefinitionTable table = TestTable();
    for (const Row& r : rows) {
        Replay replay(&table, {});
        // m counts minutes from midnight and is split into hour and minute. 1445 gives hour 24,
        // minute 5, and the expected end of that storm is still base + 1445.
        for (int m : r.minutes) replay.Add(At(0, 2027, 1, 5, m / 60, m % 60), kRow0);
        // In the overlapping case the windows from 0, 5 and 12 each hold 4 actions, so they join
        // into one storm from 0 to 17 with 8 actions, while the peak stays the 4 of the fullest
        // window.
        const auto storms = replay.Storms(r.rule);
        // ASSERT ends the test before the loop below, which would index past the end of r.storms
        // if there were more storms than expected.
        ASSERT_EQ(storms.size(), r.storms.size()) << r.name;
        // Storm minutes are counted from the same day zero as CivilDayNumber, so subtracting this
        // leaves minutes of 2027-01-05, the unit the rows are written in.
        const int64_t base = CivilDayNumber(2027, 1, 5) * 1440;
        for (std::size_t i = 0; i < storms.size(); ++i) {
            EXPECT_EQ(storms[i].defnum, 10u) << r.name;
            EXPECT_EQ(storms[i].fromMinute - base, r.storms[i][0]) << r.name;
            EXPECT_EQ(storms[i].toMinute - base, r.storms[i][1]) << r.name;
            EXPECT_EQ(storms[i].actions, static_cast<uint64_t>(r.storms[i][2])) << r.name;
            EXPECT_EQ(storms[i].peak, static_cast<uint64_t>(r.storms[i][3])) << r.name;
        }
    }
    // Held actions are no storm.
    Replay held(&table, {});
    for (int i = 0; i < 5; ++i) held.Add(At(i, 2027, 1, 5, 20, 0), kRow1);
    EXPECT_TRUE(held.Storms({1, 60}).empty());
    EXPECT_EQ(ReplayMinuteText(CivilDayNumber(2027, 1, 5) * 1440 + 1445), "2027-01-06 00:05");
}

TEST(Replay, StormRuleText) {
    StormRule rule;
    std::string error;
    ASSERT_TRUE(ParseStormRule("10/5", rule, error));
    EXPECT_EQ(rule.actions, 10u);
    EXPECT_EQ(rule.minutes, 5);
    // Both parts must be there as plain numbers with nothing after them; zero minutes, a minus
    // sign and 100001 minutes are refused as well.
    for (const char* bad : {"", "10", "10/", "/5", "10/0", "a/5", "10/5/1", "-1/5", "1/100001"}) {
        EXPECT_FALSE(ParseStormRule(bad, rule, error)) << bad;
    }
}

// The messages of a small corpus, replayed into one or two summaries.
void Feed(Replay& replay, int from, int to) {
    // Everything about a message follows from i alone, so feeding 0 to 25 and then 25 to 60 yields
    // the same messages as 0 to 60; to itself is left out. Message 25 goes to row 1 (25 % 3 = 1)
    // on 5 January (4 + 25 % 4) at 05:25 (125 % 24 = 5). Every seventh message, starting with 6,
    // has no time.
    for (int i = from; i < to; ++i) {
        const Verdicts& v = i % 3 == 0 ? kRow0 : i % 3 == 1 ? kRow1 : kRow2;
        if (i % 7 == 6) {
            replay.Add(NoTime(i), v);
        } else {
            replay.Add(At(i, 2027, 1, 4 + i % 4, (i * 5) % 24, i % 60), v);
        }
    }
}

TEST(Replay, PartsMergeExactlyIntoTheWhole) {
    const DefinitionTable table = TestTable();
    CalendarSet calendars;
    ActionCalendar cal;
    cal.name = "CAL";
    cal.workWeek = {false, true, true, true, true, true, false};
    calendars.Add(cal);
    const ReplayOptions options{2027, &calendars};
    Replay whole(&table, options);
    Feed(whole, 0, 60);
    Replay a(&table, options);
    Feed(a, 0, 25);
    Replay b(&table, options);
    Feed(b, 25, 60);
    std::string error;
    // ShapeOf must take the lines and options from the document but none of its counts: a is
    // merged again below, and with its figures already in, the result would exceed the whole.
    std::unique_ptr<Replay> merged = Replay::ShapeOf(a.ToJson(), TestText().codePage, error);
    ASSERT_TRUE(merged) << error;
    // Through text, as the files carry them.
    for (const Replay* part : {&a, &b}) {
        ASSERT_TRUE(merged->MergeJson(nlohmann::json::parse(part->ToJson().dump()), error))
            << error;
    }
    EXPECT_EQ(merged->ToJson(), whole.ToJson());
    // The storms in the text need the runs of each minute, and a storm can span the cut at message
    // 25, so the low rule also checks that the minutes of both parts are joined.
    EXPECT_EQ(merged->ToText(ReplayPeriod::Day, StormRule{1, 30}),
              whole.ToText(ReplayPeriod::Day, StormRule{1, 30}));
}

TEST(Replay, MergeRefusesOtherShapesAndBadFigures) {
    const DefinitionTable table = TestTable();
    Replay part(&table, {2027, nullptr});
    Feed(part, 0, 20);
    const nlohmann::json good = nlohmann::json::parse(part.ToJson().dump());
    DefinitionTable other = TestTable();
    // The three other summaries each differ in one part of the shape, a definition number, the
    // year or the calendars, so that a refusal can be put down to that part.
    other.definitions[0].DEFNUM = 11;
    Replay otherTable(&other, {2027, nullptr});
    Replay otherYear(&table, {2026, nullptr});
    CalendarSet calendars;
    ActionCalendar cal;
    cal.name = "CAL";
    calendars.Add(cal);
    Replay otherCalendars(&table, {2027, &calendars});

    struct Row {
        const char* name;
        nlohmann::json document;
        const char* what;
    };
    // Each edit works on its own copy, so good stays intact for the later rows and for building
    // the targets.
    auto edited = [&](auto edit) {
        nlohmann::json d = good;
        edit(d);
        return d;
    };
    const Row rows[] = {
        {"other table", nlohmann::json::parse(otherTable.ToJson().dump()), "DEFNUM 11"},
        {"other year", nlohmann::json::parse(otherYear.ToJson().dump()), "--year"},
        {"other calendars", nlohmann::json::parse(otherCalendars.ToJson().dump()), "calendars"},
        {"no summary", nlohmann::json{{"messages", 1}}, "not a replay summary"},
        // A key given twice keeps its last value, of any type.
        {"format of another type", nlohmann::json::parse(R"({"format": 12})"),
         "not a replay summary"},
        {"year of another type", edited([](nlohmann::json& d) { d["year"] = "2027"; }), "year"},
        {"year out of range", edited([](nlohmann::json& d) { d["year"] = 123456; }), "year"},
        {"lines of another type", edited([](nlohmann::json& d) { d["lines"] = "many"; }), "lines"},
        {"a line of another type", edited([](nlohmann::json& d) { d["lines"][0] = 5; }), "line"},
        {"an action of another type",
         edited([](nlohmann::json& d) { d["lines"][0]["actions"][0] = 5; }), "action"},
        {"counts of another type",
         edited([](nlohmann::json& d) { d["lines"][0]["actions"][0]["held"] = "1"; }), "count"},
        {"other version", edited([](nlohmann::json& d) { d["version"] = 2; }), "version"},
        {"caught above messages", edited([](nlohmann::json& d) { d["caught"] = 1000; }),
         "do not fit"},
        {"lines not adding up",
         edited([](nlohmann::json& d) { d["lines"][0]["actions"][0]["runs"] = 99; }),
         "do not add up"},
        {"negative count", edited([](nlohmann::json& d) { d["lines"][0]["catches"] = -1; }),
         "not a count"},
        {"bad minute",
         edited([](nlohmann::json& d) { d["lines"][0]["running"][0][0] = "2027-02-30T10:00"; }),
         "running"},
        {"bad hour", edited([](nlohmann::json& d) { d["hours"][0]["hour"] = "2027-01-05 10"; }),
         "hour"},
        {"minutes above the runs",
         edited([](nlohmann::json& d) { d["lines"][0]["running"][0][1] = 1000; }), "by the minute"},
        {"kind out of range", edited([](nlohmann::json& d) { d["recipients"][0]["kind"] = 10; }),
         "kind"},
    };
    for (const Row& r : rows) {
        std::string error;
        std::unique_ptr<Replay> into = Replay::ShapeOf(good, TestText().codePage, error);
        ASSERT_TRUE(into) << error;
        // The dump is taken before the merge because a refusal must leave the target untouched,
        // even where the lines are in order and only a recipient entry is bad.
        const std::string before = into->ToJson().dump();
        EXPECT_FALSE(into->MergeJson(r.document, error)) << r.name;
        EXPECT_NE(error.find(r.what), std::string::npos) << r.name << ": " << error;
        EXPECT_EQ(into->ToJson().dump(), before) << r.name << ": nothing changes";
    }
    // Sums that do not fit in 64 bits.
    std::string error;
    nlohmann::json huge = good;
    const uint64_t max = std::numeric_limits<uint64_t>::max();
    huge["messages"] = max;
    std::unique_ptr<Replay> into = Replay::ShapeOf(good, TestText().codePage, error);
    // The good figures go in first: 20 messages plus 2^64 - 1 no longer fit, whereas the maximum
    // added to an empty target would. The raised figure is still no lower than caught, so the
    // refusal has to come from the addition.
    ASSERT_TRUE(into->MergeJson(good, error)) << error;
    EXPECT_FALSE(into->MergeJson(huge, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

}  // namespace
