/*
 * Feeds text in the form of saved message search results to the reader and checks the messages it
 * makes. A line with date, time, host and a blank after each starts a record; a line without that
 * form continues the message before it. So a record is complete only when the next one starts or
 * the file ends, and its length is judged over its lines together. The tests pin down three
 * outcomes: a list, a list cut short with notice 32003, and no list at all when the first line
 * starts no record.
 */
#include "sources/msg_search_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/sources/source_test_support.h"
#include "tests/support/test_text.h"

namespace {

class MsgSearchReaderTest : public SourcesTest {
protected:
    std::unique_ptr<ReadMsgList> ReadText(const std::string& content) {
        return Shown(MsgSearchReader(TestText(), Write(content, "found.txt")).Read(), sink);
    }
};

TEST_F(MsgSearchReaderTest, RecordsBecomeMonitorMessagesWithHostAndTime) {
    // Both date orders are accepted, year first and month first, and come out in the form of the
    // current language. The hour may have one digit: 9:05:00 becomes 09:05:00. Blanks and tabs
    // between host and message are dropped.
    auto list = ReadText(
        "2026/12/21 10:15:30 host1 APP01: ERROR: disk full\n"
        "12/21/2026 9:05:00 host2  \t spaced out\n");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(sink.ids.empty());
    EXPECT_EQ(list->kind, MSGSOURCE_MSGSEARCH);
    EXPECT_EQ(list->name, "found.txt");
    EXPECT_EQ(list->timePrecision, MSGTIME_WITH_YEAR);
    ASSERT_EQ(list->size(), 2u);
    ExpectIndexesInOrder(*list);
    const CCheckMessage& m = *list->items[0];
    EXPECT_EQ(m.m_message, "APP01: ERROR: disk full");
    EXPECT_EQ(m.m_label, "APP01");
    EXPECT_EQ(m.m_errorType.Kind(), 3);
    EXPECT_EQ(m.m_text, "disk full");
    EXPECT_EQ(m.m_host.Name(), "host1");
    EXPECT_EQ(m.m_host.local, 0);
    EXPECT_TRUE(m.m_eventType.IsUnknown());
    EXPECT_EQ(m.m_messageType.Code(), 4);
    EXPECT_TRUE(m.m_occurred.IsValid());
    EXPECT_EQ(m.m_occurred.WithYear(), 1);
    EXPECT_EQ(m.m_occurred.Text(), "12/21/2026 10:15:30");
    EXPECT_EQ(list->items[1]->m_message, "spaced out");
    EXPECT_EQ(list->items[1]->m_occurred.Text(), "12/21/2026 09:05:00");
}

TEST_F(MsgSearchReaderTest, PlaceholderDateKeepsItsTextWithoutTimeValue) {
    auto list = ReadText("--/--/-- --:--:-- host1 text\n");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_FALSE(list->items[0]->m_occurred.IsValid());
    EXPECT_EQ(list->items[0]->m_occurred.Text(), "--/--/-- --:--:--");
    EXPECT_EQ(list->items[0]->m_message, "text");
}

TEST_F(MsgSearchReaderTest, ContinuationLinesJoinTheMessageWithCrLf) {
    // The line breaks inside a message are CR LF, and the double blank in the third line is kept
    // as it is.
    auto list = ReadText(
        "2026/12/21 10:15:30 host1 first line\r\n"
        "second line\r\n"
        "third has two  spaces\r\n"
        "2026/12/21 10:15:31 host1 next\r\n");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(sink.ids.empty());
    EXPECT_EQ(
        MessageTexts(*list),
        (std::vector<std::string>{"first line\r\nsecond line\r\nthird has two  spaces", "next"}));
}

// The blank after the host decides: with it even an empty message makes a record, without it the
// line is a continuation. A host may have 128 characters but not 129, and two blanks after the
// time count as an empty host.
TEST_F(MsgSearchReaderTest, RecordStartTest) {
    const std::string host128(128, 'h');
    struct Case {
        const char* name;
        std::string line;
        bool start;
    } cases[] = {
        {"date, time, host", "2026/12/21 10:15:30 host1 x", true},
        {"empty message", "2026/12/21 10:15:30 host1 ", true},
        {"placeholder", "--/--/-- --:--:-- host1 x", true},
        {"two spaces only", "2026/12/21 10:15:30 host1", false},
        {"host of 128", "2026/12/21 10:15:30 " + host128 + " x", true},
        {"host of 129", "2026/12/21 10:15:30 " + host128 + "h x", false},
        {"empty host (two spaces)", "2026/12/21 10:15:30  host1 x", false},
        {"no date", "hello there my friend", false},
        {"placeholder without its blank", "--/--/--x --:--:-- host1 x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsMsgSearchRecordStart(c.line, TestText()), c.start) << c.name;
    }
}

TEST_F(MsgSearchReaderTest, FirstLineThatIsNoRecordRejectsTheFile) {
    EXPECT_EQ(ReadText("2026/12/21 10:15:30 host1\n2026/12/21 10:15:30 host1 x\n"), nullptr);
    EXPECT_EQ(sink.ids, std::vector<int>{32003});
}

TEST_F(MsgSearchReaderTest, OverlongMessageStopsTheReadingAndKeepsTheMessagesBefore) {
    // The second message has exactly 2048 bytes and is kept. The third is 2000 + 2 for CR LF + 100
    // = 2102 bytes, too long only once its second line is joined, and the record after it is not
    // read.
    auto list = ReadText(
        "2026/12/21 10:15:30 host1 kept\n"
        "2026/12/21 10:15:30 host1 " +
        std::string(2048, 'x') + "\n" + "2026/12/21 10:15:30 host1 " + std::string(2000, 'x') +
        "\n" + std::string(100, 'y') + "\n" + "2026/12/21 10:15:30 host1 never\n");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(sink.ids, std::vector<int>{32003});
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->items[0]->m_message, "kept");
    EXPECT_EQ(list->items[1]->m_message, std::string(2048, 'x'));
}

TEST_F(MsgSearchReaderTest, LastRecordWithoutFinalLineBreakIsRead) {
    // No record follows "b", so the end of the file has to complete it, with the unterminated
    // "more" joined on.
    auto list = ReadText("2026/12/21 10:15:30 host1 a\n2026/12/21 10:15:30 host1 b\nmore");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(MessageTexts(*list), (std::vector<std::string>{"a", "b\r\nmore"}));
}

TEST_F(MsgSearchReaderTest, JapaneseMessageText) {
    UseJapanese();
    const std::string jouhou = "\x8f\xee\x95\xf1";  // 情報
    // The error type is recognised in Japanese as well and gives kind 1. The text is a single
    // character whose second byte equals an ASCII backslash.
    auto list = ReadText("2026/12/21 10:15:30 host1 APP: " + jouhou + ": \x95\x5c\n");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->items[0]->m_label, "APP");
    EXPECT_EQ(list->items[0]->m_errorType.Kind(), 1);
    EXPECT_EQ(list->items[0]->m_text, "\x95\x5c");
    EXPECT_EQ(list->items[0]->m_occurred.Text(), "2026/12/21 10:15:30");
}

}  // namespace

namespace {

// Covers records that grow line by line, where the length has to be followed across many short
// lines.
TEST_F(MsgSearchReaderTest, LongRecordsOverManyLinesAreJudgedAsWhole) {
    auto repeat = [](const std::string& part, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += part;
        return text;
    };
    const std::string head = "2026/12/21 10:15:30 host1 ";
    // Length counts CR LF for each break, though the file has LF: 1 + 204 * 10 + 2 + 5 = 2048 is
    // accepted, and one more digit makes 2049. In the file that refused record has just 1844 bytes
    // after the host. White space ahead of the text is dropped and not counted, so 5000 blank
    // lines do no harm, but it does not excuse what comes after it.
    struct Case {
        const char* name;
        std::string rest;  // the record after the host, with LF line breaks
        bool accepted;
        std::string message;  // when accepted
    } cases[] = {
        {"blank lines before the text", "\n" + repeat("   \n", 5000) + "\tlate text", true,
         "late text"},
        {"2048 bytes over many lines", "x" + repeat("\nabcdefgh", 204) + "\n12345", true,
         "x" + repeat("\r\nabcdefgh", 204) + "\r\n12345"},
        {"2049 bytes over many lines", "x" + repeat("\nabcdefgh", 204) + "\n123456", false, ""},
        {"far more than 2048 over many lines", repeat("abcdefg\n", 5000), false, ""},
        {"white space then too much", repeat(" \n", 3000) + repeat("x\n", 1500), false, ""},
    };
    for (const Case& c : cases) {
        sink.ids.clear();
        // The "next" record shows whether reading went on: it is the second message after an
        // accepted record and is missing after a refused one.
        std::string content = head + c.rest + "\n" + head + "next\n";
        auto list = ReadText(content);
        ASSERT_NE(list, nullptr) << c.name;
        if (c.accepted) {
            EXPECT_TRUE(sink.ids.empty()) << c.name;
            ASSERT_EQ(list->size(), 2u) << c.name;
            EXPECT_EQ(list->items[0]->m_message, c.message) << c.name;
        } else {
            EXPECT_EQ(sink.ids, std::vector<int>{32003}) << c.name;
            // The list is empty but not null: the first line did start a record, so the file is of
            // the right kind and merely gave no message before the reading stopped.
            EXPECT_TRUE(list->empty()) << c.name;
        }
    }
}

}  // namespace
