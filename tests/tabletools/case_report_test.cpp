// Judging a case against an outcome, and JUnit text that stays well-formed.
#include <gtest/gtest.h>

#include "tabletools/case_report.h"

namespace {

// Builds the outcome of one message. `before` lists those undecided lines that stand ahead of the
// catching line; most calls have none.
LineOutcome Outcome(std::optional<uint32_t> catches, std::vector<uint32_t> matched,
                    std::vector<uint32_t> undecided, std::vector<uint32_t> before = {}) {
    LineOutcome o;
    o.catches = catches;
    o.matched = std::move(matched);
    o.undecided = std::move(undecided);
    o.undecidedBefore = std::move(before);
    return o;
}

TEST(CaseReport, JudgeComparesCatchesAndSetsInAnyOrder) {
    TestCase c;
    c.name = "n";
    c.catches = 10;
    c.matched = std::vector<uint32_t>{40, 10};
    // The case lists 40, 10 and the outcome 10, 40: the order makes no difference.
    EXPECT_TRUE(JudgeCase(c, Outcome(10, {10, 40}, {})).passed);
    CaseVerdict v = JudgeCase(c, Outcome(std::nullopt, {}, {}));
    EXPECT_FALSE(v.passed);
    // Each expectation that fails gives its own entry, so one run shows them all. The expected
    // numbers keep the order of the case, while the missing ones are listed ascending.
    EXPECT_EQ(v.failures,
              (std::vector<std::string>{"catches none, expected 10",
                                        "matched none, expected 40, 10 (10, 40 missing)"}));
    // An unset list is not judged, whereas the empty `undecided` below demands that there be none.
    c.matched.reset();
    c.undecided = std::vector<uint32_t>{};
    v = JudgeCase(c, Outcome(10, {10}, {20, 30}, {20}));
    EXPECT_EQ(v.failures,
              std::vector<std::string>{"undecided 20, 30, expected none (20, 30 not expected)"});
    ASSERT_EQ(v.notes.size(), 1u);
    EXPECT_EQ(CaseText(v),
              "FAIL - n: undecided 20, 30, expected none (20, 30 not expected)\n"
              "    undecided line 20 stands before the catching line 10: with other host, event "
              "type or code values it catches the message\n");
}

TEST(CaseReport, JUnitEscapesTextsAndReplacesWhatXmlCannotHold) {
    CaseSuite suite;
    suite.name = "a&b.yaml";
    CaseVerdict v;
    v.name = std::string("<x> \"q\" 'a' \x01 bad\xff utf8 \xc3\xa9");
    v.passed = false;
    v.failures = {"catches 1, expected 2"};
    suite.verdicts.push_back(v);
    const std::string xml = JUnitXml({suite});
    EXPECT_NE(xml.find("<testsuite name=\"a&amp;b.yaml\" tests=\"1\" failures=\"1\""),
              std::string::npos)
        << xml;
    // The control character and the stray byte 0xFF each become U+FFFD, the bytes EF BF BD. The
    // valid two-byte character at the end must pass through unchanged.
    EXPECT_NE(xml.find("name=\"&lt;x&gt; &quot;q&quot; &apos;a&apos; \xEF\xBF\xBD bad\xEF\xBF\xBD "
                       "utf8 \xc3\xa9\""),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<failure message=\"catches 1, expected 2\""), std::string::npos);
}

}  // namespace
