#include "sources/event_history_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/sources/source_test_support.h"
#include "tests/support/test_text.h"

namespace {

// One event-history line with the fields the reader uses.
std::string Line(const std::string& kind = "NORMALMSG",
                 const std::string& message = "APP01: ERROR: x",
                 const std::string& host = "host1/192.168.0.1", const std::string& type = "EVT01",
                 const std::string& when = "2026/12/21 10:15:30", const std::string& number = "1") {
    // Thirteen fields, with quotes around each but the number. The arguments go in as they are,
    // without doubling their quotes, which lets a test break the format on purpose. The letters a
    // to g fill fields whose content is not checked.
    return number + ",\"" + kind + "\",\"a\",\"" + type + "\",\"" + when + "\",\"b\",\"c\",\"" +
           host + "\",\"" + message + "\",\"d\",\"e\",\"f\",\"g\"";
}

class EventHistoryReaderTest : public SourcesTest {
protected:
    std::unique_ptr<ReadMsgList> ReadText(const std::string& content) {
        return Shown(EventHistoryReader(TestText(), Write(content, "history.csv")).Read(), sink);
    }
};

TEST_F(EventHistoryReaderTest, LineBecomesAMonitorMessage) {
    auto list = ReadText(Line() + "\r\n");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(sink.ids.empty());
    EXPECT_EQ(list->kind, MSGSOURCE_EVENTHISTORY);
    EXPECT_EQ(list->name, "history.csv");
    EXPECT_EQ(list->timePrecision, MSGTIME_WITH_YEAR);
    ASSERT_EQ(list->size(), 1u);
    const CCheckMessage& m = *list->items[0];
    EXPECT_EQ(m.m_message, "APP01: ERROR: x");
    EXPECT_EQ(m.m_label, "APP01");
    EXPECT_EQ(m.m_errorType.Kind(), 3);
    EXPECT_EQ(m.m_host.Name(), "host1");
    EXPECT_EQ(m.m_host.local, 0);
    EXPECT_TRUE(m.m_eventType.IsSpecified());
    EXPECT_EQ(m.m_eventType.Text(), "EVT01");
    EXPECT_EQ(m.m_messageType.Code(), 4);
    EXPECT_EQ(m.m_messageType.Text(TestText().Strings()), "Normal Message");
    EXPECT_TRUE(m.m_occurred.IsValid());
    EXPECT_EQ(m.m_occurred.Text(), "12/21/2026 10:15:30");
}

TEST_F(EventHistoryReaderTest, KindGivesTheMessageTypeOrSkipsTheLine) {
    // The two skipped lines lie between good ones, so the indexes checked below show that skipping
    // leaves no gap in the numbering.
    auto list = ReadText(Line("REPLYMSG", "r") + "\n" + Line("RECOVERY", "skipped") + "\n" +
                         Line("SPECIALMSG", "s") + "\n" + Line("DOM", "skipped") + "\n" +
                         Line("NORMALMSG", "n") + "\n");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(sink.ids.empty());
    EXPECT_EQ(MessageTexts(*list), (std::vector<std::string>{"r", "s", "n"}));
    ExpectIndexesInOrder(*list);
    EXPECT_EQ(list->items[0]->m_messageType.Code(), 2);
    EXPECT_EQ(list->items[1]->m_messageType.Code(), 3);
    EXPECT_EQ(list->items[2]->m_messageType.Code(), 4);
}

TEST_F(EventHistoryReaderTest, FieldsTakenApart) {
    const std::string host128(128, 'h');
    // Host name and event type are accepted here at 128 and 16 characters; the test of malformed
    // lines has 129 and 17.
    struct Case {
        const char* name;
        std::string line;
        std::string message;
        std::string host;
        std::string eventType;  // "-" unknown
    } cases[] = {
        {"host without address", Line("NORMALMSG", "m", "web1"), "m", "web1", "EVT01"},
        {"host of 128 and an address", Line("NORMALMSG", "m", host128 + "/10.0.0.1"), "m", host128,
         "EVT01"},
        {"empty event type", Line("NORMALMSG", "m", "web1", ""), "m", "web1", "-"},
        {"event type of 16", Line("NORMALMSG", "m", "web1", std::string(16, 't')), "m", "web1",
         std::string(16, 't')},
        {"comma and quote cut the message", Line("NORMALMSG", "error at x,\"y\" end"), "error at ",
         "host1", "EVT01"},
        {"comma without a quote stays", Line("NORMALMSG", "a, b"), "a, b", "host1", "EVT01"},
        {"doubled quotes stay", Line("NORMALMSG", "say \"\"hi\"\""), "say \"\"hi\"\"", "host1",
         "EVT01"},
        {"empty message", Line("NORMALMSG", ""), "", "host1", "EVT01"},
        {"message of 2048", Line("NORMALMSG", std::string(2048, 'm')), std::string(2048, 'm'),
         "host1", "EVT01"},
    };
    for (const Case& c : cases) {
        sink.ids.clear();
        auto list = ReadText(c.line + "\n");
        ASSERT_NE(list, nullptr) << c.name;
        EXPECT_TRUE(sink.ids.empty()) << c.name;
        ASSERT_EQ(list->size(), 1u) << c.name;
        // In the cut case the message runs to the first comma followed by a quote, and the
        // character before that comma is taken for the closing quote. The field is then error at
        // x, and without its last character the text "error at " remains.
        EXPECT_EQ(list->items[0]->m_message, c.message) << c.name;
        EXPECT_EQ(list->items[0]->m_host.Name(), c.host) << c.name;
        EXPECT_EQ(list->items[0]->m_eventType.Text(), c.eventType) << c.name;
    }
}

TEST_F(EventHistoryReaderTest, PlaceholderDateKeepsItsText) {
    // The date field starts with a blank, which the text drops. Dashes are accepted as a time that
    // is not valid, whereas a word such as someday ends the read.
    auto list = ReadText(Line("NORMALMSG", "m", "h", "T", " ----/--/-- --:--:--") + "\n");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_FALSE(list->items[0]->m_occurred.IsValid());
    EXPECT_EQ(list->items[0]->m_occurred.Text(), "----/--/-- --:--:--");
}

TEST_F(EventHistoryReaderTest, MalformedLineStopsWithInvalidFileTypeAndKeepsWhatWasRead) {
    const std::string host129(129, 'h');
    // The header line has twelve commas and ends with a quote, so its contents have to give it
    // away. The host field of 146 has a name of one character: the whole field is limited too, not
    // just the name.
    struct Case {
        const char* name;
        std::string line;
    } cases[] = {
        {"header line", "No,Kind,a,Type,Date,b,c,Host,Message,d,e,f,\"g\""},
        {"empty line", ""},
        {"eleven commas",
         "1,\"NORMALMSG\",\"a\",\"T\",\"2026/12/21 10:15:30\",\"b\",\"c\",\"h\","
         "\"m\",\"d\",\"e\",\"f\""},
        {"last character not a quote", Line() + " "},
        {"number with a letter", Line("NORMALMSG", "m", "h", "T", "2026/12/21 10:15:30", "1a")},
        {"empty number", Line("NORMALMSG", "m", "h", "T", "2026/12/21 10:15:30", "")},
        {"unknown kind", Line("OTHERMSG")},
        {"kind of 19", Line(std::string(19, 'K'))},
        {"event type of 17", Line("NORMALMSG", "m", "h", std::string(17, 't'))},
        {"bad date", Line("NORMALMSG", "m", "h", "T", "someday")},
        {"empty host", Line("NORMALMSG", "m", "")},
        {"host empty before the slash", Line("NORMALMSG", "m", "/10.0.0.1")},
        {"host of 129", Line("NORMALMSG", "m", host129)},
        {"host field of 146", Line("NORMALMSG", "m", "h/" + std::string(144, 'a'))},
        {"message of 2049", Line("NORMALMSG", std::string(2049, 'm'))},
    };
    for (const Case& c : cases) {
        // Cleared because each case adds a number, and the check below expects exactly one.
        sink.ids.clear();
        // The bad line stands between two good ones: finding the first alone shows that the read
        // stops there and does not go on to the line after it.
        auto list = ReadText(Line("NORMALMSG", "first") + "\n" + c.line + "\n" + Line() + "\n");
        ASSERT_NE(list, nullptr) << c.name;
        EXPECT_EQ(sink.ids, std::vector<int>{32003}) << c.name;
        EXPECT_EQ(MessageTexts(*list), std::vector<std::string>{"first"}) << c.name;
    }
    // A rejected first line leaves an empty list.
    sink.ids.clear();
    auto list = ReadText("No,Kind\n" + Line() + "\n");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(sink.ids, std::vector<int>{32003});
}

TEST_F(EventHistoryReaderTest, LastLineWithoutLineBreakIsRead) {
    auto list = ReadText(Line("NORMALMSG", "a") + "\n" + Line("NORMALMSG", "b"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(sink.ids.empty());
    EXPECT_EQ(MessageTexts(*list), (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventHistoryReaderTest, ShiftJisFieldsInJapaneseMode) {
    UseJapanese();
    const std::string keikoku = "\x8c\x78\x8d\x90";  // 警告
    const std::string hyou = "\x95\x5c";             // 表
    auto list = ReadText(
        Line("NORMALMSG", "APP: " + keikoku + ": " + hyou, hyou + "/1.2.3.4", hyou) + "\n");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->items[0]->m_errorType.Kind(), 2);
    EXPECT_EQ(list->items[0]->m_text, hyou);
    EXPECT_EQ(list->items[0]->m_host.Name(), hyou);
    EXPECT_EQ(list->items[0]->m_eventType.Text(), hyou);
    EXPECT_EQ(list->items[0]->m_messageType.Text(TestText().Strings()),
              "\x92\xca\x8f\xed\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57");  // 通常メッセージ
}

}  // namespace
