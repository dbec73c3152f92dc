/*
 * Pins down how a raw text becomes a message record: the text is cut to a byte limit, split into
 * label, error type and body, and the remaining attributes are derived from the parts or set from
 * the arguments. The value types for host, event type, codes, error type and time are checked on
 * their own first, then the splitting, then SetMonitorMessage and SetEventLogMessage, which build
 * on both. A bit mask decides which fields a call may change. Language and code page are shared
 * state that steers the prefix table, the displayed words and where a text may be cut, so tests
 * without a mode fixture set them first.
 */
#include "message/check_message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "tests/support/message_test_support.h"
#include "tests/support/test_text.h"

namespace {

using MessageValues = EnglishMode;
using SplitEnglish = EnglishMode;
using SplitJapanese = JapaneseMode;
using MonitorMessage = EnglishMode;
using EventLogMessage = EnglishMode;
using EventLogJapanese = JapaneseMode;
using OccurredTime = EnglishMode;

// State -3 means a host is given, and only then are the name and the local flag kept. Other states
// in the table end as -2 with name and flag cleared, and display as "-". The flag is normalized as
// well: 1 stays 1, while 2 becomes 0 and shows "(Any Host)". An empty name under -3 is still a
// given host and displays as the suffix alone.
TEST_F(MessageValues, HostStatesAndDisplay) {
    struct Case {
        int state;
        const char* name;
        int local;
        int wantState;
        int wantLocal;
        const char* wantName;
        const char* wantDisplay;
    } cases[] = {
        {-3, "web1", 1, -3, 1, "web1", "web1(Localhost)"},
        {-3, "web1", 2, -3, 0, "web1", "web1(Any Host)"},
        {-3, "web1", 0, -3, 0, "web1", "web1(Any Host)"},
        {-3, "", 1, -3, 1, "", "(Localhost)"},
        {-2, "web1", 1, -2, 0, "", "-"},
        {0, "web1", 1, -2, 0, "", "-"},
    };
    for (const Case& c : cases) {
        CHostValue host;
        host.Set(c.state, c.name, c.local);
        EXPECT_EQ(host.state, c.wantState) << c.name << c.state;
        EXPECT_EQ(host.local, c.wantLocal) << c.state << c.local;
        EXPECT_EQ(host.Name(), c.wantName);
        EXPECT_EQ(host.DisplayText(TestText().Strings()), c.wantDisplay);
        // In every row exactly one of the three predicates holds, decided by the stored state and
        // flag and not by the values passed in.
        EXPECT_EQ(host.IsUnknown(), c.wantState == -2);
        EXPECT_EQ(host.IsLocalHost(), c.wantState == -3 && c.wantLocal == 1);
        EXPECT_EQ(host.IsOtherHost(), c.wantState == -3 && c.wantLocal == 0);
    }
}

// Only -3 with a non-empty text stores the text. With an empty or null text -3 falls back to state
// 0, which reads as "", whereas 1 and the out-of-range 7 both end as state 1, which reads as "-".
// The text passed with 0, 1 or 7 is dropped.
TEST_F(MessageValues, EventTypeStates) {
    struct Case {
        int state;
        const char* text;
        int wantState;
        const char* wantText;
    } cases[] = {
        {-3, "System", -3, "System"}, {-3, "", 0, ""},  {-3, nullptr, 0, ""},
        {0, "System", 0, ""},         {7, "x", 1, "-"}, {1, "x", 1, "-"},
    };
    for (const Case& c : cases) {
        CEventTypeValue value;
        value.Set(c.state, c.text);
        EXPECT_EQ(value.state, c.wantState) << c.state;
        EXPECT_EQ(value.Text(), c.wantText) << c.state;
    }
}

// Messages given the same event type one after another share its text; a
// later Set of one of them must leave the others' texts as they were.
TEST_F(MessageValues, EventTypeTextsStayPerMessage) {
    CEventTypeValue before;
    EXPECT_EQ(before.Text(), "");  // nothing set yet: not even "-"
    CEventTypeValue first;
    CEventTypeValue second;
    first.Set(-3, "System");
    second.Set(-3, "System");
    // Taken before first changes, so it must still read "System" after both originals have moved
    // on.
    CEventTypeValue copy = first;
    first.Set(-3, "Application");
    second.Set(1, nullptr);
    EXPECT_EQ(first.Text(), "Application");
    EXPECT_EQ(second.Text(), "-");
    EXPECT_EQ(copy.Text(), "System");
    EXPECT_TRUE(copy.IsSpecified());
}

// Each setter has its own rule for bad input. Display modes outside 1 to 4 and message types
// outside 2 to 4 become code 5, the unknown one. Numbers are clamped to 0 to 999 instead, so 1500
// gives 999 and -5 gives 0; the exception is -1, which is kept and means unknown.
TEST_F(MessageValues, CodesClampAndName) {
    struct Case {
        int which;  // 0 display mode, 1 message type, 2 number
        int in;
        int code;
        const char* text;
        bool unknown;
    } cases[] = {
        {0, 1, 1, "Very Important", false},
        {0, 2, 2, "Important", false},
        {0, 3, 3, "Normal", false},
        {0, 4, 4, "Warning", false},
        {0, 5, 5, "-", true},
        {0, 0, 5, "-", true},
        {0, 6, 5, "-", true},
        {1, 1, 5, "-", true},
        {1, 2, 2, "Reply Message", false},
        {1, 3, 3, "Highlighted Message", false},
        {1, 4, 4, "Normal Message", false},
        {1, 6, 5, "-", true},
        {2, 1500, 999, "999", false},
        {2, 1000, 999, "999", false},
        {2, -5, 0, "0", false},
        {2, -1, -1, "-", true},
        {2, 0, 0, "0", false},
        {2, 42, 42, "42", false},
    };
    for (const Case& c : cases) {
        // A default-constructed value is enough because the setter also fixes which attribute it
        // holds: code 2 reads "Important" after SetDisplayMode and "Reply Message" after
        // SetMessageType.
        CCodeValue value;
        if (c.which == 0) value.SetDisplayMode(c.in);
        if (c.which == 1) value.SetMessageType(c.in);
        if (c.which == 2) value.SetMessageNumber(c.in);
        EXPECT_EQ(value.Code(), c.code) << c.which << "/" << c.in;
        EXPECT_EQ(value.Text(TestText().Strings()), c.text) << c.which << "/" << c.in;
        EXPECT_EQ(value.IsUnknown(), c.unknown) << c.which << "/" << c.in;
        EXPECT_EQ(value.IsSpecified(), !c.unknown) << c.which << "/" << c.in;
    }
    CCodeValue number(CCodeValue::Attribute::MessageNumber);
    number.SetMessageNumber(5);
    // Unknown is stored as -1 for a number, not as the 5 used by the other two attributes, because
    // 5 is an ordinary message number.
    number.SetNumberUnknown();
    EXPECT_EQ(number.Code(), -1);
    EXPECT_EQ(number.Text(TestText().Strings()), "-");
    // A message number of 5 is specified; a display mode of 5 is not.
    number.SetMessageNumber(5);
    EXPECT_TRUE(number.IsSpecified());
}

// Kinds run from 1 to 4, and anything else becomes 0 with empty words, not a dash. Name and
// DisplayName differ only for kind 4, "Pause" against "Stop", so the two cannot be swapped.
TEST_F(MessageValues, ErrorTypeNamesAndWords) {
    struct Case {
        int in;
        int kind;
        const char* name;
        const char* display;
    } cases[] = {
        {0, 0, "", ""},
        {1, 1, "Information", "Information"},
        {2, 2, "Warning", "Warning"},
        {3, 3, "Error", "Error"},
        {4, 4, "Pause", "Stop"},
        {5, 0, "", ""},
        {-1, 0, "", ""},
    };
    for (const Case& c : cases) {
        CErrorTypeValue value;
        value.Set(c.in);
        EXPECT_EQ(value.Kind(), c.kind) << c.in;
        EXPECT_EQ(value.Name(TestText().Strings()), c.name) << c.in;
        EXPECT_EQ(value.DisplayName(TestText().Strings()), c.display) << c.in;
    }
}

// Unknown does not always show as a dash: five attributes of a new record report IsUnknown, yet
// only two of the nine columns read "-" and the rest are empty. A null message gives nine empty
// columns, without those dashes.
TEST_F(MessageValues, FreshRecordShowsItsDefaults) {
    CCheckMessage message;
    const auto texts = AttributeListTexts(TestText().Strings(), &message);
    const std::array<std::string, 9> want = {"", "", "", "-", "", "", "", "-", ""};
    EXPECT_EQ(texts, want);
    EXPECT_EQ(message.m_index, 0);
    EXPECT_TRUE(message.m_host.IsUnknown());
    EXPECT_TRUE(message.m_eventType.IsUnknown());
    EXPECT_TRUE(message.m_displayMode.IsUnknown());
    EXPECT_TRUE(message.m_messageType.IsUnknown());
    EXPECT_TRUE(message.m_messageNumber.IsUnknown());
    EXPECT_FALSE(message.m_occurred.IsValid());
    const std::array<std::string, 9> none{};
    EXPECT_EQ(AttributeListTexts(TestText().Strings(), nullptr), none);
}

TEST_F(MessageValues, CopyCopiesEveryField) {
    CCheckMessage original;
    original.SetMonitorMessage(TestText(), std::string_view("APL01: ERROR: disk full"), nullptr,
                               "web1", 1, MSGSET_ALL);
    original.m_index = 7;
    // The time zone of the machine does not matter here, since the resulting text is only compared
    // with that of the copies.
    original.m_occurred.SetFromEpochSeconds(0, TestLanguage());
    CCheckMessage copy(original);
    EXPECT_EQ(AttributeListTexts(TestText().Strings(), &copy),
              AttributeListTexts(TestText().Strings(), &original));
    EXPECT_EQ(copy.m_index, 7);
    EXPECT_EQ(copy.m_message, original.m_message);
    EXPECT_EQ(copy.m_host.local, 1);
    // Default-constructed first so that the next line runs the assignment operator and not the
    // copy constructor.
    CCheckMessage assigned;
    assigned = original;
    EXPECT_EQ(AttributeListTexts(TestText().Strings(), &assigned),
              AttributeListTexts(TestText().Strings(), &original));
}

// One text with the three parts expected from it. The kind is 1 for information, 2 for warning, 3
// for error, 4 for stop and 0 for none.
struct SplitCase {
    const char* text;
    const char* label;
    int kind;
    const char* body;
};

// The outputs start out empty and 0 because SplitMessageText does not write them for an empty
// text; the expected values would otherwise depend on what was there before.
void ExpectSplit(const SplitCase& c) {
    std::string label;
    int kind = 0;
    std::string body;
    SplitMessageText(TestText(), c.text, label, kind, body);
    EXPECT_EQ(label, c.label) << "text: " << c.text;
    EXPECT_EQ(kind, c.kind) << "text: " << c.text;
    EXPECT_EQ(body, c.body) << "text: " << c.text;
}

// A label ends at the first ": " that is directly followed by an entry of the prefix table. In "a:
// b: INFO: c" the first ": " is followed by "b:", which is no entry, and the second by "INFO:", so
// the label is "a: b" and the kind 1; one character after the prefix is skipped, leaving "c". The
// bare ":" is an entry too, with kind 0, which is why "a: : x" has a label but no error type.
// Without a match the whole text is the body.
TEST_F(SplitEnglish, PrefixesLabelsAndTags) {
    // Tags are taken out along the way. "[ID 12 user.error] " goes when a number follows "ID" and
    // "] " closes it, so "host1 [ID 12 user.error] ERROR: x" becomes "host1 ERROR: x", which has
    // no ": " before its prefix and so stays a plain body. A program tag such as "prog[123]"
    // counts only with digits in the brackets; "prog[abc]" remains as the label.
    const SplitCase cases[] = {
        // An error type at the start: no label, one byte after the prefix skipped.
        {"ERROR: disk full", "", 3, "disk full"},
        {"ERROR:abc", "", 3, "bc"},
        {"ERROR:", "", 3, ""},
        {": hello", "", 0, "hello"},
        {"INFO: a", "", 1, "a"},
        {"Information: a", "", 1, "a"},
        {"WARNING: a", "", 2, "a"},
        {"Warning: a", "", 2, "a"},
        {"Error: a", "", 3, "a"},
        {"HALT: a", "", 4, "a"},
        {"Stop: a", "", 4, "a"},
        // Case matters: no entry for these.
        {"error: a", "", 0, "error: a"},
        {"STOP: a", "", 0, "STOP: a"},
        {"just text", "", 0, "just text"},
        // Labels.
        {"APL01: ERROR: disk full", "APL01", 3, "disk full"},
        {"APL01: WARNING: x", "APL01", 2, "x"},
        {"a: : x", "a", 0, "x"},
        {"APL01: no error type: here", "", 0, "APL01: no error type: here"},
        {"lbl: ERROR:", "lbl", 3, ""},
        // The first qualifying ": " ends the label, not an earlier plain one.
        {"a: b: INFO: c", "a: b", 1, "c"},
        // A ": " at position 0 is not a label end, the text starts with ":".
        {": ERROR: x", "", 0, "ERROR: x"},
        // The syslog program tag is dropped from the label.
        {"myprog[2001]: APP01: WARNING: queue long", "APP01", 2, "queue long"},
        {"prog[123]: ERROR: x", "", 3, "x"},
        {"prog[abc]: ERROR: x", "prog[abc]", 3, "x"},
        // Message-ID tags.
        {"host1 [ID 12 user.error] ERROR: x", "", 0, "host1 ERROR: x"},
        {"host1: [ID 12 user.error] ERROR: x", "host1", 3, "x"},
        {"[ID 5 kern.notice] label: INFO: y", "label", 1, "y"},
        {"[ID 5 kern.notice] ERROR: y", "", 3, "y"},
        {"[ID x kern] ERROR: y", "", 0, "[ID x kern] ERROR: y"},
        {"a [ID 7 x] b", "", 0, "a b"},
        {"a [ID 7 x]b", "", 0, "a [ID 7 x]b"},
        // A tag not closed by "] " stays.
        {"lbl [ID 1 a.b]: ERROR: z", "lbl [ID 1 a.b]", 3, "z"},
        // Japanese prefixes are not in the English table.
        {"\x83\x47\x83\x89\x81\x5b: x", "", 0, "\x83\x47\x83\x89\x81\x5b: x"},
    };
    for (const SplitCase& c : cases) {
        ExpectSplit(c);
    }
}

// The split gives up before writing anything, so a caller that wants cleared parts must clear them
// itself. SetMonitorMessage does end up with cleared parts for an empty text, as
// MaskSetsOnlyItsFields checks.
TEST_F(SplitEnglish, EmptyTextLeavesOutputsUntouched) {
    std::string label = "keep";
    int kind = 4;
    std::string body = "this";
    SplitMessageText(TestText(), "", label, kind, body);
    EXPECT_EQ(label, "keep");
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(body, "this");
}

TEST_F(SplitEnglish, LabelEndsOnlyWithinFirst256Bytes) {
    // ": " at position 256 still ends the label; at 257 it does not.
    for (std::size_t p :
         {std::size_t{1}, std::size_t{255}, std::size_t{256}, std::size_t{257}, std::size_t{600}}) {
        // The separator sits at offset p exactly, so p is both the position being tried and the
        // length of the label expected.
        const std::string text = std::string(p, 'L') + ": ERROR: body";
        std::string label;
        int kind = 0;
        std::string body;
        SplitMessageText(TestText(), text, label, kind, body);
        if (p <= 256) {
            EXPECT_EQ(label, std::string(p, 'L')) << p;
            EXPECT_EQ(kind, 3) << p;
            EXPECT_EQ(body, "body") << p;
            // The longest label that can be found, 256 bytes, must still fit the label limit.
            EXPECT_LE(label.size(), kLabelLimit);
        } else {
            EXPECT_EQ(label, "") << p;
            EXPECT_EQ(kind, 0) << p;
            // Beyond the limit the "ERROR:" further on is not noticed either: an error type counts
            // only at the start of the text or right after a label.
            EXPECT_EQ(body, text) << p;
        }
    }
}

// The order of the steps shows in the size. "ERROR:" and the skipped space take 7 bytes of the
// limit, so the body is 7 short of it; splitting before cutting would leave a body of the full
// limit.
TEST_F(SplitEnglish, TextLongerThanLimitIsCutBeforeSplitting) {
    const std::string text = "ERROR: " + std::string(3000, 'x');
    std::string label;
    int kind = 0;
    std::string body;
    SplitMessageText(TestText(), text, label, kind, body);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(body.size(), kMessageTextLimit - 7);
}

TEST_F(SplitEnglish, NineEntryTableInEnglishThirteenInJapanese) {
    EXPECT_EQ(ErrorTypePrefixTable(TestText()).size(), 9u);
    // The language changes in the middle of the test, so the table has to be fetched again: it
    // depends on the settings in force at the call.
    SetTestCodePage(CODEPAGE_SHIFT_JIS);
    SetTestLanguage(UiLanguage::Japanese);
    const auto& table = ErrorTypePrefixTable(TestText());
    ASSERT_EQ(table.size(), 13u);
    EXPECT_EQ(table[0].prefix, std::string(kSjisInfo) + ":");
    EXPECT_EQ(table[4].prefix, ":");
    EXPECT_EQ(table[12].prefix, "Stop:");
    // The same bytes came back as plain body text in the English cases; only the larger table
    // knows them as an error prefix.
    ExpectSplit({"\x83\x47\x83\x89\x81\x5b: x", "", 3, "x"});
}

// Texts must be walked by character, not by byte, when the code page is Shift-JIS, because the
// second byte of a pair can have the value of an ASCII character.
TEST_F(SplitJapanese, ShiftJisPrefixesAndLabels) {
    const std::string info = std::string(kSjisInfo) + ":";
    const std::string warn = std::string(kSjisWarning) + ":";
    const std::string err = std::string(kSjisError) + ":";
    const std::string stop = std::string(kSjisStop) + ":";
    // 日本 in Shift-JIS as a label and a body.
    const std::string nihon = "\x93\xfa\x96\x7b";
    // In the message-ID rows the byte 0x5D is followed by a space, so a search by bytes would see
    // "] " there and end the tag early. That would leave "x] " in front of the error word, and the
    // kind would come out as 0 instead of 3.
    struct Case {
        std::string text;
        std::string label;
        int kind;
        std::string body;
    } cases[] = {
        {info + " a", "", 1, "a"},
        {warn + " a", "", 2, "a"},
        {err + " a", "", 3, "a"},
        {stop + " a", "", 4, "a"},
        {nihon + ": " + err + " " + nihon, nihon, 3, nihon},
        // The English entries stay in the table, after the Japanese ones.
        {"APL01: ERROR: x", "APL01", 3, "x"},
        {": y", "", 0, "y"},
        // After the prefix one character is skipped: a double-byte one whole.
        {err + nihon, "", 3, "\x96\x7b"},
        // A trail byte that reads "]" does not end a message-ID tag.
        {"[ID 5 \x83\x5d x] " + err + " z", "", 3, "z"},
        {"h: [ID 5 \x83\x5d x] " + err + " z", "h", 3, "z"},
    };
    for (const Case& c : cases) {
        std::string label;
        int kind = 0;
        std::string body;
        SplitMessageText(TestText(), c.text, label, kind, body);
        EXPECT_EQ(label, c.label) << c.text;
        EXPECT_EQ(kind, c.kind) << c.text;
        EXPECT_EQ(body, c.body) << c.text;
    }
}

// Four Japanese words come first, then the bare ":", then two English spellings for each kind.
TEST_F(SplitJapanese, ThirteenEntriesInTableOrder) {
    const auto& table = ErrorTypePrefixTable(TestText());
    ASSERT_EQ(table.size(), 13u);
    const int kinds[] = {1, 2, 3, 4, 0, 1, 1, 2, 2, 3, 3, 4, 4};
    // Lengths are in bytes and include the colon: the Japanese error word is three double-byte
    // characters, so 6 + 1 = 7, and "Information:" is 12.
    const std::size_t lengths[] = {5, 5, 7, 5, 1, 5, 12, 8, 8, 6, 6, 5, 5};
    for (std::size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(table[i].kind, kinds[i]) << i;
        EXPECT_EQ(table[i].prefix.size(), lengths[i]) << i;
    }
}

// The word written into an event log text has to be found again by the split, so both must use the
// same encoding. Here the warning word is six bytes of UTF-8, and the kind comes back as 2.
TEST(SplitUtf8, JapanesePrefixesFollowTheCodePage) {
    SetTestCodePage(CODEPAGE_UTF8);
    SetTestLanguage(UiLanguage::Japanese);
    SetTestLanguage(UiLanguage::Japanese);
    CCheckMessage message;
    message.SetEventLogMessage(TestText(), "src", "", "d", "", nullptr, 1, EVENTTYPE_WARNING,
                               LOGKIND_APPLICATION, 0, MSGSET_ALL);
    EXPECT_EQ(message.m_message, "AP:src: \xe8\xad\xa6\xe5\x91\x8a: 1:d");
    EXPECT_EQ(message.m_errorType.Kind(), 2);
    EXPECT_EQ(message.m_label, "AP:src");
    EXPECT_EQ(message.m_text, "1:d");
    // There is no mode fixture here, so the shared code page and language are put back by hand.
    SetTestCodePage(CODEPAGE_WINDOWS_1252);
    SetTestLanguage(UiLanguage::English);
    SetTestLanguage(UiLanguage::English);
}

// The limit counts bytes, but a character that would cross it is dropped whole, so the result may
// be shorter than the limit. With "a", 0x93 0xFA, "b" and a limit of 2 the cut would fall inside
// the pair, and only "a" is left; a limit of 3 keeps the pair.
TEST(CutToByteLimit, KeepsDoubleByteCharactersWhole) {
    SetTestCodePage(CODEPAGE_SHIFT_JIS);
    struct Case {
        std::string text;
        std::size_t limit;
        std::string want;
    } cases[] = {
        {"abcdef", 3, "abc"},
        {"ab", 3, "ab"},
        {"a\x93\xfa"
         "b",
         2, "a"},
        {"a\x93\xfa"
         "b",
         3, "a\x93\xfa"},
        {"\x93\xfa\x96\x7b", 3, "\x93\xfa"},
        // A single-byte katakana (0xA0-0xDF) is one byte.
        {"\xb1\xb2\xb3", 2, "\xb1\xb2"},
    };
    for (const Case& c : cases) {
        // Cut in place, so each case works on a copy and the original stays available for the
        // failure message.
        std::string text = c.text;
        CutToByteLimit(text, c.limit, TestCodePage());
        EXPECT_EQ(text, c.want) << c.text << " " << c.limit;
    }
    SetTestCodePage(CODEPAGE_WINDOWS_1252);
    // The literal is in two pieces because a hex escape takes in every hex digit that follows:
    // joined, the "b" would become part of \xfa.
    std::string bytes =
        "a\x93\xfa"
        "b";
    // In a single-byte code page each byte is a character of its own, so the same bytes and limit
    // now keep 0x93.
    CutToByteLimit(bytes, 2, TestCodePage());
    EXPECT_EQ(bytes, "a\x93");
}

// Apart from the split parts, a monitor message gets fixed or derived values: an empty host name
// becomes the unknown host, the message type is 4, the number is 0, and the display mode follows
// from the error type. The null time leaves the new record's time unset, which shows as "-".
TEST_F(MonitorMessage, SplitsAndDerivesEveryAttribute) {
    CCheckMessage message;
    std::string text = "APL01: ERROR: disk full";
    // Passes a modifiable string, which the call may shorten; the calls that pass a string_view
    // leave the caller's text alone.
    message.SetMonitorMessage(TestText(), text, nullptr, "", 0, MSGSET_ALL);
    EXPECT_EQ(message.m_message, "APL01: ERROR: disk full");
    EXPECT_EQ(message.m_label, "APL01");
    EXPECT_EQ(message.m_errorType.Kind(), 3);
    EXPECT_EQ(message.m_text, "disk full");
    EXPECT_TRUE(message.m_host.IsUnknown());
    EXPECT_EQ(message.m_host.DisplayText(TestText().Strings()), "-");
    EXPECT_TRUE(message.m_eventType.IsUnknown());
    EXPECT_EQ(message.m_eventType.Text(), "-");
    EXPECT_EQ(message.m_displayMode.Code(), 2);
    EXPECT_EQ(message.m_displayMode.Text(TestText().Strings()), "Important");
    EXPECT_EQ(message.m_messageType.Code(), 4);
    EXPECT_EQ(message.m_messageType.Text(TestText().Strings()), "Normal Message");
    EXPECT_EQ(message.m_messageNumber.Code(), 0);
    EXPECT_EQ(message.m_messageNumber.Text(TestText().Strings()), "0");
    EXPECT_EQ(message.m_occurred.Text(), "-");
}

// Kinds 0 to 4 map to modes 2, 3, 4, 2 and 1, so a text without an error type is as "Important" as
// an error, and only a stop is "Very Important".
TEST_F(MonitorMessage, DisplayModeFollowsErrorType) {
    const std::pair<const char*, int> cases[] = {
        {"x", 2}, {"INFO: x", 3}, {"WARNING: x", 4}, {"ERROR: x", 2}, {"HALT: x", 1},
    };
    for (const auto& [text, mode] : cases) {
        CCheckMessage message;
        message.SetMonitorMessage(TestText(), std::string_view(text), nullptr, "", 0, MSGSET_ALL);
        EXPECT_EQ(message.m_displayMode.Code(), mode) << text;
    }
}

TEST_F(MonitorMessage, MaskSetsOnlyItsFields) {
    CCheckMessage message;
    message.SetMonitorMessage(TestText(), std::string_view("L: WARNING: first"), nullptr, "h1", 1,
                              MSGSET_ALL);
    // Mode 1 and number 12 differ from the 4 and 0 that the call above produced, so a later call
    // that wrongly set them again would show.
    message.m_displayMode.SetDisplayMode(1);
    message.m_messageNumber.SetMessageNumber(12);

    // Text bits only: host, display mode, number stay as they were.
    message.SetMonitorMessage(TestText(), std::string_view("M: ERROR: second"), nullptr, "", 0,
                              MSGSET_TEXT | MSGSET_LABEL | MSGSET_ERRTYPE);
    EXPECT_EQ(message.m_label, "M");
    EXPECT_EQ(message.m_errorType.Kind(), 3);
    EXPECT_EQ(message.m_text, "second");
    // The empty host name passed above would have made the host unknown if the host bit had been
    // in the mask.
    EXPECT_EQ(message.m_host.DisplayText(TestText().Strings()), "h1(Localhost)");
    EXPECT_EQ(message.m_displayMode.Code(), 1);
    EXPECT_EQ(message.m_messageNumber.Code(), 12);

    // Only the label: the whole text is stored, the error type and body stay.
    message.SetMonitorMessage(TestText(), std::string_view("N: INFO: third"), nullptr, "", 0,
                              MSGSET_LABEL);
    // One text bit is enough to replace the whole stored text. From here on the record is mixed:
    // its text says INFO while its error type is still 3 from the call before.
    EXPECT_EQ(message.m_message, "N: INFO: third");
    EXPECT_EQ(message.m_label, "N");
    EXPECT_EQ(message.m_errorType.Kind(), 3);
    EXPECT_EQ(message.m_text, "second");

    // No text bit: the stored text stays; display mode derives from the
    // error type held.
    message.SetMonitorMessage(
        TestText(), std::string_view(""), nullptr, "", 0,
        MSGSET_HOST | MSGSET_EVENTTYPE | MSGSET_MSGTYPE | MSGSET_DISPMODE | MSGSET_NUMBER);
    EXPECT_EQ(message.m_message, "N: INFO: third");
    EXPECT_TRUE(message.m_host.IsUnknown());
    // Mode 2 comes from the error type 3 that is held. Had the stored text "N: INFO: third" been
    // split again, the mode would be 3.
    EXPECT_EQ(message.m_displayMode.Code(), 2);
    EXPECT_EQ(message.m_messageNumber.Code(), 0);

    // The empty text with the text bits clears label, error type and body.
    message.SetMonitorMessage(TestText(), std::string_view(""), nullptr, "", 0, MSGSET_ALL);
    EXPECT_EQ(message.m_message, "");
    EXPECT_EQ(message.m_label, "");
    EXPECT_EQ(message.m_errorType.Kind(), 0);
    EXPECT_EQ(message.m_text, "");
}

// The time argument is taken over with both its value and its shown text, so a text given by the
// caller survives instead of being formatted from the value again.
TEST_F(MonitorMessage, HostAndTime) {
    COccurredTime time;
    time.SetFromEpochSeconds(0, TestLanguage());
    time.SetText("given text", TestLanguage());
    CCheckMessage message;
    message.SetMonitorMessage(TestText(), std::string_view("x"), &time, "srv01", 1, MSGSET_ALL);
    EXPECT_EQ(message.m_host.DisplayText(TestText().Strings()), "srv01(Localhost)");
    EXPECT_EQ(message.m_occurred.Text(), "given text");
    EXPECT_TRUE(message.m_occurred.IsValid());
    // A null time leaves the time; no time bit leaves it too.
    message.SetMonitorMessage(TestText(), std::string_view("x"), nullptr, "srv02", 0, MSGSET_ALL);
    EXPECT_EQ(message.m_occurred.Text(), "given text");
    EXPECT_EQ(message.m_host.DisplayText(TestText().Strings()), "srv02(Any Host)");
    // A new time shows "-", so taking it over despite the missing bit would change the text
    // checked next.
    COccurredTime other;
    message.SetMonitorMessage(TestText(), std::string_view("x"), &other, "", 0,
                              MSGSET_ALL & ~MSGSET_TIME);
    EXPECT_EQ(message.m_occurred.Text(), "given text");
}

// The cut goes back into the string passed in, so a caller that needs the full text must keep its
// own copy.
TEST_F(MonitorMessage, LongTextIsCutInTheCallersStringToo) {
    CCheckMessage message;
    std::string text(3000, 'a');
    message.SetMonitorMessage(TestText(), text, nullptr, "", 0, MSGSET_ALL);
    EXPECT_EQ(text.size(), kMessageTextLimit);
    EXPECT_EQ(message.m_message.size(), kMessageTextLimit);
    EXPECT_EQ(message.m_text.size(), kMessageTextLimit);
}

TEST(MonitorMessageJapanese, CutKeepsTheLastCharacterWhole) {
    SetTestCodePage(CODEPAGE_SHIFT_JIS);
    SetTestLanguage(UiLanguage::Japanese);
    SetTestLanguage(UiLanguage::Japanese);
    // 2047 single bytes and then a double-byte character across the limit.
    std::string text = std::string(2047, 'a') + "\x93\xfa" + "tail";
    CCheckMessage message;
    message.SetMonitorMessage(TestText(), text, nullptr, "", 0, MSGSET_ALL);
    // The result is one byte shorter than a plain byte cut would give, which would have ended with
    // half of the double-byte character. The caller's string and the stored one agree.
    EXPECT_EQ(text, std::string(2047, 'a'));
    EXPECT_EQ(message.m_message, text);
    SetTestCodePage(CODEPAGE_WINDOWS_1252);
    SetTestLanguage(UiLanguage::English);
    SetTestLanguage(UiLanguage::English);
}

// The text is built as log, source, error word, event id, category and description. An empty
// source or category and an id of -1 are left out together with their colon. Only the colons
// around the error word have a space after them, so the split finds the label there: "AP: :
// 1000:d" has ": " after "AP" followed by the bare ":" entry, which gives label "AP", kind 0 and
// body "1000:d".
TEST_F(EventLogMessage, BuildsTheTextAndSplitsIt) {
    // Log kind 0 is "AP", 1 is "SE", and 2 as well as the out-of-range 9 are "SY"; the event type
    // text names the same log. Event types 1, 16 and 0 read as Error, 2 as Warning, 4 and 8 as
    // Information, and 3 gets an empty word. The display mode does not follow the error type
    // alone: the row with event type 0 has kind 3 and mode 1, where the other Error rows have mode
    // 2.
    struct Case {
        const char* source;
        const char* category;
        const char* description;
        int eventId;
        int eventType;
        int logKind;
        const char* message;
        const char* label;
        int kind;
        const char* body;
        int displayMode;
        const char* eventTypeText;
    } cases[] = {
        {"MyService", "Disk", "The disk is full.", 1000, 1, 0,
         "AP:MyService: Error: 1000:Disk:The disk is full.", "AP:MyService", 3,
         "1000:Disk:The disk is full.", 2, "Application"},
        {"", "", "d", 1000, 3, 0, "AP: : 1000:d", "AP", 0, "1000:d", 2, "Application"},
        {"src", "", "x", 7, 3, 2, "SY:src: : 7:x", "SY:src", 0, "7:x", 2, "System"},
        {"src", "", "x", 7, 3, 9, "SY:src: : 7:x", "SY:src", 0, "7:x", 2, "System"},
        {"Security", "", "", 529, 16, 1, "SE:Security: Error: 529:", "SE:Security", 3, "529:", 2,
         "Security"},
        {"s", "", "", -1, 0, 0, "AP:s: Error: ", "AP:s", 3, "", 1, "Application"},
        {"s", "c", "d", 1, 2, 0, "AP:s: Warning: 1:c:d", "AP:s", 2, "1:c:d", 4, "Application"},
        {"s", "", "d", 1, 4, 0, "AP:s: Information: 1:d", "AP:s", 1, "1:d", 3, "Application"},
        {"s", "", "d", 1, 8, 1, "SE:s: Information: 1:d", "SE:s", 1, "1:d", 3, "Security"},
    };
    for (const Case& c : cases) {
        CCheckMessage message;
        message.SetEventLogMessage(TestText(), c.source, c.category, c.description, "", nullptr,
                                   c.eventId, c.eventType, c.logKind, 0, MSGSET_ALL);
        EXPECT_EQ(message.m_message, c.message);
        EXPECT_EQ(message.m_label, c.label) << c.message;
        EXPECT_EQ(message.m_errorType.Kind(), c.kind) << c.message;
        EXPECT_EQ(message.m_text, c.body) << c.message;
        EXPECT_EQ(message.m_displayMode.Code(), c.displayMode) << c.message;
        EXPECT_TRUE(message.m_eventType.IsSpecified()) << c.message;
        EXPECT_EQ(message.m_eventType.Text(), c.eventTypeText) << c.message;
        EXPECT_EQ(message.m_messageType.Code(), 4);
        EXPECT_EQ(message.m_messageNumber.Code(), 0);
        EXPECT_TRUE(message.m_host.IsUnknown());
    }
}

TEST_F(EventLogMessage, LongDescriptionIsCut) {
    CCheckMessage message;
    message.SetEventLogMessage(TestText(), "s", "", std::string(4000, 'd'), "h", nullptr, 1, 1, 0,
                               1, MSGSET_ALL);
    // The limit applies to the composed text, so the log, source and id in front take their share
    // and the end of the description is lost.
    EXPECT_EQ(message.m_message.size(), kMessageTextLimit);
    EXPECT_EQ(message.m_host.DisplayText(TestText().Strings()), "h(Localhost)");
}

TEST_F(EventLogMessage, MaskWithoutEventTypeAndDisplayModeKeepsThem) {
    CCheckMessage message;
    // Log kind 1 and event type 1 would give "Security" and mode 2, so these two values show
    // whether the mask was respected.
    message.m_eventType.Set(-3, "Custom");
    message.m_displayMode.SetDisplayMode(4);
    message.SetEventLogMessage(TestText(), "s", "", "", "", nullptr, 1, 1, 1, 0,
                               MSGSET_TEXT | MSGSET_LABEL | MSGSET_ERRTYPE);
    EXPECT_EQ(message.m_eventType.Text(), "Custom");
    EXPECT_EQ(message.m_displayMode.Code(), 4);
    EXPECT_EQ(message.m_message, "SE:s: Error: 1:");
}

// The word is written in Shift-JIS and must match an entry of the table in the same code page,
// otherwise the label would not be split off and the kind would be 0.
TEST_F(EventLogJapanese, ShiftJisWordIsFoundAgain) {
    CCheckMessage message;
    message.SetEventLogMessage(TestText(), "src", "", "d", "", nullptr, 5, 4, 2, 0, MSGSET_ALL);
    EXPECT_EQ(message.m_message, std::string("SY:src: ") + kSjisInfo + ": 5:d");
    EXPECT_EQ(message.m_label, "SY:src");
    EXPECT_EQ(message.m_errorType.Kind(), 1);
    EXPECT_EQ(message.m_errorType.Name(TestText().Strings()), kSjisInfo);
    EXPECT_EQ(message.m_text, "5:d");
    EXPECT_EQ(message.m_eventType.Text(), "\x83\x56\x83\x58\x83\x65\x83\x80");  // システム
    const std::pair<int, const char*> stops[] = {{1, kSjisError}, {2, kSjisWarning}};
    for (const auto& [type, word] : stops) {
        // The same record is used again; with MSGSET_ALL nothing of the information message above
        // may remain. With id -1 and no description the text ends right after the word's ": ".
        message.SetEventLogMessage(TestText(), "s", "", "", "", nullptr, -1, type, 0, 0,
                                   MSGSET_ALL);
        EXPECT_EQ(message.m_message, std::string("AP:s: ") + word + ": ");
        EXPECT_EQ(message.m_label, "AP:s");
    }
}

// Sets the time zone of the whole process for one scope. Guards may be nested, since each puts
// back what it found and scopes end in reverse order.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        // Copied at once, because the pointer from getenv need not stay valid after the setenv
        // below.
        if (had_) old_ = old;
        setenv("TZ", zone, 1);
        // Makes the C library read the changed TZ for the conversions to local time that follow.
        tzset();
    }
    ~ZoneGuard() {
        if (had_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            // An empty TZ is not the same as none, so a variable that was not set before is
            // removed again instead of being set to "".
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool had_ = false;
    std::string old_;
};

// The zone matters when the value is set, not when it is shown: the seconds are converted to local
// calendar fields once, which is why SetFromEpochSeconds is called again after the zone changes.
TEST_F(OccurredTime, EpochSecondsInLocalTimeWithYear) {
    ZoneGuard zone("UTC");
    COccurredTime time;
    time.SetFromEpochSeconds(1766311200, TestLanguage());  // 2025-12-21 10:00:00 UTC
    EXPECT_TRUE(time.IsValid());
    EXPECT_EQ(time.WithYear(), 1);
    EXPECT_EQ(time.Text(), "12/21/2025 10:00:00");
    // In POSIX zone strings the sign is reversed: JST-9 is nine hours ahead of UTC, so 10:00
    // becomes 19:00.
    ZoneGuard tokyo("JST-9");
    time.SetFromEpochSeconds(1766311200, TestLanguage());
    EXPECT_EQ(time.Text(), "12/21/2025 19:00:00");
}

// Parse accepts several layouts and returns 1 or 0. The second argument says whether the year
// counts: with 0 the text leaves it out, even though "Dec 21 2000" has one. A date that does not
// exist, such as 30 February, fails like unreadable text.
TEST_F(OccurredTime, ParseFormatsWithOrWithoutYear) {
    COccurredTime time;
    EXPECT_EQ(time.Parse("2026/12/21 10:15:30", 1, TestText()), 1);
    EXPECT_EQ(time.Text(), "12/21/2026 10:15:30");
    EXPECT_EQ(time.Parse("Dec 21 2000 09:05:01", 0, TestText()), 1);
    EXPECT_EQ(time.Text(), "12/21 09:05:01");
    EXPECT_EQ(time.Parse("12/21/2026 1:02:03 PM", 1, TestText()), 1);
    EXPECT_EQ(time.Text(), "12/21/2026 13:02:03");
    // A failed parse makes the value invalid and keeps the text.
    EXPECT_EQ(time.Parse("not a date", 1, TestText()), 0);
    EXPECT_FALSE(time.IsValid());
    EXPECT_EQ(time.Text(), "12/21/2026 13:02:03");
    EXPECT_EQ(time.Parse("2026/02/30 10:00:00", 1, TestText()), 0);
    // A null text means "format the value", and since the last parse failed the value is invalid,
    // so the result is the dash and no longer the text kept from before.
    EXPECT_EQ(time.SetText(nullptr, TestLanguage()), 1);
    EXPECT_EQ(time.Text(), "-");
}

// SetText with a text changes only what is shown; the value stays valid underneath, so a null text
// afterwards can bring the formatted time back.
TEST_F(OccurredTime, SetTextReplacesOrReformats) {
    COccurredTime time;
    ASSERT_EQ(time.Parse("2026/12/21 10:15:30", 1, TestText()), 1);
    time.SetText("shown", TestLanguage());
    EXPECT_EQ(time.Text(), "shown");
    EXPECT_TRUE(time.IsValid());
    time.SetText(nullptr, TestLanguage());
    EXPECT_EQ(time.Text(), "12/21/2026 10:15:30");
    COccurredTime copy = time;
    EXPECT_EQ(copy.Text(), time.Text());
    EXPECT_EQ(copy.WithYear(), 1);
}

// The shown text is made from the value when asked for; it must stay what it
// was when set, whatever happens to the original or the language later.
TEST_F(OccurredTime, ShownTextKeptThroughCopiesAndFailedParses) {
    COccurredTime given;
    ASSERT_EQ(given.Parse("2026/12/21 10:15:30", 1, TestText()), 1);
    given.SetText("shown", TestLanguage());
    COccurredTime copy = given;
    COccurredTime assigned;
    assigned = given;
    // Changes the original after both copies were made; a given text shared between them would
    // show up as "changed" in the copies.
    given.SetText("changed", TestLanguage());
    EXPECT_EQ(copy.Text(), "shown");
    EXPECT_EQ(assigned.Text(), "shown");
    // A failed parse keeps a given text and a formatted one alike.
    EXPECT_EQ(given.Parse("not a date", 0, TestText()), 0);
    EXPECT_EQ(given.Text(), "changed");
    COccurredTime formatted;
    ASSERT_EQ(formatted.Parse("2026/12/21 10:15:30", 1, TestText()), 1);
    EXPECT_EQ(formatted.Parse("not a date", 0, TestText()), 0);
    // The year flag is taken over even though the parse failed, but the text below still has its
    // year: it remains the one of the last good parse.
    EXPECT_EQ(formatted.WithYear(), 0);
    EXPECT_EQ(formatted.Text(), "12/21/2026 10:15:30");
    // An empty given text is a text, not the missing-value dash.
    COccurredTime empty;
    empty.SetText("", TestLanguage());
    EXPECT_EQ(empty.Text(), "");
}

// Because the text is made only when asked for, the value must remember the language of its last
// formatting. Each time here is read after the language has changed at least once, except the
// Japanese one on its first reading.
TEST(OccurredTimeLanguage, TextKeepsTheLanguageItWasFormattedIn) {
    SetTestCodePage(CODEPAGE_WINDOWS_1252);
    SetTestLanguage(UiLanguage::English);
    COccurredTime english;
    ASSERT_EQ(english.Parse("2026/12/21 10:15:30", 1, TestText()), 1);
    SetTestLanguage(UiLanguage::Japanese);
    COccurredTime japanese;
    ASSERT_EQ(japanese.Parse("2026/12/21 10:15:30", 1, TestText()), 1);
    EXPECT_EQ(english.Text(), "12/21/2026 10:15:30");
    EXPECT_EQ(japanese.Text(), "2026/12/21 10:15:30");
    SetTestLanguage(UiLanguage::English);
    EXPECT_EQ(japanese.Text(), "2026/12/21 10:15:30");
    // Formatting again follows the language in force.
    japanese.Format(TestLanguage());
    EXPECT_EQ(japanese.Text(), "12/21/2026 10:15:30");
}

// In Japanese the order is year, month, day, against month, day, year in English.
TEST(OccurredTimeJapanese, YearFirstFormat) {
    SetTestCodePage(CODEPAGE_SHIFT_JIS);
    SetTestLanguage(UiLanguage::Japanese);
    COccurredTime time;
    ASSERT_EQ(time.Parse("2026/12/21 10:15:30", 1, TestText()), 1);
    EXPECT_EQ(time.Text(), "2026/12/21 10:15:30");
    // Restores the shared settings by hand, as no mode fixture does it here.
    SetTestCodePage(CODEPAGE_WINDOWS_1252);
    SetTestLanguage(UiLanguage::English);
}

}  // namespace
