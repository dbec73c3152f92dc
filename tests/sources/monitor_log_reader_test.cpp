/*
 * Writes small monitoring logs to a file, reads them whole and compares the resulting messages
 * with the text that went in. The fixture's ReadText does the writing and reading and passes the
 * notices to a shared sink, so a test can check the list and the notice ids separately. Much of it
 * is about length: a message holds 2048 bytes, a label and error type in front take their share,
 * and a longer line is split over several messages. The rest covers how a line is taken apart,
 * line endings and a file that is missing.
 */
#include "sources/monitor_log_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/sources/source_test_support.h"
#include "tests/support/test_text.h"

namespace {

class MonitorLogReaderTest : public SourcesTest {
protected:
    std::unique_ptr<ReadMsgList> ReadText(const std::string& content, const std::string& label = "",
                                          const std::string& errorType = "") {
        return Shown(
            MonitorLogReader(TestText(), Write(content, "monitor.log"), label, errorType).Read(),
            sink);
    }
};

// The empty line becomes a message of its own. A line that already has the form "label: type:
// text" is taken apart, so the first one gives label APP01, kind 3 and the text "disk full". The
// list's name is the file name without its directory.
TEST_F(MonitorLogReaderTest, EveryLineIsMessageTextWithoutHostOrTime) {
    auto list = ReadText("APP01: ERROR: disk full\n\nplain text\n");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(sink.ids.empty());
    EXPECT_EQ(list->kind, MSGSOURCE_MONITORLOG);
    EXPECT_EQ(list->name, "monitor.log");
    EXPECT_EQ(list->timePrecision, MSGTIME_NONE);
    EXPECT_EQ(MessageTexts(*list),
              (std::vector<std::string>{"APP01: ERROR: disk full", "", "plain text"}));
    ExpectIndexesInOrder(*list);
    for (const auto& message : list->items) {
        EXPECT_TRUE(message->m_host.IsUnknown());
        EXPECT_FALSE(message->m_occurred.IsValid());
        EXPECT_EQ(message->m_occurred.Text(), "-");
        EXPECT_TRUE(message->m_eventType.IsSpecified());
        EXPECT_EQ(message->m_eventType.Text(), "Logfile");
        EXPECT_EQ(message->m_messageType.Code(), 4);
    }
    EXPECT_EQ(list->items[0]->m_label, "APP01");
    EXPECT_EQ(list->items[0]->m_errorType.Kind(), 3);
    EXPECT_EQ(list->items[0]->m_text, "disk full");
}

// One of the two alone adds nothing, not even its own half. The error type is written as given, so
// "Stop" keeps its case and still becomes kind 4.
TEST_F(MonitorLogReaderTest, LabelAndErrorTypeGoInFrontOnlyWhenBothAreGiven) {
    struct Case {
        const char* label;
        const char* errorType;
        const char* message;
        int kind;
    } cases[] = {
        {"APP", "INFO", "APP: INFO: started", 1},
        {"APP", "Stop", "APP: Stop: started", 4},
        {"APP", "", "started", 0},
        {"", "ERROR", "started", 0},
        {"", "", "started", 0},
    };
    for (const Case& c : cases) {
        auto list = ReadText("started\n", c.label, c.errorType);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ(list->items[0]->m_message, c.message) << c.label << "/" << c.errorType;
        EXPECT_EQ(list->items[0]->m_errorType.Kind(), c.kind) << c.message;
        EXPECT_EQ(list->items[0]->m_text, "started") << c.message;
    }
}

TEST_F(MonitorLogReaderTest, LongLinesAreCutIntoChunksThatLeaveRoomForThePrefix) {
    std::string line;
    for (int i = 0; i < 5000; ++i) {
        // The running alphabet makes a lost or repeated byte at a chunk boundary visible, which a
        // line of equal characters would hide.
        line.push_back(static_cast<char>('a' + i % 26));
    }
    // Each chunk is 2048 less the room for the prefix: 2048 - 11 = 2037, and two of those leave
    // 5000 - 4074 = 926. With the label alone it is 2048 - 7 = 2041, leaving 918.
    struct Case {
        const char* label;
        const char* errorType;
        std::string prefix;
        std::vector<std::size_t> chunks;
    } cases[] = {
        // Prefix length 3 + 4 + 4 = 11.
        {"LBL", "INFO", "LBL: INFO: ", {2037, 2037, 926}},
        // Prefix length 3 + 0 + 4 = 7: the room is kept, the prefix not written.
        {"LBL", "", "", {2041, 2041, 918}},
        {"", "", "", {2048, 2048, 904}},
    };
    for (const Case& c : cases) {
        auto list = ReadText(line + "\n", c.label, c.errorType);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->size(), c.chunks.size()) << c.label << "/" << c.errorType;
        std::size_t offset = 0;
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            EXPECT_EQ(list->items[i]->m_message, c.prefix + line.substr(offset, c.chunks[i]))
                << c.label << "/" << c.errorType << " chunk " << i;
            offset += c.chunks[i];
        }
        ExpectIndexesInOrder(*list);
    }
}

TEST_F(MonitorLogReaderTest, ChunksKeepShiftJisCharactersWhole) {
    UseJapanese();
    const std::string hyou = "\x95\x5c";
    // The two-byte character would take bytes 2048 and 2049, across the limit. The first chunk
    // therefore stops at 2047 and the character moves whole to the next. Its second byte is 0x5c,
    // the ASCII backslash, so it must not be taken for a character of its own.
    auto list = ReadText(std::string(2047, 'a') + hyou + "b\n");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(MessageTexts(*list), (std::vector<std::string>{std::string(2047, 'a'), hyou + "b"}));
    EXPECT_EQ(list->items[0]->m_eventType.Text(),
              "\x83\x8d\x83\x4f\x83\x74\x83\x40\x83\x43\x83\x8b");  // ログファイル
}

TEST_F(MonitorLogReaderTest, OversizedPrefixStillMakesProgress) {
    // Longer than any label the Read Messages dialog takes: every chunk is
    // then as small as a character and the line is still read to its end.
    auto list = ReadText("abcde\n", std::string(3000, 'L'), "INFO");
    ASSERT_NE(list, nullptr);
    // Five bytes in three messages is what chunks of at most two bytes give: 2 + 2 + 1. The prefix
    // is longer than the 2048 bytes of a message, so subtracting it leaves no room at all, and a
    // chunk of nothing would never reach the end of the line.
    EXPECT_EQ(list->size(), 3u);
}

TEST_F(MonitorLogReaderTest, LineEndingsDoNotChangeTheMessages) {
    // The final line break ends "two" and does not start an empty third message; without it the
    // last line is read all the same.
    for (const char* content : {"one\ntwo\n", "one\r\ntwo\r\n", "one\ntwo"}) {
        auto list = ReadText(content);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(MessageTexts(*list), (std::vector<std::string>{"one", "two"})) << content;
    }
}

TEST_F(MonitorLogReaderTest, MissingFileGivesNothing) {
    EXPECT_EQ(Shown(MonitorLogReader(TestText(), dir.path() + "/missing.log", "", "").Read(), sink),
              nullptr);
    EXPECT_EQ(sink.ids, std::vector<int>{32001});
}

}  // namespace
