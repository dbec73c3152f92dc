// The earlier CSV layout: files whose first line is the version line.
#include <gtest/gtest.h>

#include <functional>

#include "tests/definitions/csv_test_files.h"

namespace {

using namespace csv_test;

// Returns the first action in def whose variant currently holds Body, or null when no action does.
// The pointer refers into def.actions, so it is valid only while the loaded table lives. The
// checks below dereference the result directly, so a row that uses it has to produce that action;
// otherwise the test crashes instead of reporting a failure.
template <class Body>
const Body* Find(const EvntActDef& def) {
    for (const ActDef& action : def.actions) {
        if (const Body* body = std::get_if<Body>(&action.body)) {
            return body;
        }
    }
    return nullptr;
}

// One single-row load and its expected outcome. cols maps column numbers to raw item text, quotes
// included, so "\"12\"" and "12" are different inputs. A failCol of 0 means no column is compared,
// and check may be null when loading at all is the whole point.
struct RowCase {
    const char* what;
    std::string version;
    Columns cols;
    int code;
    int failCol;
    std::function<void(const EvntActDef&)> check;
};

// Loads each case as a one-row file and checks the code first, then either the error position or
// the definition. The ASSERT macros return from this function, so one fatal mismatch also skips
// the cases after it, whereas an EXPECT failure lets the loop go on.
void RunCases(const std::vector<RowCase>& cases) {
    for (const RowCase& c : cases) {
        // Every case fails on the same source lines, so the trace is what tells which row of the
        // table was being run. It lasts until the end of the iteration.
        SCOPED_TRACE(c.what);
        TableLoad load = Load(EarlierFile(c.version, EarlierRow("1", c.cols)));
        ASSERT_EQ(load.code, c.code) << ErrorDetail(load);
        // A negative expected code selects the failure path: no table may be handed out, even a
        // partly filled one, and the rest of the checks would have nothing to look at.
        if (c.code < 0) {
            EXPECT_EQ(load.table, nullptr);
            if (c.failCol > 0) {
                // The first argument counts data rows, not file lines: the only row here is 1
                // although the version line stands before it. The second is the column where
                // loading stopped.
                EXPECT_EQ(ErrorDetail(load), Invalid(1, c.failCol));
            }
            continue;
        }
        ASSERT_NE(load.table, nullptr);
        ASSERT_EQ(load.table->definitions.size(), 1u);
        const EvntActDef& def = load.table->definitions[0];
        EXPECT_EQ(def.DEFFROM, 240);
        EXPECT_EQ(def.DEFFLAG, 0);
        // Must be fatal, because the next line indexes actions[0].
        ASSERT_FALSE(def.actions.empty());
        // The message action comes first in every definition that loads here, including rows that
        // switch no other action on and rows that neither send nor log.
        EXPECT_EQ(def.actions[0].kind(), ACTKIND_MSG);
        // ACTNUM is stored separately from the vector, so it is compared with the real size to
        // catch the two drifting apart.
        EXPECT_EQ(def.ACTNUM, static_cast<int>(def.actions.size()));
        // A null check becomes an empty std::function, and calling that would throw
        // std::bad_function_call.
        if (c.check) {
            c.check(def);
        }
    }
}

// Short name that keeps the case tables readable. RunCases picks its failure path by the sign of
// the code, so it relies on this value being negative.
constexpr int E = LOAD_CORRUPTED;

// The version text has to match in full: "V2.5" is refused although "V2.50" is known, while empty
// items after it, as in "V2.50,,,", do no harm. The four known versions map to codes 1 to 4, and a
// refused line leaves the code at 0.
TEST(CsvEarlierLayout, VersionLine) {
    struct Case {
        std::string line;
        int code;
        int version;
    } cases[] = {
        {"V1.00", 0, 1}, {"V1.50", 0, 2}, {"V2.00", 0, 3}, {"V2.50,,,", 0, 4},
        {"V3.00", E, 0}, {"V2.5", E, 0},  {"", E, 0},
    };
    for (const Case& c : cases) {
        TableLoad load = Load(EarlierFile(c.line, EarlierRow("1")));
        EXPECT_EQ(load.code, c.code) << c.line;
        EXPECT_EQ(load.versionCode, c.version) << c.line;
        if (c.code != 0) {
            EXPECT_EQ(load.table, nullptr);
            EXPECT_EQ(ErrorDetail(load),
                      "ERROR: Because the version of the input file is different,it is not "
                      "possible to read.");
        }
    }
    // With no line ending after the version, the result is a read error and not a corrupted file.
    // Compare the "V1.00\r\n" load in RowLoop, which succeeds with an empty table.
    EXPECT_EQ(Load("V2.50").code, LOAD_READ_ERROR);
}

// Covers how rows become definitions: grouping by the number in column 1, the repeat of that
// number in column 70, and the ways a file can end.
TEST(CsvEarlierLayout, RowLoop) {
    // Rows 5, 5, 6, 5, a blank line, then 12. Only neighbouring rows with the same number join, so
    // the first two 5s become one definition and the later 5 starts a new one. The blank line is
    // skipped rather than ending the file, and "12abc" in column 70 still matches 12.
    TableLoad load = Load(EarlierFile("V2.50", EarlierRow("5") + EarlierRow("5") + EarlierRow("6") +
                                                   EarlierRow("5") + "\r\n" +
                                                   EarlierRow("12", {{70, "12abc"}})));
    ASSERT_EQ(load.code, 0) << ErrorDetail(load);
    std::vector<uint32_t> numbers;
    for (const EvntActDef& def : load.table->definitions) {
        numbers.push_back(def.DEFNUM);
    }
    EXPECT_EQ(numbers, (std::vector<uint32_t>{5, 6, 5, 12}));
    // Counts definitions, not rows: five data rows were read and two of them joined.
    EXPECT_EQ(load.definitionCount, 4);

    // Column 1 is strict: a sign, quotes, a leading mark, zero or trailing letters fail there,
    // even though column 70 tolerates trailing letters. A well-formed 12 whose last column says
    // 13, or is empty, is reported at column 70 instead.
    struct Case {
        std::string first;
        std::string last;
        int col;
    } bad[] = {
        {";5", "5", 1}, {"\"5\"", "5", 1}, {"#5", "5", 1},   {"+5", "5", 1},
        {"0", "0", 1},  {"5x", "5", 1},    {"12", "13", 70}, {"12", "", 70},
    };
    for (const Case& c : bad) {
        TableLoad fail = Load(EarlierFile("V2.50", EarlierRow(c.first, {{70, c.last}})));
        EXPECT_EQ(fail.code, E) << c.first;
        EXPECT_EQ(fail.table, nullptr);
        EXPECT_EQ(ErrorDetail(fail), Invalid(1, c.col)) << c.first;
    }
    // An empty first item ends the definitions; only the header is an empty table.
    TableLoad ended = Load(EarlierFile("V1.00", EarlierRow("1") + ",junk\r\n"));
    ASSERT_EQ(ended.code, 0);
    EXPECT_EQ(ended.table->definitions.size(), 1u);
    TableLoad empty = Load("V1.00\r\n");
    ASSERT_EQ(empty.code, 0);
    // A file with only a version line still yields a table object, unlike a failed load, which
    // yields null.
    EXPECT_TRUE(empty.table->definitions.empty());
    TableLoad oversized =
        Load(EarlierFile("V1.00", EarlierRow("1", {{49, std::string(4099, 'x')}})));
    // An item of 4099 characters fails while being read, so both the code and the message differ
    // from those for an item that is read but has a bad value.
    EXPECT_EQ(oversized.code, LOAD_READ_ERROR);
    EXPECT_EQ(ErrorDetail(oversized), ReadFailure(1, 49));
}

TEST(CsvEarlierLayout, MonitorMessageCondition) {
    // Quoting decides the meaning of an item. A quoted item is a pattern and sets the matching SPC
    // field to 1; a bare item is a code stored as it is. That is why a bare 1 is refused for host,
    // event type and label: it would look like a pattern without any text.
    RunCases({
        {"quoted patterns",
         "V2.00",
         {{3, "\"host1\""},
          {4, "\"255\""},
          {5, "255"},
          {6, "\"12\""},
          {7, "\"lbl\""},
          {8, "\"a,\"\"b\"\"\""},
          {9, "3"},
          {10, "4"}},
         0,
         0,
         [](const EvntActDef& d) {
             const LuMsg& m = *d.luMsg();
             EXPECT_EQ(d.EVNTTYPE, 1);
             EXPECT_EQ(m.HOSTSPC, 1);
             EXPECT_EQ(m.HOST, "host1");
             EXPECT_EQ(m.EVNTSPC, 1);
             // Quoted 255 is pattern text with EVNTSPC 1. The next case gives the same digits
             // bare, and they land in EVNTSPC as the code 255.
             EXPECT_EQ(m.EVNTTYPE, "255");
             EXPECT_EQ(m.ERRKIND, 255);
             EXPECT_EQ(m.REPNUMSPC, 1);
             EXPECT_EQ(m.REPNUM, 12);
             EXPECT_EQ(m.LBLSPC, 1);
             // The raw item is "a,""b""" within its outer quotes: the comma does not split the
             // column, and each doubled quote becomes one.
             EXPECT_EQ(m.MSGTXT, "a,\"b\"");
             EXPECT_EQ(m.MSGTYPE, 3);
             EXPECT_EQ(m.ATTRKIND, 4);
         }},
        {"plain values",
         "V2.00",
         {{3, "2"}, {4, "255"}, {5, "3"}, {7, "255"}},
         0,
         0,
         [](const EvntActDef& d) {
             const LuMsg& m = *d.luMsg();
             EXPECT_EQ(m.HOSTSPC, 2);
             EXPECT_EQ(m.EVNTSPC, 255);
             EXPECT_EQ(m.ERRKIND, 3);
             EXPECT_EQ(m.LBLSPC, 255);
             EXPECT_EQ(m.MSGTXTSPC, 0);
         }},
        {"V1.50 drops columns 9 and 10",
         "V1.50",
         {{9, "\"x\""}, {10, ""}},
         0,
         0,
         [](const EvntActDef& d) {
             // Both values would be refused in V2.00 or later, so a successful load shows that
             // V1.50 never examines columns 9 and 10, and the fields stay 0.
             EXPECT_EQ(d.luMsg()->MSGTYPE, 0);
             EXPECT_EQ(d.luMsg()->ATTRKIND, 0);
         }},
        {"host empty", "V2.00", {{3, ""}}, E, 3, nullptr},
        {"host 1 is not a plain value", "V2.00", {{3, "1"}}, E, 3, nullptr},
        {"host two quotes", "V2.00", {{3, "\"\""}}, E, 3, nullptr},
        {"host unquoted", "V2.00", {{3, "host1"}}, E, 3, nullptr},
        {"host too long", "V2.00", {{3, "\"" + std::string(129, 'h') + "\""}}, E, 3, nullptr},
        {"event type 1 is not plain", "V2.00", {{4, "1"}}, E, 4, nullptr},
        {"error type 5", "V2.00", {{5, "5"}}, E, 5, nullptr},
        {"message number 1000", "V2.00", {{6, "\"1000\""}}, E, 6, nullptr},
        {"message number unquoted", "V2.00", {{6, "12"}}, E, 6, nullptr},
        {"label 1 is not plain", "V2.00", {{7, "1"}}, E, 7, nullptr},
        {"text empty", "V2.00", {{8, ""}}, E, 8, nullptr},
        {"message type 1", "V2.00", {{9, "1"}}, E, 9, nullptr},
        {"importance 5", "V2.50", {{10, "5"}}, E, 10, nullptr},
        {"importance empty", "V2.50", {{10, ""}}, E, 10, nullptr},
        {"kind empty", "V2.00", {{2, ""}}, E, 2, nullptr},
        {"kind quoted", "V2.00", {{2, "\"0\""}}, E, 2, nullptr},
    });
}

TEST(CsvEarlierLayout, EventLogAndLogFileConditions) {
    // Column 2 selects how the columns after it are read, so the same column number means
    // different things per kind. Some limits depend on other columns: a class in column 6 needs an
    // event ID in column 5, and event type 4 is refused for log kind 1 although 5 loads with log
    // kind 2.
    RunCases({
        {"event log",
         "V1.50",
         {{2, "1"},
          {3, "2"},
          {4, "\"Security\""},
          {5, "\"529\""},
          {6, "\"Logon\""},
          {7, "5"},
          {8, "junk"}},
         0,
         0,
         [](const EvntActDef& d) {
             const EvntLog& l = *d.evntLog();
             // The stored type is column 2 plus one: 1 gives 2 here, and 2 gives 3 for the log
             // file case.
             EXPECT_EQ(d.EVNTTYPE, 2);
             EXPECT_EQ(l.LOGKIND, 2);
             EXPECT_EQ(l.SOURCE, "Security");
             EXPECT_EQ(l.EVENTIDSPC, 1);
             EXPECT_EQ(l.EVENTID, 529u);
             EXPECT_EQ(l.CLASS, "Logon");
             EXPECT_EQ(l.EVNTKIND, 5);
         }},
        {"event log, any",
         "V1.50",
         {{2, "1"}, {7, "0"}},
         0,
         0,
         [](const EvntActDef& d) {
             const EvntLog& l = *d.evntLog();
             // One sum stands for five fields that should each be 0.
             EXPECT_EQ(l.LOGKIND + l.SRCSPC + l.EVENTIDSPC + l.CLASSSPC + l.EVNTKIND, 0);
         }},
        {"log kind 4", "V1.50", {{2, "1"}, {3, "4"}}, E, 3, nullptr},
        {"event ID 65536", "V1.50", {{2, "1"}, {5, "\"65536\""}}, E, 5, nullptr},
        {"class without event ID", "V1.50", {{2, "1"}, {6, "\"c\""}}, E, 6, nullptr},
        {"audit in the system log", "V1.50", {{2, "1"}, {3, "1"}, {7, "4"}}, E, 7, nullptr},
        {"event type 6", "V1.50", {{2, "1"}, {7, "6"}}, E, 7, nullptr},
        {"event type empty", "V1.50", {{2, "1"}, {7, ""}}, E, 7, nullptr},
        {"log file",
         "V1.00",
         {{2, "2"}, {3, "\"lbl\""}, {4, "0"}},
         0,
         0,
         [](const EvntActDef& d) {
             EXPECT_EQ(d.EVNTTYPE, 3);
             EXPECT_EQ(d.logWatch()->LABEL, "lbl");
             EXPECT_EQ(d.logWatch()->MSGSPC, 0);
         }},
        {"log file message empty", "V1.00", {{2, "2"}, {4, ""}}, E, 4, nullptr},
    });
    // These conditions in V2.00 give a warning, not an error: the code stays 0 and the text goes
    // to details. The same row in V1.50, below, leaves details empty.
    TableLoad warned = Load(EarlierFile("V2.00", EarlierRow("1", {{2, "2"}})));
    ASSERT_EQ(warned.code, 0);
    EXPECT_EQ(warned.details,
              std::vector<std::string>{"WARNING: In the specified version,NT Event Log and "
                                       "Application LogFile are invalied. Line:1"});
    EXPECT_TRUE(Load(EarlierFile("V1.50", EarlierRow("1", {{2, "2"}}))).details.empty());
}

TEST(CsvEarlierLayout, ActionConditionAndMessageAction) {
    // Several columns are read only when an earlier one asks for them. With no range in column 11,
    // junk in 12 and 14 passes; with 0 in column 12, the calendar in 13 is ignored. When 15 and 16
    // are both 0, columns 17 to 22 are skipped, but 23 is still checked.
    RunCases({
        {"period",
         "V2.50",
         {{11, "1"}, {12, "1"}, {13, "\"cal\""}, {14, "\"0800-1700\""}},
         0,
         0,
         [](const EvntActDef& d) {
             EXPECT_EQ(d.actCond.ACTRANGE, 1);
             EXPECT_EQ(d.actCond.ACTDAY, 1);
             EXPECT_EQ(d.actCond.CALENDAR, "cal");
             // A quoted range is stored as 2 and split at the dash, "0800-1700" giving "0800" and
             // "1700". A bare 2 is refused, since it would claim a range without times.
             EXPECT_EQ(d.actCond.ACTTIME, 2);
             EXPECT_EQ(d.actCond.STARTTIME, "0800");
             EXPECT_EQ(d.actCond.ENDTIME, "1700");
         }},
        {"time 3 is stored",
         "V2.50",
         {{11, "2"}, {12, "0"}, {13, "anything"}, {14, "3"}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(d.actCond.ACTTIME, 3); }},
        {"no range",
         "V2.50",
         {{12, "x"}, {14, "x"}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(d.actCond.ACTRANGE, 0); }},
        {"calendar unquoted",
         "V2.50",
         {{11, "1"}, {12, "2"}, {13, "cal"}, {14, "1"}},
         E,
         13,
         nullptr},
        {"time 2", "V2.50", {{11, "1"}, {12, "0"}, {14, "2"}}, E, 14, nullptr},
        {"time range unquoted", "V2.50", {{11, "1"}, {12, "0"}, {14, "0800-1700"}}, E, 14, nullptr},
        {"message action set",
         "V2.50",
         {{17, "\"Evt\""},
          {18, "4"},
          {19, "\"999\""},
          {20, "\"7\""},
          {21, "20"},
          {22, "1"},
          {23, "\"proc\""}},
         0,
         0,
         [](const EvntActDef& d) {
             const ActMsg& m = *Find<ActMsg>(d);
             EXPECT_EQ(m.STUPEVNT, 1);
             EXPECT_EQ(m.EVNTNAME, "Evt");
             EXPECT_EQ(m.STUPSEV, 4);
             EXPECT_EQ(m.CHGREPNUM, 1);
             EXPECT_EQ(m.REPNUM, 999);
             // A quoted colour sets the SPC field to 1 and keeps the number, 7 here. It may have
             // at most two digits and must stay below 16, so "007" and "16" are both refused.
             EXPECT_EQ(m.CHARCLRSPC, 1);
             EXPECT_EQ(m.CHARCLR, 7);
             // Bare colours use other codes: 20 is stored as 2, and 30 as 0 in the next case. A
             // bare 7 is not one of them and fails.
             EXPECT_EQ(m.BACKCLRSPC, 2);
             EXPECT_EQ(m.TRBL, 1);
             EXPECT_EQ(m.EVNTEDT, 1);
             EXPECT_EQ(m.TCLPRCDR, "proc");
         }},
        {"colour 30 leaves it unchanged",
         "V2.50",
         {{20, "30"}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(Find<ActMsg>(d)->CHARCLRSPC, 0); }},
        {"V2.00 drops the procedure",
         "V2.00",
         {{23, "junk"}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(Find<ActMsg>(d)->EVNTEDT, 0); }},
        {"nothing sent or logged drops 17 to 22",
         "V2.50",
         {{15, "0"}, {16, "0"}, {17, "junk"}, {20, "7"}, {22, ""}, {23, "0"}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(Find<ActMsg>(d)->SENDUP, 0); }},
        {"procedure read in either case",
         "V2.50",
         {{15, "0"}, {16, "0"}, {23, "junk"}},
         E,
         23,
         nullptr},
        {"bare colour 7", "V2.50", {{20, "7"}}, E, 20, nullptr},
        {"quoted colour 16", "V2.50", {{21, "\"16\""}}, E, 21, nullptr},
        {"quoted colour of three digits", "V2.50", {{20, "\"007\""}}, E, 20, nullptr},
        {"send 2", "V2.50", {{15, "2"}}, E, 15, nullptr},
        {"log empty", "V2.50", {{16, ""}}, E, 16, nullptr},
        {"event name bare", "V2.50", {{17, "Evt"}}, E, 17, nullptr},
        {"importance 5", "V2.50", {{18, "5"}}, E, 18, nullptr},
        {"message number bare", "V2.50", {{19, "5"}}, E, 19, nullptr},
        {"trouble empty", "V2.50", {{22, ""}}, E, 22, nullptr},
    });
}

TEST(CsvEarlierLayout, Actions) {
    // Some limits span columns. For the program action, a path of 259 characters with arguments of
    // 764 is refused at column 58, while 763 loads. A required item that is absent is reported at
    // its own column, as with 35 for the mail delivery type or 51 for the WAV path.
    RunCases({
        {"every action",
         "V2.50",
         {{24, "2"},         {25, "2"},       {26, "\"pg\""}, {27, "x"},        {28, "\"ext\""},
          {29, "2"},         {30, "\"m\""},   {31, "1"},      {32, "1"},        {33, "\"ml\""},
          {34, "\"id\""},    {35, "1"},       {36, "\"s\""},  {37, "\"a\nb\""}, {38, "\"f\""},
          {39, "1"},         {40, "0"},       {41, "1"},      {42, "2"},        {43, "\"u\""},
          {44, "x"},         {45, "\"pop\""}, {46, "1"},      {47, "3"},        {48, "x"},
          {51, "\"w.wav\""}, {52, "\"5\""},   {53, "1"},      {54, "4"},        {55, "\"t\""},
          {56, "1"},         {57, "\"p\""},   {58, "\"a\""},  {59, "\"d\""},    {60, "2"},
          {61, "2"},         {62, "3"},       {63, "\"c\""},  {65, "1"},        {66, "\"pub\""},
          {67, "\"mgr\""},   {68, "\"msg\""}, {69, "0"}},
         0,
         0,
         [](const EvntActDef& d) {
             // Being fatal, this leaves the lambda before the loop can index past the end. The
             // nine are the message action plus the eight others, and the loop expects them in
             // order of kind, 1 to 9.
             ASSERT_EQ(d.actions.size(), 9u);
             for (std::size_t k = 0; k < 9; ++k) {
                 EXPECT_EQ(d.actions[k].kind(), static_cast<int>(k) + 1);
             }
             EXPECT_EQ(d.ALLTIMEFLG, 1);
             const ActPkbell& p = *Find<ActPkbell>(d);
             // Recipient kind 2 in column 25 takes its text from column 28, so the unquoted x in
             // column 27 is never checked. Kind 1 uses column 27 instead.
             EXPECT_EQ(p.addresses.at(0).ADDREXT, "ext");
             EXPECT_EQ(p.MSGTYPE, 2);
             const ActMail& m = *Find<ActMail>(d);
             EXPECT_EQ(m.addresses.at(0).ADDRTYPE, 1);
             EXPECT_EQ(m.addresses.at(0).ADDRID, "id");
             // A bare line feed in the body is stored as carriage return plus line feed, so each
             // break adds a byte. V1.00 refuses such a body at column 37.
             EXPECT_EQ(m.COMMENT, "a\r\nb");
             EXPECT_EQ(m.SENDEVNT, 1);
             EXPECT_EQ(Find<ActPpmsg>(d)->addresses.at(0).ADDRKIND, 2);
             const ActSound& s = *Find<ActSound>(d);
             EXPECT_EQ(s.SOUNDTYPE, 3);
             EXPECT_EQ(s.TXTFILE, "w.wav");
             // The count of 5 comes from the quoted column 52. For a beep the column is ignored
             // and -1 is stored.
             EXPECT_EQ(s.REPEATNUM, 5);
             EXPECT_EQ(s.ADDRNUM, 0);
             EXPECT_EQ(Find<ActEvntLogOut>(d)->EVNTERRKIND, 4);
             EXPECT_EQ(Find<ActApl>(d)->STARTMODE, 2);
             // A bare 3 is stored directly. Mode 2 arises only from a quoted host name, so a bare
             // 2 is refused at column 62.
             EXPECT_EQ(Find<ActRcmd>(d)->HOSTMODE, 3);
             EXPECT_EQ(Find<ActRcmd>(d)->CMDNAME, "c");
             EXPECT_EQ(Find<ActSnmp>(d)->CMTYNAME, "pub");
         }},
        {"speech",
         "V1.50",
         {{46, "1"}, {47, "1"}, {48, "2"}, {50, "1"}},
         0,
         0,
         [](const EvntActDef& d) {
             const ActSound& s = *Find<ActSound>(d);
             EXPECT_EQ(s.VOICETYPE, 2);
             // With this flag set in column 50, the speech needs no text in column 49. With the
             // flag 0 and no text there is nothing to say, and the row fails at 49.
             EXPECT_EQ(s.SENDEVNT, 1);
             EXPECT_EQ(s.REPEATNUM, 1);
         }},
        {"beep",
         "V1.50",
         {{46, "1"}, {47, "2"}, {52, "9"}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(Find<ActSound>(d)->REPEATNUM, -1); }},
        {"speech with nothing to say",
         "V1.50",
         {{46, "1"}, {47, "1"}, {48, "1"}, {50, "0"}},
         E,
         49,
         nullptr},
        {"speech needs its flag",
         "V1.50",
         {{46, "1"}, {47, "1"}, {48, "1"}, {49, "\"t\""}},
         E,
         50,
         nullptr},
        {"WAV needs a path", "V1.50", {{46, "1"}, {47, "3"}}, E, 51, nullptr},
        {"sound type required", "V1.50", {{46, "1"}}, E, 47, nullptr},
        {"V1.00 mail body with a line break",
         "V1.00",
         {{31, "1"}, {32, "2"}, {33, "\"m\""}, {35, "2"}, {37, "\"a\nb\""}},
         E,
         37,
         nullptr},
        {"V1.00 drops the mail-link column",
         "V1.00",
         {{31, "1"}, {32, "2"}, {33, "\"m\""}, {35, "2"}, {36, "\"s\""}, {40, "junk"}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(Find<ActMail>(d)->TITLE, "s"); }},
        {"mail link clears the texts",
         "V1.50",
         {{31, "1"}, {32, "2"}, {33, "\"m\""}, {35, "2"}, {36, "\"s\""}, {39, "1"}, {40, "1"}},
         0,
         0,
         [](const EvntActDef& d) {
             // The row supplies a subject and sets column 39, but the link in column 40 overrides
             // both, leaving the title empty and the flag 0.
             EXPECT_EQ(Find<ActMail>(d)->TITLE, "");
             EXPECT_EQ(Find<ActMail>(d)->SENDEVNT, 0);
         }},
        {"body of 1024 after conversion",
         "V1.50",
         {{31, "1"},
          {32, "2"},
          {33, "\"m\""},
          {35, "2"},
          {37, "\"" + std::string(1022, 'b') + "\nb\""}},
         E,
         37,
         nullptr},
        {"delivery type 1 recipient of 21",
         "V1.50",
         {{31, "1"}, {32, "2"}, {33, "\"" + std::string(21, 'm') + "\""}, {35, "1"}},
         E,
         33,
         nullptr},
        {"delivery type required", "V1.50", {{31, "1"}, {32, "2"}, {33, "\"m\""}}, E, 35, nullptr},
        {"pager recipient kind required",
         "V1.50",
         {{24, "1"}, {26, "\"p\""}, {29, "1"}},
         E,
         25,
         nullptr},
        {"pager format required",
         "V1.50",
         {{24, "1"}, {25, "1"}, {26, "\"p\""}, {27, "\"i\""}},
         E,
         29,
         nullptr},
        {"pop-up kind 3 of 16 bytes",
         "V1.50",
         {{41, "1"}, {42, "3"}, {43, "\"" + std::string(16, 'u') + "\""}},
         E,
         43,
         nullptr},
        {"event-log output type 3", "V1.50", {{53, "1"}, {54, "3"}, {55, "\"t\""}}, E, 54, nullptr},
        {"event-log output text required", "V1.50", {{53, "1"}, {54, "1"}}, E, 55, nullptr},
        {"program command line of 1024",
         "V1.50",
         {{56, "1"},
          {57, "\"" + std::string(259, 'p') + "\""},
          {58, "\"" + std::string(764, 'a') + "\""}},
         E,
         58,
         nullptr},
        {"program command line of 1023",
         "V1.50",
         {{56, "1"},
          {57, "\"" + std::string(259, 'p') + "\""},
          {58, "\"" + std::string(763, 'a') + "\""}},
         0,
         0,
         nullptr},
        {"remote host 2 is not a value",
         "V1.50",
         {{61, "1"}, {62, "2"}, {63, "\"c\""}},
         E,
         62,
         nullptr},
        {"remote named host",
         "V1.50",
         {{61, "1"}, {62, "\"h\""}, {63, "\"c\""}},
         0,
         0,
         [](const EvntActDef& d) {
             EXPECT_EQ(Find<ActRcmd>(d)->HOSTMODE, 2);
             EXPECT_EQ(Find<ActRcmd>(d)->HOST, "h");
         }},
        {"SNMP kind 1 clears",
         "V2.00",
         {{65, "1"}, {67, "\"mgr\""}, {69, "1"}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(Find<ActSnmp>(d)->MSGKIND, 1); }},
        {"SNMP kind dropped in V1.50",
         "V1.50",
         {{65, "1"}, {66, "\"c\""}, {67, "\"mgr\""}, {68, "\"m\""}, {69, "junk"}},
         0,
         0,
         [](const EvntActDef& d) { EXPECT_EQ(Find<ActSnmp>(d)->MSGKIND, 0); }},
        {"SNMP without community",
         "V2.00",
         {{65, "1"}, {67, "\"mgr\""}, {68, "\"m\""}},
         E,
         66,
         nullptr},
        {"SNMP without message",
         "V2.00",
         {{65, "1"}, {66, "\"c\""}, {67, "\"mgr\""}},
         E,
         68,
         nullptr},
        {"SNMP host required", "V2.00", {{65, "1"}, {66, "\"c\""}, {68, "\"m\""}}, E, 67, nullptr},
    });
}

TEST(CsvEarlierLayout, VersionDependentColumns) {
    // One row holding a valid value in each column that depends on the version, so differences in
    // the result can come only from the version line. Columns 66 and 68 are filled because
    // versions that drop column 69 keep SNMP kind 0, which needs a community and a message.
    Columns cols = {{9, "2"},      {10, "3"},     {23, "\"proc\""}, {31, "1"}, {32, "2"},
                    {33, "\"m\""}, {35, "2"},     {40, "1"},        {65, "1"}, {66, "\"c\""},
                    {67, "\"h\""}, {68, "\"m\""}, {69, "1"}};
    // Expected values per version. A 0 means the column was dropped: the mail link counts from
    // V1.50, the message type and SNMP kind from V2.00, and the procedure from V2.50.
    struct Case {
        std::string version;
        int msgType, edit, mailLink, snmpKind;
    } cases[] = {
        {"V1.00", 0, 0, 0, 0}, {"V1.50", 0, 0, 1, 0}, {"V2.00", 2, 0, 1, 1}, {"V2.50", 2, 1, 1, 1}};
    for (const Case& c : cases) {
        TableLoad load = Load(EarlierFile(c.version, EarlierRow("1", cols)));
        ASSERT_EQ(load.code, 0) << c.version << ErrorDetail(load);
        const EvntActDef& d = load.table->definitions.at(0);
        EXPECT_EQ(d.luMsg()->MSGTYPE, c.msgType) << c.version;
        // Importance starts to count in the same version as the message type, so its expectation
        // is derived from msgType: 0 when dropped, otherwise the 3 given in column 10.
        EXPECT_EQ(d.luMsg()->ATTRKIND, c.msgType == 0 ? 0 : 3) << c.version;
        EXPECT_EQ(Find<ActMsg>(d)->EVNTEDT, c.edit) << c.version;
        EXPECT_EQ(Find<ActMail>(d)->SENDMESG, c.mailLink) << c.version;
        EXPECT_EQ(Find<ActSnmp>(d)->MSGKIND, c.snmpKind) << c.version;
    }
}

// A following row with the same number only adds recipients to actions that the first row switched
// on. It cannot change the condition, the switches or the message text.
TEST(CsvEarlierLayout, ContinuationRows) {
    Columns first = {{3, "\"h\""},  {24, "1"},         {25, "1"}, {26, "\"p1\""}, {27, "\"i1\""},
                     {29, "1"},     {30, "\"first\""}, {41, "1"}, {42, "1"},      {43, "\"u1\""},
                     {44, "\"i\""}, {46, "1"},         {47, "2"}};
    // The junk sits in columns a continuation row must not look at, so any of them being parsed
    // would fail the load. Kind 2 with column 28 adds a second pager recipient, while the empty
    // column 42 adds no pop-up recipient and leaves the junk in 43 unread.
    Columns second = {{2, "junk"},   {15, "junk"}, {24, "junk"}, {25, "2"}, {26, "\"p2\""},
                      {28, "\"e\""}, {29, "junk"}, {30, "junk"}, {42, ""},  {43, "junk"},
                      {46, "junk"},  {47, "junk"}, {51, "junk"}};
    TableLoad load = Load(EarlierFile("V2.50", EarlierRow("4", first) + EarlierRow("4", second)));
    ASSERT_EQ(load.code, 0) << ErrorDetail(load);
    ASSERT_EQ(load.table->definitions.size(), 1u);
    const EvntActDef& d = load.table->definitions[0];
    EXPECT_EQ(d.luMsg()->HOST, "h");
    const ActPkbell& pager = *Find<ActPkbell>(d);
    // Fatal because addresses[1] is read next.
    ASSERT_EQ(pager.ADDRNUM, 2);
    EXPECT_EQ(pager.addresses[1].ADDRNAME, "p2");
    EXPECT_EQ(pager.addresses[1].ADDREXT, "e");
    EXPECT_EQ(pager.MESSAGE, "first");
    EXPECT_EQ(Find<ActPpmsg>(d)->ADDRNUM, 1);
    EXPECT_EQ(Find<ActSound>(d)->ADDRNUM, 0);
    // Message, pager, pop-up and sound, all from the first row; the second row adds no action.
    EXPECT_EQ(d.ACTNUM, 4);

    // The columns that a continuation row does use are still checked: the unquoted p2 fails, and
    // the position names row 2, although both rows belong to definition 4.
    TableLoad bad = Load(
        EarlierFile("V2.50", EarlierRow("4", first) + EarlierRow("4", {{25, "1"}, {26, "p2"}})));
    EXPECT_EQ(bad.code, E);
    EXPECT_EQ(ErrorDetail(bad), Invalid(2, 26));
}

}  // namespace
