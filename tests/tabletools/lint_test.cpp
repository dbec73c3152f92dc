// Lint over tables built in memory: what counts as the same condition, and
// which earlier lines can shadow a later one.
#include <gtest/gtest.h>

#include "definitions/definition_table.h"
#include "platform/codepage.h"
#include "tabletools/lint.h"
#include "tests/support/test_text.h"

namespace {

// Builds small tables of definition lines, runs LintTable over them and compares the findings with
// expected lists. Line wraps a condition into a monitor-message line (EVNTTYPE 1), Text makes a
// condition that restricts only the message text, and Findings flattens each result to one string,
// so a whole outcome compares in a single check. Order matters twice: lines shadow only later
// ones, and findings are compared in the order the lint returns them.
EvntActDef Line(uint32_t defnum, LuMsg condition, uint8_t flag = 0) {
    EvntActDef def;
    def.DEFNUM = defnum;
    def.EVNTTYPE = 1;
    def.DEFFLAG = flag;
    def.condition = std::move(condition);
    return def;
}

LuMsg Text(const std::string& pattern) {
    LuMsg c;
    c.MSGTXTSPC = 1;
    c.MSGTXT = pattern;
    return c;
}

// A finding becomes its number and code, with the blamed line appended only when by is set: "2
// shadowed by 1", but "1 bad-pattern".
std::vector<std::string> Findings(const DefinitionTable& table) {
    std::vector<std::string> out;
    for (const LintFinding& f : LintTable(table, TestText())) {
        out.push_back(std::to_string(f.defnum) + " " + f.code +
                      (f.by ? " by " + std::to_string(*f.by) : std::string()));
    }
    return out;
}

TEST(Lint, SameConditionsIgnoreTextsTheComparisonNeverReads) {
    LuMsg a = Text("disk");
    a.LABEL = "left over";  // LBLSPC 0: the label is any, whatever is stored
    a.REPNUM = 5;           // REPNUMSPC 0
    a.ERRKIND = 9;          // outside 1-4 and 255: any
    LuMsg b = Text("disk");
    DefinitionTable table;
    table.definitions = {Line(1, a), Line(2, b)};
    EXPECT_EQ(Findings(table), std::vector<std::string>{"2 shadowed by 1"});
}

TEST(Lint, OnlyLinesThatCatchShadow) {
    struct Case {
        const char* what;
        std::vector<EvntActDef> lines;
        std::vector<std::string> findings;
    } cases[] = {
        {"a pattern whose messages an earlier one all catches",
         {Line(1, Text("disk")), Line(2, Text("disk full"))},
         {"2 shadowed by 1"}},
        {"different patterns", {Line(1, Text("disk full")), Line(2, Text("disk"))}, {}},
        {"switched-off earlier line", {Line(1, LuMsg{}, 1), Line(2, Text("x"))}, {}},
        {"switched-off later line", {Line(1, LuMsg{}), Line(2, Text("x"), 1)}, {}},
        {"no condition record at all catches nothing",
         {[] {
              EvntActDef d;
              d.DEFNUM = 1;
              d.EVNTTYPE = 1;
              return d;
          }(),
          Line(2, Text("x"))},
         {}},
        {"an event-log line is no monitor-message line",
         {[] {
              EvntActDef d;
              d.DEFNUM = 1;
              d.EVNTTYPE = 2;
              d.condition = EvntLog{};
              return d;
          }(),
          Line(2, Text("x"))},
         {}},
        {"an earlier line whose pattern does not compile",
         {Line(1, Text("([")), Line(2, Text("(["))},
         {"1 bad-pattern", "2 bad-pattern"}},
        {"catch-all shadows everything after it",
         {Line(1, Text("x")), Line(2, LuMsg{}), Line(3, Text("y")), Line(4, LuMsg{})},
         {"3 shadowed by 2", "4 shadowed by 2"}},
        {"a duplicate number names the number",
         {Line(7, Text("x")), Line(7, Text("y"))},
         {"7 duplicate-number by 7"}},
    };
    for (Case& c : cases) {
        DefinitionTable table;
        table.definitions = c.lines;
        EXPECT_EQ(Findings(table), c.findings) << c.what;
    }
}

TEST(Lint, BadPatternsNameTheirAttribute) {
    LuMsg c;
    c.LBLSPC = 1;
    c.LABEL = "(";
    c.HOSTSPC = 1;
    c.HOST = "[";
    c.EVNTSPC = 1;
    c.EVNTTYPE = "a**";
    DefinitionTable table;
    // All three patterns are broken, and this one line must yield an error for each, in the order
    // label, host, event type; stopping at the first would hide the other two.
    table.definitions = {Line(3, c)};
    std::vector<std::string> attributes;
    for (const LintFinding& f : LintTable(table, TestText())) {
        EXPECT_EQ(f.severity, LintSeverity::Error);
        attributes.push_back(f.attribute);
    }
    EXPECT_EQ(attributes, (std::vector<std::string>{"label", "host", "event-type"}));
}

}  // namespace
