// Exact lint on hand-made lines: inclusion through patterns, shadowing by
// several earlier lines together, overlap with a witness the matcher
// confirms, contradictions, double-byte texts and every condition kind with
// its unknown and none states; and, over generated tables and messages, no
// claim that a message contradicts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "checking/compiled_table.h"
#include "definitions/definition_table.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "tabletools/lint.h"
#include "tests/support/test_text.h"

namespace {

// Runs LintTable over small tables and compares its findings with hand-worked answers, with the
// matcher, and with random messages. Line and Cond build the tables, and Describe turns a finding
// into a short string so that whole lists can be compared in order. Patterns are read in the
// current test code page, so each test holds a CodePage object while it lints. The last two tests
// cover the limits on the linter's work and the agreement of its claims with CompiledTable.
EvntActDef Line(uint32_t defnum, LuMsg condition, uint8_t flag = 0) {
    EvntActDef def;
    def.DEFNUM = defnum;
    def.EVNTTYPE = 1;
    def.DEFFLAG = flag;
    def.condition = std::move(condition);
    return def;
}

// Builds a condition by chaining calls, each returning the same object. What is not called keeps
// the default of LuMsg, which accepts anything, so Cond() alone is a line for every message.
struct Cond {
    LuMsg c;
    Cond& Text(const std::string& p) {
        c.MSGTXTSPC = 1;
        c.MSGTXT = p;
        return *this;
    }
    Cond& Label(const std::string& p) {
        c.LBLSPC = 1;
        c.LABEL = p;
        return *this;
    }
    // Asks for an empty label, which is not the same as leaving the label out: that accepts both.
    Cond& NoLabel() {
        c.LBLSPC = 255;
        return *this;
    }
    // Takes 1 to 4 for the error types or 255 for a message without one; the five together cover
    // every message.
    Cond& Error(uint8_t kind) {
        c.ERRKIND = kind;
        return *this;
    }
    // 1 takes hosts that match the pattern, 2 the local host and 3 any other host. All three need
    // the host to be known.
    Cond& Host(uint8_t spec, const std::string& p = "") {
        c.HOSTSPC = spec;
        c.HOST = p;
        return *this;
    }
    // 1 asks for an event type that matches the pattern, 255 for a message that has none.
    Cond& Event(uint8_t spec, const std::string& p = "") {
        c.EVNTSPC = spec;
        c.EVNTTYPE = p;
        return *this;
    }
    Cond& Display(uint8_t mode) {
        c.ATTRKIND = mode;
        return *this;
    }
    Cond& Type(uint8_t type) {
        c.MSGTYPE = type;
        return *this;
    }
    // REPNUMSPC is set along with the number so that 0 is a number to compare and not "any".
    Cond& Number(uint16_t n) {
        c.REPNUMSPC = 1;
        c.REPNUM = n;
        return *this;
    }
    // Returns a copy, so a Cond can be handed straight to Line and a shared one stays as it was.
    operator LuMsg() const { return c; }
};

// Gives strings such as "12 shadowed by 10 (10,11)": the line, the code, the line it is blamed on,
// and all the lines involved when there is more than one.
std::string Describe(const LintFinding& f) {
    std::string s = std::to_string(f.defnum) + " " + f.code;
    if (f.by) s += " by " + std::to_string(*f.by);
    if (f.lines.size() > 1) {
        s += " (";
        for (std::size_t i = 0; i < f.lines.size(); ++i) {
            s += (i > 0 ? "," : "") + std::to_string(f.lines[i]);
        }
        s += ")";
    }
    // The attribute is printed for unreachable lines only; expected strings for other codes must
    // do without it.
    if (!f.attribute.empty() && f.code == "unreachable") s += " " + f.attribute;
    return s;
}

// Overlaps are left out unless all is set, so an empty list from the default call does not mean
// that the lines have no message in common.
std::vector<std::string> Findings(const DefinitionTable& table, bool all = false) {
    LintOptions options;
    options.all = all;
    std::vector<std::string> out;
    for (const LintFinding& f : LintTable(table, TestText(), options))
        out.push_back(Describe(f));
    return out;
}

// Switches the test code page for one scope and puts the old one back on leaving it, also when a
// failed ASSERT returns early. The old value is saved in the initializer, before the body changes
// it.
class CodePage {
public:
    explicit CodePage(int cp) : saved_(TestCodePage()) { SetTestCodePage(cp); }
    ~CodePage() { SetTestCodePage(saved_); }

private:
    int saved_;
};

struct Case {
    const char* what;
    std::vector<EvntActDef> lines;
    std::vector<std::string> findings;
};

TEST(LintExact, DecidesShadowingOverEveryConditionKind) {
    CodePage cp(CODEPAGE_WINDOWS_1252);
    SetTestLanguage(UiLanguage::English);
    // Shared start for several cases. Cond(bill) copies it first, so what one case adds does not
    // reach the next.
    const Cond bill = Cond().Label("BILL").Error(3);
    // Most cases turn on states that no listed line covers. Hosts 2 and 3 cover every known host,
    // so a pattern line after them is shadowed, yet a line for any host still gets messages whose
    // host is unknown. In the same way a label pattern needs a label, so ".*" does not take
    // messages with an empty one. When one earlier line is enough it is named alone, as in "14
    // shadowed by 12".
    Case cases[] = {
        {"a pattern that holds the later one's messages",
         {Line(20, Cond(bill).Text("payment")),
          Line(30, Cond(bill).Text("payment card .* failed"))},
         {"30 shadowed by 20"}},
        {"the other way round nothing is shadowed",
         {Line(20, Cond(bill).Text("payment card .* failed")),
          Line(30, Cond(bill).Text("payment"))},
         {}},
        {"an anchored pattern inside its unanchored form",
         {Line(1, Cond().Text("abc")), Line(2, Cond().Text("^abc$"))},
         {"2 shadowed by 1"}},
        {"a different error type keeps the line",
         {Line(20, Cond(bill).Text("payment")),
          Line(30, Cond().Label("BILL").Error(2).Text("payment"))},
         {}},
        {"local and other host together hold every host pattern",
         {Line(10, Cond().Host(2).Text("x")), Line(11, Cond().Host(3).Text("x")),
          Line(12, Cond().Host(1, "web").Text("x"))},
         {"12 shadowed by 10 (10,11)"}},
        {"but not a line for any host: the host may be unknown",
         {Line(10, Cond().Host(2)), Line(11, Cond().Host(3)), Line(12, Cond())},
         {}},
        {"a host pattern that takes every name",
         {Line(10, Cond().Host(1, ".")), Line(11, Cond().Host(2).Text("y"))},
         {"11 shadowed by 10"}},
        {"labels are empty or not",
         {Line(10, Cond().NoLabel()), Line(11, Cond().Label(".")), Line(12, Cond().Text("z"))},
         {"12 shadowed by 10 (10,11)"}},
        {"an empty label is not a label pattern's",
         {Line(10, Cond().Label(".*")), Line(11, Cond().Text("z"))},
         {}},
        {"every error type, none included",
         {Line(10, Cond().Error(255)), Line(11, Cond().Error(1)), Line(12, Cond().Error(2)),
          Line(13, Cond().Error(3)), Line(14, Cond().Error(4)), Line(15, Cond().Text("q"))},
         {"15 shadowed by 10 (10,11,12,13,14)"}},
        {"every display mode but unknown",
         {Line(10, Cond().Display(1)), Line(11, Cond().Display(2)), Line(12, Cond().Display(3)),
          Line(13, Cond().Display(4)), Line(14, Cond().Text("q"))},
         {}},
        {"a display mode line inside the four",
         {Line(10, Cond().Display(1)), Line(11, Cond().Display(2)), Line(12, Cond().Display(3)),
          Line(13, Cond().Display(4)), Line(14, Cond().Display(3).Text("q"))},
         {"14 shadowed by 12"}},
        {"every message type but unknown",
         {Line(10, Cond().Type(2)), Line(11, Cond().Type(3)), Line(12, Cond().Type(4)),
          Line(13, Cond())},
         {}},
        {"monitored event types: specified, none, unknown",
         {Line(10, Cond().Event(1, ".")), Line(11, Cond().Event(255)), Line(12, Cond()),
          Line(13, Cond().Event(1, "Sys"))},
         {"13 shadowed by 10"}},
        {"message numbers",
         {Line(10, Cond().Number(5)), Line(11, Cond().Number(5).Text("x")),
          Line(12, Cond().Number(6).Text("x"))},
         {"11 shadowed by 10"}},
        {"a number no message carries",
         {Line(10, Cond().Number(1000))},
         {"10 unreachable message-number"}},
        {"a text pattern no text matches",
         {Line(10, Cond().Text("a$b")), Line(11, Cond().Text("a$b"))},
         {"10 unreachable text", "11 unreachable text"}},
        {"an unreachable line shadows nothing",
         {Line(10, Cond().Number(1000)), Line(11, Cond().Number(1000).Text("x"))},
         {"10 unreachable message-number", "11 unreachable message-number"}},
        {"a switched-off line shadows nothing",
         {Line(10, Cond(), 1), Line(11, Cond().Text("x"))},
         {}},
    };
    for (Case& c : cases) {
        DefinitionTable table;
        table.definitions = c.lines;
        // The whole list is compared, so a missing finding, an extra one or a different order all
        // fail; an empty list asserts that lint stays silent.
        EXPECT_EQ(Findings(table), c.findings) << c.what;
    }
}

TEST(LintExact, DoubleByteCharactersOfTheCodePage) {
    // In code page 932 the set holds one double-byte character, which the
    // literal also matches wherever the set does; in 1252 it holds two bytes.
    DefinitionTable table;
    table.definitions = {Line(10, Cond().Text("\x82\xa0")), Line(11, Cond().Text("[\x82\xa0]"))};
    {
        CodePage cp(CODEPAGE_SHIFT_JIS);
        EXPECT_EQ(Findings(table), std::vector<std::string>{"11 shadowed by 10"});
    }
    {
        CodePage cp(CODEPAGE_WINDOWS_1252);
        EXPECT_EQ(Findings(table), std::vector<std::string>{});
    }
    // The literal matches its two bytes also where they are not one
    // character; the set does not.
    DefinitionTable reverse;
    reverse.definitions = {Line(10, Cond().Text("[\x82\xa0]")), Line(11, Cond().Text("\x82\xa0"))};
    CodePage cp(CODEPAGE_SHIFT_JIS);
    EXPECT_EQ(Findings(reverse, true), std::vector<std::string>{"11 overlap by 10"});
}

// A line that earlier lines shadow catches no message first, so no later
// line overlaps with it.
TEST(LintExact, AShadowedLineOverlapsNothing) {
    CodePage cp(CODEPAGE_WINDOWS_1252);
    DefinitionTable table;
    table.definitions = {Line(20, Cond().Text("payment")),
                         Line(30, Cond().Text("payment card .* failed")),
                         Line(40, Cond().Text("refund .* failed"))};
    EXPECT_EQ(Findings(table, true),
              (std::vector<std::string>{"30 shadowed by 20", "40 overlap by 20"}));
}

// The witness of an overlap is a message both lines catch, as the matcher
// says, and can be given to check as it is printed.
TEST(LintExact, OverlapCarriesAVerifiedWitness) {
    CodePage cp(CODEPAGE_WINDOWS_1252);
    // The witness is expected to start with the word ERROR, which depends on the language.
    SetTestLanguage(UiLanguage::English);
    DefinitionTable table;
    // Neither line holds the other: 20 asks for a longer text and a host, 30 for no event type and
    // number 7. A witness must meet all of these at once.
    table.definitions = {
        Line(20, Cond().Label("BILL").Error(3).Text("payment card .* failed").Host(1, "^web")),
        Line(30, Cond().Label("BILL").Error(3).Text("payment").Event(255).Number(7)),
    };
    LintOptions options;
    options.all = true;
    const std::vector<LintFinding> findings =
        LintTable(table, TestText(), options);
    ASSERT_EQ(findings.size(), 1u);
    const LintFinding& f = findings[0];
    EXPECT_EQ(f.code, "overlap");
    EXPECT_EQ(f.severity, LintSeverity::Note);
    ASSERT_TRUE(f.witness);
    const LintWitness& w = *f.witness;
    ASSERT_TRUE(w.attributes.host);
    // The pattern is "^web", so the host made up for the witness has to begin with it.
    EXPECT_EQ(w.attributes.host->rfind("web", 0), 0u);
    EXPECT_TRUE(w.attributes.eventTypeNone);
    EXPECT_EQ(w.attributes.number, std::optional<std::string>("7"));
    EXPECT_EQ(w.message.rfind("BILL: ERROR: ", 0), 0u) << w.message;
    // Both lines match the witness.
    CCheckMessage m;
    // The message is rebuilt from the witness. Its text carries the label, error type and body;
    // host, event type and number are not part of that text and have to be set one by one.
    m.SetMonitorMessage(TestText(), std::string_view(w.message), nullptr, std::string(), 0, MSGSET_ALL);
    m.m_host.Set(CHostValue::STATE_SPECIFIED, *w.attributes.host, 0);
    m.m_eventType.Set(CEventTypeValue::STATE_NONE, nullptr);
    m.m_messageNumber.SetMessageNumber(7);
    // The verdict comes from the matcher, not from the linter that made the witness, so an error
    // in the linter's reasoning cannot confirm itself.
    CompiledTable compiled(&table, pattern::CompileConfig{TestText().codePage});
    std::vector<LineResult> results(2);
    compiled.Check(m, results);
    EXPECT_EQ(results[0][0], LINE_MATCHED);
    // The second line reports its match although the first has already caught the message; an
    // overlap is visible only because every row is filled.
    EXPECT_EQ(results[1][0], LINE_MATCHED);
    const std::string text = LintText(f);
    // The command stands on a line of its own and quotes the message, so that it can be copied as
    // it is.
    EXPECT_NE(text.find("\n  check --message 'BILL: ERROR: "), std::string::npos) << text;
    EXPECT_NE(text.find("--event-type-none --number 7"), std::string::npos) << text;
    const nlohmann::ordered_json j = LintJson(findings, TestText().codePage);
    // The number is text in the JSON, while the missing event type is a plain true.
    EXPECT_EQ(j["findings"][0]["witness"]["number"], "7");
    EXPECT_EQ(j["findings"][0]["witness"]["event-type-none"], true);
}

TEST(LintExact, PastTheBoundsItSaysNotDecided) {
    CodePage cp(CODEPAGE_WINDOWS_1252);
    DefinitionTable table;
    table.definitions = {Line(1, Cond().Text("a.........b")), Line(2, Cond().Text("a.........b$"))};
    LintOptions small;
    // Both patterns need a text of more than eight characters, so no automaton for them fits into
    // 8 states.
    small.automatonStates = 8;
    std::vector<std::string> codes;
    for (const LintFinding& f : LintTable(table, TestText(), small))
        codes.push_back(Describe(f));
    // Without this an empty list would pass the loop below, although silence would hide that the
    // comparison was given up.
    ASSERT_FALSE(codes.empty());
    for (const std::string& c : codes) EXPECT_NE(c.find("not-decided"), std::string::npos) << c;
    // With the default bounds the same table is decided, so it was the bound and not the patterns
    // that led to the notes above.
    EXPECT_EQ(Findings(table), std::vector<std::string>{"2 shadowed by 1"});
    // A bound on the whole table too.
    LintOptions tight;
    tight.statesPerTable = 10;
    std::vector<std::string> bounded;
    for (const LintFinding& f : LintTable(table, TestText(), tight)) {
        bounded.push_back(Describe(f));
    }
    EXPECT_EQ(bounded, std::vector<std::string>{"2 not-decided"});
    // And on the lines compared in all: one note, at the first line left,
    // while bad patterns are still found after it.
    DefinitionTable large;
    for (uint32_t n = 1; n <= 40; ++n) {
        large.definitions.push_back(Line(n, Cond().Text("x" + std::to_string(n))));
    }
    large.definitions.push_back(Line(41, Cond().Text("(")));
    LintOptions little;
    little.workPerTable = 100;
    std::vector<std::string> left;
    for (const LintFinding& f :
         LintTable(large, TestText(), little)) {
        left.push_back(Describe(f));
    }
    ASSERT_EQ(left.size(), 2u);
    // The first space must be the one before "not-decided". This fixes the form of the note but
    // leaves open at which line the work ran out, so that a change in how work is counted does not
    // break the test.
    EXPECT_EQ(left[0].find(" not-decided"), left[0].find(' '));
    EXPECT_EQ(left[1], "41 bad-pattern");
}

// Generated tables and messages: a shadowed line never catches a message,
// an unreachable line never matches one, and a line that catches one is
// never called shadowed.
TEST(LintExact, NoMessageContradictsAFinding) {
    CodePage cp(CODEPAGE_WINDOWS_1252);
    SetTestLanguage(UiLanguage::English);
    // A fixed seed gives the same tables and messages on every run, so a failure printed as round
    // and row can be found again.
    std::mt19937 rng(777);
    // Returns 0 to n - 1, each equally likely.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // The calls pick(9) and pick(8) below are the sizes of these two arrays and have to change
    // with them. The few short strings make it likely that patterns contain one another and that
    // texts match.
    const char* const patterns[] = {"a", "b", "ab", "^a", "b$", "a.*b", "[ab]", "^$", "."};
    const char* const texts[] = {"", "a", "b", "ab", "ba", "xab", "a\nb", "bb"};
    int claims = 0;
    // Stops after the first round with a failure, as one wrong claim could otherwise print
    // hundreds of lines.
    for (int round = 0; round < 300 && !HasFailure(); ++round) {
        DefinitionTable table;
        for (int i = 0; i < 5; ++i) {
            Cond c;
            if (pick(3) == 0) c.Text(patterns[pick(9)]);
            if (pick(4) == 0) c.Label(patterns[pick(9)]);
            // Comes after Label and wins over it: the pattern stays in the condition but 255 now
            // asks for no label.
            if (pick(6) == 0) c.NoLabel();
            if (pick(3) == 0) c.Error(static_cast<uint8_t>(pick(2) == 0 ? 255 : 1 + pick(4)));
            if (pick(4) == 0) c.Host(static_cast<uint8_t>(1 + pick(3)), patterns[pick(9)]);
            if (pick(5) == 0) c.Event(pick(2) == 0 ? 255 : 1, patterns[pick(9)]);
            if (pick(5) == 0) c.Display(static_cast<uint8_t>(1 + pick(4)));
            if (pick(6) == 0) c.Type(static_cast<uint8_t>(2 + pick(3)));
            if (pick(6) == 0) c.Number(static_cast<uint16_t>(pick(2)));
            // Numbers run from 1 to 5 in table order, so f.defnum - 1 below is both the index of
            // the flag and the row of the result.
            table.definitions.push_back(Line(static_cast<uint32_t>(i + 1), c));
        }
        std::vector<bool> shadowed(5), unreachable(5);
        for (const LintFinding& f : LintTable(table, TestText())) {
            if (f.code == "shadowed") shadowed[f.defnum - 1] = true;
            if (f.code == "unreachable") unreachable[f.defnum - 1] = true;
            // Adds 1 for each claim that the messages can disprove; overlaps and notes are not
            // counted.
            claims += f.code == "shadowed" || f.code == "unreachable";
        }
        CompiledTable compiled(&table, pattern::CompileConfig{TestText().codePage});
        std::vector<LineResult> results(5);
        for (int m = 0; m < 60; ++m) {
            CCheckMessage msg;
            std::string text;
            // The three shapes vary what stands before the body, so that label and error type
            // conditions meet different values.
            const int shape = pick(3);
            const std::string body = texts[pick(8)];
            if (shape == 0) text = ": " + body;
            if (shape == 1) text = "ERROR: " + body;
            if (shape == 2) text = std::string(pick(2) == 0 ? "a" : "ab") + ": WARNING: " + body;
            msg.SetMonitorMessage(TestText(), std::string_view(text), nullptr, std::string(), 0, MSGSET_ALL);
            const int host = pick(3);
            // Index 0 is the empty text and is skipped, so a specified host always has a name.
            // When host is 0 the message keeps the state it was built with.
            if (host > 0) msg.m_host.Set(CHostValue::STATE_SPECIFIED, texts[1 + pick(7)], host - 1);
            const int event = pick(3);
            if (event == 1) msg.m_eventType.Set(CEventTypeValue::STATE_NONE, nullptr);
            if (event == 2)
                msg.m_eventType.Set(CEventTypeValue::STATE_SPECIFIED, texts[1 + pick(7)]);
            // Goes one past the highest mode a generated line asks for, and the message type below
            // does the same with 5. Four lines for modes 1 to 4 therefore do not cover everything,
            // and calling a later line shadowed by them would be caught here.
            msg.m_displayMode.SetDisplayMode(1 + pick(5));
            msg.m_messageType.SetMessageType(2 + pick(4));
            if (pick(4) == 0) msg.m_messageNumber.SetNumberUnknown();
            // Drawn separately from the line above and wins when both apply.
            if (pick(4) == 0) msg.m_messageNumber.SetMessageNumber(1);
            compiled.Check(msg, results);
            bool first = true;
            for (int row = 0; row < 5; ++row) {
                if (results[static_cast<std::size_t>(row)][0] != LINE_MATCHED) continue;
                EXPECT_FALSE(unreachable[static_cast<std::size_t>(row)]) << round << " " << row;
                // Only the first matched row catches the message. A shadowed line may well match
                // further down, so its flag is checked for that row alone, while an unreachable
                // line must not match in any row.
                if (first) {
                    EXPECT_FALSE(shadowed[static_cast<std::size_t>(row)]) << round << " " << row;
                }
                first = false;
            }
        }
    }
    // Guards against an empty success: a linter that claims nothing is never contradicted. The 300
    // rounds lint 1500 lines, and more than 50 of them must have led to a claim.
    EXPECT_GT(claims, 50);
}

}  // namespace
