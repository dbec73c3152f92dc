// A text definition file that does not load says where and why: each bad
// input gives the exact message naming the line, the keyword, what the place
// expects and what stood there.
#include <gtest/gtest.h>

#include "definitions/load_message.h"
#include "definitions/text_expectations.h"
#include "definitions/text_keywords.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/definitions/text_fixture.h"
#include "tests/support/test_text.h"

namespace {

using namespace text_fixture;

const StringTable& English() { return StringTable::Of(UiLanguage::English, TestCodePage()); }

// Loads the content, which has to fail, and words the fault in English under the file name "t", so
// messages start with "t:" and the line number. The check is an EXPECT because gtest's ASSERT
// macros return without a value and cannot stand in a function that returns a string.
std::string Describe(const std::string& content) {
    TableLoad load = Load(content);
    EXPECT_LT(load.code, 0);
    return DescribeLoadFault(English(), "t", load);
}

class TextFault : public testing::Test {
protected:
    void SetUp() override {}
};

TEST_F(TextFault, BadInputsGiveTheExactMessage) {
    const std::string mail = "ACTMAIL";
    struct Case {
        std::string content;
        std::string message;
    } cases[] = {
        {Join({"@@@ EVNTACTDEF @@@ V3.00 ", "[DEFSTART]"}),
         "t:1: line 1 is not a header: expected \"@@@ EVNTACTDEF @@@ \" and V1.00, V1.50, V2.00, "
         "V2.50 or V3.00, alone on the line; found \"@@@ EVNTACTDEF @@@ V3.00 \""},
        {Join({kHeader, "DEFNUM 1"}),
         "t:2: outside a definition: expected [DEFSTART]; found \"DEFNUM 1\""},
        {OneDefinition({"DEFNUMBER 3"}),
         "t:4: \"DEFNUMBER\" is not a keyword on the definition level: expected one of DEFNUM, "
         "DEFFLAG, DEFFROM, EVNTTYPE, ACTNUM, ALLTIMEFLG, [EVNTSTART], [ACTCONDSTART], [ACTSTART], "
         "[DEFEND]"},
        {OneDefinition({"DEFFROM 5"}),
         "t:4: DEFFROM on the definition level: expected one of 1, 2, 3, 4, 240; found \"5\""},
        {OneDefinition({"ACTNUM 10"}),
         "t:4: ACTNUM on the definition level: expected a number from 0 to 9; found \"10\""},
        {OneDefinition(Event(1, {"HOSTSPC 0", "HOST web01"})),
         "t:7: HOST in the event section (EVNTTYPE 1) is accepted only after HOSTSPC 1; that line "
         "did not come first"},
        {OneDefinition(Event(1, {"HOSTSPC 1", "HOST " + std::string(129, 'h')})),
         "t:7: HOST in the event section (EVNTTYPE 1): expected a text of at most 128 bytes; found "
         "a text of 129 bytes"},
        {OneDefinition(Event(3, {"MSGTXTSPC 1"})),
         "t:6: \"MSGTXTSPC\" is not a keyword in the event section (EVNTTYPE 3): expected one of "
         "LBLSPC, LABEL, MSGSPC, MESSAGE, [EVNTEND]"},
        {OneDefinition({"[EVNTSTART]", "HOSTSPC 0", "[EVNTEND]"}),
         "t:4: [EVNTSTART] before the kind of condition: expected EVNTTYPE 1, 2 or 3 on the "
         "definition level first"},
        {OneDefinition(Event(2, {"EVNTKIND 1", "[EVNTEND] x"})),
         "t:7: [EVNTEND] must stand alone on its line; found \"x\""},
        {Join({kHeader, "[DEFSTART]", "EVNTTYPE 1", "[EVNTSTART]", "HOSTSPC 0"}),
         "t:5: the file ended in the event section (EVNTTYPE 1): expected [EVNTEND] before the "
         "end"},
        {OneDefinition(
             {"[ACTCONDSTART]", "ACTRANGE 1", "ACTTIME 2", "STARTTIME 930", "[ACTCONDEND]"}),
         "t:7: STARTTIME in the action condition section: expected a time HHMM (hours 00 to 23, "
         "minutes 00 to 59); found \"930\""},
        {OneDefinition({"[ACTCONDSTART]", "ACTRANGE 0", "ACTDAY 1", "[ACTCONDEND]"}),
         "t:6: ACTDAY in the action condition section is accepted only after ACTRANGE 1, 2; that "
         "line did not come first"},
        {OneDefinition(Action(mail, {"ADDRNUM 1", "ADDR 2 2 16 pay@example.com"})),
         "t:8: the length 16 is not the length of \"pay@example.com\" (15 bytes); ADDR in the "
         "ACTMAIL section: expected an address 1 D ID NAME (D 1, 2 or 3; ID <= 20, NAME <= 64), 2 "
         "2 "
         "ADDRESS (<= 256), 2 1 NAME (<= 20), each text written as LENGTH TEXT with its length in "
         "bytes; found \"2 2 16 pay@example.com\""},
        {OneDefinition(Action("ACTPKBELL", {"ADDRNUM 1", "ADDR 1 8 oncall01 12 Night on-call"})),
         "t:8: the length 12 is not the length of \"Night on-call\" (13 bytes); ADDR in the "
         "ACTPKBELL section: expected an address 1 ID NAME (ID <= 20, NAME <= 64), 2 NAME EXT "
         "(NAME <= 128, EXT <= 64), each text written as LENGTH TEXT with its length in bytes; "
         "found \"1 8 oncall01 12 Night on-call\""},
        // A count no line could hold gets no length hint (and no overflow).
        {OneDefinition(Action(mail, {"ADDRNUM 1", "ADDR 2 2 99999999999999999999 p"})),
         "t:8: ADDR in the ACTMAIL section: expected an address 1 D ID NAME (D 1, 2 or 3; ID <= 20, "
         "NAME <= 64), 2 2 ADDRESS (<= 256), 2 1 NAME (<= 20), each text written as LENGTH TEXT "
         "with its length in bytes; found \"2 2 99999999999999999999 p\""},
        {OneDefinition(Action("ACTPPMSG", {"ADDRNUM 2", "ADDR 3 4 con1"})),
         "t:9: ACTPPMSG: ADDRNUM is 2 and the section has 1 ADDR lines: expected ADDRNUM equal to "
         "the number of ADDR lines"},
        {OneDefinition(Action("ACTSOUND", {"SOUNDTYPE 2", "TXTFILE beep.wav"})),
         "t:8: TXTFILE in the ACTSOUND section: expected the text to speak (at most 1024 bytes, "
         "SOUNDTYPE 1) or a WAV file (at most 259 bytes, SOUNDTYPE 3); nothing with SOUNDTYPE 2; "
         "found \"beep.wav\""},
        {OneDefinition(Action("ACTSNMP", {"COMMUNITY public"})),
         "t:7: \"COMMUNITY\" is not a keyword in the ACTSNMP section: expected one of PRACMETH, "
         "CMTYNAME, HOST, MSG, MSGKIND, ACTSNMPEND"},
        {OneDefinition({"ACTNUM 1", "[ACTSTART]", "ACTBEEPSTART"}),
         "t:6: \"ACTBEEPSTART\" is not a keyword in the action block: expected one of ACTMSGSTART, "
         "ACTPKBELLSTART, ACTMAILSTART, ACTPPMSGSTART, ACTSOUNDSTART, ACTEVNTLOGOUTSTART, "
         "ACTAPLSTART, ACTRCMDSTART, ACTSNMPSTART, [ACTEND]"},
        {OneDefinition({"ACTNUM 0", "[ACTSTART]", "ACTMSGSTART", "ACTMSGEND", "[ACTEND]"}),
         "t:6: ACTMSGSTART stands on the definition level because ACTNUM is 0, which makes "
         "[ACTSTART] stand alone: expected ACTNUM 1 to 9 before [ACTSTART]"},
        {OneDefinition({"DEFFLAG 0", ""}),
         "t:5: a blank line: expected a keyword line (the file has no blank lines and no "
         "comments)"},
        {OneDefinition({" DEFFLAG 0"}),
         "t:4: a line that starts with a blank: expected a keyword at the start of the line; found "
         "\" DEFFLAG 0\""},
        {Join({kHeader, "[DEFSTART]", "DEFNUM 1", "[DEFEND]", ""}),
         "t:5: a blank line: expected a keyword line (the file has no blank lines and no "
         "comments)"},
    };
    // The whole message is compared, so a changed line number, section name, list of keywords or
    // quoted input fails the case.
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(c.content), c.message);
    }
}

TEST_F(TextFault, FilesThatCannotBeOpenedSayWhy) {
    TempDir dir;
    // The path lies in a fresh directory, so the file cannot exist. Nothing is read from it, and
    // the message therefore has no line number after the name.
    TableLoad missing = ReadTextDefinitionFile(dir.path() + "/none");
    EXPECT_EQ(missing.code, LOAD_CANNOT_OPEN);
    EXPECT_EQ(DescribeLoadFault(English(), "f", missing), "f: no such file or directory");
    TableLoad folder = ReadTextDefinitionFile(dir.path());
    EXPECT_EQ(DescribeLoadFault(English(), "f", folder),
              "f: not a regular file (a directory, FIFO or device)");
    // An empty file gives the same code as one that does not exist. Only the fault tells them
    // apart, which is why DescribeLoadFault can name the cause, while DescribeLoadCode words the
    // code alone and shows it as -2.
    TableLoad empty = ReadTextDefinitionFile(dir.Write("empty", ""));
    EXPECT_EQ(empty.code, LOAD_CANNOT_OPEN);
    EXPECT_EQ(DescribeLoadFault(English(), "f", empty), "f: the file is empty");
    EXPECT_EQ(DescribeLoadCode(English(), "f", false, empty.code),
              "f: Failed to open the definition file for conditions. (reader code -2)");
}

TEST_F(TextFault, JapaneseMessages) {
    TableLoad load = Load(OneDefinition({"DEFFLAG 7"}));
    std::string text =
        DescribeLoadFault(StringTable::Of(UiLanguage::Japanese, TestCodePage()), "t", load);
    // The text is in the active code page; compare through the UTF-8 table.
    EXPECT_EQ(text.substr(0, 13), "t:4: DEFFLAG ");
    // Two equal texts would mean that the Japanese table only repeats the English one.
    EXPECT_NE(ResStringUtf8(UiLanguage::Japanese, 170004),
              ResStringUtf8(UiLanguage::English, 170004));
}

// Every keyword the reader takes at a place has an expectation to tell, and
// every expectation names a keyword the reader takes there: a value that
// breaks its form is refused as a bad value, never as an unknown keyword.
TEST_F(TextFault, EveryKeywordHasAnExpectation) {
    // The lookup takes a section, an event type and a keyword. The definition level is the empty
    // section with type 0; [EVNTSTART] needs the type as well, since types 1, 2 and 3 have
    // different keywords there.
    for (const auto& rule : DefinitionRules()) {
        EXPECT_NE(FindExpectation("", 0, rule.keyword), nullptr) << rule.keyword;
    }
    for (const auto& rule : LuMsgRules()) {
        EXPECT_NE(FindExpectation("[EVNTSTART]", 1, rule.keyword), nullptr) << rule.keyword;
    }
    for (const auto& rule : EvntLogRules()) {
        EXPECT_NE(FindExpectation("[EVNTSTART]", 2, rule.keyword), nullptr) << rule.keyword;
    }
    for (const auto& rule : LogWatchRules()) {
        EXPECT_NE(FindExpectation("[EVNTSTART]", 3, rule.keyword), nullptr) << rule.keyword;
    }
    for (const auto& rule : ActCondRules()) {
        EXPECT_NE(FindExpectation("[ACTCONDSTART]", 0, rule.keyword), nullptr) << rule.keyword;
    }
    const char* const kActions[] = {"ACTMSG",        "ACTPKBELL", "ACTMAIL", "ACTPPMSG", "ACTSOUND",
                                    "ACTEVNTLOGOUT", "ACTAPL",    "ACTRCMD", "ACTSNMP"};
    for (const char* section : kActions) {
        for (std::string_view keyword : KeywordsOf(section, 0)) {
            // The list also holds the section's end line, such as ACTSNMPEND, which takes no value
            // that could be wrong.
            if (keyword.ends_with("END")) continue;
            const ValueExpectation* e = FindExpectation(section, 0, keyword);
            // Fatal, because the pointer is read in the next line.
            ASSERT_NE(e, nullptr);
            // This form has no range to fall outside of, so no bad number can be built for it.
            if (e->form == ValueForm::AnyNumber) continue;
            // A value the form refuses: a number below every range, a text one byte
            // over its limit (which still fits the section's line limit).
            const bool number = e->form == ValueForm::Range || e->form == ValueForm::AtLeast ||
                                e->form == ValueForm::OneOf || e->form == ValueForm::Time;
            // One byte over the limit: a limit of 128 gives 129. The sound text gets its own
            // figure, 1025, because its limit depends on SOUNDTYPE and is 1024 for the type used
            // below. Number and address forms do not use this length.
            const std::size_t over =
                e->form == ValueForm::SoundText ? 1025 : static_cast<std::size_t>(e->hi) + 1;
            // An address gets "9 9" because the address forms start with kind 1, 2 or 3.
            std::string value = number                          ? "-9999"
                                : e->form == ValueForm::Address ? "9 9"
                                                                : std::string(over, 'v');
            // SOUNDTYPE 1 goes first because it sets the limit of 1024 bytes for TXTFILE. The
            // other sections do not know that keyword and would fail on it before reaching the
            // line under test, so for them the load is replaced by one without it.
            TableLoad load = Load(OneDefinition(
                Action(section, {"SOUNDTYPE 1", std::string(keyword) + " " + value})));
            // The string_view makes this a comparison of characters; two plain char pointers would
            // be compared by address.
            if (std::string_view(section) != "ACTSOUND") {
                load = Load(OneDefinition(Action(section, {std::string(keyword) + " " + value})));
            }
            EXPECT_LT(load.code, 0) << section << " " << keyword;
            // Some keywords are accepted only after another line, which is not given here. The bad
            // value must be the fault reported even then, not the absent line.
            EXPECT_EQ(load.fault.kind, FaultKind::BadValue) << section << " " << keyword;
            EXPECT_EQ(load.fault.keyword, keyword) << section;
        }
    }
}

}  // namespace
