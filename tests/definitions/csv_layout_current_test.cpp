// The columns of the current CSV layout.
#include <gtest/gtest.h>

#include <functional>

#include "tests/definitions/csv_test_files.h"

namespace {

using namespace csv_test;

// Returns the first action whose body holds the given type, or nullptr if the definition has none.
// The pointer refers into `def`, so it is valid only while the loaded table lives. Many checks
// dereference the result directly, which is right only for a row that switches that action on.
template <class Body>
const Body* Find(const EvntActDef& def) {
    for (const ActDef& action : def.actions) {
        if (const Body* body = std::get_if<Body>(&action.body)) {
            return body;
        }
    }
    return nullptr;
}

// Looks up by kind number instead of body type and returns the whole ActDef. That gives access to
// fields kept beside the body, such as PRACMETH, which Find cannot reach.
const ActDef* FindKind(const EvntActDef& def, int kind) {
    for (const ActDef& action : def.actions) {
        if (action.kind() == kind) {
            return &action;
        }
    }
    return nullptr;
}

// One definition row and what loading it must give. `cols` holds just the columns that matter to
// the case; CurrentRow builds the rest of the row. An empty string given here is not the same as
// leaving the column out: columns 2, 15 and 16 load when omitted but are refused when set to
// empty.
struct RowCase {
    const char* what;
    std::string version;
    Columns cols;
    int code;     // reader code
    // With 0 the detail text of a failing case is not compared; successful cases also put 0 here.
    int failCol;  // column the detail text names when code < 0
    // May be null, in which case a successful load gets just the common checks in RunCases.
    std::function<void(const EvntActDef&)> check;
};

// Loads each case as a file with a single row for definition 1, which is why the expected error
// position is always row 1. A failing case must leave no table and name the right column; a
// successful one must give one definition that passes the common checks before its own `check`
// runs.
void RunCases(const std::vector<RowCase>& cases) {
    for (const RowCase& c : cases) {
        // Adds the case name to each failure reported while this loop pass runs, including
        // failures inside the `check` lambdas, whose line numbers alone would not tell which row
        // was loaded.
        SCOPED_TRACE(c.what);
        TableLoad load = Load(CurrentFile(c.version, CurrentRow("1", c.cols)));
        // A wrong code ends RunCases at once, so the cases after it in the same list are not run.
        // An ASSERT inside a `check` lambda leaves just that lambda, and the loop goes on.
        ASSERT_EQ(load.code, c.code) << ErrorDetail(load);
        if (c.code < 0) {
            EXPECT_EQ(load.table, nullptr);
            if (c.failCol > 0) {
                EXPECT_EQ(ErrorDetail(load), Invalid(1, c.failCol));
            }
            // There is no table to look at after a failure, so the checks below must be skipped.
            continue;
        }
        ASSERT_NE(load.table, nullptr);
        ASSERT_EQ(load.table->definitions.size(), 1u);
        const EvntActDef& def = load.table->definitions[0];
        // Every definition of this layout has the message action first.
        ASSERT_FALSE(def.actions.empty());
        EXPECT_EQ(def.actions[0].kind(), ACTKIND_MSG);
        // ACTNUM is stored separately from the vector, so the two must agree for each successful
        // case, whatever actions the row switches on.
        EXPECT_EQ(def.ACTNUM, static_cast<int>(def.actions.size()));
        if (c.check) {
            c.check(def);
        }
    }
}

// Short name for the failure code, so that the case tables stay readable. It is unrelated to the
// text "E" that some cases put in mail column 35.
constexpr int E = LOAD_CORRUPTED;

// Column 2 is 0 here, so columns 3 to 10 describe a message condition. The length limits are
// tested from both sides: 128, 16, 256 and 2048 bytes load in columns 3, 4, 7 and 8, and one byte
// more fails in that column.
TEST(CsvCurrentLayout, MonitorMessageCondition) {
    RunCases({
        {"all empty means any",
         "V3.00",
         {},
         0,
         0,
         [](const EvntActDef& d) {
             ASSERT_NE(d.luMsg(), nullptr);
             EXPECT_EQ(d.EVNTTYPE, 1);
             const LuMsg& m = *d.luMsg();
             // One sum stands for eight checks: an empty column leaves its selector at 0, which is
             // the value for "any".
             EXPECT_EQ(m.HOSTSPC + m.EVNTSPC + m.ERRKIND + m.REPNUMSPC + m.LBLSPC + m.MSGTXTSPC +
                           m.MSGTYPE + m.ATTRKIND,
                       0);
         }},
        {"patterns and keywords",
         "V3.00",
         {{3, "host*"},
          {4, "\"Sys\"\"x\""},
          {5, "HALT"},
          {6, "042"},
          {7, "lbl"},
          {8, "-"},
          {9, "REDMSG"},
          {10, "WARN"}},
         0,
         0,
         [](const EvntActDef& d) {
             const LuMsg& m = *d.luMsg();
             EXPECT_EQ(m.HOSTSPC, 1);
             EXPECT_EQ(m.HOST, "host*");
             EXPECT_EQ(m.EVNTSPC, 1);
             // The field is written as "Sys""x" with quotes around it. The outer quotes are
             // removed and the doubled one inside becomes a single quote character.
             EXPECT_EQ(m.EVNTTYPE, "Sys\"x");
             EXPECT_EQ(m.ERRKIND, 4);
             EXPECT_EQ(m.REPNUMSPC, 1);
             // The leading zero does not make the number octal: 042 gives 42, not 34. Three digits
             // are the most this column takes, so 1000 is refused.
             EXPECT_EQ(m.REPNUM, 42);
             EXPECT_EQ(m.LBLSPC, 1);
             EXPECT_EQ(m.LABEL, "lbl");
             EXPECT_EQ(m.MSGTXTSPC, 1);  // "-" is a pattern in the text column
             EXPECT_EQ(m.MSGTXT, "-");
             EXPECT_EQ(m.MSGTYPE, 3);
             EXPECT_EQ(m.ATTRKIND, 4);
         }},
        {"dash and equals",
         "V3.00",
         {{3, "-"}, {4, "-"}, {5, "-"}, {7, "-"}},
         0,
         0,
         [](const EvntActDef& d) {
             const LuMsg& m = *d.luMsg();
             // A dash is stored differently by column: the host gets 2, while event type, error
             // type and label get 255. An equals sign in the host column gives 3, and an ordinary
             // pattern gives 1.
             EXPECT_EQ(m.HOSTSPC, 2);
             EXPECT_EQ(m.EVNTSPC, 255);
             EXPECT_EQ(m.ERRKIND, 255);
             EXPECT_EQ(m.LBLSPC, 255);
         }},
        {"other host",
         "V3.00",
         {{3, "="}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(d.luMsg()->HOSTSPC, 3); }},
        {"limits at their edge",
         "V3.00",
         {{3, std::string(128, 'h')},
          {4, std::string(16, 'e')},
          {7, std::string(256, 'l')},
          {8, std::string(2048, 't')}},
         0,
         0,
         nullptr},
        {"host too long", "V3.00", {{3, std::string(129, 'h')}}, E, 3, nullptr},
        {"event type too long", "V3.00", {{4, std::string(17, 'e')}}, E, 4, nullptr},
        {"unknown error type", "V3.00", {{5, "error"}}, E, 5, nullptr},
        {"message number of four digits", "V3.00", {{6, "1000"}}, E, 6, nullptr},
        {"message number not digits", "V3.00", {{6, "1a"}}, E, 6, nullptr},
        {"label too long", "V3.00", {{7, std::string(257, 'l')}}, E, 7, nullptr},
        {"text too long", "V3.00", {{8, std::string(2049, 't')}}, E, 8, nullptr},
        {"unknown message type", "V2.00", {{9, "NORMAL"}}, E, 9, nullptr},
        {"unknown importance", "V2.50", {{10, "HIGH"}}, E, 10, nullptr},
        {"before V2.00 columns 9 and 10 are dropped",
         "V1.50",
         {{9, "junk"}, {10, "junk"}},
         0,
         0,
         [](const EvntActDef& d) {
             // Junk in both columns loads without an error, which shows that they are skipped for
             // this version and not merely checked more loosely. The V2.00 and V2.50 cases above
             // refuse unknown words in the same columns.
             EXPECT_EQ(d.luMsg()->MSGTYPE, 0);
             EXPECT_EQ(d.luMsg()->ATTRKIND, 0);
         }},
        {"kind written with quotes", "V3.00", {{2, "\"0\""}}, E, 2, nullptr},
        {"kind out of range", "V3.00", {{2, "3"}}, E, 2, nullptr},
        {"kind empty", "V3.00", {{2, ""}}, E, 2, nullptr},
    });
}

// The meaning of columns 3 to 10 depends on column 2: 1 makes them an event-log condition and 2 a
// log-file condition. Columns the chosen condition does not use may hold junk, such as 8 to 10 for
// the event log and 5 and 10 for the log file.
TEST(CsvCurrentLayout, EventLogAndLogFileConditions) {
    RunCases({
        {"event log",
         "V1.50",
         {{2, "1"},
          {3, "SE"},
          {4, "Security"},
          {5, "65535"},
          {6, "Logon"},
          {7, "FAIL"},
          {8, "x"},
          {9, "y"},
          {10, "z"}},
         0,
         0,
         [](const EvntActDef& d) {
             ASSERT_NE(d.evntLog(), nullptr);
             // The stored type is the value of column 2 plus one, so 0, 1 and 2 in the file become
             // 1, 2 and 3.
             EXPECT_EQ(d.EVNTTYPE, 2);
             const EvntLog& l = *d.evntLog();
             EXPECT_EQ(l.LOGKIND, 2);
             EXPECT_EQ(l.SRCSPC, 1);
             EXPECT_EQ(l.SOURCE, "Security");
             EXPECT_EQ(l.EVENTIDSPC, 1);
             // The largest event ID that loads; the case with 65536 fails in column 5. A class in
             // column 6 also depends on the ID: without one, the error names the empty column 5
             // and not the class.
             EXPECT_EQ(l.EVENTID, 65535u);
             EXPECT_EQ(l.CLASSSPC, 1);
             EXPECT_EQ(l.CLASS, "Logon");
             // FAIL, like SUCC, is accepted here because column 3 selects SE. With SY, or with no
             // log named at all, the audit kinds fail in column 7.
             EXPECT_EQ(l.EVNTKIND, 5);
         }},
        {"event log, any",
         "V1.00",
         {{2, "1"}},
         0,
         0,
         [](const EvntActDef& d) {
             const EvntLog& l = *d.evntLog();
             // As in the message condition, selectors that stay at 0 mean that nothing was
             // restricted.
             EXPECT_EQ(l.LOGKIND + l.SRCSPC + l.EVENTIDSPC + l.CLASSSPC + l.EVNTKIND, 0);
         }},
        {"log names",
         "V1.00",
         {{2, "1"}, {3, "AP"}, {7, "INFO"}},
         0,
         0,
         [](const EvntActDef& d) {
             EXPECT_EQ(d.evntLog()->LOGKIND, 3);
             EXPECT_EQ(d.evntLog()->EVNTKIND, 3);
         }},
        {"unknown log", "V1.00", {{2, "1"}, {3, "XX"}}, E, 3, nullptr},
        {"source too long", "V1.00", {{2, "1"}, {4, std::string(254, 's')}}, E, 4, nullptr},
        {"event ID too large", "V1.00", {{2, "1"}, {5, "65536"}}, E, 5, nullptr},
        {"class without event ID", "V1.00", {{2, "1"}, {6, "c"}}, E, 5, nullptr},
        {"class too long", "V1.00", {{2, "1"}, {5, "1"}, {6, std::string(65, 'c')}}, E, 6, nullptr},
        {"audit outside the security log",
         "V1.00",
         {{2, "1"}, {3, "SY"}, {7, "SUCC"}},
         E,
         7,
         nullptr},
        {"audit with any log", "V1.00", {{2, "1"}, {7, "FAIL"}}, E, 7, nullptr},
        {"log file",
         "V1.50",
         {{2, "2"}, {3, "lbl"}, {4, "msg"}, {5, "junk"}, {10, "junk"}},
         0,
         0,
         [](const EvntActDef& d) {
             ASSERT_NE(d.logWatch(), nullptr);
             // The log-file condition takes a label from column 3 and a message from column 4,
             // although the same columns mean a log name and a source when column 2 is 1.
             EXPECT_EQ(d.EVNTTYPE, 3);
             EXPECT_EQ(d.logWatch()->LBLSPC, 1);
             EXPECT_EQ(d.logWatch()->LABEL, "lbl");
             EXPECT_EQ(d.logWatch()->MSGSPC, 1);
             EXPECT_EQ(d.logWatch()->MESSAGE, "msg");
         }},
        {"log file message too long",
         "V1.50",
         {{2, "2"}, {4, std::string(1025, 'm')}},
         E,
         4,
         nullptr},
    });
}

// Kinds 1 and 2 still load from V2.00 on, but leave a warning in the details. The cases cover both
// sides of the version limit, and kind 0 in V3.00 shows that the version alone does not cause the
// warning.
TEST(CsvCurrentLayout, UnsupportedConditionsWarnFromV200) {
    struct Case {
        std::string version;
        std::string kind;
        bool warns;
    } cases[] = {{"V3.00", "1", true},
                 {"V2.00", "2", true},
                 {"V1.50", "1", false},
                 {"V1.00", "2", false},
                 {"V3.00", "0", false}};
    for (const Case& c : cases) {
        TableLoad load = Load(CurrentFile(c.version, "#c\r\n" + CurrentRow("4", {{2, c.kind}})));
        ASSERT_EQ(load.code, 0) << c.version;
        EXPECT_EQ(load.table->definitions.at(0).EVNTTYPE, std::stoi(c.kind) + 1);
        // Stays empty for the cases without a warning, so the comparison below also fails if a
        // load adds some other detail text.
        std::vector<std::string> expected;
        if (c.warns) {
            expected.push_back(
                "WARNING: In the specified version,NT Event Log and Application LogFile are "
                "invalied. Line:2");
        }
        EXPECT_EQ(load.details, expected) << c.version << " " << c.kind;
    }
}

// Column 11 decides whether columns 12 to 14 are read at all. Once it is 1 or 2, the day column
// and the time column are required, and the calendar is required as soon as the day value is not
// 0.
TEST(CsvCurrentLayout, ActionCondition) {
    RunCases({
        {"no range drops the rest",
         "V3.00",
         {{12, "9"}, {13, "cal"}, {14, "bad"}},
         0,
         0,
         [](const EvntActDef& d) {
             // The time "bad" and the day 9 would be errors in a row with a range. They pass here,
             // and everything stays at its default, because an empty column 11 drops the rest.
             EXPECT_EQ(d.actCond.ACTRANGE, 0);
             EXPECT_EQ(d.actCond.ACTDAY, 0);
             EXPECT_EQ(d.actCond.CALENDAR, "");
             EXPECT_EQ(d.actCond.ACTTIME, 0);
         }},
        {"period on holidays",
         "V3.00",
         {{11, "2"}, {12, "2"}, {13, "cal"}, {14, "0930-1730"}},
         0,
         0,
         [](const EvntActDef& d) {
             EXPECT_EQ(d.actCond.ACTRANGE, 2);
             EXPECT_EQ(d.actCond.ACTDAY, 2);
             EXPECT_EQ(d.actCond.CALENDAR, "cal");
             // A period such as 0930-1730 sets 2 and is split at the dash into start and end, both
             // kept as text with the leading zero. The single value 1 sets 1 instead.
             EXPECT_EQ(d.actCond.ACTTIME, 2);
             EXPECT_EQ(d.actCond.STARTTIME, "0930");
             EXPECT_EQ(d.actCond.ENDTIME, "1730");
         }},
        {"all day, every day ignores the calendar",
         "V3.00",
         {{11, "1"}, {12, "0"}, {13, std::string(30, 'c')}, {14, "1"}},
         0,
         0,
         [](const EvntActDef& d) {
             EXPECT_EQ(d.actCond.ACTRANGE, 1);
             // The calendar text has 30 characters, more than the 25 that already fail in another
             // case. It causes no error because day value 0 means the column is not looked at.
             EXPECT_EQ(d.actCond.CALENDAR, "");
             EXPECT_EQ(d.actCond.ACTTIME, 1);
         }},
        {"range 3", "V3.00", {{11, "3"}, {12, "0"}, {14, "1"}}, E, 11, nullptr},
        {"days missing", "V3.00", {{11, "1"}, {14, "1"}}, E, 12, nullptr},
        {"calendar missing", "V3.00", {{11, "1"}, {12, "1"}, {14, "1"}}, E, 13, nullptr},
        {"calendar too long",
         "V3.00",
         {{11, "1"}, {12, "1"}, {13, std::string(25, 'c')}, {14, "1"}},
         E,
         13,
         nullptr},
        {"time missing", "V3.00", {{11, "1"}, {12, "0"}}, E, 14, nullptr},
        {"time out of range", "V3.00", {{11, "1"}, {12, "0"}, {14, "0930-2460"}}, E, 14, nullptr},
        {"time 3 is not a value here", "V3.00", {{11, "1"}, {12, "0"}, {14, "3"}}, E, 14, nullptr},
    });
}

// The message action comes from columns 15 to 23 and is present in each definition, also when the
// row turns off both sending and logging. CurrentRow fills 15 and 16, so most cases override
// neither and get a message that is sent and logged.
TEST(CsvCurrentLayout, MessageAction) {
    RunCases({
        {"everything set",
         "V3.00",
         {{17, "Evt"}, {18, "SPEMG"}, {19, "7"}, {20, "20"}, {21, "15"}, {22, "1"}, {23, "proc"}},
         0,
         0,
         [](const EvntActDef& d) {
             const ActMsg& m = *Find<ActMsg>(d);
             // A method is stored although the message columns used here set none: it is 1 for the
             // message action.
             EXPECT_EQ(d.actions[0].PRACMETH, 1);
             EXPECT_EQ(m.SENDUP, 1);
             EXPECT_EQ(m.LOGWRITE, 1);
             EXPECT_EQ(m.STUPEVNT, 1);
             EXPECT_EQ(m.EVNTNAME, "Evt");
             EXPECT_EQ(m.STUPSEV, 1);
             // Giving a number in column 19 sets the change flag as well as the number itself, so
             // a reader can tell "change to 0" from "do not change".
             EXPECT_EQ(m.CHGREPNUM, 1);
             EXPECT_EQ(m.REPNUM, 7);
             // The colour value 20 is a special choice stored as 2 in the selector. An ordinary
             // colour such as 15 gives selector 1 and is kept in the colour field. Between the
             // two, 16 is refused, and so is 21 above them.
             EXPECT_EQ(m.CHARCLRSPC, 2);
             EXPECT_EQ(m.BACKCLRSPC, 1);
             EXPECT_EQ(m.BACKCLR, 15);
             EXPECT_EQ(m.TRBL, 1);
             EXPECT_EQ(m.EVNTEDT, 1);
             EXPECT_EQ(m.TCLPRCDR, "proc");
             // No action of this row uses method 2, so the flag for the whole definition stays 0.
             EXPECT_EQ(d.ALLTIMEFLG, 0);
         }},
        {"neither sent nor logged drops 17 to 22",
         "V3.00",
         {{15, "NOSEND"}, {16, "NOLOG"}, {17, "Evt"}, {20, "99"}, {22, "x"}},
         0,
         0,
         [](const EvntActDef& d) {
             const ActMsg& m = *Find<ActMsg>(d);
             // Columns 17 to 22 are skipped when the message is neither sent nor logged, so colour
             // 99 and ticket "x" do not fail. One of the two is enough to have them read, as the
             // next case shows with logging alone.
             EXPECT_EQ(m.SENDUP + m.LOGWRITE + m.STUPEVNT + m.CHARCLRSPC + m.TRBL, 0);
             EXPECT_EQ(m.EVNTNAME, "");
         }},
        {"logged only still takes 17",
         "V3.00",
         {{15, "NOSEND"}, {17, "E"}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(Find<ActMsg>(d)->STUPEVNT, 1); }},
        {"before V2.50 column 23 is dropped",
         "V2.00",
         {{23, std::string(300, 'p')}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(Find<ActMsg>(d)->EVNTEDT, 0); }},
        {"send missing", "V3.00", {{15, ""}}, E, 15, nullptr},
        {"send lower case", "V3.00", {{15, "send"}}, E, 15, nullptr},
        {"log missing", "V3.00", {{16, ""}}, E, 16, nullptr},
        {"event name too long", "V3.00", {{17, std::string(17, 'e')}}, E, 17, nullptr},
        {"unknown importance", "V3.00", {{18, "LOW"}}, E, 18, nullptr},
        {"message number too long", "V3.00", {{19, "1234"}}, E, 19, nullptr},
        {"colour 16", "V3.00", {{20, "16"}}, E, 20, nullptr},
        {"colour 21", "V3.00", {{21, "21"}}, E, 21, nullptr},
        {"colour not digits", "V3.00", {{20, "-1"}}, E, 20, nullptr},
        {"trouble ticket 0", "V3.00", {{22, "0"}}, E, 22, nullptr},
        {"procedure too long", "V2.50", {{23, std::string(256, 'p')}}, E, 23, nullptr},
    });
}

// Each of the four actions has a method column (24, 31, 42, 47) that switches it on and a kind
// column that decides which of the following columns count. Columns that do not belong to the
// chosen kind are ignored, even when filled, while a missing one that does belong is an error
// named by its own column.
TEST(CsvCurrentLayout, PagerMailPopupAndAudioFirstRow) {
    RunCases({
        {"pager kind 1",
         "V3.00",
         {{24, "2"}, {25, "1"}, {26, "name"}, {27, "id"}, {28, "ignored"}, {29, "2"}, {30, "msg"}},
         0,
         0,
         [](const EvntActDef& d) {
             const ActPkbell& p = *Find<ActPkbell>(d);
             EXPECT_EQ(FindKind(d, ACTKIND_PKBELL)->PRACMETH, 2);
             // Method 2 on the pager raises the flag of the whole definition; the next case uses
             // method 1 and leaves it at 0.
             EXPECT_EQ(d.ALLTIMEFLG, 1);
             EXPECT_EQ(p.MSGTYPE, 2);
             EXPECT_EQ(p.MESSAGE, "msg");
             // The count field and the vector are filled separately, so both are checked, and with
             // ASSERT because the lines below index into the vector.
             ASSERT_EQ(p.ADDRNUM, 1);
             ASSERT_EQ(p.addresses.size(), 1u);
             EXPECT_EQ(p.addresses[0].ADDRKIND, 1);
             EXPECT_EQ(p.addresses[0].ADDRNAME, "name");
             EXPECT_EQ(p.addresses[0].ADDRID, "id");
             // Kind 1 identifies the pager by the id in column 27, so the text in column 28 is
             // dropped. Kind 2 does the reverse: it takes column 28 and leaves the id empty.
             EXPECT_EQ(p.addresses[0].ADDREXT, "");
         }},
        {"pager kind 2, quoted method",
         "V3.00",
         {{24, "\"1\""},
          {25, "2"},
          {26, std::string(128, 'n')},
          {27, "ignored"},
          {28, "ext"},
          {29, "1"}},
         0,
         0,
         [](const EvntActDef& d) {
             const ActPkbell& p = *Find<ActPkbell>(d);
             // The method was written with quotes here and is still read as 1. Pop-up, event-log
             // output and program methods are stricter and refuse the same spelling in their
             // columns.
             EXPECT_EQ(d.ALLTIMEFLG, 0);
             EXPECT_EQ(p.addresses.at(0).ADDREXT, "ext");
             EXPECT_EQ(p.addresses.at(0).ADDRID, "");
         }},
        {"no pager drops its columns",
         "V3.00",
         {{25, "9"}, {29, "x"}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(Find<ActPkbell>(d), nullptr); }},
        {"pager kind missing",
         "V3.00",
         {{24, "1"}, {26, "n"}, {27, "i"}, {29, "1"}},
         E,
         25,
         nullptr},
        {"pager name too long for kind 1",
         "V3.00",
         {{24, "1"}, {25, "1"}, {26, std::string(65, 'n')}, {27, "i"}, {29, "1"}},
         E,
         26,
         nullptr},
        {"pager id missing", "V3.00", {{24, "1"}, {25, "1"}, {26, "n"}, {29, "1"}}, E, 27, nullptr},
        {"pager third text missing",
         "V3.00",
         {{24, "1"}, {25, "2"}, {26, "n"}, {29, "1"}},
         E,
         28,
         nullptr},
        {"pager format missing",
         "V3.00",
         {{24, "1"}, {25, "1"}, {26, "n"}, {27, "i"}},
         E,
         29,
         nullptr},
        {"pager method 3", "V3.00", {{24, "3"}}, E, 24, nullptr},
        {"mail kind 2 by MS",
         "V3.00",
         {{31, "1"},
          {32, "2"},
          {33, std::string(20, 'm')},
          {34, "x"},
          {35, "MS"},
          {36, "subj"},
          {37, "body"},
          {38, "file"},
          {39, "1"},
          {41, "dropped"}},
         0,
         0,
         [](const EvntActDef& d) {
             const ActMail& m = *Find<ActMail>(d);
             // For kind 2, delivery type MS gives address type 1, and the filled id column 34 is
             // ignored. MS also has the tighter recipient limit: 20 bytes load and 21 fail,
             // whereas type E takes 256.
             EXPECT_EQ(m.addresses.at(0).ADDRTYPE, 1);
             EXPECT_EQ(m.addresses.at(0).ADDRID, "");
             EXPECT_EQ(m.TITLE, "subj");
             EXPECT_EQ(m.COMMENT, "body");
             EXPECT_EQ(m.SENDFILE, "file");
             EXPECT_EQ(m.SENDEVNT, 1);
             EXPECT_EQ(m.SENDMESG, 0);
         }},
        {"mail kind 1 is always type 2",
         "V3.00",
         {{31, "1"}, {32, "1"}, {33, "m"}, {34, "id"}, {35, "ignored"}},
         0,
         0,
         [](const EvntActDef& d) {
             // Kind 1 does not read the delivery type, so the word "ignored" in column 35 is no
             // error and the type is fixed at 2. This kind does keep the id from column 34.
             EXPECT_EQ(Find<ActMail>(d)->addresses.at(0).ADDRTYPE, 2);
             EXPECT_EQ(Find<ActMail>(d)->addresses.at(0).ADDRID, "id");
         }},
        {"mail link clears subject, body, file and details",
         "V1.50",
         {{31, "1"},
          {32, "2"},
          {33, "m"},
          {35, "E"},
          {36, "s"},
          {37, "b"},
          {38, "f"},
          {39, "1"},
          {40, "1"}},
         0,
         0,
         [](const EvntActDef& d) {
             const ActMail& m = *Find<ActMail>(d);
             // The mail link in column 40 overrides columns 36 to 39: they are filled and valid in
             // this row, yet end up empty and 0.
             EXPECT_EQ(m.SENDMESG, 1);
             // Joining the three texts lets one comparison show that all of them are empty.
             EXPECT_EQ(m.TITLE + m.COMMENT + m.SENDFILE, "");
             EXPECT_EQ(m.SENDEVNT, 0);
         }},
        {"V1.00 drops the mail-link column",
         "V1.00",
         {{31, "1"}, {32, "2"}, {33, "m"}, {35, "E"}, {36, "s"}, {40, "junk"}},
         0,
         0,
         [](const EvntActDef& d) {
             // V1.00 does not know column 40, so "junk" there is no error and no link is set. The
             // subject therefore survives, unlike in the case before.
             EXPECT_EQ(Find<ActMail>(d)->SENDMESG, 0);
             EXPECT_EQ(Find<ActMail>(d)->TITLE, "s");
         }},
        {"V1.50 body may hold line breaks",
         "V1.50",
         {{31, "1"}, {32, "2"}, {33, "m"}, {35, "E"}, {37, "\"a\nb\""}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(Find<ActMail>(d)->COMMENT, "a\nb"); }},
        {"V1.00 body with a line break",
         "V1.00",
         {{31, "1"}, {32, "2"}, {33, "m"}, {35, "E"}, {37, "\"a\r\nb\""}},
         E,
         37,
         nullptr},
        {"MS recipient of 21 bytes",
         "V3.00",
         {{31, "1"}, {32, "2"}, {33, std::string(21, 'm')}, {35, "MS"}},
         E,
         33,
         nullptr},
        {"E recipient of 256 bytes",
         "V3.00",
         {{31, "1"}, {32, "2"}, {33, std::string(256, 'm')}, {35, "E"}},
         0,
         0,
         nullptr},
        {"unknown delivery type",
         "V3.00",
         {{31, "1"}, {32, "2"}, {33, "m"}, {35, "X"}},
         E,
         35,
         nullptr},
        {"mail body too long",
         "V3.00",
         {{31, "1"}, {32, "2"}, {33, "m"}, {35, "E"}, {37, std::string(1025, 'b')}},
         E,
         37,
         nullptr},
        {"mail attachment too long",
         "V3.00",
         {{31, "1"}, {32, "2"}, {33, "m"}, {35, "E"}, {38, std::string(260, 'f')}},
         E,
         38,
         nullptr},
        {"mail details flag 2",
         "V3.00",
         {{31, "1"}, {32, "2"}, {33, "m"}, {35, "E"}, {39, "2"}},
         E,
         39,
         nullptr},
        {"pop-up kind 3",
         "V3.00",
         {{42, "2"}, {43, "3"}, {44, std::string(15, 'p')}, {45, "ignored"}, {46, "hello"}},
         0,
         0,
         [](const EvntActDef& d) {
             const ActPpmsg& p = *Find<ActPpmsg>(d);
             EXPECT_EQ(p.SENDPPMSG, "hello");
             // Kind 3 is given by name alone, so the id in column 45 is dropped. Kind 1 needs that
             // column and fails in 45 without it.
             EXPECT_EQ(p.addresses.at(0).ADDRKIND, 3);
             EXPECT_EQ(p.addresses.at(0).ADDRID, "");
             EXPECT_EQ(d.ALLTIMEFLG, 1);
         }},
        {"pop-up method with quotes", "V3.00", {{42, "\"1\""}, {43, "1"}}, E, 42, nullptr},
        {"pop-up kind with quotes", "V3.00", {{42, "1"}, {43, "\"1\""}}, E, 43, nullptr},
        {"pop-up kind 2 name of 21",
         "V3.00",
         {{42, "1"}, {43, "2"}, {44, std::string(21, 'p')}},
         E,
         44,
         nullptr},
        {"pop-up kind 1 needs an id", "V3.00", {{42, "1"}, {43, "1"}, {44, "p"}}, E, 45, nullptr},
        {"audio speech",
         "V3.00",
         {{47, "1"},
          {48, "M"},
          {49, "F"},
          {50, "say"},
          {51, "1"},
          {52, "ignored"},
          {53, "0"},
          {54, "dest"}},
         0,
         0,
         [](const EvntActDef& d) {
             const ActSound& s = *Find<ActSound>(d);
             // Speech is type 1, a beep 2 and a sound file 3. Speech needs a voice in column 49
             // and something to say, either text in column 50 or the event itself through column
             // 51; with neither, the error names 50.
             EXPECT_EQ(s.SOUNDTYPE, 1);
             EXPECT_EQ(s.VOICETYPE, 2);
             EXPECT_EQ(s.TXTFILE, "say");
             EXPECT_EQ(s.SENDEVNT, 1);
             // A written 0 must be kept as 0. It differs from an empty column 53, which gives 1 in
             // the sound-file case below.
             EXPECT_EQ(s.REPEATNUM, 0);
             ASSERT_EQ(s.ADDRNUM, 1);
             EXPECT_EQ(s.addresses.at(0).ADDRKIND, 2);
             EXPECT_EQ(s.addresses.at(0).ADDRNAME, "dest");
         }},
        {"audio beep",
         "V3.00",
         {{47, "2"}, {48, "B"}, {49, "x"}, {53, "5"}},
         0,
         0,
         [](const EvntActDef& d) {
             const ActSound& s = *Find<ActSound>(d);
             EXPECT_EQ(s.SOUNDTYPE, 2);
             // Repetitions have no meaning for a beep: the 5 in column 53 is dropped and -1 is
             // stored. The voice "x" is ignored in the same way.
             EXPECT_EQ(s.REPEATNUM, -1);
             // A first row without a destination is allowed and leaves an empty list; it does not
             // add an empty address.
             EXPECT_EQ(s.ADDRNUM, 0);
             EXPECT_TRUE(s.addresses.empty());
         }},
        {"audio file, repetitions default",
         "V3.00",
         {{47, "1"}, {48, "W"}, {50, "dropped"}, {52, "c:\\a.wav"}},
         0,
         0,
         [](const EvntActDef& d) {
             const ActSound& s = *Find<ActSound>(d);
             EXPECT_EQ(s.SOUNDTYPE, 3);
             // A sound file takes its path from column 52 but stores it in the same field that
             // holds the text for speech. The filled column 50 is dropped, so the two cannot be
             // mixed up.
             EXPECT_EQ(s.TXTFILE, "c:\\a.wav");
             EXPECT_EQ(s.REPEATNUM, 1);
         }},
        {"speech with nothing to say", "V3.00", {{47, "1"}, {48, "M"}, {49, "M"}}, E, 50, nullptr},
        {"speech needs a voice", "V3.00", {{47, "1"}, {48, "M"}, {50, "t"}}, E, 49, nullptr},
        {"unknown sound type", "V3.00", {{47, "1"}, {48, "X"}}, E, 48, nullptr},
        {"file type needs a path", "V3.00", {{47, "1"}, {48, "W"}}, E, 52, nullptr},
        {"repetitions 1000",
         "V3.00",
         {{47, "1"}, {48, "W"}, {52, "f"}, {53, "1000"}},
         E,
         53,
         nullptr},
        {"destination too long",
         "V3.00",
         {{47, "1"}, {48, "W"}, {52, "f"}, {54, std::string(129, 'd')}},
         E,
         54,
         nullptr},
    });
}

// Covers the remaining four actions, switched on by columns 55, 58, 63 and 67. The command-line
// cases show a joint limit: 259 + 763 characters plus one more make 1023 and load, while 259 + 764
// plus one make 1024 and fail in the parameter column. The remote command with 1000 + 23 plus one
// fails the same way.
TEST(CsvCurrentLayout, OtherActions) {
    RunCases({
        {"every action kind",
         "V3.00",
         {{55, "1"},
          {56, "INFO"},
          {57, "text"},
          {58, "2"},
          {59, "prog"},
          {60, "args"},
          {61, "dir"},
          {62, "3"},
          {63, "1"},
          {64, "="},
          {65, "cmd"},
          {66, "p"},
          {67, "1"},
          {68, "public"},
          {69, "mgr"},
          {70, "msg"},
          {71, "0"}},
         0,
         0,
         [](const EvntActDef& d) {
             ASSERT_EQ(d.actions.size(), 5u);
             for (int k = 0; k < 5; ++k) {
                 // Actions are stored in ascending order of kind, with the message first:
                 // positions 0 to 4 hold the kinds 1, 6, 7, 8 and 9. Kinds 2 to 5 are missing
                 // because this row has no pager, mail, pop-up or audio.
                 EXPECT_EQ(d.actions[static_cast<std::size_t>(k)].kind(), k == 0 ? 1 : k + 5);
             }
             // INFO is 4 in the output action, but 3 in the event-log condition, so the two
             // columns cannot share one table of keywords.
             EXPECT_EQ(Find<ActEvntLogOut>(d)->EVNTERRKIND, 4);
             EXPECT_EQ(Find<ActEvntLogOut>(d)->MSGTEXT, "text");
             const ActApl& a = *Find<ActApl>(d);
             EXPECT_EQ(a.CMDNAME, "prog");
             EXPECT_EQ(a.CMDPARAM, "args");
             EXPECT_EQ(a.CMDDIR, "dir");
             EXPECT_EQ(a.STARTMODE, 3);
             // The program action uses method 2 and raises the flag, as the pager and the pop-up
             // do.
             EXPECT_EQ(d.ALLTIMEFLG, 1);
             const ActRcmd& r = *Find<ActRcmd>(d);
             // An equals sign selects mode 3 and is not kept as a host name. A dash gives mode 1,
             // and a real name gives mode 2 with the name stored.
             EXPECT_EQ(r.HOSTMODE, 3);
             EXPECT_EQ(r.HOST, "");
             EXPECT_EQ(r.CMDNAME, "cmd");
             const ActSnmp& s = *Find<ActSnmp>(d);
             EXPECT_EQ(s.CMTYNAME, "public");
             EXPECT_EQ(s.HOST, "mgr");
             EXPECT_EQ(s.MSG, "msg");
             EXPECT_EQ(s.MSGKIND, 0);
         }},
        {"event-log output types",
         "V3.00",
         {{55, "1"}, {56, "WARN"}, {57, "t"}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(Find<ActEvntLogOut>(d)->EVNTERRKIND, 2); }},
        {"event-log output method quoted",
         "V3.00",
         {{55, "\"1\""}, {56, "ERROR"}, {57, "t"}},
         E,
         55,
         nullptr},
        {"event-log output type missing", "V3.00", {{55, "1"}, {57, "t"}}, E, 56, nullptr},
        {"event-log output text missing", "V3.00", {{55, "1"}, {56, "ERROR"}}, E, 57, nullptr},
        {"program, default appearance",
         "V3.00",
         {{58, "1"}, {59, "p"}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(Find<ActApl>(d)->STARTMODE, 1); }},
        {"program method quoted", "V3.00", {{58, "\"1\""}, {59, "p"}}, E, 58, nullptr},
        {"program path missing", "V3.00", {{58, "1"}}, E, 59, nullptr},
        {"program path too long",
         "V3.00",
         {{58, "1"}, {59, std::string(260, 'p')}},
         E,
         59,
         nullptr},
        {"program command line of 1023",
         "V3.00",
         {{58, "1"}, {59, std::string(259, 'p')}, {60, std::string(763, 'a')}},
         0,
         0,
         nullptr},
        {"program command line of 1024",
         "V3.00",
         {{58, "1"}, {59, std::string(259, 'p')}, {60, std::string(764, 'a')}},
         E,
         60,
         nullptr},
        {"program appearance 4", "V3.00", {{58, "1"}, {59, "p"}, {62, "4"}}, E, 62, nullptr},
        {"remote command on the local host",
         "V3.00",
         {{63, "2"}, {64, "-"}, {65, "c"}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(Find<ActRcmd>(d)->HOSTMODE, 1); }},
        {"remote command on a named host",
         "V3.00",
         {{63, "2"}, {64, "h1"}, {65, "c"}},
         0,
         0,
         [](const EvntActDef& d) {
             // The name is kept only in this mode. A row without any host is refused in column 64,
             // so the local host has to be asked for with a dash.
             EXPECT_EQ(Find<ActRcmd>(d)->HOSTMODE, 2);
             EXPECT_EQ(Find<ActRcmd>(d)->HOST, "h1");
         }},
        {"remote host missing", "V3.00", {{63, "1"}, {65, "c"}}, E, 64, nullptr},
        {"remote host too long",
         "V3.00",
         {{63, "1"}, {64, std::string(129, 'h')}, {65, "c"}},
         E,
         64,
         nullptr},
        {"remote command line of 1024",
         "V3.00",
         {{63, "1"}, {64, "h"}, {65, std::string(1000, 'c')}, {66, std::string(23, 'a')}},
         E,
         66,
         nullptr},
        {"SNMP sends the event's message",
         "V2.00",
         {{67, "1"}, {68, "public"}, {69, "mgr"}, {70, "m"}, {71, "1"}},
         0,
         0,
         [](const EvntActDef& d) {
             const ActSnmp& s = *Find<ActSnmp>(d);
             // Kind 1 sends the event's own message, so community and text are dropped although
             // the row fills them. The host is still needed: a row of this kind without it fails
             // in column 69.
             EXPECT_EQ(s.MSGKIND, 1);
             EXPECT_EQ(s.CMTYNAME + s.MSG, "");
             EXPECT_EQ(s.HOST, "mgr");
         }},
        {"SNMP kind dropped before V2.00",
         "V1.50",
         {{67, "1"}, {68, "c"}, {69, "mgr"}, {70, "m"}, {71, "1"}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(Find<ActSnmp>(d)->MSGKIND, 0); }},
        {"SNMP before V2.00 needs community and message",
         "V1.50",
         {{67, "1"}, {69, "mgr"}, {70, "m"}, {71, "1"}},
         E,
         68,
         nullptr},
        {"SNMP without message", "V3.00", {{67, "1"}, {68, "c"}, {69, "mgr"}}, E, 70, nullptr},
        {"SNMP without host",
         "V3.00",
         {{67, "1"}, {68, "c"}, {70, "m"}, {71, "1"}},
         E,
         69,
         nullptr},
        {"SNMP kind 2",
         "V3.00",
         {{67, "1"}, {68, "c"}, {69, "h"}, {70, "m"}, {71, "2"}},
         E,
         71,
         nullptr},
    });
}

// Loads one and the same row under each version, so a difference in the result can come from the
// version alone. The other fields a case does not list are covered by the tests for the single
// actions.
TEST(CsvCurrentLayout, VersionDependentColumns) {
    // Columns that only some versions read; the others drop them and leave 0.
    Columns cols = {{9, "REPLY"}, {10, "EMG"}, {23, "proc"},     {31, "1"}, {32, "2"},
                    {33, "m"},    {35, "E"},   {37, "\"a\nb\""}, {40, "1"}, {67, "1"},
                    {68, "c"},    {69, "h"},   {70, "m"},        {71, "1"}};
    struct Case {
        std::string version;
        // Expected values by version: columns 9, 10 and 71 count from V2.00, column 23 from V2.50
        // and column 40 from V1.50. A version that does not read a column must leave its field at
        // 0.
        int msgType, edit, mailLink, snmpKind;
        int code;  // V1.00 refuses the line break in the mail body
    } cases[] = {{"V1.00", 0, 0, 0, 0, LOAD_CORRUPTED},
                 {"V1.50", 0, 0, 1, 0, 0},
                 {"V2.00", 2, 0, 1, 1, 0},
                 {"V2.50", 2, 1, 1, 1, 0},
                 {"V3.00", 2, 1, 1, 1, 0}};
    for (const Case& c : cases) {
        TableLoad load = Load(CurrentFile(c.version, CurrentRow("1", cols)));
        ASSERT_EQ(load.code, c.code) << c.version << ErrorDetail(load);
        if (c.code != 0) {
            // The line break in the quoted mail body is what V1.00 refuses, so the error must name
            // column 37 and not one of the columns this version drops.
            EXPECT_EQ(ErrorDetail(load), Invalid(1, 37));
            continue;
        }
        const EvntActDef& d = load.table->definitions.at(0);
        EXPECT_EQ(d.luMsg()->MSGTYPE, c.msgType) << c.version;
        // Columns 9 and 10 come into use with the same version, so the expected importance follows
        // from the message type: both are 0 or both are set, here to 2 for REPLY and 2 for EMG.
        EXPECT_EQ(d.luMsg()->ATTRKIND, c.msgType == 0 ? 0 : 2) << c.version;
        EXPECT_EQ(Find<ActMsg>(d)->EVNTEDT, c.edit) << c.version;
        EXPECT_EQ(Find<ActMail>(d)->SENDMESG, c.mailLink) << c.version;
        EXPECT_EQ(Find<ActSnmp>(d)->MSGKIND, c.snmpKind) << c.version;
    }
}

// Continuation rows: one definition of several rows.
TEST(CsvCurrentLayout, ContinuationRowsAddRecipientsOnly) {
    // The first row sets up the whole definition and switches on pager, mail, pop-up, audio and
    // event-log output. Later rows with the same number can then add recipients to the first four.
    Columns first = {
        {3, "h"},   {11, "1"},       {12, "0"}, {14, "1"},     {17, "E"},  {24, "1"},   {25, "1"},
        {26, "p1"}, {27, "i1"},      {29, "1"}, {30, "first"}, {31, "1"},  {32, "2"},   {33, "m1"},
        {35, "E"},  {36, "subject"}, {42, "1"}, {43, "2"},     {44, "u1"}, {46, "pop"}, {47, "1"},
        {48, "B"},  {54, "d1"},      {55, "1"}, {56, "INFO"},  {57, "t"}};
    // A continuation row whose other columns would all be wrong if read.
    Columns second = {{2, "9"},        {3, std::string(300, 'x')},
                      {11, "7"},       {15, "bad"},
                      {24, "junk"},    {25, "2"},
                      {26, "p2"},      {27, "-"},
                      {28, "ext2"},    {29, "junk"},
                      {30, "second"},  {31, "junk"},
                      {32, "1"},       {33, "m2"},
                      {34, "id2"},     {35, "junk"},
                      {36, "ignored"}, {42, "junk"},
                      {43, "3"},       {44, "u2"},
                      {46, "ignored"}, {47, "junk"},
                      {48, "junk"},    {54, "d2"},
                      {55, "junk"},    {56, "junk"},
                      {58, "junk"}};
    // This row names a pager but has empty kind columns for mail and pop-up and an empty audio
    // destination. It must therefore add one recipient to the pager and none to the other three,
    // without being an error.
    Columns third = {{25, "1"}, {26, "p3"}, {27, "i3"}, {32, ""}, {43, ""}, {54, ""}};
    TableLoad load = Load(CurrentFile(
        "V3.00", CurrentRow("8", first) + CurrentRow("8", second) + CurrentRow("8", third)));
    ASSERT_EQ(load.code, 0) << ErrorDetail(load);
    // Three rows with the number 8 must give one definition, not three.
    ASSERT_EQ(load.table->definitions.size(), 1u);
    const EvntActDef& d = load.table->definitions[0];
    // Host, range and event name come from the first row. The second row holds a host of 300
    // characters, range 7 and send value "bad", each of which would fail in a first row.
    EXPECT_EQ(d.luMsg()->HOST, "h");
    EXPECT_EQ(d.actCond.ACTRANGE, 1);
    EXPECT_EQ(Find<ActMsg>(d)->EVNTNAME, "E");
    // The six are message, pager, mail, pop-up, audio and event-log output. The "junk" in column
    // 58 of the second row must not add a program action.
    EXPECT_EQ(d.ACTNUM, 6);
    ASSERT_EQ(d.actions.size(), 6u);

    const ActPkbell& pager = *Find<ActPkbell>(d);
    ASSERT_EQ(pager.ADDRNUM, 3);
    ASSERT_EQ(pager.addresses.size(), 3u);
    EXPECT_EQ(pager.addresses[0].ADDRNAME, "p1");
    EXPECT_EQ(pager.addresses[1].ADDRNAME, "p2");
    // The second row has pager kind 2, so its third text comes from column 28. The kind is read
    // anew for each row and need not match that of the first, which was 1.
    EXPECT_EQ(pager.addresses[1].ADDREXT, "ext2");
    EXPECT_EQ(pager.addresses[2].ADDRID, "i3");
    // Message and format belong to the action, not to the recipient, so the "second" in column 30
    // of the second row must not replace them.
    EXPECT_EQ(pager.MESSAGE, "first");
    EXPECT_EQ(pager.MSGTYPE, 1);

    const ActMail& mail = *Find<ActMail>(d);
    // Two recipients from three rows: the third row left its mail kind empty.
    ASSERT_EQ(mail.ADDRNUM, 2);
    EXPECT_EQ(mail.addresses[1].ADDRNAME, "m2");
    // Kind 1 gives type 2 without reading the delivery type, which is why "junk" in column 35 does
    // no harm in the continuation row either.
    EXPECT_EQ(mail.addresses[1].ADDRTYPE, 2);
    EXPECT_EQ(mail.TITLE, "subject");

    const ActPpmsg& popup = *Find<ActPpmsg>(d);
    ASSERT_EQ(popup.ADDRNUM, 2);
    EXPECT_EQ(popup.addresses[1].ADDRKIND, 3);
    EXPECT_EQ(popup.SENDPPMSG, "pop");

    const ActSound& sound = *Find<ActSound>(d);
    ASSERT_EQ(sound.ADDRNUM, 2);
    // Audio has no kind column for its destinations; a filled column 54 is enough to add one, and
    // the empty one in the third row adds nothing.
    EXPECT_EQ(sound.addresses[1].ADDRNAME, "d2");
    EXPECT_EQ(Find<ActApl>(d), nullptr);
}

// Recipients in a continuation row must meet the same rules as those in a first row: known kinds,
// required ids, length limits by type, and no quotes around the pop-up kind. The first row is
// valid and has pager, mail and pop-up, so the error can come only from the second.
TEST(CsvCurrentLayout, ContinuationRecipientsAreChecked) {
    Columns first = {{24, "1"}, {25, "1"}, {26, "p"}, {27, "i"}, {29, "1"}, {31, "1"}, {32, "2"},
                     {33, "m"}, {35, "E"}, {42, "1"}, {43, "1"}, {44, "u"}, {45, "i"}};
    struct Case {
        Columns second;
        int col;
    } cases[] = {
        {{{25, "3"}}, 25},
        {{{25, "1"}, {26, "p"}}, 27},
        {{{32, "2"}, {33, std::string(21, 'm')}, {35, "MS"}}, 33},
        {{{43, "\"2\""}}, 43},
        {{{43, "2"}, {44, std::string(21, 'u')}}, 44},
    };
    for (const Case& c : cases) {
        TableLoad load =
            Load(CurrentFile("V3.00", CurrentRow("3", first) + CurrentRow("3", c.second)));
        EXPECT_EQ(load.code, LOAD_CORRUPTED);
        EXPECT_EQ(load.table, nullptr);
        // The error must point to the second row, not to the row where the definition began.
        EXPECT_EQ(ErrorDetail(load), Invalid(2, c.col));
    }
    // Without the action, its continuation columns are not read at all.
    TableLoad noAction = Load(CurrentFile(
        "V3.00", CurrentRow("3") + CurrentRow("3", {{25, "9"}, {32, "9"}, {43, "9"}, {54, "d"}})));
    ASSERT_EQ(noAction.code, 0) << ErrorDetail(noAction);
    // Only the message action is left. Kind 9 would fail in each of the three kind columns if it
    // were read, and the destination in column 54 must not create an audio action on its own.
    EXPECT_EQ(noAction.table->definitions.at(0).actions.size(), 1u);
}

TEST(CsvCurrentLayout, AudioHoldsAtMost32Destinations) {
    // Builds one definition with `rows` rows in total, each with one destination. The loop starts
    // at 1 because the first row already names d0, and the last row gets the given text. With 32
    // rows and "d31" the destinations are d0 to d31, which is exactly the limit.
    auto file = [](int rows, const std::string& lastDestination) {
        std::string text = CurrentRow("2", {{47, "1"}, {48, "B"}, {54, "d0"}});
        for (int i = 1; i < rows; ++i) {
            text +=
                CurrentRow("2", {{54, i == rows - 1 ? lastDestination : "d" + std::to_string(i)}});
        }
        return CurrentFile("V3.00", text);
    };
    TableLoad full = Load(file(32, "d31"));
    ASSERT_EQ(full.code, 0) << ErrorDetail(full);
    EXPECT_EQ(Find<ActSound>(full.table->definitions.at(0))->ADDRNUM, 32);
    // A 33rd row fails even when it names no destination.
    for (const std::string& last : {std::string("d32"), std::string()}) {
        TableLoad over = Load(file(33, last));
        EXPECT_EQ(over.code, LOAD_CORRUPTED);
        // Both runs fail in row 33, column 54. With the empty text the list would still hold 32
        // entries, so the limit is applied to the row itself before it matters whether a
        // destination is given.
        EXPECT_EQ(ErrorDetail(over), Invalid(33, 54));
    }
}

// The first two definitions are valid and the third has a bad colour. No partial table may be
// handed out, so a caller never gets the two good definitions without learning that the third
// failed.
TEST(CsvCurrentLayout, FailureInALaterRowDropsTheWholeTable) {
    TableLoad load = Load(
        CurrentFile("V3.00", CurrentRow("1") + CurrentRow("2") + CurrentRow("3", {{20, "16"}})));
    EXPECT_EQ(load.code, LOAD_CORRUPTED);
    EXPECT_EQ(load.table, nullptr);
    // The count includes the definition that failed, so it is 3 even though there is no table.
    EXPECT_EQ(load.definitionCount, 3);
    // Comparing the whole list shows that reading stopped with a single message for row 3 and that
    // the good rows left none.
    EXPECT_EQ(load.details, std::vector<std::string>{Invalid(3, 20)});
}

}  // namespace
