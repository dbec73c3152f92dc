// The action block of text definition files: the nine sections, their
// values, ADDR lines and ADDRNUM.
#include <gtest/gtest.h>

#include "definitions/text_reader.h"
#include "tests/definitions/text_fixture.h"

namespace {

using namespace text_fixture;

// Loads one definition with one action section and returns its action.
const ActDef* OnlyAction(const TableLoad& load) {
    // The order of the checks matters: the table is tested for null before it is used, and the
    // sizes before an element is taken. The pointer returned points into the load's table, so the
    // caller has to keep the TableLoad in a variable for as long as it uses the action.
    if (load.code != 1 || load.table == nullptr || load.table->definitions.size() != 1 ||
        load.table->definitions[0].actions.size() != 1) {
        return nullptr;
    }
    return &load.table->definitions[0].actions[0];
}

TEST(TextReaderActions, SectionsCreateTheirKindsInOrder) {
    // The block states nine actions, while the list below has ten sections, since ACTMSG comes
    // twice. The sections are empty, which is accepted, and their order matches neither the kind
    // numbers nor the alphabet, so a sorted result would fail.
    Lines block = {"ACTNUM 9", "[ACTSTART]"};
    const char* names[] = {"ACTSNMP",  "ACTAPL",  "ACTRCMD",   "ACTEVNTLOGOUT", "ACTSOUND",
                           "ACTPPMSG", "ACTMAIL", "ACTPKBELL", "ACTMSG",        "ACTMSG"};
    for (const char* n : names) {
        block.push_back(std::string(n) + "START");
        block.push_back(std::string(n) + "END");
    }
    block.push_back("[ACTEND]");
    TableLoad load = Load(OneDefinition(block));
    // A load that succeeds returns the number of definitions as its code, here 1. The test stops
    // otherwise, because the next line reads the table.
    ASSERT_EQ(load.code, 1);
    const auto& actions = load.table->definitions[0].actions;
    std::vector<int> kinds;
    for (const ActDef& a : actions) {
        kinds.push_back(a.kind());
    }
    // ACTRCMD is kind 8 and ACTAPL kind 7; more sections than ACTNUM is fine.
    EXPECT_EQ(kinds, (std::vector<int>{9, 7, 8, 6, 5, 4, 3, 2, 1, 1}));
    // The message action always executes and halts; the others start unset.
    EXPECT_EQ(actions[8].PRACMETH, 1);
    EXPECT_EQ(actions[0].PRACMETH, 0);
}

// ACTNUM decides at the [ACTSTART] line whether a block follows. With ACTNUM 0 the reader stays on
// the definition level: DEFFLAG 1 after [ACTSTART] loads, while [ACTEND] there does not. ACTNUM 1
// after an [ACTSTART] line is, for the same reason, a plain definition line and opens nothing.
TEST(TextReaderActions, BlockRules) {
    struct Case {
        const char* what;
        Lines body;
        int code;
    } cases[] = {
        {"empty block", {"ACTNUM 2", "[ACTSTART]", "[ACTEND]"}, 1},
        {"trailing text after a start line is ignored",
         {"ACTNUM 1", "[ACTSTART]", "ACTSNMPSTART 12", "ACTSNMPEND", "[ACTEND]"},
         1},
        {"end line with text", {"ACTNUM 1", "[ACTSTART]", "ACTSNMPSTART", "ACTSNMPEND x"}, -5},
        {"another section's end", {"ACTNUM 1", "[ACTSTART]", "ACTSNMPSTART", "ACTAPLEND"}, -5},
        {"[ACTEND] with text", {"ACTNUM 1", "[ACTSTART]", "[ACTEND] x"}, -5},
        {"unknown line in the block", {"ACTNUM 1", "[ACTSTART]", "ACTFOOSTART"}, -5},
        {"definition line in the block", {"ACTNUM 1", "[ACTSTART]", "DEFNUM 2", "[ACTEND]"}, -5},
        {"section start inside a section",
         {"ACTNUM 1", "[ACTSTART]", "ACTSNMPSTART", "ACTAPLSTART"},
         -5},
        {"[ACTSTART] with text", {"ACTNUM 1", "[ACTSTART] x", "[ACTEND]"}, -5},
        // With ACTNUM 0 (or unset) the block is not read: its lines are
        // definition lines, and a section there is corrupted.
        {"ACTNUM 0 then a block", {"ACTNUM 0", "[ACTSTART]", "[ACTEND]"}, -5},
        {"no ACTNUM then a block", {"[ACTSTART]", "ACTMSGSTART", "ACTMSGEND", "[ACTEND]"}, -5},
        {"ACTNUM 0 and the start line alone", {"ACTNUM 0", "[ACTSTART]", "DEFFLAG 1"}, 1},
        {"ACTNUM after the block", {"[ACTSTART]", "ACTNUM 1"}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(OneDefinition(c.body)).code, c.code) << c.what;
    }
}

TEST(TextReaderActions, MessageAction) {
    // The order of the lines counts. EVNTNAME needs STUPEVNT 1 before it, REPNUM needs CHGREPNUM
    // 1, and CHARCLR and BACKCLR need their SPC line set to 1. REPNUM 999 and CHARCLR 15 are the
    // highest values accepted.
    TableLoad load = Load(OneDefinition(
        Action("ACTMSG", {"SENDUP 1", "LOGWRITE 1", "STUPEVNT 1", "EVNTNAME Backup", "STUPSEV 4",
                          "CHGREPNUM 1", "REPNUM 999", "CHARCLRSPC 1", "CHARCLR 15", "BACKCLRSPC 1",
                          "BACKCLR 0", "TRBL 1", "EVNTEDT 1", "TCLPRCDR proc arg"})));
    const ActDef* a = OnlyAction(load);
    ASSERT_NE(a, nullptr);
    // std::get throws when the body is of another kind, so a section that created the wrong record
    // fails the test here.
    const auto& b = std::get<ActMsg>(a->body);
    EXPECT_EQ(a->PRACMETH, 1);
    EXPECT_EQ(b.SENDUP, 1);
    EXPECT_EQ(b.LOGWRITE, 1);
    EXPECT_EQ(b.STUPEVNT, 1);
    EXPECT_EQ(b.EVNTNAME, "Backup");
    EXPECT_EQ(b.STUPSEV, 4);
    EXPECT_EQ(b.CHGREPNUM, 1);
    EXPECT_EQ(b.REPNUM, 999);
    EXPECT_EQ(b.CHARCLRSPC, 1);
    EXPECT_EQ(b.CHARCLR, 15);
    EXPECT_EQ(b.BACKCLRSPC, 1);
    EXPECT_EQ(b.BACKCLR, 0);
    EXPECT_EQ(b.TRBL, 1);
    EXPECT_EQ(b.EVNTEDT, 1);
    EXPECT_EQ(b.TCLPRCDR, "proc arg");
}

TEST(TextReaderActions, BodiesOfTheOtherKinds) {
    {
        // Each text in an ADDR line comes after its length in bytes, so a text may hold blanks. In
        // "2 4 n  m 3 ext" the 4 covers n, two blanks and m; the 3 then belongs to ext. Kind 1
        // reads an ID and a name, kind 2 a name and an extension.
        const auto load = Load(OneDefinition(
            Action("ACTPKBELL", {"PRACMETH 2", "MSGTYPE 2", "MESSAGE 0123", "ADDRNUM 2",
                                 "ADDR 1 3 abc 5 hello", "ADDR 2 4 n  m 3 ext"})));
        const ActDef* a = OnlyAction(load);
        ASSERT_NE(a, nullptr);
        const auto& b = std::get<ActPkbell>(a->body);
        EXPECT_EQ(a->PRACMETH, 2);
        EXPECT_EQ(b.MSGTYPE, 2);
        EXPECT_EQ(b.MESSAGE, "0123");
        ASSERT_EQ(b.addresses.size(), 2u);
        EXPECT_EQ(b.ADDRNUM, 2);
        EXPECT_EQ(b.addresses[0].ADDRKIND, 1);
        EXPECT_EQ(b.addresses[0].ADDRID, "abc");
        EXPECT_EQ(b.addresses[0].ADDRNAME, "hello");
        EXPECT_EQ(b.addresses[1].ADDRKIND, 2);
        EXPECT_EQ(b.addresses[1].ADDRNAME, "n  m");
        EXPECT_EQ(b.addresses[1].ADDREXT, "ext");
    }
    {
        // COMMENT lines are joined with CR LF, and one without a value adds an empty line, hence
        // two line ends in a row. A mail address has a second number before its texts: "1 3 2 id 4
        // name" is kind 1, type 3, a two-byte ID and a four-byte name. Kind 2 has a single text,
        // and type 2 or 1 tells the address from the name.
        const auto load = Load(OneDefinition(
            Action("ACTMAIL", {"PRACMETH 1", "TITLE subject", "COMMENT first", "COMMENT",
                               "COMMENT third", "SENDFILE /tmp/f", "SENDEVNT 1", "SENDMESG 1",
                               "SENDIMODE 1", "ADDRNUM 4", "ADDR 1 3 2 id 4 name",
                               "ADDR 1 1 2 id 1 n", "ADDR 2 2 7 a@b.com", "ADDR 2 1 3 box"})));
        const ActDef* a = OnlyAction(load);
        ASSERT_NE(a, nullptr);
        const auto& b = std::get<ActMail>(a->body);
        EXPECT_EQ(b.TITLE, "subject");
        EXPECT_EQ(b.COMMENT, "first\r\n\r\nthird");
        EXPECT_EQ(b.SENDFILE, "/tmp/f");
        // The three lines set 1 each, so a sum of 3 shows that no value was lost.
        EXPECT_EQ(b.SENDEVNT + b.SENDMESG + b.SENDIMODE, 3);
        ASSERT_EQ(b.addresses.size(), 4u);
        EXPECT_EQ(b.addresses[0].ADDRTYPE, 3);
        EXPECT_EQ(b.addresses[0].ADDRID, "id");
        EXPECT_EQ(b.addresses[0].ADDRNAME, "name");
        EXPECT_EQ(b.addresses[1].ADDRTYPE, 1);
        EXPECT_EQ(b.addresses[2].ADDRKIND, 2);
        EXPECT_EQ(b.addresses[2].ADDRTYPE, 2);
        EXPECT_EQ(b.addresses[2].ADDRNAME, "a@b.com");
        EXPECT_EQ(b.addresses[3].ADDRTYPE, 1);
        EXPECT_EQ(b.addresses[3].ADDRNAME, "box");
    }
    {
        // Kind 1 has an ID and a name, while kinds 2 and 3 have one text, which goes into
        // ADDRNAME.
        const auto load = Load(OneDefinition(
            Action("ACTPPMSG", {"SENDPPMSG hi there", "ADDRNUM 3", "ADDR 1 2 id 3 nam",
                                "ADDR 2 4 user", "ADDR 3 4 HOST"})));
        const ActDef* a = OnlyAction(load);
        ASSERT_NE(a, nullptr);
        const auto& b = std::get<ActPpmsg>(a->body);
        EXPECT_EQ(b.SENDPPMSG, "hi there");
        ASSERT_EQ(b.addresses.size(), 3u);
        EXPECT_EQ(b.addresses[0].ADDRID, "id");
        EXPECT_EQ(b.addresses[1].ADDRKIND, 2);
        EXPECT_EQ(b.addresses[2].ADDRKIND, 3);
        EXPECT_EQ(b.addresses[2].ADDRNAME, "HOST");
    }
    {
        // SOUNDTYPE comes first because VOICETYPE is refused without it, and SENDEVNT and TXTFILE
        // are refused after type 2. REPEATNUM -1 is the lowest number accepted. The blank in "box
        // 1" is one of its 5 bytes.
        const auto load = Load(OneDefinition(
            Action("ACTSOUND", {"SOUNDTYPE 1", "VOICETYPE 7", "SENDEVNT 3", "REPEATNUM -1",
                                "TXTFILE say this", "ADDRNUM 1", "ADDR 2 5 box 1"})));
        const ActDef* a = OnlyAction(load);
        ASSERT_NE(a, nullptr);
        const auto& b = std::get<ActSound>(a->body);
        EXPECT_EQ(b.SOUNDTYPE, 1);
        EXPECT_EQ(b.VOICETYPE, 7);  // stored as written
        EXPECT_EQ(b.SENDEVNT, 3);
        EXPECT_EQ(b.REPEATNUM, -1);
        EXPECT_EQ(b.TXTFILE, "say this");
        ASSERT_EQ(b.addresses.size(), 1u);
        EXPECT_EQ(b.addresses[0].ADDRKIND, 2);
        EXPECT_EQ(b.addresses[0].ADDRNAME, "box 1");
    }
    {
        const auto load = Load(OneDefinition(Action(
            "ACTEVNTLOGOUT", {"PRACMETH 2", "EVNTERRKIND 4", "COMNAME PC01", "MSGTEXT text"})));
        const ActDef* a = OnlyAction(load);
        ASSERT_NE(a, nullptr);
        const auto& b = std::get<ActEvntLogOut>(a->body);
        EXPECT_EQ(b.EVNTERRKIND, 4);
        EXPECT_EQ(b.COMNAME, "PC01");
        EXPECT_EQ(b.MSGTEXT, "text");
    }
    {
        // The doubled backslashes are C++ escapes; the file holds single ones, and the reader
        // stores them as they stand, even at the end of a value.
        const auto load = Load(OneDefinition(Action(
            "ACTAPL", {"STARTMODE 3", "CMDNAME C:\\bin\\x.exe", "CMDPARAM -a b", "CMDDIR C:\\"})));
        const ActDef* a = OnlyAction(load);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->kind(), ACTKIND_APL);
        const auto& b = std::get<ActApl>(a->body);
        EXPECT_EQ(b.STARTMODE, 3);
        EXPECT_EQ(b.CMDNAME, "C:\\bin\\x.exe");
        EXPECT_EQ(b.CMDPARAM, "-a b");
        EXPECT_EQ(b.CMDDIR, "C:\\");
    }
    {
        // HOSTMODE 2 has to come before HOST, which is refused after HOSTMODE 1.
        const auto load = Load(OneDefinition(
            Action("ACTRCMD", {"HOSTMODE 2", "HOST srv", "CMDNAME cmd", "CMDPARAM p q"})));
        const ActDef* a = OnlyAction(load);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->kind(), ACTKIND_RCMD);
        const auto& b = std::get<ActRcmd>(a->body);
        EXPECT_EQ(b.HOSTMODE, 2);
        EXPECT_EQ(b.HOST, "srv");
        EXPECT_EQ(b.CMDNAME, "cmd");
        EXPECT_EQ(b.CMDPARAM, "p q");
    }
    {
        const auto load = Load(OneDefinition(
            Action("ACTSNMP", {"CMTYNAME public", "HOST mgr", "MSG trap text", "MSGKIND 1"})));
        const ActDef* a = OnlyAction(load);
        ASSERT_NE(a, nullptr);
        const auto& b = std::get<ActSnmp>(a->body);
        EXPECT_EQ(b.CMTYNAME, "public");
        EXPECT_EQ(b.HOST, "mgr");
        EXPECT_EQ(b.MSG, "trap text");
        EXPECT_EQ(b.MSGKIND, 1);
    }
}

TEST(TextReaderActions, ValueRules) {
    const std::string s = " ";
    // Many cases come in pairs, on the limit and one byte past it. The COMMENT limit is for the
    // joined text, line ends included: 1023 + 2 + 1023 = 2048 is accepted, 1024 + 2 + 1023 = 2049
    // is refused. "SENDPPMSG " and 129 bytes make 139, still under that section's line limit of
    // 140, so it is the value that is refused. An empty CMDNAME is allowed in ACTAPL but not in
    // ACTRCMD.
    struct Case {
        const char* section;
        Lines lines;
        bool accepted;
    } cases[] = {
        {"ACTMSG", {"PRACMETH 1"}, false},  // the message action has no choice
        {"ACTMSG", {"SENDUP 2"}, false},
        {"ACTMSG", {"EVNTNAME x"}, false},
        {"ACTMSG", {"STUPEVNT 1", "EVNTNAME " + std::string(17, 'e')}, false},
        {"ACTMSG", {"STUPSEV 5"}, false},
        {"ACTMSG", {"REPNUM 1"}, false},
        {"ACTMSG", {"CHGREPNUM 1", "REPNUM 1000"}, false},
        {"ACTMSG", {"CHARCLRSPC 3"}, false},
        {"ACTMSG", {"CHARCLRSPC 2", "CHARCLR 1"}, false},
        {"ACTMSG", {"CHARCLRSPC 1", "CHARCLR 16"}, false},
        {"ACTMSG", {"BACKCLR 1"}, false},
        {"ACTMSG", {"BACKCLRSPC 1", "BACKCLR 15"}, true},
        {"ACTMSG", {"TCLPRCDR " + std::string(255, 't')}, true},
        {"ACTMSG", {"TCLPRCDR " + std::string(256, 't')}, false},
        {"ACTPKBELL", {"PRACMETH 0"}, false},
        {"ACTPKBELL", {"PRACMETH 3"}, false},
        {"ACTPKBELL", {"MSGTYPE 0"}, false},
        {"ACTPKBELL", {"MESSAGE " + std::string(257, 'm')}, false},
        {"ACTPKBELL", {"ADDRNUM -1"}, false},
        {"ACTPKBELL", {"SENDPPMSG x"}, false},
        {"ACTMAIL", {"TITLE " + std::string(65, 't')}, false},
        {"ACTMAIL", {"SENDFILE " + std::string(260, 'f')}, false},
        {"ACTMAIL", {"SENDIMODE 2"}, false},
        {"ACTMAIL", {"COMMENT " + std::string(2048, 'c')}, true},
        {"ACTMAIL",
         {"COMMENT " + std::string(1023, 'c'), "COMMENT " + std::string(1023, 'c')},
         true},
        {"ACTMAIL",
         {"COMMENT " + std::string(1024, 'c'), "COMMENT " + std::string(1023, 'c')},
         false},
        {"ACTPPMSG", {"SENDPPMSG " + std::string(128, 'p')}, true},
        {"ACTPPMSG", {"SENDPPMSG " + std::string(129, 'p')}, false},
        {"ACTSOUND", {"SOUNDTYPE 4"}, false},
        {"ACTSOUND", {"VOICETYPE 1"}, false},
        {"ACTSOUND", {"SOUNDTYPE 2", "SENDEVNT 1"}, false},
        {"ACTSOUND", {"REPEATNUM -2"}, false},
        {"ACTSOUND", {"REPEATNUM 0"}, true},
        {"ACTSOUND", {"SOUNDTYPE 2", "TXTFILE x"}, false},
        {"ACTSOUND", {"SOUNDTYPE 1", "TXTFILE " + std::string(1024, 'x')}, true},
        {"ACTSOUND", {"SOUNDTYPE 1", "TXTFILE " + std::string(1025, 'x')}, false},
        {"ACTSOUND", {"SOUNDTYPE 3", "TXTFILE " + std::string(259, 'x')}, true},
        {"ACTSOUND", {"SOUNDTYPE 3", "TXTFILE " + std::string(260, 'x')}, false},
        // Before SOUNDTYPE only the line limit (1060) applies.
        {"ACTSOUND", {"TXTFILE " + std::string(1052, 'x')}, true},
        {"ACTEVNTLOGOUT", {"EVNTERRKIND 3"}, false},
        {"ACTEVNTLOGOUT", {"EVNTERRKIND 2"}, true},
        {"ACTEVNTLOGOUT", {"COMNAME " + std::string(16, 'c')}, false},
        {"ACTEVNTLOGOUT", {"MSGTEXT " + std::string(1025, 'm')}, false},
        {"ACTRCMD", {"HOSTMODE 0"}, false},
        {"ACTRCMD", {"HOSTMODE 1", "HOST h"}, false},
        {"ACTRCMD", {"HOSTMODE 2", "HOST"}, false},
        {"ACTRCMD", {"HOSTMODE 2", "HOST " + std::string(129, 'h')}, false},
        {"ACTRCMD", {"CMDNAME"}, false},
        {"ACTRCMD", {"CMDNAME " + std::string(1023, 'c')}, true},
        {"ACTRCMD", {"CMDPARAM "}, false},
        {"ACTRCMD", {"CMDPARAM " + std::string(1022, 'c')}, false},
        {"ACTAPL", {"STARTMODE 4"}, false},
        {"ACTAPL", {"CMDNAME " + std::string(260, 'c')}, false},
        {"ACTAPL", {"CMDPARAM " + std::string(1021, 'c')}, true},
        {"ACTAPL", {"CMDDIR " + std::string(256, 'c')}, false},
        {"ACTAPL", {"CMDNAME"}, true},
        {"ACTSNMP", {"MSGKIND 2"}, false},
        {"ACTSNMP", {"HOST " + std::string(256, 'h')}, true},
        {"ACTSNMP", {"MSG " + std::string(257, 'm')}, false},
        {"ACTSNMP", {"ADDRNUM 0"}, false},
    };
    for (const Case& c : cases) {
        // A refused value has to give -5. The label is cut to 80 characters because some of the
        // lines are over 2000 bytes long.
        EXPECT_EQ(Load(OneDefinition(Action(c.section, c.lines))).code, c.accepted ? 1 : -5)
            << c.section << ": " << testing::PrintToString(c.lines).substr(0, 80);
    }
}

TEST(TextReaderActions, SectionLineLimits) {
    // Each section reads lines up to its own limit. A number may be preceded
    // by blanks, so "KEYWORD <blanks>1" of exactly the limit is accepted; one
    // blank more and the line is cut before the "1", which then stands alone.
    struct Case {
        // The keyword must be one that takes the number 1 without needing an earlier line, or the
        // padded line would be refused for another reason.
        const char* section;
        const char* keyword;
        std::size_t limit;
    } cases[] = {
        {"ACTMSG", "STUPSEV", 511},      {"ACTPKBELL", "MSGTYPE", 292},
        {"ACTMAIL", "SENDEVNT", 2084},   {"ACTPPMSG", "PRACMETH", 140},
        {"ACTSOUND", "SOUNDTYPE", 1060}, {"ACTEVNTLOGOUT", "EVNTERRKIND", 1060},
        {"ACTRCMD", "HOSTMODE", 1060},   {"ACTAPL", "STARTMODE", 1057},
        {"ACTSNMP", "MSGKIND", 292},
    };
    for (const Case& c : cases) {
        std::string head = std::string(c.keyword) + " ";
        // Blanks fill what the keyword, its own blank and the digit leave free. For STUPSEV that
        // is 511 - 8 - 1 = 502 blanks, and the "1" is byte 511.
        std::string exact = head + std::string(c.limit - head.size() - 1, ' ') + "1";
        ASSERT_EQ(exact.size(), c.limit);
        EXPECT_EQ(Load(OneDefinition(Action(c.section, {exact}))).code, 1) << c.section;
        TableLoad cut = Load(OneDefinition(Action(c.section, {" " + exact})));
        EXPECT_EQ(cut.code, -5) << c.section;
    }
    // The block level reads 511 bytes: a start line padded beyond is cut.
    std::string start = "ACTSNMPSTART " + std::string(498, 'x');
    // "ACTSNMPSTART " is 13 bytes, and 13 + 498 = 511. Text after a start line is ignored, so the
    // padding does no harm up to the limit.
    ASSERT_EQ(start.size(), 511u);
    EXPECT_EQ(Load(OneDefinition({"ACTNUM 1", "[ACTSTART]", start, "ACTSNMPEND", "[ACTEND]"})).code,
              1);
    // With 512 bytes the last "x" falls outside the first read and comes back as a line of its
    // own, which is not known in the block.
    EXPECT_EQ(
        Load(OneDefinition({"ACTNUM 1", "[ACTSTART]", start + "x", "ACTSNMPEND", "[ACTEND]"})).code,
        -5);
}

TEST(TextReaderActions, Addresses) {
    // A count must fit its text exactly: in "1 4 abc 5 hello" the 4 would also cover the blank
    // after abc, and the line is refused. The limits depend on section and kind: an ACTPPMSG name
    // may have 64 bytes for kind 1, 20 for kind 2 and 15 for kind 3. For mail of kind 1 the second
    // number is tested by its two lowest bits: 7 = 4 + 2 + 1 has both and passes, while 4 and 0
    // have neither.
    struct Case {
        const char* section;
        std::string addr;
        bool accepted;
    } cases[] = {
        {"ACTPKBELL", "1 3 abc 5 hello", true},
        {"ACTPKBELL", "1 4 abc 5 hello", false},
        {"ACTPKBELL", "1 3 abc", false},
        {"ACTPKBELL", "1 21 " + std::string(21, 'i') + " 1 n", false},
        {"ACTPKBELL", "1 20 " + std::string(20, 'i') + " 64 " + std::string(64, 'n'), true},
        {"ACTPKBELL", "2 128 " + std::string(128, 'n') + " 64 " + std::string(64, 'e'), true},
        {"ACTPKBELL", "2 129 " + std::string(129, 'n') + " 1 e", false},
        {"ACTPKBELL", "3 1 a 1 b", false},
        {"ACTPKBELL", "1 0  1 b", false},
        {"ACTPKBELL", "", false},
        {"ACTPKBELL", "1", false},
        // The byte after a kind digit is skipped whatever it is.
        {"ACTPKBELL", "1x3 abc 5 hello", true},
        {"ACTMAIL", "1 3 2 id 4 name", true},
        {"ACTMAIL", "1 7 2 id 4 name", true},
        {"ACTMAIL", "1 4 2 id 4 name", false},  // neither bit
        {"ACTMAIL", "1 0 2 id 4 name", false},
        {"ACTMAIL", "1 x 2 id 4 name", false},
        {"ACTMAIL", "2 2 256 " + std::string(256, 'a'), true},
        {"ACTMAIL", "2 2 257 " + std::string(257, 'a'), false},
        {"ACTMAIL", "2 1 20 " + std::string(20, 'a'), true},
        {"ACTMAIL", "2 1 21 " + std::string(21, 'a'), false},
        {"ACTMAIL", "2 3 1 a", false},
        {"ACTMAIL", "3 1 1 a", false},
        {"ACTPPMSG", "1 2 id 64 " + std::string(64, 'n'), true},
        {"ACTPPMSG", "2 20 " + std::string(20, 'n'), true},
        {"ACTPPMSG", "2 21 " + std::string(21, 'n'), false},
        {"ACTPPMSG", "3 15 " + std::string(15, 'n'), true},
        {"ACTPPMSG", "3 16 " + std::string(16, 'n'), false},
        {"ACTPPMSG", "4 1 n", false},
        {"ACTSOUND", "2 128 " + std::string(128, 'n'), true},
        {"ACTSOUND", "2 129 " + std::string(129, 'n'), false},
        {"ACTSOUND", "1 1 n", false},
        {"ACTSOUND", "2 6 short", false},  // shorter than its count
    };
    for (const Case& c : cases) {
        // ADDRNUM 1 matches the single ADDR line, so a good address is not refused by the count
        // check at the section's end, and -5 has to come from the address itself.
        TableLoad load = Load(OneDefinition(Action(c.section, {"ADDRNUM 1", "ADDR " + c.addr})));
        EXPECT_EQ(load.code, c.accepted ? 1 : -5) << c.section << ": " << c.addr.substr(0, 40);
    }
}

TEST(TextReaderActions, AddressCountIsCheckedAtTheEndLine) {
    // ADDRNUM that is not given counts as 0: an empty section passes, and one ADDR line without it
    // is refused. Because the two are compared only at the end line, ADDRNUM may also follow the
    // addresses. Both directions fail, too few lines as well as too many.
    struct Case {
        const char* section;
        Lines lines;
        bool accepted;
    } cases[] = {
        {"ACTPKBELL", {"ADDRNUM 2", "ADDR 1 1 a 1 b"}, false},
        {"ACTPKBELL", {"ADDR 1 1 a 1 b"}, false},
        {"ACTPKBELL", {"ADDR 1 1 a 1 b", "ADDRNUM 1"}, true},
        {"ACTPKBELL", {}, true},
        {"ACTMAIL", {"ADDRNUM 1"}, false},
        {"ACTMAIL", {"ADDRNUM 0"}, true},
        {"ACTPPMSG", {"ADDRNUM 1", "ADDR 2 1 a", "ADDR 2 1 b"}, false},
        {"ACTSOUND", {"ADDRNUM 2", "ADDR 2 1 a", "ADDR 2 1 b"}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(OneDefinition(Action(c.section, c.lines))).code, c.accepted ? 1 : -5)
            << c.section << ": " << testing::PrintToString(c.lines);
    }
}

TEST(TextReaderActions, ActionsBelongToTheirDefinition) {
    // Each Action brings its own ACTNUM 1 and a whole block, so the second definition has two
    // blocks one after the other. Their actions add up to two, although ACTNUM says 1 each time.
    TableLoad load = Load(Join(Concat({{kHeader, "[DEFSTART]", "DEFNUM 1"},
                                       Action("ACTSNMP", {}),
                                       {"[DEFEND]", "[DEFSTART]", "DEFNUM 2"},
                                       Action("ACTAPL", {}),
                                       Action("ACTRCMD", {}),
                                       {"[DEFEND]"}})));
    // The code counts the definitions, so the two can be indexed below.
    ASSERT_EQ(load.code, 2);
    const auto& defs = load.table->definitions;
    ASSERT_EQ(defs[0].actions.size(), 1u);
    ASSERT_EQ(defs[1].actions.size(), 2u);
    EXPECT_TRUE(HasActionOfKind(defs[0], ACTKIND_SNMP));
    EXPECT_TRUE(HasActionOfKind(defs[1], ACTKIND_APL));
    EXPECT_TRUE(HasActionOfKind(defs[1], ACTKIND_RCMD));
    // The SNMP action was read for the first definition and must not be carried over into the
    // second.
    EXPECT_FALSE(HasActionOfKind(defs[1], ACTKIND_SNMP));
}

}  // namespace
