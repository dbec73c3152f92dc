/*
 * Checks how syslog lines become messages: the date, the time and the host are taken off the
 * front, and the label and error type are then read from the rest. Most tests use ReadText, which
 * writes a file, reads it with a new SyslogReader and puts the notice ids in the sink, so a test
 * can check the list and the ids together. A file that cannot be opened gives no list, while an
 * invalid line ends the read but keeps the list so far. Two tests skip the file and call the date
 * functions on fields directly.
 */
#include "sources/syslog_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/sources/source_test_support.h"
#include "tests/support/test_text.h"

namespace {

class SyslogReaderTest : public SourcesTest {
protected:
    // The mode goes to the reader only; a test in Japanese also has to call UseJapanese for the
    // code page and the language. The sink is not cleared here, so tests that read in a loop and
    // expect ids clear it themselves.
    std::unique_ptr<ReadMsgList> ReadText(const std::string& content, int languageMode = 0) {
        return Shown(SyslogReader(TestTextOfMode(languageMode), Write(content, "messages")).Read(),
                     sink);
    }
};

TEST_F(SyslogReaderTest, EachLineBecomesAMonitorMessageWithHostTimeAndSystemType) {
    auto list = ReadText(
        "Dec 21 10:15:30 web01 myprog[2001]: APP01: WARNING: queue long\n"
        "Feb 29 23:59:59 db-2 kernel: nothing special\n");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(sink.ids.empty());
    EXPECT_EQ(list->kind, MSGSOURCE_SYSLOG);
    EXPECT_EQ(list->name, "messages");
    EXPECT_EQ(list->timePrecision, MSGTIME_MONTH_DAY);
    ASSERT_EQ(list->size(), 2u);
    ExpectIndexesInOrder(*list);

    const CCheckMessage& first = *list->items[0];
    EXPECT_EQ(first.m_message, "myprog[2001]: APP01: WARNING: queue long");
    EXPECT_EQ(first.m_label, "APP01");
    EXPECT_EQ(first.m_errorType.Kind(), 2);
    EXPECT_EQ(first.m_text, "queue long");
    EXPECT_TRUE(first.m_host.IsSpecified());
    EXPECT_EQ(first.m_host.Name(), "web01");
    EXPECT_EQ(first.m_host.local, 0);
    EXPECT_EQ(first.m_host.DisplayText(TestText().Strings()), "web01(Any Host)");
    EXPECT_TRUE(first.m_eventType.IsSpecified());
    EXPECT_EQ(first.m_eventType.Text(), "System");
    EXPECT_EQ(first.m_messageType.Code(), 4);
    EXPECT_EQ(first.m_messageNumber.Code(), 0);
    EXPECT_EQ(first.m_displayMode.Code(), 4);  // from the warning
    EXPECT_TRUE(first.m_occurred.IsValid());
    // The line carries no year. 2000 is filled in so that the date can be parsed, and WithYear
    // stays 0 to keep it out of the shown text.
    EXPECT_EQ(first.m_occurred.WithYear(), 0);
    EXPECT_EQ(first.m_occurred.Text(), "12/21 10:15:30");
    EXPECT_EQ(first.m_occurred.Value().year, 2000);

    // 2000 is a leap year, so 29 February parses.
    EXPECT_EQ(list->items[1]->m_occurred.Text(), "02/29 23:59:59");
    EXPECT_EQ(list->items[1]->m_host.Name(), "db-2");
    // "kernel:" is not taken for a label here: the whole message stays in the text.
    EXPECT_EQ(list->items[1]->m_text, "kernel: nothing special");
}

// A line needs at least 18 bytes and a space after the host. "Dec 1 10:15:30 h " has the space but
// only 17 bytes and is refused, while "Dec 21 10:15:30 host1" is long enough at 21 bytes but lacks
// the space. A host may have up to 128 bytes; a longer one makes the line invalid and is not cut.
TEST_F(SyslogReaderTest, LineFormAcceptedOrRejected) {
    const std::string host128(128, 'h');
    struct Case {
        const char* name;
        std::string line;
        bool accepted;
        std::string host;
        std::string message;
    } cases[] = {
        {"one space", "Dec 1 10:15:30 host1 text", true, "host1", "text"},
        {"two spaces before a one-digit day", "Dec  1 10:15:30 host1 text", true, "host1", "text"},
        {"runs of spaces between every token", "Dec   1  10:15:30   host1 text", true, "host1",
         "text"},
        {"leading white space of the message removed", "Dec 21 10:15:30 host1  \t text", true,
         "host1", "text"},
        {"host and one space: empty message", "Dec 21 10:15:30 host1 ", true, "host1", ""},
        {"exactly 18 bytes", "Dec 1 10:15:30 h x", true, "h", "x"},
        {"exactly 17 bytes", "Dec 1 10:15:30 h ", false, "", ""},
        {"three spaces only", "Dec 21 10:15:30 host1", false, "", ""},
        {"long line with three spaces", "Dec 21 10:15:30 host1_and_a_long_tail", false, "", ""},
        {"not a month", "Foo 21 10:15:30 host1 text", false, "", ""},
        {"day that does not exist", "Feb 30 10:15:30 host1 text", false, "", ""},
        {"not a time", "Dec 21 host1 10:15:30 text", false, "", ""},
        {"host of 128 bytes", "Dec 21 10:15:30 " + host128 + " text", true, host128, "text"},
        {"host of 129 bytes", "Dec 21 10:15:30 " + host128 + "h text", false, "", ""},
    };
    for (const Case& c : cases) {
        sink.ids.clear();
        auto list = ReadText(c.line + "\n");
        // Even when the only line is refused there is a list, just an empty one; a null list is
        // for a file that could not be read.
        ASSERT_NE(list, nullptr) << c.name;
        if (c.accepted) {
            EXPECT_TRUE(sink.ids.empty()) << c.name;
            ASSERT_EQ(list->size(), 1u) << c.name;
            EXPECT_EQ(list->items[0]->m_host.Name(), c.host) << c.name;
            EXPECT_EQ(list->items[0]->m_message, c.message) << c.name;
        } else {
            EXPECT_EQ(sink.ids, std::vector<int>{32003}) << c.name;
            EXPECT_TRUE(list->empty()) << c.name;
        }
    }
}

// The empty line is skipped without a notice and takes no index, so "first" and "second" get 0 and
// 1. The invalid line gives 32003 once, and the valid line after it is not read.
TEST_F(SyslogReaderTest, AnInvalidLineStopsTheReadingAndKeepsTheMessagesBefore) {
    auto list = ReadText(
        "Dec 21 10:15:30 host1 first\n"
        "\n"
        "Dec 21 10:15:31 host1 second\n"
        "this is not a syslog line\n"
        "Dec 21 10:15:32 host1 never read\n");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(sink.ids, std::vector<int>{32003});
    EXPECT_EQ(MessageTexts(*list), (std::vector<std::string>{"first", "second"}));
    ExpectIndexesInOrder(*list);
}

// With CR LF endings the blank line in the middle must still count as empty, and the last line
// counts without a line feed.
TEST_F(SyslogReaderTest, LineEndingsDoNotChangeTheMessages) {
    const std::vector<std::string> expected = {"one", "two"};
    for (const char* content : {"Dec 21 10:15:30 h1 one\nDec 21 10:15:30 h1 two\n",
                                "Dec 21 10:15:30 h1 one\r\n\r\nDec 21 10:15:30 h1 two\r\n",
                                "Dec 21 10:15:30 h1 one\nDec 21 10:15:30 h1 two"}) {
        auto list = ReadText(content);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(MessageTexts(*list), expected) << content;
        EXPECT_TRUE(sink.ids.empty());
    }
}

// The limit applies to the message alone, without the date and host before it: of 3000 bytes, 2048
// stay.
TEST_F(SyslogReaderTest, MessageIsCutTo2048Bytes) {
    auto list = ReadText("Dec 21 10:15:30 host1 " + std::string(3000, 'm') + "\n");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->items[0]->m_message, std::string(2048, 'm'));
}

TEST_F(SyslogReaderTest, JapaneseModePutsTheYearFirstAndKeepsShiftJisWhole) {
    UseJapanese();
    const std::string keikoku = "\x8c\x78\x8d\x90";  // 警告
    const std::string hyou = "\x95\x5c";             // 表, trail byte 0x5C
    // The second message is 2047 + 2 = 2049 bytes long, so byte 2048 is the lead byte 95 of its
    // last character.
    auto list = ReadText("Dec 21 10:15:30 host1 APP01: " + keikoku + ": " + hyou + " full\n" +
                             "Dec 21 10:15:30 host1 " + std::string(2047, 'a') + hyou + "\n",
                         1);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(sink.ids.empty());
    ASSERT_EQ(list->size(), 2u);
    const CCheckMessage& first = *list->items[0];
    EXPECT_EQ(first.m_label, "APP01");
    // The same kind that "WARNING" gives in the English test: the Japanese word is recognised as
    // well.
    EXPECT_EQ(first.m_errorType.Kind(), 2);
    EXPECT_EQ(first.m_text, hyou + " full");
    EXPECT_EQ(first.m_eventType.Text(), "\x83\x56\x83\x58\x83\x65\x83\x80");  // システム
    // The year comes first only in the text that is parsed; the shown text is the same as in
    // English.
    EXPECT_EQ(first.m_occurred.Text(), "12/21 10:15:30");
    // The double-byte character that would cross byte 2048 is dropped whole.
    EXPECT_EQ(list->items[1]->m_message, std::string(2047, 'a'));
}

TEST_F(SyslogReaderTest, DateTextFollowsTheLanguageMode) {
    // The day is passed on as written, with no padding, and the year 2000 is added because the
    // fields have none.
    SyslogLineFields fields{"Dec", "1", "10:15:30", "h", ""};
    EXPECT_EQ(SyslogDateText(fields, 0), "Dec 1 2000 10:15:30");
    EXPECT_EQ(SyslogDateText(fields, 1), "2000 Dec 1 10:15:30");
}

// The date read straight from the fields answers as the locale's parser
// answers for the text made of them, for every form of every field, in
// both language modes (and, whatever the form, the shown text is the same).
TEST_F(SyslogReaderTest, DateReadStraightAnswersLikeTheParserOfItsText) {
    // The three lists are combined in full: 15 months, 15 days and 19 times give 4275 dates for
    // each mode. Many are odd on purpose, such as "Sept", "1," or "10:15:30pm", because the two
    // ways must agree on what they refuse as well as on what they accept.
    const char* months[] = {"Dec",  "dec", "DEC", "Feb", "Sep",  "Sept", "December", "Dec.",
                            "Dec-", "12",  "Foo", "De",  "Mayo", "Ma",   ""};
    const char* days[] = {"1",   "01", "21", "29", "30", "31",  "0",  "00",
                          "001", "1,", "1-", "32", "x",  "\t1", "1\t"};
    const char* times[] = {
        "10:15:30",  "1:05:07",  "00:00:00",   "23:59:59",  "24:00:00",  "23:60:00", "23:59:60",
        "10:15",     "10:15:3",  "10:15:30pm", "10:15:30x", "100:15:30", "10:1:30",  ":15:30",
        "10:15:30:", "1a:15:30", "10:1a:30",   "10:15:3a",  "am10:15:30"};
    for (int mode : {0, 1}) {
        if (mode == 1) UseJapanese();
        for (const char* month : months) {
            for (const char* day : days) {
                for (const char* time : times) {
                    const SyslogLineFields fields{month, day, time, "h", ""};
                    // New objects for each combination, so that a refused date cannot show a value
                    // left over from the one before.
                    COccurredTime straight;
                    COccurredTime parsed;
                    TextContext context = TestTextOfMode(mode);
                    // Set to the same order in both modes, so the year-first text of mode 1 is
                    // also parsed under month, day, year.
                    context.dateOrder = DateOrder::MonthDayYear;
                    const bool a = ParseSyslogTime(fields, context, straight);
                    const bool b = parsed.Parse(SyslogDateText(fields, mode), 0, context) != 0;
                    ASSERT_EQ(a, b) << mode << " " << month << " " << day << " " << time;
                    // Compared after a refusal too: both objects must be left in the same state,
                    // not just give the same answer.
                    EXPECT_EQ(straight.IsValid(), parsed.IsValid());
                    EXPECT_EQ(straight.WithYear(), parsed.WithYear());
                    // Since a equals b by now, the texts are compared only where both ways
                    // accepted the date.
                    if (a) {
                        EXPECT_EQ(straight.Text(), parsed.Text()) << month << day << time;
                    }
                }
            }
        }
    }
    // A failed ASSERT in the loops returns before this line; the TearDown of the fixture then does
    // the same.
    UseEnglish();
}

// The second path is a directory, which exists but is not a regular file. It is treated like a
// missing one: no list and the notice 32001.
TEST_F(SyslogReaderTest, FilesThatCannotBeOpenedGiveNothing) {
    for (const std::string& path : {dir.path() + "/missing", dir.path()}) {
        sink.ids.clear();
        EXPECT_EQ(Shown(SyslogReader(TestTextOfMode(0), path).Read(), sink), nullptr) << path;
        EXPECT_EQ(sink.ids, std::vector<int>{32001}) << path;
    }
}

// The file has two line feeds and no other bytes. Empty lines are skipped instead of being refused
// as invalid, so the list exists and no notice is given.
TEST_F(SyslogReaderTest, AnEmptyFileGivesAnEmptyList) {
    auto list = ReadText("\n\n");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->empty());
    EXPECT_TRUE(sink.ids.empty());
}

}  // namespace
