// Every reader handed out a batch at a time: the same messages, numbers and
// notices as a whole read, whatever the batch size; the reading ends as the
// whole read ends (kept, stopped or discarded); a stream outlives its reader.
#include "sources/message_stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sources/event_csv_reader.h"
#include "sources/event_history_reader.h"
#include "sources/monitor_log_reader.h"
#include "sources/msg_search_reader.h"
#include "sources/syslog_reader.h"
#include "tests/sources/source_test_support.h"
#include "tests/support/test_text.h"

namespace {

class MessageStreamTest : public SourcesTest {};

// What one stream gave over its whole life, flattened so that it can be compared with a whole read
// regardless of where the batches were split.
struct Streamed {
    std::vector<std::string> texts;
    std::vector<int> indexes;
    std::vector<int> notices;
    bool discarded = false;
    std::size_t skipped = 0;
};

// Drains the stream in batches of at most `max` messages. Notices, Discarded, Skipped and Count
// are asked for after Next has returned false, when the reading is over and they cover the whole
// source. Count has to equal the number of messages handed out, and the final Next has to leave
// the batch empty.
Streamed StreamAll(MessageStream& stream, std::size_t max) {
    Streamed s;
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    while (stream.Next(batch, max)) {
        EXPECT_LE(batch.size(), max);
        for (const auto& m : batch) {
            s.texts.push_back(m->m_message);
            s.indexes.push_back(m->m_index);
        }
    }
    EXPECT_TRUE(batch.empty());
    // Once ended, it stays ended.
    EXPECT_FALSE(stream.Next(batch, max));
    for (const ReadNotice& n : stream.Notices()) s.notices.push_back(n.stringId);
    s.discarded = stream.Discarded();
    s.skipped = stream.Skipped();
    EXPECT_EQ(stream.Count(), s.texts.size());
    return s;
}

// Each case is read whole first, and that result is the yardstick for the streams opened on the
// same file. The counts in the table guard against both ways being wrong alike.
TEST_F(MessageStreamTest, BatchesGiveWhatTheWholeReadGives) {
    const std::string evh = "\",\"a\",\"T\",\"2026/12/21 10:15:30\",\"b\",\"c\",\"h\",\"";
    std::string manyLines;
    // Each record is followed by an empty line, so 600 messages come with 600 skipped lines.
    for (int i = 0; i < 600; ++i) manyLines += "Dec 21 10:15:30 h" + std::to_string(i) + " m\n\n";
    // Empty lines are not treated alike by the readers: syslog counts them as skipped, while the
    // monitoring log makes a message of one. Its five messages are "one", three chunks of the 5000
    // characters (2037, 2037 and 926 beside the 11 of "LBL: INFO: ") and the empty line. In the
    // first csv case a quoted field holds a line break, so three lines make two records. In the
    // message search case "continued" belongs to the first message.
    struct Case {
        const char* name;
        std::string content;
        std::function<std::unique_ptr<MsgReader>(const std::string&)> make;
        std::size_t messages;
        std::vector<int> notices;
        std::size_t skipped;
    } cases[] = {
        {"syslog with empty lines",
         manyLines,
         [](const std::string& p) { return std::make_unique<SyslogReader>(TestTextOfMode(0), p); },
         600,
         {},
         600},
        {"syslog stopped by a bad line",
         "Dec 21 10:15:30 h1 one\nbad\nDec 21 10:15:30 h1 x\n",
         [](const std::string& p) { return std::make_unique<SyslogReader>(TestTextOfMode(0), p); },
         1,
         {32003},
         0},
        {"monitoring log in chunks",
         "one\n" + std::string(5000, 'x') + "\n\n",
         [](const std::string& p) {
             return std::make_unique<MonitorLogReader>(TestText(), p, "LBL", "INFO");
         },
         5,
         {},
         0},
        {"event csv over several lines",
         "12/21/2026,10:15:30,Src,Error,Cat,1,N/A,PC,\"a\nb\"\n"
         "12/21/2026,10:15:30,Src,Warning,(3),2,N/A,PC,c\n",
         [](const std::string& p) {
             return std::make_unique<EventCsvReader>(TestTextOfMode(0), p, 0);
         },
         2,
         {},
         0},
        {"event csv of another type",
         "not,a,record\n",
         [](const std::string& p) {
             return std::make_unique<EventCsvReader>(TestTextOfMode(0), p, 0);
         },
         0,
         {32003},
         0},
        {"message search",
         "2026/12/21 10:15:30 h1 one\ncontinued\n--/--/-- --:--:-- h2 two\n",
         [](const std::string& p) { return std::make_unique<MsgSearchReader>(TestText(), p); },
         2,
         {},
         0},
        {"event history with skipped kinds",
         "1,\"NORMALMSG" + evh + "one\",\"d\",\"e\",\"f\",\"g\"\n" + "2,\"DOM" + evh +
             "skip\",\"d\",\"e\",\"f\",\"g\"\n" + "3,\"REPLYMSG" + evh +
             "two\",\"d\",\"e\",\"f\",\"g\"\n\n",
         [](const std::string& p) { return std::make_unique<EventHistoryReader>(TestText(), p); },
         2,
         {32003},
         1},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.content, "stream.src");
        // The sink belongs to the fixture and keeps gathering ids from case to case, so it is
        // emptied first.
        sink.ids.clear();
        std::unique_ptr<ReadMsgList> whole = Shown(c.make(path)->Read(), sink);
        const std::vector<std::string> wholeTexts =
            whole ? MessageTexts(*whole) : std::vector<std::string>();
        EXPECT_EQ(wholeTexts.size(), c.messages) << c.name;
        EXPECT_EQ(sink.ids, c.notices) << c.name;
        // Size 1 puts a batch boundary after each message, 7 does not divide the 600 of the first
        // case, and 1000 is more than any case holds.
        for (std::size_t max : {1u, 2u, 7u, 1000u}) {
            // The reader is a temporary and dies at the end of this statement, so the stream must
            // itself hold what it needs for the rest of the reading.
            SourceOpen open = c.make(path)->Open();  // the reader is gone at once
            ASSERT_NE(open.stream, nullptr) << c.name;
            EXPECT_TRUE(open.notices.empty()) << c.name;
            Streamed s = StreamAll(*open.stream, max);
            // A whole read shows a discarded source by a null list; a stream has already handed
            // out its messages by then and can only say so afterwards.
            EXPECT_EQ(s.discarded, whole == nullptr) << c.name;
            EXPECT_EQ(s.notices, c.notices) << c.name << " batch " << max;
            EXPECT_EQ(s.skipped, c.skipped) << c.name << " batch " << max;
            if (whole) {
                EXPECT_EQ(s.texts, wholeTexts) << c.name << " batch " << max;
            }
            for (std::size_t i = 0; i < s.indexes.size(); ++i) {
                // Numbers run on from batch to batch and do not restart at 0 in each.
                EXPECT_EQ(s.indexes[i], static_cast<int>(i)) << c.name;
            }
        }
    }
}

// Failure to open is told by a null stream and one notice, so a caller has to test the stream
// before using it. The first source does not exist; the second is a directory, and both give
// 32001.
TEST_F(MessageStreamTest, OpeningTellsWhyASourceCannotBeRead) {
    SourceOpen open = SyslogReader(TestTextOfMode(0), dir.path() + "/missing").Open();
    EXPECT_EQ(open.stream, nullptr);
    ASSERT_EQ(open.notices.size(), 1u);
    EXPECT_EQ(open.notices[0].stringId, 32001);
    // A whole read says the same.
    SourceRead read = SyslogReader(TestTextOfMode(0), dir.path()).Read();
    EXPECT_EQ(read.list, nullptr);
    ASSERT_EQ(read.notices.size(), 1u);
    EXPECT_EQ(read.notices[0].stringId, 32001);
}

TEST_F(MessageStreamTest, AListStreamHandsOverTheListsMessagesInOrder) {
    auto list = std::make_unique<ReadMsgList>(MSGSOURCE_SYSLOG, "x", MSGTIME_NONE);
    for (int i = 0; i < 5; ++i) {
        auto m = std::make_unique<CCheckMessage>();
        // The index is not set here, yet the messages must come out numbered 0 to 4.
        m->m_message = "m" + std::to_string(i);
        list->Append(std::move(m));
    }
    // The stream takes over the list; `list` is null from here on.
    ListMessageStream stream(std::move(list));
    // Five messages in batches of two cannot come out even, so a batch that is not full is covered
    // as well.
    Streamed s = StreamAll(stream, 2);
    EXPECT_EQ(s.texts, (std::vector<std::string>{"m0", "m1", "m2", "m3", "m4"}));
    EXPECT_EQ(s.indexes, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(s.notices.empty());
}

TEST(ReadNotices, TextsTakeTheirInsertAndShowInOrder) {
    // The exact wording is compared below and this test has no fixture, so it picks the language
    // itself.
    SetTestLanguage(UiLanguage::English);
    ReadNotices notices;
    notices.Add(32050, "12");
    notices.Add(32003);
    EXPECT_EQ(NoticeText(TestText().Strings(), notices[0]),
              "Line 12 is longer than 16384 bytes: only its first 16384 bytes are read.");
    EXPECT_EQ(NoticeText(TestText().Strings(), notices[1]), "Invalid file type.");
    CollectingSink sink;
    ShowNotices(sink, TestText().Strings(), notices);
    EXPECT_EQ(sink.ids, (std::vector<int>{32050, 32003}));
    // Never more than it can hold, and never a failed allocation.
    for (int i = 0; i < 20; ++i) notices.Add(32002);
    EXPECT_EQ(notices.size(), ReadNotices::kCapacity);
}

}  // namespace
