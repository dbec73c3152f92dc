// Every reader under lack of memory: each allocation of a read fails in turn.
// The reader then either gives nothing or the messages read so far, always
// after "Out of memory. The process is aborted.", and leaves nothing behind
// (the sanitizer build checks for leaks).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "sources/event_csv_reader.h"
#include "sources/event_history_reader.h"
#include "sources/monitor_log_reader.h"
#include "sources/msg_search_reader.h"
#include "sources/syslog_reader.h"
#include "tests/sources/source_test_support.h"
#include "tests/support/alloc_fault.h"
#include "tests/support/test_text.h"

namespace {

class ReaderMemoryTest : public SourcesTest {};

TEST_F(ReaderMemoryTest, EveryFailedAllocationIsReportedAndKeepsOnlyWholeMessages) {
    // Starts by closing the quoted field that holds NORMALMSG, DOM or REPLYMSG and ends by opening
    // the one that holds the text, so a row is put together as prefix, evh, text.
    const std::string evh = "\",\"a\",\"T\",\"2026/12/21 10:15:30\",\"b\",\"c\",\"h\",\"";
    struct Case {
        const char* name;
        std::string content;
        // A function for each case, because the readers take different constructor arguments; the
        // test then works through MsgReader alone.
        std::function<std::unique_ptr<MsgReader>(const std::string&)> make;
    } cases[] = {
        {"syslog",
         "Dec 21 10:15:30 h1 APP: ERROR: one\nDec 21 10:15:30 h1 two\nDec 21 10:15:30 h1 three\n",
         [](const std::string& p) { return std::make_unique<SyslogReader>(TestTextOfMode(0), p); }},
        {"monitoring log", "one\n" + std::string(3000, 'x') + "\n",
         [](const std::string& p) {
             return std::make_unique<MonitorLogReader>(TestText(), p, "LBL", "INFO");
         }},
        {"event csv",
         "12/21/2026,10:15:30,Src,Error,Cat,1,N/A,PC,\"a\nb\"\n"
         "12/21/2026,10:15:30,Src,Warning,(3),2,N/A,PC,c\n"
         "12/21/2026,10:15:30,Src,Information,Cat,3,N/A,PC,d\n",
         [](const std::string& p) {
             return std::make_unique<EventCsvReader>(TestTextOfMode(0), p, 0);
         }},
        {"message search",
         "2026/12/21 10:15:30 h1 one\ncontinued\n--/--/-- --:--:-- h2 two\n"
         "2026/12/21 10:15:30 h3 three\n",
         [](const std::string& p) { return std::make_unique<MsgSearchReader>(TestText(), p); }},
        {"event history",
         "1,\"NORMALMSG" + evh + "one\",\"d\",\"e\",\"f\",\"g\"\n" + "2,\"DOM" + evh +
             "skip\",\"d\",\"e\",\"f\",\"g\"\n" + "3,\"REPLYMSG" + evh +
             "two\",\"d\",\"e\",\"f\",\"g\"\n",
         [](const std::string& p) { return std::make_unique<EventHistoryReader>(TestText(), p); }},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.content, "memory.src");
        std::unique_ptr<MsgReader> reader = c.make(path);
        // A read with no failure set up gives the texts to compare with. The same reader object is
        // read again for each run below, so Read has to start from the beginning of the file every
        // time.
        std::unique_ptr<ReadMsgList> full = Shown(reader->Read(), sink);
        ASSERT_NE(full, nullptr) << c.name;
        ASSERT_TRUE(sink.ids.empty()) << c.name;
        const std::vector<std::string> all = MessageTexts(*full);

        // Lives outside both callbacks: the first fills it, the second checks and empties it.
        std::unique_ptr<ReadMsgList> result;
        alloc_fault::ForEachAllocation(
            [&] {
                // Without this, ids of earlier runs would add up and the check for exactly one
                // 32002 would fail.
                sink.ids.clear();
                result = Shown(reader->Read(), sink);
            },
            [&](bool failed) {
                if (!failed) {
                    // Inside a lambda a failed ASSERT leaves only the lambda, so the runs that
                    // follow are not stopped by it.
                    ASSERT_NE(result, nullptr) << c.name;
                    EXPECT_EQ(MessageTexts(*result), all) << c.name;
                    EXPECT_TRUE(sink.ids.empty()) << c.name;
                    return;
                }
                EXPECT_EQ(sink.ids, std::vector<int>{32002}) << c.name;
                if (result) {
                    std::vector<std::string> texts = MessageTexts(*result);
                    // Has to come before std::equal, which takes no end for the second range and
                    // would run past all if texts were longer.
                    ASSERT_LE(texts.size(), all.size()) << c.name;
                    EXPECT_TRUE(std::equal(texts.begin(), texts.end(), all.begin())) << c.name;
                    // A list cut short must still number its records from 0 without gaps.
                    ExpectIndexesInOrder(*result);
                }
                // Frees the list here, so that nothing of this run is still held when the next one
                // starts.
                result.reset();
            });
    }
}

}  // namespace
