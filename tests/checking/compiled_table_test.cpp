// The compiled table: the same cells as MatchDefinitions with and without
// its shortcuts (the literal prefilter and reused runs), its notices in
// order, and the multi-literal scan under it against a plain search.
#include "checking/compiled_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "definitions/definition_table.h"
#include "message/check_message.h"
#include "pattern/literal_scan.h"
#include "platform/codepage.h"
#include "tests/support/message_test_support.h"
#include "tests/support/test_text.h"

namespace {

// Builds a definition of type 1 around a condition. ACTRANGE follows the parity of the number, 1
// for odd and 0 for even, so neighbouring lines differ in more than their patterns.
EvntActDef MonitorLine(const LuMsg& condition, uint32_t number, uint8_t defFlag = 0) {
    EvntActDef def;
    def.DEFNUM = number;
    def.EVNTTYPE = 1;
    def.DEFFLAG = defFlag;
    def.condition = condition;
    def.actCond.ACTRANGE = number % 2;
    return def;
}

// Makes a message from its text the way the monitor path does. A null host leaves whatever
// SetMonitorMessage set; otherwise the host is replaced afterwards, so the order of the two calls
// matters.
CCheckMessage Typed(const std::string& text, const char* host = nullptr) {
    CCheckMessage message;
    message.SetMonitorMessage(TestText(), std::string_view(text), nullptr, "", 0, MSGSET_ALL);
    if (host != nullptr) message.m_host.Set(-3, host, 0);
    return message;
}

// Patterns with and without required literals, some shared, one that does
// not compile.
const char* const kPatterns[] = {
    "disk",
    "disk full",
    "^APL",
    "APL0[1-3]",
    "(disk|memory) full",
    ".*",
    "full$",
    "x*y",
    "vol[0-9]+",
    "^web0[12]$",
    "web",
    "(abc",
    "ERROR",
    "a|b",
    "on volume 7",
    "\x82\xa0",
    "[^ ]+ full",
    "ull",
    "ll",
    "l",
    "disk.*full",
    "on.*volume.*7",
    "^APL.*ERROR.*disk",
};
// The words are pieces of the patterns above, so random texts hit them often: "disk" followed by
// "full" satisfies "disk full", "full$" only if nothing follows.
const char* const kWords[] = {"disk", "full",  "APL01:", "ERROR:", "memory", "on",       "volume",
                              "7",    "vol12", "x",      "y",      "ull",    "\x82\xa0", "web01"};

DefinitionTable GeneratedTable(std::mt19937& rng, int lines) {
    auto pick = [&rng](std::size_t n) {
        // Both bounds of the distribution are inclusive, hence n - 1; n must be at least 1.
        return static_cast<std::size_t>(
            std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(rng));
    };
    DefinitionTable table;
    for (int i = 0; i < lines; ++i) {
        LuMsg c;
        // Each pattern is set even where its spec is 0, so a check that ignored the spec would
        // give different cells. About a third of the lines use the label and three quarters the
        // text.
        c.LBLSPC = static_cast<uint8_t>(pick(3) == 0 ? 1 : 0);
        c.LABEL = kPatterns[pick(std::size(kPatterns))];
        c.MSGTXTSPC = static_cast<uint8_t>(pick(4) != 0 ? 1 : 0);
        c.MSGTXT = kPatterns[pick(std::size(kPatterns))];
        c.HOSTSPC = static_cast<uint8_t>(pick(4));
        c.HOST = kPatterns[pick(std::size(kPatterns))];
        table.definitions.push_back(
            MonitorLine(c, static_cast<uint32_t>(i + 1), pick(10) == 0 ? 1 : 0));
        // About one line in five is followed by a definition of another type. From there on a
        // row's number is no longer its position in definitions, which catches code that mixes the
        // two.
        if (pick(5) == 0) {
            EvntActDef other;
            other.EVNTTYPE = 2;
            other.condition = EvntLog{};
            table.definitions.push_back(other);
        }
    }
    return table;
}

class CompiledTableTest : public EnglishMode {};

TEST_F(CompiledTableTest, ShortcutsGiveTheCellsOfThePlainCheck) {
    // The fixed seed repeats the same table and messages from run to run, so a failure can be
    // reproduced.
    std::mt19937 rng(1322u);
    const DefinitionTable table = GeneratedTable(rng, 300);
    const CompiledTable fast(&table, pattern::CompileConfig{TestText().codePage});
    // The two false values switch off the literal prefilter and the reuse of runs, leaving a
    // compiled table that does every comparison.
    const CompiledTable plain(&table, pattern::CompileConfig{TestText().codePage}, {false, false});
    ASSERT_EQ(fast.lineCount(), CountMonitorMessageLines(&table));
    CheckScratch scratch;  // one scratch for many messages, as a batch uses it
    int matched = 0;
    for (int m = 0; m < 400; ++m) {
        std::string text;
        // Zero words are possible, so the empty text is covered too.
        const int words = std::uniform_int_distribution<int>(0, 6)(rng);
        for (int w = 0; w < words; ++w) {
            text += kWords[std::uniform_int_distribution<int>(0, std::size(kWords) - 1)(rng)];
            text += ' ';
        }
        const CCheckMessage message = Typed(text, m % 3 == 0 ? "web01" : nullptr);
        // Rows a come from the table with shortcuts, b from the one without, and c from
        // MatchDefinitions, which is given the raw table. Agreement of all three shows that
        // neither compiling nor the shortcuts change a cell.
        std::vector<LineResult> a(fast.lineCount()), b(fast.lineCount()), c(fast.lineCount());
        MatchNotices na;
        fast.Check(message, a, na, scratch);
        const MatchNotices nb = plain.Check(message, b);
        const MatchNotices nc =
            MatchDefinitions(message, &table, pattern::CompileConfig{TestText().codePage}, c);
        ASSERT_EQ(a, b) << "«" << text << "»";
        ASSERT_EQ(a, c) << "«" << text << "»";
        ASSERT_EQ(na, nb);
        ASSERT_EQ(na, nc);
        // The comparison adds 1 for a matched row and 0 for any other.
        for (const LineResult& r : a) matched += r[CELL_LINE] == LINE_MATCHED;
    }
    EXPECT_GT(matched, 100);  // the corpus exercises matches, not only misses
}

// A table whose lines use every attribute a pattern runs over, with labels,
// hosts and event types that may be missing, unknown or empty.
DefinitionTable WideTable(std::mt19937& rng, int lines) {
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto pattern = [&] { return std::string(kPatterns[pick(static_cast<int>(std::size(kPatterns)))]); };
    // The spec values are listed because 255 does not follow on from the others; each is drawn
    // with equal chance.
    const uint8_t labelSpecs[] = {0, 1, 255};
    const uint8_t hostSpecs[] = {0, 1, 2, 3};
    const uint8_t eventSpecs[] = {0, 1, 255};
    DefinitionTable table;
    for (int i = 0; i < lines; ++i) {
        LuMsg c;
        c.LBLSPC = labelSpecs[pick(3)];
        c.LABEL = pattern();
        // A kind other than 0 turns up in about 4 of 15 lines: one draw in three, and four of its
        // five values.
        c.ERRKIND = static_cast<uint8_t>(pick(3) == 0 ? pick(5) : 0);
        c.MSGTXTSPC = static_cast<uint8_t>(pick(5) != 0 ? 1 : 0);
        c.MSGTXT = pattern();
        c.HOSTSPC = hostSpecs[pick(4)];
        c.HOST = pattern();
        c.EVNTSPC = eventSpecs[pick(3)];
        c.EVNTTYPE = pattern();
        c.ATTRKIND = static_cast<uint8_t>(pick(4) == 0 ? pick(5) : 0);
        c.REPNUMSPC = static_cast<uint8_t>(pick(6) == 0 ? 1 : 0);
        // Numbers run from 0 to 2, the same range WideMessage draws from, so equal and unequal
        // pairs both occur.
        c.REPNUM = static_cast<uint16_t>(pick(3));
        if (pick(12) == 0) {
            // This line comes on top of the one built below and keeps a default condition and
            // DEFNUM. The table can therefore hold more definitions than the lines asked for, and
            // tests must size their rows by lineCount().
            table.definitions.push_back(EvntActDef{});  // a line of no kind
            table.definitions.back().EVNTTYPE = 1;
        }
        table.definitions.push_back(
            MonitorLine(c, static_cast<uint32_t>(i + 1), pick(10) == 0 ? 1 : 0));
    }
    return table;
}

CCheckMessage WideMessage(std::mt19937& rng) {
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto words = [&] {
        std::string text;
        for (int w = pick(6); w > 0; --w) {
            text += kWords[pick(static_cast<int>(std::size(kWords)))];
            // One word in four is joined to the next. "disk" and "full" may become "diskfull",
            // which "disk.*full" still matches but "disk full" does not.
            text += pick(4) == 0 ? "" : " ";
        }
        return text;
    };
    CCheckMessage message = Typed(words());
    // Set after the text, so in a third of the messages the label no longer agrees with what the
    // text itself begins with.
    if (pick(3) == 0) message.m_label = words();
    // A quarter of the messages each take the two fixed empty hosts; the remaining half get random
    // words.
    switch (pick(4)) {
        case 0: message.m_host.Set(-2, "", 0); break;
        case 1: message.m_host.Set(-3, "", 0); break;
        default: message.m_host.Set(-3, words(), pick(2)); break;
    }
    switch (pick(3)) {
        case 0: message.m_eventType.Set(1, ""); break;
        case 1: message.m_eventType.Set(0, ""); break;
        default: message.m_eventType.Set(-3, words()); break;
    }
    if (pick(3) == 0) message.m_messageNumber.SetMessageNumber(pick(3));
    return message;
}

// The hits of the indexed check are the matched and undecided rows of the
// full check, cells and notices alike, for one scratch over many messages
// (a batch's) and for a fresh one; and the same again without the index.
TEST_F(CompiledTableTest, HitsAreTheMatchedAndUndecidedRowsOfTheFullCheck) {
    std::mt19937 rng(2611u);
    for (int round = 0; round < 6; ++round) {
        // The first round has only three lines, to try the index on a tiny table; the later ones
        // have 250.
        const DefinitionTable table = WideTable(rng, round == 0 ? 3 : 250);
        // Both code pages: a double-byte character may hide a literal's byte.
        const pattern::CompileConfig config{round % 2 == 0 ? CODEPAGE_WINDOWS_1252
                                                           : CODEPAGE_SHIFT_JIS};
        const CompiledTable compiled(&table, config);
        // Only the third option is off here: the shortcuts stay, but hits are found without the
        // index.
        const CompiledTable walking(&table, config, {true, true, false});
        // Each scratch stays with one table and one kind of check, so leftovers from earlier
        // messages are tested as a batch would produce them.
        CheckScratch scratch, walkScratch, fullScratch;
        int hitsSeen = 0, undecided = 0;
        std::vector<LineResult> previous;
        for (int m = 0; m < 300; ++m) {
            const CCheckMessage message = WideMessage(rng);
            std::vector<LineResult> full(compiled.lineCount());
            MatchNotices fullNotices;
            compiled.Check(message, full, fullNotices, fullScratch);
            std::vector<LineHit> expected;
            for (std::size_t k = 0; k < full.size(); ++k) {
                const int32_t v = full[k][CELL_LINE];
                if (v == LINE_MATCHED || v == LINE_UNKNOWN) {
                    expected.push_back({static_cast<uint32_t>(k), full[k]});
                    undecided += v == LINE_UNKNOWN;
                }
            }
            hitsSeen += static_cast<int>(expected.size());
            for (const CompiledTable* t : {&compiled, &walking}) {
                // A null pointer stands for a fresh scratch, so every message goes through four
                // calls: two tables, each with a reused and a fresh scratch.
                for (CheckScratch* s : {t == &compiled ? &scratch : &walkScratch, static_cast<CheckScratch*>(nullptr)}) {
                    CheckScratch fresh;
                    std::vector<LineHit> hits{{7, {}}};  // replaced, not appended to
                    MatchNotices notices;
                    t->CheckHits(message, hits, notices, s != nullptr ? *s : fresh);
                    ASSERT_EQ(hits.size(), expected.size()) << "«" << message.m_text << "»";
                    for (std::size_t i = 0; i < hits.size(); ++i) {
                        ASSERT_EQ(hits[i].line, expected[i].line);
                        ASSERT_EQ(hits[i].result, expected[i].result);
                    }
                    // Lines with bad patterns are reported even where they yield no hit, so
                    // leaving out rows must not leave out notices.
                    ASSERT_EQ(notices, fullNotices);
                }
            }
            // The single pass of one message, rows and hits, over rows that
            // hold another message's cells (a view's table used again).
            std::vector<LineHit> once;
            ASSERT_EQ(CheckHitsOnce(message, &table, config, once), fullNotices);
            ASSERT_EQ(once.size(), expected.size());
            for (std::size_t i = 0; i < once.size(); ++i) {
                ASSERT_EQ(once[i].line, expected[i].line);
                ASSERT_EQ(once[i].result, expected[i].result);
            }
            std::vector<LineResult> reused = previous;
            reused.resize(full.size());
            // The reference starts from the same old cells as the rows under test, copied before
            // either check writes. A cell that a check leaves alone then holds the same value in
            // both, which a comparison with full, started from zero, would not ensure.
            std::vector<LineResult> reference = reused;
            MatchNotices referenceNotices;
            compiled.Check(message, reference, referenceNotices, fullScratch);
            ASSERT_EQ(CheckOnce(message, &table, config, reused), fullNotices);
            ASSERT_EQ(reused, reference);
            // Kept for the next message, whose single pass then starts on these cells. For the
            // first message previous is empty and the resize supplies zeroed rows.
            previous = full;
        }
        // Three lines are too few to promise these counts, so the first round is left out.
        if (round > 0) {
            EXPECT_GT(hitsSeen, 200);  // matches and undecided lines both met
            EXPECT_GT(undecided, 20);
        }
    }
}

TEST_F(CompiledTableTest, IdenticalPatternsShareOneProgram) {
    LuMsg c;
    c.LBLSPC = 1;
    c.LABEL = "disk";
    c.MSGTXTSPC = 1;
    c.MSGTXT = "disk";
    LuMsg d;
    d.MSGTXTSPC = 1;
    d.MSGTXT = "(bad";
    DefinitionTable table;
    for (uint32_t i = 1; i <= 5; ++i) table.definitions.push_back(MonitorLine(i == 3 ? d : c, i));
    const CompiledTable compiled(&table, pattern::CompileConfig{TestText().codePage});
    // Four lines use "disk" as both label and text, eight uses of one program; "(bad" is the
    // second. A pattern that does not compile is counted as a program as well.
    EXPECT_EQ(compiled.programCount(), 2u);
    EXPECT_EQ(compiled.badPatternCount(), 1u);
    EXPECT_EQ(compiled.lineNumber(2), 3u);
}

// A bad pattern gives its notice on every check in which it has to run, and
// only then; the line is zeroed and the check goes on.
TEST_F(CompiledTableTest, BadPatternsGiveNoticesInLineOrder) {
    LuMsg badLabel;
    badLabel.LBLSPC = 1;
    badLabel.LABEL = "(abc";
    LuMsg badText;
    badText.MSGTXTSPC = 1;
    badText.MSGTXT = "[x";
    DefinitionTable table;
    table.definitions.push_back(MonitorLine(badLabel, 1));
    // A condition with nothing specified matches every message, which shows that the check goes on
    // past the bad line before it.
    table.definitions.push_back(MonitorLine(LuMsg{}, 2));
    table.definitions.push_back(MonitorLine(badText, 3));
    const CompiledTable compiled(&table, pattern::CompileConfig{TestText().codePage});
    std::vector<LineResult> results(3);
    EXPECT_EQ(compiled.Check(Typed("APL01: ERROR: x"), results), (MatchNotices{61455, 61455}));
    EXPECT_EQ(results[0], LineResult{});
    EXPECT_EQ(results[1][CELL_LINE], LINE_MATCHED);
    EXPECT_EQ(results[2], LineResult{});
    // Without a label the label pattern does not run: one notice.
    EXPECT_EQ(compiled.Check(Typed("x"), results), (MatchNotices{61455}));
    // The rows are reused from the check above, where this cell was zeroed with its line; now the
    // missing label is an ordinary mismatch.
    EXPECT_EQ(results[0][CELL_LABEL], RESULT_NO_MATCH);
}

TEST_F(CompiledTableTest, VerdictWords) {
    const struct {
        int32_t cell;
        const char* word;
    } cases[] = {{LINE_MATCHED, "matched"},
                 {LINE_UNKNOWN, "undecided"},
                 {LINE_NOT_MATCHED, "not-matched"},
                 {RESULT_NOT_COMPARED, "off"}};
    for (const auto& c : cases) {
        // Only the line cell is set and the others stay zero, so the word has to come from that
        // cell.
        LineResult r{};
        r[CELL_LINE] = c.cell;
        EXPECT_EQ(VerdictWord(r), c.word);
    }
}

TEST(LiteralScanTest, FindsExactlyTheLiteralsThatOccur) {
    // The literals overlap on purpose: "she" ends in "he", and "aaa" contains "aa" twice. At one
    // position in the text the scan may have to report several of them.
    const std::vector<std::string> literals = {"he",       "she", "his", "hers", "s",
                                               "\x82\xa0", "aaa", "aa",  "abab", "b\n"};
    LiteralScan scan;
    for (const std::string& l : literals) scan.Add(l);
    // Numbers follow the order of first adding, from 0, and index seen below; adding a literal
    // again must not shift them.
    EXPECT_EQ(scan.Add("she"), 1);  // the same literal, the same number
    scan.Build();
    std::mt19937 rng(7u);
    const char alphabet[] = "hesirab\n\x82\xa0";
    // Sized after Build, one entry per literal and per state, and zeroed only once.
    std::vector<std::uint32_t> seen(scan.literalCount()), visited(scan.stateCount());
    // The stamp replaces clearing the arrays: an entry counts only if it equals the stamp of the
    // current text. It starts at 1 because the arrays hold 0, and it must be new for every scan.
    for (std::uint32_t stamp = 1; stamp < 3000; ++stamp) {
        std::string text;
        const int n = std::uniform_int_distribution<int>(0, 12)(rng);
        for (int i = 0; i < n; ++i) {
            // sizeof counts the closing null and the upper bound is inclusive, hence the 2: ten
            // characters give a size of 11 and a highest index of 9.
            text += alphabet[std::uniform_int_distribution<int>(0, sizeof alphabet - 2)(rng)];
        }
        scan.Scan(text, seen.data(), visited.data(), stamp);
        for (std::size_t k = 0; k < literals.size(); ++k) {
            // Checks both directions, so a literal reported without occurring fails just as a
            // missed one does.
            EXPECT_EQ(seen[k] == stamp, text.find(literals[k]) != std::string::npos)
                << literals[k] << " in " << text;
        }
    }
}

}  // namespace
