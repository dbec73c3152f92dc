// Coverage figures and the merge of parts.
#include <gtest/gtest.h>

#include "tabletools/coverage.h"
#include "tests/tabletools/tabletools_test_support.h"

namespace {

// Exercises Coverage from two sides: counting which line catches each message, and merging figures
// written as JSON by separate runs. Row builds a zeroed result row with only the verdict cell set,
// and a test hands Add one such row per line number given to the constructor, in the same order.
// The counts are then read back through Lines and UncaughtTop, or sent through ToJson and
// MergeJson. The merge test ends with documents that must be refused without changing what was
// merged before.
LineResult Row(int32_t verdict) {
    LineResult r{};
    r[CELL_LINE] = verdict;
    return r;
}

TEST(Coverage, FirstMatchedLineCatchesLaterOnesOnlyMatch) {
    // The three numbers fix the columns: the first Row of every Add below belongs to DEFNUM 10,
    // the second to 20, the third to 30.
    Coverage coverage({10, 20, 30});
    auto a = TestMessage("a");
    auto b = TestMessage("b");
    // Undecided before matched: the matched line still catches.
    coverage.Add(*a, {Row(LINE_UNKNOWN), Row(LINE_MATCHED), Row(LINE_MATCHED)});
    // No row here is a match, so the message counts as uncaught. An undecided row only raises that
    // line's undecided figure, and a row that was not compared raises neither figure.
    coverage.Add(*b, {Row(LINE_NOT_MATCHED), Row(LINE_UNKNOWN), Row(RESULT_NOT_COMPARED)});
    coverage.Add(*b, {Row(LINE_NOT_MATCHED), Row(LINE_NOT_MATCHED), Row(LINE_NOT_MATCHED)});
    // The text "a" was caught once above and goes uncaught here, so its uncaught count must be 1
    // and not 2.
    coverage.Add(*a, {Row(LINE_NOT_MATCHED), Row(LINE_NOT_MATCHED), Row(LINE_NOT_MATCHED)});
    coverage.Add(*b, {Row(LINE_NOT_MATCHED), Row(LINE_NOT_MATCHED), Row(LINE_NOT_MATCHED)});
    // Five Add calls, of which only the first had a matched row. The other four are the uncaught
    // ones: "b" three times and "a" once.
    EXPECT_EQ(coverage.Messages(), 5u);
    EXPECT_EQ(coverage.Caught(), 1u);
    const auto& lines = coverage.Lines();
    // The first line was undecided on the very message that the second caught. Being undecided
    // neither catches a message nor keeps a later line from catching it.
    EXPECT_EQ(lines[0].catches, 0u);
    EXPECT_EQ(lines[0].undecided, 1u);
    EXPECT_EQ(lines[1].catches, 1u);
    EXPECT_EQ(lines[1].matched, 1u);
    EXPECT_EQ(lines[1].undecided, 1u);
    // The third line matched the first message too, but after the second had caught it. That shows
    // in matched alone, so for every line catches can be at most matched.
    EXPECT_EQ(lines[2].catches, 0u);
    EXPECT_EQ(lines[2].matched, 1u);
    // Grouped by text, most frequent first; --top cuts.
    const auto top = coverage.UncaughtTop(0);
    // A limit of 0 means no limit, so both texts come back.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].message, "b");
    EXPECT_EQ(top[0].count, 3u);
    EXPECT_EQ(top[1].message, "a");
    EXPECT_EQ(coverage.UncaughtTop(1).size(), 1u);
}

TEST(Coverage, EqualCountsAreOrderedByText) {
    Coverage coverage({1});
    // The texts arrive out of order with one count each, so arrival order cannot produce the
    // expected list. The cut to two must come after the sort: "c", though added first, is the one
    // dropped.
    for (const char* t : {"c", "a", "b"}) coverage.Add(*TestMessage(t), {Row(LINE_NOT_MATCHED)});
    const auto top = coverage.UncaughtTop(2);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].message, "a");
    EXPECT_EQ(top[1].message, "b");
}

TEST(Coverage, PartsMergeToTheWholeAndMismatchesChangeNothing) {
    Coverage whole({1, 2});
    Coverage part1({1, 2});
    Coverage part2({1, 2});
    // The second line's verdict for each message; the first line never matches. "y" is placed at
    // index 1 and index 2 so that it falls into both parts, and its two single counts must become
    // one entry of 2 after the merge.
    const std::vector<std::pair<const char*, int32_t>> messages = {
        {"x", LINE_MATCHED}, {"y", LINE_NOT_MATCHED}, {"y", LINE_UNKNOWN}, {"z", LINE_MATCHED}};
    for (std::size_t i = 0; i < messages.size(); ++i) {
        auto m = TestMessage(messages[i].first);
        const std::vector<LineResult> r = {Row(LINE_NOT_MATCHED), Row(messages[i].second)};
        whole.Add(*m, r);
        (i < 2 ? part1 : part2).Add(*m, r);
    }
    Coverage merged({1, 2});
    std::string error;
    // The dump and parse send the figures through text, as when a part is written out and read
    // back, so a value that survives only in memory would show up here.
    ASSERT_TRUE(merged.MergeJson(nlohmann::json::parse(part1.ToJson(0, TestText().codePage).dump()), TestText().codePage, error)) << error;
    ASSERT_TRUE(merged.MergeJson(nlohmann::json::parse(part2.ToJson(0, TestText().codePage).dump()), TestText().codePage, error)) << error;
    // Equality of the whole documents covers the totals, the figures of each line and the order of
    // the uncaught list. Here that means 4 messages, 2 caught, and "y" uncaught twice.
    EXPECT_EQ(merged.ToJson(0, TestText().codePage), whole.ToJson(0, TestText().codePage));

    // Each entry pairs a document with a piece of the error it must cause. The figures are
    // otherwise plausible, so one rule at a time is broken: with 1 message, matched 1 plus
    // undecided 1 makes 2 verdicts on one line, which is one too many.
    struct Bad {
        const char* json;
        const char* error;
    } bad[] = {
        {R"({"lines": []})", "its table has 0 lines, not 2"},
        {R"({"lines": [{"DEFNUM": 1}, {"DEFNUM": 3}]})", "its line 2 is DEFNUM 3, not 2"},
        {R"([1])", "not a coverage document"},
        {R"({"messages": 2, "caught": 3, "uncaught": 0, "uncaughtTop": [],
             "lines": [{"DEFNUM": 1, "catches": 0, "matched": 0, "undecided": 0},
                       {"DEFNUM": 2, "catches": 0, "matched": 0, "undecided": 0}]})",
         "do not add up"},
        {R"({"messages": 1, "caught": 0, "uncaught": 1, "uncaughtTop": [{"count": 1}],
             "lines": [{"DEFNUM": 1, "catches": 0, "matched": 0, "undecided": 0},
                       {"DEFNUM": 2, "catches": 0, "matched": 0, "undecided": 0}]})",
         "\"message\""},
        {R"({"messages": 1, "caught": 0, "uncaught": 1, "uncaughtTop": [],
             "lines": [{"DEFNUM": 1, "catches": -1, "matched": 0, "undecided": 0},
                       {"DEFNUM": 2, "catches": 0, "matched": 0, "undecided": 0}]})",
         "\"catches\" is not a count"},
        // Documents whose figures cannot come from one corpus.
        {R"({"messages": 1, "caught": 1, "uncaught": 0, "uncaughtTop": [],
             "lines": [{"DEFNUM": 1, "catches": 1, "matched": 0, "undecided": 0},
                       {"DEFNUM": 2, "catches": 0, "matched": 0, "undecided": 0}]})",
         "line 1 (DEFNUM 1) catches more messages than it matches"},
        {R"({"messages": 1, "caught": 1, "uncaught": 0, "uncaughtTop": [],
             "lines": [{"DEFNUM": 1, "catches": 1, "matched": 2, "undecided": 0},
                       {"DEFNUM": 2, "catches": 0, "matched": 0, "undecided": 0}]})",
         "line 1 (DEFNUM 1) has more verdicts than there are messages"},
        {R"({"messages": 1, "caught": 1, "uncaught": 0, "uncaughtTop": [],
             "lines": [{"DEFNUM": 1, "catches": 0, "matched": 0, "undecided": 0},
                       {"DEFNUM": 2, "catches": 1, "matched": 1, "undecided": 1}]})",
         "line 2 (DEFNUM 2) has more verdicts than there are messages"},
        {R"({"messages": 2, "caught": 1, "uncaught": 1, "uncaughtTop": [],
             "lines": [{"DEFNUM": 1, "catches": 1, "matched": 1, "undecided": 0},
                       {"DEFNUM": 2, "catches": 1, "matched": 1, "undecided": 0}]})",
         "the lines catch more messages than \"caught\" says"},
        {R"({"messages": 1, "caught": 1, "uncaught": 0, "uncaughtTop": [],
             "lines": [{"DEFNUM": 1, "catches": 0, "matched": 0, "undecided": 0},
                       {"DEFNUM": 2, "catches": 0, "matched": 0, "undecided": 0}]})",
         "the lines catch fewer messages than \"caught\" says"},
        {R"({"messages": 1, "caught": 0, "uncaught": 1, "uncaughtTop": [{"message": "a", "count": 2}],
             "lines": [{"DEFNUM": 1, "catches": 0, "matched": 0, "undecided": 0},
                       {"DEFNUM": 2, "catches": 0, "matched": 0, "undecided": 0}]})",
         "\"uncaughtTop\" counts more messages than \"uncaught\" says"},
        {R"({"messages": 2, "caught": 0, "uncaught": 2,
             "uncaughtTop": [{"message": "a", "count": 1}, {"message": "a", "count": 1}],
             "lines": [{"DEFNUM": 1, "catches": 0, "matched": 0, "undecided": 0},
                       {"DEFNUM": 2, "catches": 0, "matched": 0, "undecided": 0}]})",
         "\"uncaughtTop\" names one message twice"},
        {R"({"messages": 1, "caught": 0, "uncaught": 1, "uncaughtTop": [{"message": "a", "count": 0}],
             "lines": [{"DEFNUM": 1, "catches": 0, "matched": 0, "undecided": 0},
                       {"DEFNUM": 2, "catches": 0, "matched": 0, "undecided": 0}]})",
         "a count of 0"},
        // Counts that would wrap around when added to what is merged.
        {R"({"messages": 18446744073709551615, "caught": 0, "uncaught": 18446744073709551615,
             "uncaughtTop": [],
             "lines": [{"DEFNUM": 1, "catches": 0, "matched": 0, "undecided": 0},
                       {"DEFNUM": 2, "catches": 0, "matched": 0, "undecided": 0}]})",
         "the merged counts overflow"},
        {R"({"messages": 18446744073709551615, "caught": 18446744073709551615, "uncaught": 0,
             "uncaughtTop": [],
             "lines": [{"DEFNUM": 1, "catches": 0, "matched": 0, "undecided": 0},
                       {"DEFNUM": 2, "catches": 18446744073709551615,
                        "matched": 18446744073709551615, "undecided": 0}]})",
         "line 2 (DEFNUM 2): the merged counts overflow"},
    };
    for (const Bad& b : bad) {
        const nlohmann::ordered_json before = merged.ToJson(0, TestText().codePage);
        EXPECT_FALSE(merged.MergeJson(nlohmann::json::parse(b.json), TestText().codePage, error)) << b.json;
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
        // A refused document must leave no trace, even if its fault lies in the last line or only
        // in the sum, so nothing may be added before everything has been checked.
        EXPECT_EQ(merged.ToJson(0, TestText().codePage), before);
    }
}

}  // namespace
