/*
 * Runs MatchDefinitions on small tables built in memory and compares whole LineResult rows. In a
 * row, cell 0 is the verdict, cells 1 to 8 are the attributes (label, error type, text, host,
 * event type, display mode, message type, number) and cell 9 is the schedule. The caller sizes the
 * result vector before the call, one row for each monitor-message line, and errors in patterns
 * arrive as message boxes in a CollectingSink. Several tests fill the rows with odd values first,
 * so that a cell left alone can be told from one that was written.
 */
#include "checking/match_definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/definition_table.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "tests/support/message_test_support.h"
#include "tests/support/plain_message_sinks.h"
#include "tests/support/test_text.h"

namespace {

// The defaults give a line that is switched on and has no schedule, so cell 9 comes out as 0. A
// nonzero actRange turns cell 9 into 1, and defFlag 1 switches the line off.
EvntActDef MonitorLine(const LuMsg& condition, uint8_t actRange = 0, uint8_t defFlag = 0) {
    EvntActDef def;
    def.EVNTTYPE = 1;
    def.DEFFLAG = defFlag;
    def.condition = condition;
    def.actCond.ACTRANGE = actRange;
    return def;
}

// A line of the other kind. It takes no row in the results, which
// ResultsFollowMonitorMessageLinesInOrder relies on.
EvntActDef EventLogLine() {
    EvntActDef def;
    def.EVNTTYPE = 2;
    def.condition = EvntLog{};
    return def;
}

// A message typed by hand: host unknown, event type unknown, display mode
// from the error type, message type normal, number 0.
CCheckMessage Typed(const char* text) {
    CCheckMessage message;
    message.SetMonitorMessage(TestText(), std::string_view(text), nullptr, "", 0, MSGSET_ALL);
    return message;
}

// GoogleTest builds a new fixture for each test, so the sink starts empty there but collects the
// boxes of every One call within a test.
class Match : public EnglishMode {
protected:
    // Results of one line against one message.
    LineResult One(const CCheckMessage& message, const EvntActDef& def) {
        // Table and row are new on each call. Nothing but the sink carries over from one call to
        // the next.
        DefinitionTable table;
        table.definitions.push_back(def);
        // MatchDefinitions fills rows that exist already and does not grow the vector, so the row
        // has to be there before the call.
        std::vector<LineResult> results(1, LineResult{});
        MatchDefinitions(message, &table, pattern::CompileConfig{TestText().codePage}, results,
                         sink, TestText().Strings());
        return results[0];
    }
    CollectingSink sink;
};

// Short form that keeps the expected rows below readable.
constexpr int32_t U = RESULT_UNKNOWN;

// Covers a default-constructed message as well as a typed one: an attribute the line does not
// specify matches even where the message has no value for it. The last cell is 0 because the line
// has no schedule.
TEST_F(Match, LineWithNothingSpecifiedMatchesEveryMessage) {
    for (const CCheckMessage& message : {CCheckMessage(), Typed("APL01: ERROR: disk full")}) {
        LineResult r = One(message, MonitorLine(LuMsg{}));
        EXPECT_EQ(r, (LineResult{LINE_MATCHED, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
    }
    EXPECT_TRUE(sink.ids.empty());
}

// Each case specifies one attribute of the line and leaves the rest open, so a wrong cell points
// straight at the comparison that produced it.
TEST_F(Match, EachAttributeCell) {
    // Splits into label "APL01", error type 2 and body "queue long". The patterns for label and
    // text see only their own part.
    CCheckMessage labelled = Typed("APL01: WARNING: queue long");
    // Without a prefix there is no label and no error type, and both count as known to be absent.
    // That is why a label pattern fails here with 0 and not with unknown.
    CCheckMessage plain = Typed("just text");
    // The error type is present but nothing follows it, which gives a known, empty body. The
    // pattern ".*" still matches it.
    CCheckMessage emptyBody = Typed("ERROR:");
    CCheckMessage hostLocal = Typed("x");
    // The last argument is the local flag: 1 for this host, 0 for another one. Typed leaves the
    // host unknown, so each host case has to set it.
    hostLocal.m_host.Set(-3, "web1", 1);
    CCheckMessage hostOther = Typed("x");
    hostOther.m_host.Set(-3, "web1", 0);
    CCheckMessage hostEmptyName = Typed("x");
    // A host that is set but has an empty name gives a pattern nothing to run over, so the cell is
    // unknown even for ".*".
    hostEmptyName.m_host.Set(-3, "", 1);
    CCheckMessage eventSystem = Typed("x");
    eventSystem.m_eventType.Set(-3, "System");
    CCheckMessage eventNone = Typed("x");
    // This is the state "no event type", which differs from the unknown state that Typed leaves. A
    // wish for none gives 1 here and unknown there.
    eventNone.m_eventType.Set(0, "");
    CCheckMessage modesUnknown = Typed("x");
    // In a message, 5 leaves the display mode unknown, while 5 in a line's ATTRKIND accepts
    // anything. The case "display mode 5 is any" puts the two together and expects a match.
    modesUnknown.m_displayMode.SetDisplayMode(5);
    modesUnknown.m_messageType.SetMessageType(5);
    modesUnknown.m_messageNumber.SetNumberUnknown();

    // The field cell is the index into LineResult, and want is the value expected there. The
    // message is held by pointer, so the messages above must outlive the table of cases.
    struct Case {
        const char* name;
        const CCheckMessage* message;
        LuMsg condition;
        int cell;
        int32_t want;
    };
    // Starts from a default LuMsg, in which nothing is specified, and applies one edit. The check
    // of the neighbouring cells depends on this.
    auto lu = [](auto edit) {
        LuMsg c;
        edit(c);
        return c;
    };
    // The outcomes fall into three groups: 1 for a match, 0 for a known value that differs and U
    // for a value the message does not know. For example, HOSTSPC 2 wants the local host and gives
    // 1 for hostLocal, 0 for hostOther and U for plain. Patterns are searched for, not matched
    // against the whole value: "01" is found inside "APL01".
    const Case cases[] = {
        // Label.
        {"label must be absent, none", &plain, lu([](LuMsg& c) { c.LBLSPC = 255; }), 1, 1},
        {"label must be absent, has", &labelled, lu([](LuMsg& c) { c.LBLSPC = 255; }), 1, 0},
        {"label pattern", &labelled, lu([](LuMsg& c) { c.LBLSPC = 1, c.LABEL = "^APL"; }), 1, 1},
        {"label pattern fails", &labelled, lu([](LuMsg& c) { c.LBLSPC = 1, c.LABEL = "^X"; }), 1,
         0},
        {"label pattern, no label", &plain, lu([](LuMsg& c) { c.LBLSPC = 1, c.LABEL = ".*"; }), 1,
         0},
        {"label spec 7 counts as pattern", &labelled,
         lu([](LuMsg& c) { c.LBLSPC = 7, c.LABEL = "01"; }), 1, 1},
        // Error type.
        {"kind equal", &labelled, lu([](LuMsg& c) { c.ERRKIND = 2; }), 2, 1},
        {"kind differs", &labelled, lu([](LuMsg& c) { c.ERRKIND = 3; }), 2, 0},
        {"no kind wanted, warning", &labelled, lu([](LuMsg& c) { c.ERRKIND = 255; }), 2, 0},
        {"no kind wanted, none", &plain, lu([](LuMsg& c) { c.ERRKIND = 255; }), 2, 1},
        {"kind 9 is any", &plain, lu([](LuMsg& c) { c.ERRKIND = 9; }), 2, 1},
        // Message text.
        {"text pattern", &labelled, lu([](LuMsg& c) { c.MSGTXTSPC = 1, c.MSGTXT = "queue"; }), 3,
         1},
        {"text pattern fails", &labelled, lu([](LuMsg& c) { c.MSGTXTSPC = 1, c.MSGTXT = "disk"; }),
         3, 0},
        {"text .* over empty body", &emptyBody,
         lu([](LuMsg& c) { c.MSGTXTSPC = 1, c.MSGTXT = ".*"; }), 3, 1},
        {"body is after label and type", &labelled,
         lu([](LuMsg& c) { c.MSGTXTSPC = 1, c.MSGTXT = "APL01"; }), 3, 0},
        // Host.
        {"local wanted, unknown", &plain, lu([](LuMsg& c) { c.HOSTSPC = 2; }), 4, U},
        {"local wanted, local", &hostLocal, lu([](LuMsg& c) { c.HOSTSPC = 2; }), 4, 1},
        {"local wanted, other", &hostOther, lu([](LuMsg& c) { c.HOSTSPC = 2; }), 4, 0},
        {"other wanted, unknown", &plain, lu([](LuMsg& c) { c.HOSTSPC = 3; }), 4, U},
        {"other wanted, other", &hostOther, lu([](LuMsg& c) { c.HOSTSPC = 3; }), 4, 1},
        {"other wanted, local", &hostLocal, lu([](LuMsg& c) { c.HOSTSPC = 3; }), 4, 0},
        {"host pattern ignores local flag", &hostLocal,
         lu([](LuMsg& c) { c.HOSTSPC = 1, c.HOST = "web.*"; }), 4, 1},
        {"host pattern fails", &hostOther, lu([](LuMsg& c) { c.HOSTSPC = 1, c.HOST = "db"; }), 4,
         0},
        {"host pattern, unknown host", &plain, lu([](LuMsg& c) { c.HOSTSPC = 1, c.HOST = ".*"; }),
         4, U},
        {"host pattern, empty name", &hostEmptyName,
         lu([](LuMsg& c) { c.HOSTSPC = 1, c.HOST = ".*"; }), 4, U},
        // Monitored event type.
        {"none wanted, unknown", &plain, lu([](LuMsg& c) { c.EVNTSPC = 255; }), 5, U},
        {"none wanted, none", &eventNone, lu([](LuMsg& c) { c.EVNTSPC = 255; }), 5, 1},
        {"none wanted, specified", &eventSystem, lu([](LuMsg& c) { c.EVNTSPC = 255; }), 5, 0},
        {"event pattern", &eventSystem, lu([](LuMsg& c) { c.EVNTSPC = 1, c.EVNTTYPE = "^Sys"; }), 5,
         1},
        {"event pattern fails", &eventSystem,
         lu([](LuMsg& c) { c.EVNTSPC = 1, c.EVNTTYPE = "Appl"; }), 5, 0},
        {"event pattern, none", &eventNone, lu([](LuMsg& c) { c.EVNTSPC = 1, c.EVNTTYPE = ".*"; }),
         5, 0},
        {"event pattern, unknown", &plain, lu([](LuMsg& c) { c.EVNTSPC = 1, c.EVNTTYPE = ".*"; }),
         5, U},
        // Display mode (plain text gives 2 Important).
        {"display mode equal", &plain, lu([](LuMsg& c) { c.ATTRKIND = 2; }), 6, 1},
        {"display mode differs", &plain, lu([](LuMsg& c) { c.ATTRKIND = 1; }), 6, 0},
        {"display mode unknown", &modesUnknown, lu([](LuMsg& c) { c.ATTRKIND = 2; }), 6, U},
        {"display mode 5 is any", &modesUnknown, lu([](LuMsg& c) { c.ATTRKIND = 5; }), 6, 1},
        // Message type (typed: 4).
        {"message type equal", &plain, lu([](LuMsg& c) { c.MSGTYPE = 4; }), 7, 1},
        {"message type differs", &plain, lu([](LuMsg& c) { c.MSGTYPE = 2; }), 7, 0},
        {"message type unknown", &modesUnknown, lu([](LuMsg& c) { c.MSGTYPE = 3; }), 7, U},
        {"message type 1 is any", &plain, lu([](LuMsg& c) { c.MSGTYPE = 1; }), 7, 1},
        // Message number (typed: 0).
        {"number 0 matches 0", &plain, lu([](LuMsg& c) { c.REPNUMSPC = 1, c.REPNUM = 0; }), 8, 1},
        {"number differs", &plain, lu([](LuMsg& c) { c.REPNUMSPC = 1, c.REPNUM = 5; }), 8, 0},
        {"number unknown", &modesUnknown, lu([](LuMsg& c) { c.REPNUMSPC = 1; }), 8, U},
        {"number not wanted", &modesUnknown, lu([](LuMsg& c) { c.REPNUMSPC = 0; }), 8, 1},
    };
    for (const Case& c : cases) {
        const LineResult r = One(*c.message, MonitorLine(c.condition));
        EXPECT_EQ(r[c.cell], c.want) << c.name;
        // Cells 1 to 8 other than the tested one must stay at match, so a comparison that writes
        // into the wrong cell is caught as well.
        for (int cell = 1; cell <= 8; ++cell) {
            if (cell != c.cell) {
                EXPECT_EQ(r[cell], RESULT_MATCH) << c.name << " cell " << cell;
            }
        }
        // With a single cell that can deviate, the verdict follows from that cell alone.
        // VerdictFromTheCells covers lines where several deviate.
        const int32_t verdict = c.want == RESULT_MATCH      ? LINE_MATCHED
                                : c.want == RESULT_NO_MATCH ? LINE_NOT_MATCHED
                                                            : LINE_UNKNOWN;
        EXPECT_EQ(r[0], verdict) << c.name;
    }
    // An unknown or failing attribute is an ordinary result and shows no box.
    EXPECT_TRUE(sink.ids.empty());
}

TEST_F(Match, VerdictFromTheCells) {
    CCheckMessage message = Typed("x");  // host and event type unknown
    LuMsg unknownTwice;
    unknownTwice.HOSTSPC = 2;
    unknownTwice.EVNTSPC = 255;
    EXPECT_EQ(One(message, MonitorLine(unknownTwice))[0], LINE_UNKNOWN);
    // One failing cell beats any number of unknown ones.
    unknownTwice.ERRKIND = 4;
    // The message has no error type, so the wanted kind 4 gives 0 in cell 2. Cells 4 and 5 still
    // read unknown, which shows that comparing goes on after the first failure and that a row
    // describes every attribute.
    const LineResult r = One(message, MonitorLine(unknownTwice));
    EXPECT_EQ(r, (LineResult{LINE_NOT_MATCHED, 1, 0, 1, U, U, 1, 1, 1, 0}));
}

// ACTRANGE 1 and 2 both give 1: the cell is a flag for "has a schedule", not a copy of the field.
TEST_F(Match, ScheduleCell) {
    CCheckMessage message = Typed("x");
    EXPECT_EQ(One(message, MonitorLine(LuMsg{}, 1))[9], 1);
    EXPECT_EQ(One(message, MonitorLine(LuMsg{}, 2))[9], 1);
    EXPECT_EQ(One(message, MonitorLine(LuMsg{}, 0))[9], 0);
    // The schedule says nothing about the verdict.
    EXPECT_EQ(One(message, MonitorLine(LuMsg{}, 1))[0], LINE_MATCHED);
}

TEST_F(Match, SwitchedOffLineIsNotComparedAndKeepsCellNine) {
    DefinitionTable table;
    // The line also has a schedule, so cell 9 would become 1 if it were written. The 77 set below
    // can survive only if the cell is left alone.
    table.definitions.push_back(MonitorLine(LuMsg{}, 1, 1));
    std::vector<LineResult> results(1);
    results[0].fill(0);
    results[0][9] = 77;  // left from before: not written
    MatchDefinitions(Typed("x"), &table, pattern::CompileConfig{TestText().codePage}, results, sink,
                     TestText().Strings());
    const int32_t N = RESULT_NOT_COMPARED;
    // Cells 0 to 8 are all overwritten, the verdict included, although this line would match any
    // message if it were switched on.
    EXPECT_EQ(results[0], (LineResult{N, N, N, N, N, N, N, N, N, 77}));
}

// With EVNTTYPE 1 the line still counts as a monitor-message line and takes a row, although its
// condition was never set.
TEST_F(Match, LineWithoutConditionGetsOnlyCellZero) {
    DefinitionTable table;
    EvntActDef def;
    def.EVNTTYPE = 1;
    table.definitions.push_back(def);
    std::vector<LineResult> results(1);
    // Ten different values, so that a write to any cell shows up. Only the 5 in cell 0 may change,
    // and it becomes 0.
    results[0] = LineResult{5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    MatchDefinitions(Typed("x"), &table, pattern::CompileConfig{TestText().codePage}, results, sink,
                     TestText().Strings());
    EXPECT_EQ(results[0], (LineResult{0, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST_F(Match, BadPatternShowsOneBoxPerLineAndZeroesIt) {
    // Two broken patterns in one line, each with an unclosed group. Together they must give one
    // box, not two.
    LuMsg bad;
    bad.LBLSPC = 1;
    bad.LABEL = "(abc";
    bad.MSGTXTSPC = 1;
    bad.MSGTXT = "(x";
    LuMsg badHost;
    badHost.HOSTSPC = 1;
    badHost.HOST = "(h";
    DefinitionTable table;
    table.definitions.push_back(MonitorLine(bad, 1));
    table.definitions.push_back(MonitorLine(LuMsg{}, 1));
    table.definitions.push_back(MonitorLine(badHost, 1));
    std::vector<LineResult> results(3);
    // No expected row contains a 3, so each cell is shown to have been written.
    for (LineResult& r : results) r.fill(3);
    CCheckMessage message = Typed("APL01: ERROR: x");
    // The host needs a name, because a pattern against an unknown host yields unknown and the
    // third line would then not reach its error.
    message.m_host.Set(-3, "web1", 0);
    MatchDefinitions(message, &table, pattern::CompileConfig{TestText().codePage}, results, sink,
                     TestText().Strings());
    // The whole row is zeroed, including cell 9, which would be 1 for this line because of its
    // schedule.
    EXPECT_EQ(results[0], LineResult{});
    // A broken line does not stop the run: the line between the two broken ones gets its full
    // result.
    EXPECT_EQ(results[1], (LineResult{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(results[2], LineResult{});
    // Three broken patterns stand in two lines, hence two boxes.
    ASSERT_EQ(sink.ids.size(), 2u);
    EXPECT_EQ(sink.ids[0], 61455);
    EXPECT_EQ(sink.texts[0], "A fatal error occurred while testing conditions.");
    EXPECT_EQ(sink.ids[1], 61455);
}

TEST_F(Match, PatternNotRunOverEmptyLabel) {
    // A bad label pattern is never compiled when there is no label to run it
    // over, nor when the label is not specified.
    LuMsg c;
    c.LBLSPC = 1;
    c.LABEL = "(";
    // A line zeroed by a pattern error would also have 0 in this cell. Only the empty sink at the
    // end proves that "(" was not compiled.
    EXPECT_EQ(One(Typed("no label"), MonitorLine(c))[1], RESULT_NO_MATCH);
    c.LBLSPC = 0;
    EXPECT_EQ(One(Typed("L: ERROR: x"), MonitorLine(c))[1], RESULT_MATCH);
    EXPECT_TRUE(sink.ids.empty());
}

// The event-log line in the middle takes no row, so row 1 belongs to the table entry with index 2.
// Code that maps rows back to the table has to count monitor-message lines in the same way.
TEST_F(Match, ResultsFollowMonitorMessageLinesInOrder) {
    LuMsg wantsError;
    wantsError.ERRKIND = 3;
    LuMsg wantsWarning;
    wantsWarning.ERRKIND = 2;
    DefinitionTable table;
    table.definitions.push_back(MonitorLine(wantsWarning));
    table.definitions.push_back(EventLogLine());
    table.definitions.push_back(MonitorLine(wantsError, 1));
    // This count is what a caller uses to size the result vector.
    ASSERT_EQ(CountMonitorMessageLines(&table), 2u);
    std::vector<LineResult> results(2);
    MatchDefinitions(Typed("ERROR: x"), &table, pattern::CompileConfig{TestText().codePage},
                     results, sink, TestText().Strings());
    EXPECT_EQ(results[0][0], LINE_NOT_MATCHED);
    EXPECT_EQ(results[1], (LineResult{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

// Without a table the rows keep their old contents and the count is 0. With too few rows, the
// lines beyond the end of the vector are dropped and the vector keeps its size.
TEST_F(Match, NullTableAndShortResultsAreSafe) {
    std::vector<LineResult> results(1);
    results[0].fill(9);
    MatchDefinitions(Typed("x"), nullptr, pattern::CompileConfig{TestText().codePage}, results,
                     sink, TestText().Strings());
    EXPECT_EQ(results[0][0], 9);
    EXPECT_EQ(CountMonitorMessageLines(nullptr), 0u);
    DefinitionTable table;
    table.definitions.push_back(MonitorLine(LuMsg{}));
    table.definitions.push_back(MonitorLine(LuMsg{}));
    MatchDefinitions(Typed("x"), &table, pattern::CompileConfig{TestText().codePage}, results, sink,
                     TestText().Strings());  // room for one line only
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0][0], LINE_MATCHED);
    // Zero rows is the smallest case of the same rule: two lines in the table, and nothing is
    // written.
    std::vector<LineResult> none;
    MatchDefinitions(Typed("x"), &table, pattern::CompileConfig{TestText().codePage}, none, sink,
                     TestText().Strings());
    EXPECT_TRUE(none.empty());
}

TEST_F(Match, EachCheckStartsFromTheStoredPatterns) {
    // The same table checked twice with different messages: nothing is kept
    // from the first check.
    LuMsg c;
    c.MSGTXTSPC = 1;
    c.MSGTXT = "^disk";
    // The anchor refers to the body, so "^disk" matches although the typed text begins with
    // "ERROR: ". The three calls must give 1, 0, 1: a failure in the middle does not affect the
    // next check.
    EXPECT_EQ(One(Typed("ERROR: disk full"), MonitorLine(c))[3], 1);
    EXPECT_EQ(One(Typed("ERROR: queue"), MonitorLine(c))[3], 0);
    EXPECT_EQ(One(Typed("ERROR: disk again"), MonitorLine(c))[3], 1);
}

using MatchJapanese = JapaneseMode;

TEST_F(MatchJapanese, ShiftJisMessageAgainstPatterns) {
    const std::string tokyo = "\x93\x8c\x8b\x9e";  // 東京
    CCheckMessage message;
    message.SetMonitorMessage(TestText(), tokyo + ": " + kSjisError + ": " + tokyo + "disk",
                              nullptr, "", 0, MSGSET_ALL);
    // Checked first, so that a wrong split of the message is not mistaken for a failure in
    // matching.
    ASSERT_EQ(message.m_label, tokyo);
    LuMsg c;
    c.LBLSPC = 1;
    c.LABEL = tokyo;
    c.ERRKIND = 3;
    c.MSGTXTSPC = 1;
    // The body is 東京 followed by "disk", so the search has to step over double-byte characters
    // before it finds the match at the end.
    c.MSGTXT = "disk$";
    DefinitionTable table;
    table.definitions.push_back(MonitorLine(c));
    std::vector<LineResult> results(1);
    // This fixture is not derived from Match and therefore needs a sink of its own.
    CollectingSink sink;
    MatchDefinitions(message, &table, pattern::CompileConfig{TestText().codePage}, results, sink,
                     TestText().Strings());
    // The last cell is 0 because MonitorLine was called without a schedule.
    EXPECT_EQ(results[0], (LineResult{1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
}

TEST_F(MatchJapanese, TrailBytesAreNotPatternSyntax) {
    // 日本 ends with the trail byte 0x7B ("{"), ソ with 0x5C ("\\"): inside a
    // double-byte character they are plain bytes of the character.
    const std::string nihon = "\x93\xfa\x96\x7b";
    // Placed last in the label and first in the body, so its trail byte comes once before the
    // separator and once before another double-byte character.
    const std::string so = "\x83\x5c";
    CCheckMessage message;
    message.SetMonitorMessage(TestText(), nihon + so + ": " + kSjisWarning + ": " + so + nihon,
                              nullptr, "", 0, MSGSET_ALL);
    ASSERT_EQ(message.m_label, nihon + so);
    ASSERT_EQ(message.m_text, so + nihon);
    LuMsg c;
    c.LBLSPC = 1;
    // The byte 0x5C stands directly before "$". Read as an escape, it would turn the anchor into a
    // literal dollar sign and the label would no longer match; 0x7B could likewise be taken for
    // the start of a repeat count.
    c.LABEL = "^" + nihon + so + "$";
    c.MSGTXTSPC = 1;
    c.MSGTXT = so + nihon;
    c.ERRKIND = 2;
    DefinitionTable table;
    table.definitions.push_back(MonitorLine(c));
    std::vector<LineResult> results(1);
    CollectingSink sink;
    MatchDefinitions(message, &table, pattern::CompileConfig{TestText().codePage}, results, sink,
                     TestText().Strings());
    EXPECT_EQ(results[0], (LineResult{1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
    // No box means that both patterns were accepted, so the trail bytes caused no syntax error
    // either.
    EXPECT_TRUE(sink.ids.empty());
}

}  // namespace
