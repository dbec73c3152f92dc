// Explain agrees with MatchDefinitions and finds the leftmost match.
#include <gtest/gtest.h>

#include "checking/match_definitions.h"
#include "definitions/definition_table.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "tabletools/explain.h"
#include "tabletools/line_outcome.h"
#include "tests/support/plain_message_sinks.h"
#include "tests/support/test_text.h"
#include "tests/tabletools/tabletools_test_support.h"

namespace {

// Holds ExplainLine to the answers of the real check. The first test runs MatchDefinitions over
// several messages and compares every verdict and attribute result with the explanation of the
// same line. The others build small tables by hand, or use the shared test table, to pin down the
// matched span, the note for a pattern that does not compile, and the kinds that go with the
// printed words. All of them depend on the attributes coming in a fixed order, the same as the
// result cells.
TEST(Explain, VerdictAndResultsAreThoseOfTheCheck) {
    TableLoad load = LoadTestTable();
    ASSERT_TRUE(load.table);
    QuietSink sink;
    // Row k of the results belongs to defnums[k], so the results are sized from this list and both
    // are walked with one index.
    const std::vector<uint32_t> defnums = MonitorLineNumbers(load.table.get());
    for (const char* text : {"AGNT: ERROR: disk C full", "plain", "Service Spooler stopped"}) {
        // An empty host leaves the message's host unknown, so the host conditions are also
        // compared in their undecided state.
        for (const std::string host : {"", "web01", "db01"}) {
            auto message = TestMessage(text, host);
            std::vector<LineResult> results(defnums.size(), LineResult{});
            MatchDefinitions(*message, load.table.get(),
                             pattern::CompileConfig{TestText().codePage}, results, sink,
                             TestText().Strings());
            for (std::size_t k = 0; k < defnums.size(); ++k) {
                // ExplainLine is asked by number and gives one explanation, so with two rows of
                // the same number only the first is compared. Looking at the previous row is
                // enough because equal numbers stand next to each other.
                if (k > 0 && defnums[k] == defnums[k - 1]) continue;  // the second 70
                LineExplanation e;
                ASSERT_TRUE(ExplainLine(*load.table, *message, defnums[k], TestText(), sink, e));
                const int32_t v = results[k][CELL_LINE];
                const char* verdict = v == LINE_MATCHED          ? "matched"
                                      : v == LINE_UNKNOWN        ? "undecided"
                                      : v == RESULT_NOT_COMPARED ? "off"
                                                                 : "not-matched";
                EXPECT_EQ(e.verdict, verdict) << text << " " << defnums[k];
                ASSERT_EQ(e.attributes.size(), 8u);
                // The cells start with the line's own verdict, which the attributes do not repeat,
                // hence the index cell - 1.
                for (int cell = CELL_LABEL; cell <= CELL_NUMBER; ++cell) {
                    const int32_t r = results[k][cell];
                    const std::string& word = e.attributes[cell - 1].result;
                    // For a line that is switched off the attribute cells say nothing, so every
                    // word must be "not-compared" whatever the cells hold.
                    if (v == RESULT_NOT_COMPARED) {
                        EXPECT_EQ(word, "not-compared");
                    } else {
                        EXPECT_EQ(word, r == RESULT_MATCH     ? "matched"
                                        : r == RESULT_UNKNOWN ? "unknown"
                                                              : "not-matched")
                            << text << " " << defnums[k] << " cell " << cell;
                    }
                }
            }
        }
    }
    LineExplanation e;
    // The return value, not a verdict, says that there is nothing to explain for this number.
    EXPECT_FALSE(ExplainLine(*load.table, *TestMessage("x"), 99, TestText(), sink, e));
}

TEST(Explain, SpanIsTheLeftmostMatch) {
    struct Case {
        const char* pattern;
        const char* text;
        // Offsets are half open. In "a disk and a disk" the first "disk" takes 2 to 5, giving 2
        // and 6, and "d.*k" runs on to the last k at 16, giving 2 and 17. "x*" matches nothing at
        // the very start, so an empty span at 0 is still a span.
        std::size_t start, end;
    } cases[] = {
        {"disk", "a disk and a disk", 2, 6},
        {"d.*k", "a disk and a disk", 2, 17},
        {"^a", "a disk", 0, 1},
        {"x*", "abc", 0, 0},
        {"k$", "a disk", 5, 6},
    };
    QuietSink sink;
    for (const Case& c : cases) {
        DefinitionTable table;
        EvntActDef def;
        def.DEFNUM = 1;
        def.EVNTTYPE = 1;
        LuMsg cond;
        // The 1 makes MSGTXT count as a pattern. The other conditions keep their defaults and
        // accept anything, so the verdict rests on the text alone.
        cond.MSGTXTSPC = 1;
        cond.MSGTXT = c.pattern;
        def.condition = cond;
        table.definitions.push_back(def);
        LineExplanation e;
        ASSERT_TRUE(ExplainLine(table, *TestMessage(c.text), 1, TestText(), sink, e));
        ASSERT_EQ(e.attributes[2].name, "text");
        ASSERT_TRUE(e.attributes[2].span) << c.pattern;
        EXPECT_EQ(e.attributes[2].span->first, c.start) << c.pattern;
        EXPECT_EQ(e.attributes[2].span->second, c.end) << c.pattern;
        // A condition that accepts anything matches without a pattern, so there is no place in the
        // value to point at.
        EXPECT_FALSE(e.attributes[0].span);  // label: any
    }
}

TEST(Explain, APatternThatDoesNotCompileIsNoted) {
    TableLoad load = LoadTestTable();
    QuietSink sink;
    LineExplanation e;
    // A broken pattern is no failure of the call: it returns true, the line counts as not matched,
    // and the note carries the reason.
    ASSERT_TRUE(ExplainLine(*load.table, *TestMessage("disk full"), 60, TestText(), sink, e));
    EXPECT_EQ(e.verdict, "not-matched");
    EXPECT_NE(e.note.find("text pattern does not compile"), std::string::npos);
    EXPECT_NE(ExplanationText(e).find("note: "), std::string::npos);
    EXPECT_EQ(ExplanationJson(e, TestText().codePage)["note"], e.note);
    EXPECT_EQ(e.noteAttribute, 2);  // the text
    ASSERT_TRUE(ExplainLine(*load.table, *TestMessage("disk full"), 10, TestText(), sink, e));
    EXPECT_EQ(e.noteAttribute, -1);
}

// The kinds tell a reader what the fixed English condition and value words
// stand for.
TEST(Explain, KindsAgreeWithTheWords) {
    DefinitionTable table;
    EvntActDef def;
    def.DEFNUM = 1;
    def.EVNTTYPE = 1;
    LuMsg cond;
    // The codes mix the special states with plain values: 255 asks for no label or no event type,
    // HOSTSPC 3 for any host but the local one, and REPNUMSPC 1 makes REPNUM count. The text and
    // message type are left alone to give "any".
    cond.LBLSPC = 255;
    cond.ERRKIND = 3;
    cond.HOSTSPC = 3;
    cond.EVNTSPC = 255;
    cond.ATTRKIND = 2;
    cond.REPNUMSPC = 1;
    cond.REPNUM = 42;
    def.condition = cond;
    table.definitions.push_back(def);
    auto message = TestMessage("text", "");
    // The message has error type 2 while the condition asks for 3, so a mix-up of condition code
    // and value code would be noticed.
    message->m_errorType.Set(2);
    QuietSink sink;
    LineExplanation e;
    ASSERT_TRUE(ExplainLine(table, *message, 1, TestText(), sink, e));
    struct Case {
        const char* name;
        ConditionKind condition;
        // Compared only where the kind is Code; the zeros in the other rows are fillers.
        int conditionCode;
        const char* conditionWord;
    } cases[] = {
        {"label", ConditionKind::NoLabel, 0, "no label"},
        {"error-type", ConditionKind::Code, 3, "3"},
        {"text", ConditionKind::Any, 0, "any"},
        {"host", ConditionKind::OtherHost, 0, "other than local host"},
        {"event-type", ConditionKind::NoEvent, 0, "none"},
        {"display-mode", ConditionKind::Code, 2, "2"},
        {"message-type", ConditionKind::Any, 0, "any"},
        {"number", ConditionKind::Code, 42, "42"},
    };
    ASSERT_EQ(e.attributes.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const AttributeExplanation& a = e.attributes[i];
        EXPECT_EQ(a.name, cases[i].name);
        EXPECT_EQ(a.conditionKind, cases[i].condition) << a.name;
        EXPECT_EQ(a.condition, cases[i].conditionWord) << a.name;
        if (a.conditionKind == ConditionKind::Code) {
            EXPECT_EQ(a.conditionCode, cases[i].conditionCode) << a.name;
        }
        if (a.valueKind == ValueKind::Unknown) {
            EXPECT_EQ(a.value, "unknown") << a.name;
        }
        // Tests for a prefix, as the value may go on with words after its number.
        if (a.valueKind == ValueKind::Code) {
            EXPECT_EQ(a.value.rfind(std::to_string(a.valueCode), 0), 0u) << a.name;
        }
    }
    // The checks in the loop apply only when a kind turns up, so these lines make sure that Code
    // and Unknown both do.
    EXPECT_EQ(e.attributes[1].valueKind, ValueKind::Code);
    EXPECT_EQ(e.attributes[1].valueCode, 2);
    EXPECT_EQ(e.attributes[3].valueKind, ValueKind::Unknown);
}

}  // namespace
