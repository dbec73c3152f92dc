// Whole files through ReadTextDefinitionFile: structure, definition lines,
// event and action condition sections, return codes and the stop line.
#include "definitions/text_reader.h"

#include <gtest/gtest.h>

#include "tests/definitions/text_fixture.h"

namespace {

using namespace text_fixture;

// A good file gives the number of closed definitions, here 1. The header must match as a whole
// line: one blank before or after it is enough to refuse the file.
TEST(TextReader, AcceptsEveryVersionHeaderAndNothingElse) {
    struct Case {
        std::string header;
        int code;
    } cases[] = {
        {"@@@ EVNTACTDEF @@@ V1.00", 1},
        {"@@@ EVNTACTDEF @@@ V1.50", 1},
        {"@@@ EVNTACTDEF @@@ V2.00", 1},
        {"@@@ EVNTACTDEF @@@ V2.50", 1},
        {"@@@ EVNTACTDEF @@@ V3.00", 1},
        {"@@@ EVNTACTDEF @@@ V3.00 ", LOAD_CORRUPTED},
        {"@@@ EVNTACTDEF @@@ V4.00", LOAD_CORRUPTED},
        {"@@@ EVNTACTDEF @@@", LOAD_CORRUPTED},
        {" @@@ EVNTACTDEF @@@ V3.00", LOAD_CORRUPTED},
        {"", LOAD_CORRUPTED},
    };
    for (const Case& c : cases) {
        TableLoad load = Load(Join({c.header, "[DEFSTART]", "DEFNUM 1", "[DEFEND]"}));
        EXPECT_EQ(load.code, c.code) << c.header;
        // A table comes back exactly when the code is not negative.
        EXPECT_EQ(load.table != nullptr, c.code >= 0) << c.header;
    }
    // A header alone is a table without definitions.
    TableLoad empty = Load(kHeader);
    // 0 is a success, so a caller has to look at the sign of the code or at the table, not for a
    // code above 0.
    EXPECT_EQ(empty.code, 0);
    ASSERT_NE(empty.table, nullptr);
    EXPECT_TRUE(empty.table->definitions.empty());
}

TEST(TextReader, LoadsDefinitionsInFileOrderWithAnyLineEnd) {
    // Eleven lines with two definitions. The second one leaves out DEFFLAG, to show that nothing
    // is carried over from the first.
    Lines lines = {kHeader,    "[DEFSTART]", "DEFNUM 5", "DEFFLAG 1", "DEFFROM 240", "ALLTIMEFLG 1",
                   "[DEFEND]", "[DEFSTART]", "DEFNUM 3", "DEFFROM 2", "[DEFEND]"};
    for (std::string eol : {"\r\n", "\n", "\r"}) {
        std::string text = Join(lines, eol);
        for (bool finalBreak : {true, false}) {
            // Takes off exactly the last line break, which is two bytes for CR LF and one for the
            // others.
            std::string file = finalBreak ? text : text.substr(0, text.size() - eol.size());
            TableLoad load = Load(file);
            ASSERT_EQ(load.code, 2) << testing::PrintToString(file);
            const auto& defs = load.table->definitions;
            ASSERT_EQ(defs.size(), 2u);
            EXPECT_EQ(defs[0].DEFNUM, 5u);
            EXPECT_EQ(defs[0].DEFFLAG, 1);
            EXPECT_EQ(defs[0].DEFFROM, 240);
            EXPECT_EQ(defs[0].ALLTIMEFLG, 1);
            // A definition that states no event kind keeps kind 0 and the first, empty alternative
            // of its condition.
            EXPECT_EQ(defs[0].EVNTTYPE, 0);
            EXPECT_EQ(defs[0].condition.index(), 0u);
            EXPECT_EQ(defs[1].DEFNUM, 3u);
            EXPECT_EQ(defs[1].DEFFLAG, 0);
            // The last line read, counted from 1. A final line break does not begin a twelfth
            // line, and CR LF counts as one break.
            EXPECT_EQ(load.stopLine, 11);
        }
    }
}

TEST(TextReader, StructureErrorsAreCorruptedAndReportTheirLine) {
    struct Case {
        const char* what;
        std::string file;
        int stopLine;
    } cases[] = {
        {"blank line between definitions",
         Join({kHeader, "[DEFSTART]", "[DEFEND]", "", "[DEFSTART]", "[DEFEND]"}), 4},
        {"blank line after the last definition", Join({kHeader, "[DEFSTART]", "[DEFEND]", ""}), 4},
        {"blank line inside a definition", Join({kHeader, "[DEFSTART]", "", "[DEFEND]"}), 3},
        {"leading blank", Join({kHeader, " [DEFSTART]", "[DEFEND]"}), 2},
        {"comment line", Join({kHeader, "# note", "[DEFSTART]", "[DEFEND]"}), 2},
        {"definition line outside a definition", Join({kHeader, "DEFNUM 1"}), 2},
        {"text after [DEFSTART]", Join({kHeader, "[DEFSTART] x", "[DEFEND]"}), 2},
        {"[DEFSTART] inside a definition", Join({kHeader, "[DEFSTART]", "[DEFSTART]"}), 3},
        {"[ACTEND] outside a block", Join({kHeader, "[DEFSTART]", "[ACTEND]"}), 3},
        {"unknown keyword", Join({kHeader, "[DEFSTART]", "DEFNUMBER 1", "[DEFEND]"}), 3},
        {"keyword in lower case", Join({kHeader, "[DEFSTART]", "defnum 1", "[DEFEND]"}), 3},
        {"blank line in a file of LF line ends",
         Join({kHeader, "[DEFSTART]", "[DEFEND]", "", "[DEFSTART]", "[DEFEND]"}, "\n"), 4},
        {"blank line in a file of CR line ends",
         Join({kHeader, "[DEFSTART]", "", "[DEFEND]"}, "\r"), 3},
        {"text after [EVNTSTART]",
         Join({kHeader, "[DEFSTART]", "EVNTTYPE 1", "[EVNTSTART] x", "[EVNTEND]"}), 4},
        {"text after [ACTCONDSTART]",
         Join({kHeader, "[DEFSTART]", "[ACTCONDSTART] x", "[ACTCONDEND]"}), 3},
        {"event section inside the action condition",
         Join({kHeader, "[DEFSTART]", "EVNTTYPE 1", "[ACTCONDSTART]", "[EVNTSTART]"}), 5},
        {"action condition line cut at 511 bytes",
         Join({kHeader, "[DEFSTART]", "[ACTCONDSTART]", "ACTRANGE " + std::string(502, ' ') + "1",
               "[ACTCONDEND]"}),
         5},
        {"header line only broken", std::string("@@@ EVNTACTDEF @@@ V3.0"), 1},
    };
    for (const Case& c : cases) {
        TableLoad load = Load(c.file);
        EXPECT_EQ(load.code, LOAD_CORRUPTED) << c.what;
        // One fault costs the whole table, even where a definition was already closed, as in the
        // cases with a blank line after [DEFEND].
        EXPECT_EQ(load.table, nullptr) << c.what;
        EXPECT_EQ(load.stopLine, c.stopLine) << c.what;
    }
}

// [DEFEND] differs here from [DEFSTART], [EVNTEND] and [ACTCONDEND], which are refused with text
// behind them. The second definition also shows that one without lines of its own is counted.
TEST(TextReader, DefEndIgnoresTrailingText) {
    TableLoad load = Load(
        Join({kHeader, "[DEFSTART]", "DEFNUM 2", "[DEFEND] anything", "[DEFSTART]", "[DEFEND]"}));
    EXPECT_EQ(load.code, 2);
}

TEST(TextReader, OpenDefinitionAtEndStaysButIsNotCounted) {
    TableLoad load = Load(Join(
        {kHeader, "[DEFSTART]", "DEFNUM 1", "[DEFEND]", "[DEFSTART]", "DEFNUM 9", "ALLTIMEFLG 1"}));
    // The code counts closed definitions, here 1, while the table and `definitionCount` hold the
    // open one as well, with the values read so far. Code that walks the table must not take the
    // code as its size.
    ASSERT_EQ(load.code, 1);
    ASSERT_EQ(load.table->definitions.size(), 2u);
    EXPECT_EQ(load.table->definitions[1].DEFNUM, 9u);
    EXPECT_EQ(load.table->definitions[1].ALLTIMEFLG, 1);
    EXPECT_EQ(load.definitionCount, 2);
}

// The data may end inside a definition, but not inside a section or an action block within it. A
// closed action section does not help while its [ACTSTART] block is still open.
TEST(TextReader, OpenSectionsAtEndAreCorrupted) {
    struct Case {
        const char* what;
        Lines body;
    } cases[] = {
        {"event section", {"EVNTTYPE 1", "[EVNTSTART]", "HOSTSPC 0"}},
        {"event section start only", {"EVNTTYPE 1", "[EVNTSTART]"}},
        {"action condition", {"[ACTCONDSTART]", "ACTRANGE 0"}},
        {"action block", {"ACTNUM 1", "[ACTSTART]"}},
        {"action block after a section", {"ACTNUM 1", "[ACTSTART]", "ACTSNMPSTART", "ACTSNMPEND"}},
        {"action section", {"ACTNUM 1", "[ACTSTART]", "ACTMAILSTART", "TITLE t"}},
    };
    for (const Case& c : cases) {
        Lines lines = Concat({{kHeader, "[DEFSTART]"}, c.body});
        EXPECT_EQ(Load(Join(lines)).code, LOAD_CORRUPTED) << c.what;
        // The same without a final line break.
        std::string file = Join(lines);
        // Join ends each line with CR LF by default, so two bytes are the last line break.
        file.resize(file.size() - 2);
        TableLoad load = Load(file);
        EXPECT_EQ(load.code, LOAD_CORRUPTED) << c.what;
        // The fault is reported at the last line there is. "event section" has the two lines put
        // before it and three of its own, so it stops at 5.
        EXPECT_EQ(load.stopLine, static_cast<int>(lines.size())) << c.what;
    }
}

TEST(TextReader, DataEndsAtNulOrFF) {
    std::string good = Join({kHeader, "[DEFSTART]", "DEFNUM 1", "[DEFEND]"});
    // Whatever follows the end byte is never read.
    EXPECT_EQ(Load(good + std::string("\0garbage\r\n", 10)).code, 1);
    EXPECT_EQ(Load(good + "\xFF" + "garbage\r\n").code, 1);
    // Inside a definition the end byte leaves it open.
    TableLoad cut = Load(Join({kHeader, "[DEFSTART]", "DEFNUM 1"}) + std::string("\0[DEFEND]", 9));
    // The definition was not closed before the end byte, so it is not counted, yet it stays in the
    // table.
    EXPECT_EQ(cut.code, 0);
    ASSERT_NE(cut.table, nullptr);
    EXPECT_EQ(cut.table->definitions.size(), 1u);
    // Inside a line it cuts the line: "DEFNUM 1" then "x" is never seen.
    EXPECT_EQ(Load(Join({kHeader, "[DEFSTART]"}) + "DEFNUM 1" + std::string("\0x", 2)).code, 0);
    // With the end byte first, no header is left to read. That is a corrupted file, unlike a file
    // of no bytes, which counts as one that cannot be opened.
    EXPECT_EQ(Load(std::string("\0", 1) + good).code, LOAD_CORRUPTED);
}

TEST(TextReader, LongLineIsCutAndTheRestIsCorrupted) {
    // A definition-level line may hold 511 bytes.
    std::string fits = "DEFNUM " + std::string(504 - 1, '0') + "1";
    ASSERT_EQ(fits.size(), 511u);
    EXPECT_EQ(Load(OneDefinition({fits})).code, 1);
    // With 512 bytes the first 511 still make a good line; it is the one byte left over that
    // fails.
    TableLoad cut = Load(OneDefinition({fits + "1"}));
    EXPECT_EQ(cut.code, LOAD_CORRUPTED);
    EXPECT_EQ(cut.stopLine, 5);  // the cut-off "1" is read as a line of its own
}

// Numbers are read up to the first byte that is not a digit, so "1x" is 1, and a missing value is
// 0. That is why a bare DEFFLAG passes and a bare DEFNUM does not: 0 is allowed for the first
// only. 257 is refused for DEFFLAG, so the range is checked on the full number and not on its low
// 8 bits, which would be 1.
TEST(TextReader, DefinitionLineValues) {
    struct Case {
        std::string line;
        bool accepted;
    } cases[] = {
        {"DEFNUM 1", true},      {"DEFNUM 4294967295", true}, {"DEFNUM 0", false},
        {"DEFNUM -1", false},    {"DEFNUM", false},           {"DEFFLAG 0", true},
        {"DEFFLAG 1", true},     {"DEFFLAG 2", false},        {"DEFFLAG 257", false},
        {"DEFFROM 1", true},     {"DEFFROM 4", true},         {"DEFFROM 240", true},
        {"DEFFROM 5", false},    {"DEFFROM 0", false},        {"EVNTTYPE 3", true},
        {"EVNTTYPE 0", false},   {"EVNTTYPE 4", false},       {"ACTNUM 0", true},
        {"ACTNUM 9", true},      {"ACTNUM 10", false},        {"ALLTIMEFLG 1", true},
        {"ALLTIMEFLG 2", false}, {"DEFFLAG", true},           {"DEFFLAG 1x", true},
        {"DEFNUM  1", true},  // the value " 1" reads as 1
    };
    for (const Case& c : cases) {
        TableLoad load = Load(OneDefinition({c.line}));
        EXPECT_EQ(load.code, c.accepted ? 1 : LOAD_CORRUPTED) << c.line;
    }
    // 4294967295 does not fit the 32-bit reading: it is kept as its limit.
    TableLoad big = Load(OneDefinition({"DEFNUM 4294967295"}));
    ASSERT_EQ(big.code, 1);
    // The limit is 2 to the power of 31, less 1. Stopping there keeps the number positive; wrapped
    // round to -1 it would be refused like "DEFNUM -1".
    EXPECT_EQ(big.table->definitions[0].DEFNUM, 2147483647u);
}

// Repeating a keyword is no fault. The second DEFFLAG goes back to 0, so a later zero counts as
// much as any other value.
TEST(TextReader, LaterLinesOverwriteEarlierOnes) {
    TableLoad load = Load(Join(
        {kHeader, "[DEFSTART]", "DEFNUM 1", "DEFNUM 7", "DEFFLAG 1", "DEFFLAG 0", "[DEFEND]"}));
    ASSERT_EQ(load.code, 1);
    EXPECT_EQ(load.table->definitions[0].DEFNUM, 7u);
    EXPECT_EQ(load.table->definitions[0].DEFFLAG, 0);
}

// --- event section ----------------------------------------------------------

TEST(TextReader, MonitorMessageCondition) {
    TableLoad load = Load(OneDefinition(
        Event(1, {"HOSTSPC 1", "HOST host[0-9]+", "EVNTSPC 1", "EVNTTYPE System", "LBLSPC 1",
                  "LABEL AGNT ", "ERRKIND 255", "REPNUMSPC 1", "REPNUM 999", "MSGTXTSPC 1",
                  "MSGTXT text with  blanks", "MSGTYPE 258", "ATTRKIND 3"})));
    ASSERT_EQ(load.code, 1);
    const EvntActDef& def = load.table->definitions[0];
    EXPECT_EQ(def.EVNTTYPE, 1);
    // The accessor gives null when the definition holds a record of another kind, so it is checked
    // before the fields are read.
    const LuMsg* m = def.luMsg();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->HOSTSPC, 1);
    EXPECT_EQ(m->HOST, "host[0-9]+");
    EXPECT_EQ(m->EVNTSPC, 1);
    // The same keyword fills two fields: before the section it is the numeric kind of the
    // definition, inside it a text of the record.
    EXPECT_EQ(m->EVNTTYPE, "System");
    EXPECT_EQ(m->LBLSPC, 1);
    // One blank separates keyword and value; the rest of the line is kept as it stands, here with
    // its trailing blank.
    EXPECT_EQ(m->LABEL, "AGNT ");
    EXPECT_EQ(m->ERRKIND, 255);
    EXPECT_EQ(m->REPNUMSPC, 1);
    // The highest REPNUM accepted; 1000 is refused in EventSectionValueRules.
    EXPECT_EQ(m->REPNUM, 999);
    EXPECT_EQ(m->MSGTXTSPC, 1);
    EXPECT_EQ(m->MSGTXT, "text with  blanks");
    EXPECT_EQ(m->MSGTYPE, 2);  // 258 keeps its low 8 bits
    EXPECT_EQ(m->ATTRKIND, 3);
}

TEST(TextReader, EventLogAndLogFileConditions) {
    TableLoad log = Load(OneDefinition(
        Event(2, {"EVNTKIND 5", "LOGKIND 3", "SRCSPC 1", "SOURCE Service Control Manager",
                  "EVENTIDSPC 1", "EVENTID 65535", "CLASSSPC 255", "EXPLNSPC 1", "EXPLAIN x"})));
    ASSERT_EQ(log.code, 1);
    const EvntLog* e = log.table->definitions[0].evntLog();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->EVNTKIND, 5);
    EXPECT_EQ(e->LOGKIND, 3);
    EXPECT_EQ(e->SOURCE, "Service Control Manager");
    // The highest EVENTID accepted; 65536 is refused.
    EXPECT_EQ(e->EVENTID, 65535u);
    // The flag may be 255 without a CLASS line to go with it.
    EXPECT_EQ(e->CLASSSPC, 255);
    EXPECT_EQ(e->EXPLAIN, "x");

    TableLoad file =
        Load(OneDefinition(Event(3, {"LBLSPC 1", "LABEL app", "MSGSPC 1", "MESSAGE m e"})));
    ASSERT_EQ(file.code, 1);
    const LogWatch* w = file.table->definitions[0].logWatch();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->LABEL, "app");
    EXPECT_EQ(w->MESSAGE, "m e");
    EXPECT_EQ(file.table->definitions[0].luMsg(), nullptr);
}

TEST(TextReader, EventSectionValueRules) {
    // Values of exactly the greatest length for HOST, MSGTXT and EXPLAIN. The cases add one byte
    // to each to step over the limit.
    const std::string t128(128, 'h'), t2048(2048, 'm'), t1024(1024, 'e');
    // What counts is the flag in force when the value line is read: HOSTSPC 1 followed by HOSTSPC
    // 0 shuts HOST out again. A flag value can be valid and still not open its text, as HOSTSPC 2
    // does. Ranges depend on the kind too: LBLSPC 255 is refused for kind 3 but accepted for kind
    // 1. MSGTYPE and ATTRKIND take numbers outside 0 to 255.
    struct Case {
        int type;
        Lines lines;
        bool accepted;
    } cases[] = {
        // A value keyword only after its flag selected it.
        {1, {"HOST h"}, false},
        {1, {"HOSTSPC 1", "HOST h"}, true},
        {1, {"HOSTSPC 2", "HOST h"}, false},
        {1, {"HOSTSPC 1", "HOSTSPC 0", "HOST h"}, false},
        {1, {"HOSTSPC 1", "HOST " + t128}, true},
        {1, {"HOSTSPC 1", "HOST " + t128 + "h"}, false},
        {1, {"HOSTSPC 4"}, false},
        {1, {"EVNTSPC 2"}, false},
        {1, {"EVNTSPC 255", "EVNTTYPE x"}, false},
        {1, {"EVNTSPC 1", "EVNTTYPE " + std::string(17, 'x')}, false},
        {1, {"LBLSPC 1", "LABEL " + std::string(256, 'l')}, true},
        {1, {"LBLSPC 1", "LABEL " + std::string(257, 'l')}, false},
        {1, {"ERRKIND 5"}, false},
        {1, {"ERRKIND 4"}, true},
        {1, {"REPNUM 1"}, false},
        {1, {"REPNUMSPC 1", "REPNUM 1000"}, false},
        {1, {"MSGTXTSPC 1", "MSGTXT " + t2048}, true},
        {1, {"MSGTXTSPC 1", "MSGTXT " + t2048 + "m"}, false},
        {1, {"MSGTYPE -5", "ATTRKIND 99999"}, true},
        // Keywords of another kind of record are not accepted.
        {1, {"SRCSPC 0"}, false},
        {2, {"HOSTSPC 0"}, false},
        {3, {"EVNTKIND 1"}, false},
        {3, {"LBLSPC 255"}, false},
        {2, {"EVNTKIND 6"}, false},
        {2, {"LOGKIND 4"}, false},
        {2, {"SOURCE s"}, false},
        {2, {"SRCSPC 1", "SOURCE " + std::string(254, 's')}, false},
        {2, {"EVENTIDSPC 1", "EVENTID 65536"}, false},
        {2, {"EVENTIDSPC 0", "EVENTID 1"}, false},
        {2, {"CLASSSPC 1", "CLASS " + std::string(65, 'c')}, false},
        {2, {"EXPLNSPC 1", "EXPLAIN " + t1024}, true},
        {2, {"EXPLNSPC 1", "EXPLAIN " + t1024 + "e"}, false},
        {3, {"MSGSPC 1", "MESSAGE " + t1024 + "e"}, false},
        {3, {"MESSAGE m"}, false},
        // The end line stands alone.
        {1, {"[EVNTEND] x"}, false},
        // An empty section builds an empty record.
        {1, {}, true},
    };
    for (const Case& c : cases) {
        // The longest MSGTXT here makes a line of 7 + 2048 = 2055 bytes, which fits only because
        // event sections allow longer lines than the 511 bytes of the definition level.
        TableLoad load = Load(OneDefinition(Event(c.type, c.lines)));
        EXPECT_EQ(load.code, c.accepted ? 1 : LOAD_CORRUPTED)
            << c.type << ": " << testing::PrintToString(c.lines);
    }
}

TEST(TextReader, EventSectionNeedsItsKindFirst) {
    // Without EVNTTYPE there is no record to create.
    EXPECT_EQ(Load(OneDefinition({"[EVNTSTART]", "[EVNTEND]"})).code, LOAD_CORRUPTED);
    // A kind stated after the section comes too late: it has to be known when the section is read.
    EXPECT_EQ(Load(OneDefinition({"[EVNTSTART]", "[EVNTEND]", "EVNTTYPE 1"})).code, LOAD_CORRUPTED);
    // In the event section EVNTTYPE is the pattern, not the kind.
    TableLoad load = Load(OneDefinition(Event(1, {"EVNTSPC 1", "EVNTTYPE 2"})));
    ASSERT_EQ(load.code, 1);
    // The "2" inside the section has not changed the kind of the definition.
    EXPECT_EQ(load.table->definitions[0].EVNTTYPE, 1);
    EXPECT_EQ(load.table->definitions[0].luMsg()->EVNTTYPE, "2");
}

// The second section has no EVNTTYPE line before it, so the kind stated for the first still holds.
TEST(TextReader, LaterEventSectionReplacesTheRecord) {
    TableLoad load = Load(OneDefinition(
        Concat({Event(1, {"HOSTSPC 1", "HOST a"}), {"[EVNTSTART]", "LBLSPC 255", "[EVNTEND]"}})));
    ASSERT_EQ(load.code, 1);
    const LuMsg* m = load.table->definitions[0].luMsg();
    ASSERT_NE(m, nullptr);
    // Sections are not merged. The second one starts from an empty record, so the host flag and
    // text of the first are gone.
    EXPECT_EQ(m->HOSTSPC, 0);
    EXPECT_EQ(m->HOST, "");
    EXPECT_EQ(m->LBLSPC, 255);
}

TEST(TextReader, RestatedKindWithALaterSectionReplacesTheRecord) {
    // A host condition, then the kind restated and a log-file section: the
    // later section wins with a record of the new kind.
    TableLoad load = Load(OneDefinition(
        Concat({Event(1, {"HOSTSPC 1", "HOST a"}), Event(3, {"LBLSPC 1", "LABEL app"})})));
    ASSERT_EQ(load.code, 1);
    const EvntActDef& def = load.table->definitions[0];
    // The kind follows the last EVNTTYPE line outside a section, and the record has to agree with
    // it.
    EXPECT_EQ(def.EVNTTYPE, 3);
    ASSERT_NE(def.logWatch(), nullptr);
    EXPECT_EQ(def.logWatch()->LBLSPC, 1);
    EXPECT_EQ(def.logWatch()->LABEL, "app");
    // Kind 1 again after it: the third section builds a fresh monitor-message
    // record; nothing of the first one comes back.
    TableLoad back = Load(OneDefinition(
        Concat({Event(1, {"HOSTSPC 1", "HOST a"}), Event(3, {}), Event(1, {"LBLSPC 255"})})));
    ASSERT_EQ(back.code, 1);
    const LuMsg* m = back.table->definitions[0].luMsg();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->HOSTSPC, 0);
    EXPECT_EQ(m->LBLSPC, 255);
}

TEST(TextReader, RecordNeverOutlivesItsKind) {
    // The kind a definition ends with decides: a record of another kind left
    // behind by a restated EVNTTYPE is dropped, never read as the new kind.
    struct Case {
        const char* name;
        Lines body;
        bool closed;  // ended by [DEFEND], or the data ends inside the definition
        uint8_t type;
        // The index equals the kind when a record is kept, such as 1 for LuMsg or 3 for LogWatch,
        // and is 0 when there is none.
        std::size_t record;  // condition alternative kept
    } cases[] = {
        {"restated to another kind", Concat({Event(1, {"HOSTSPC 2"}), {"EVNTTYPE 2"}}), true, 2, 0},
        {"restated to the same kind", Concat({Event(1, {"HOSTSPC 2"}), {"EVNTTYPE 1"}}), true, 1,
         1},
        {"changed and changed back",
         Concat({Event(1, {"HOSTSPC 2"}), {"EVNTTYPE 3", "EVNTTYPE 1"}}), true, 1, 1},
        {"data ends after the change", Concat({Event(2, {"LOGKIND 1"}), {"EVNTTYPE 3"}}), false, 3,
         0},
        {"kind changed before any section",
         {"EVNTTYPE 1", "EVNTTYPE 3", "[EVNTSTART]", "[EVNTEND]"},
         true,
         3,
         3},
    };
    // "changed and changed back" keeps its record, so the comparison is made when the definition
    // ends and not at each EVNTTYPE line. It is made for a definition left open by the end of the
    // data as well.
    for (const Case& c : cases) {
        // The lines are put together here because the end line must be left out in one case.
        Lines all = Concat({{kHeader, "[DEFSTART]", "DEFNUM 1"}, c.body});
        if (c.closed) {
            all.push_back("[DEFEND]");
        }
        TableLoad load = Load(Join(all));
        ASSERT_EQ(load.code, c.closed ? 1 : 0) << c.name;
        // The open definition is in the table too, although the code is then 0.
        const EvntActDef& def = load.table->definitions.at(0);
        EXPECT_EQ(def.EVNTTYPE, c.type) << c.name;
        EXPECT_EQ(def.condition.index(), c.record) << c.name;
    }
}

TEST(TextReader, EventSectionLinesMayHold2084Bytes) {
    // "MSGTXT " plus 2048 bytes fits; the limit of the line is what cuts.
    std::string longLine = "MSGTXT " + std::string(2077, 'x');
    ASSERT_EQ(longLine.size(), 2084u);
    TableLoad load = Load(OneDefinition(Event(1, {"MSGTXTSPC 1", longLine})));
    EXPECT_EQ(load.code, LOAD_CORRUPTED);  // 2077 > 2048
    EXPECT_EQ(load.stopLine, 7);           // the line was not cut
    // "MSGTYPE 1" and 2075 blanks fill the 2084 bytes. The blanks do not spoil the 1, and ATTRKIND
    // without a value reads as 0.
    TableLoad cut =
        Load(OneDefinition(Event(1, {"MSGTYPE 1" + std::string(2075, ' ') + "ATTRKIND"})));
    // Cut after 2084 bytes: the rest "ATTRKIND" is a line of its own, and accepted.
    EXPECT_EQ(cut.code, 1);
}

// --- action condition section -----------------------------------------------

TEST(TextReader, ActionCondition) {
    // The order matters: ACTRANGE opens ACTDAY and ACTTIME, ACTDAY opens CALENDAR, and ACTTIME
    // opens the two times.
    TableLoad load =
        Load(OneDefinition({"[ACTCONDSTART]", "ACTRANGE 2", "ACTDAY 1", "CALENDAR cal", "ACTTIME 2",
                            "STARTTIME 0930", "ENDTIME 2359", "[ACTCONDEND]"}));
    ASSERT_EQ(load.code, 1);
    const ActCond& c = load.table->definitions[0].actCond;
    EXPECT_EQ(c.ACTRANGE, 2);
    EXPECT_EQ(c.ACTDAY, 1);
    EXPECT_EQ(c.CALENDAR, "cal");
    EXPECT_EQ(c.ACTTIME, 2);
    // Times are kept as text, so the leading zero stays.
    EXPECT_EQ(c.STARTTIME, "0930");
    EXPECT_EQ(c.ENDTIME, "2359");
}

TEST(TextReader, ActionConditionRules) {
    // ACTDAY and ACTTIME need an ACTRANGE other than 0 before them, and a time needs ACTTIME 2;
    // with 1 it is refused. A time is four digits with hours up to 23 and minutes up to 59, so
    // 2359 passes while 2360, 2400 and 930 do not. ENDTIME may stand without STARTTIME. CALENDAR
    // holds up to 24 bytes.
    struct Case {
        Lines lines;
        bool accepted;
    } cases[] = {
        {{"ACTRANGE 0"}, true},
        {{"ACTRANGE 3"}, false},
        {{"ACTDAY 0"}, false},
        {{"ACTRANGE 0", "ACTDAY 0"}, false},
        {{"ACTRANGE 1", "ACTDAY 2", "CALENDAR " + std::string(24, 'c')}, true},
        {{"ACTRANGE 1", "ACTDAY 2", "CALENDAR " + std::string(25, 'c')}, false},
        {{"ACTRANGE 1", "ACTDAY 0", "CALENDAR c"}, false},
        {{"ACTRANGE 1", "ACTDAY 3"}, false},
        {{"ACTRANGE 1", "ACTTIME 0"}, false},
        {{"ACTRANGE 0", "ACTTIME 1"}, false},
        {{"ACTRANGE 1", "ACTTIME 1", "STARTTIME 0000"}, false},
        {{"ACTRANGE 1", "ACTTIME 2", "STARTTIME 2360"}, false},
        {{"ACTRANGE 1", "ACTTIME 2", "STARTTIME 2359"}, true},
        {{"ACTRANGE 1", "ACTTIME 2", "STARTTIME 930"}, false},
        {{"ACTRANGE 1", "ACTTIME 2", "ENDTIME 2400"}, false},
        {{"ACTRANGE 2", "ACTTIME 2", "ENDTIME 0000"}, true},
        {{"STARTTIME 0000"}, false},
        {{"[ACTCONDEND] x"}, false},
        {{"DEFNUM 1"}, false},
    };
    for (const Case& c : cases) {
        // The end line is added to each case, so "[ACTCONDEND] x" fails for its own text and not
        // because the section stays open.
        Lines body = Concat({{"[ACTCONDSTART]"}, c.lines, {"[ACTCONDEND]"}});
        EXPECT_EQ(Load(OneDefinition(body)).code, c.accepted ? 1 : LOAD_CORRUPTED)
            << testing::PrintToString(c.lines);
    }
}

// --- files that cannot be read -----------------------------------------------

TEST(TextReader, FilesThatCannotBeOpened) {
    // These cases call the reader with a path, since Load takes the text of a file and could not
    // stand for a missing one.
    TempDir dir;
    EXPECT_EQ(ReadTextDefinitionFile(dir.path() + "/missing").code, LOAD_CANNOT_OPEN);
    // An empty file has nothing to map.
    EXPECT_EQ(ReadTextDefinitionFile(dir.Write("empty", "")).code, LOAD_CANNOT_OPEN);
    // The path of the directory itself: it exists but is no file to read, and it gives the same
    // code as a missing one.
    EXPECT_EQ(ReadTextDefinitionFile(dir.path()).code, LOAD_CANNOT_OPEN);
    EXPECT_EQ(ReadTextDefinitionFile("").code, LOAD_CANNOT_OPEN);
}

}  // namespace
