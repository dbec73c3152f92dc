// A file that fails part way through (an I/O error, not its end): every
// reader reports "Failed to read the file." and gives nothing, instead of
// passing off the messages before the error as the whole file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "sources/event_csv_reader.h"
#include "sources/event_history_reader.h"
#include "sources/monitor_log_reader.h"
#include "sources/msg_search_reader.h"
#include "sources/read_line.h"
#include "sources/syslog_reader.h"
#include "tests/sources/failing_stream.h"
#include "tests/sources/source_test_support.h"
#include "tests/support/test_text.h"

namespace {

class ReadErrorTest : public SourcesTest {};

TEST_F(ReadErrorTest, ReadLineStopsAndTellsTheErrorApart) {
    FailingSource source{"one\ntwo"};
    FilePtr file = OpenFailing(source);
    ASSERT_NE(file, nullptr);
    LineReader lines(file.get(), TestText().codePage);
    std::string_view line;
    EXPECT_TRUE(lines.Next(line));
    EXPECT_EQ(line, "one");
    EXPECT_FALSE(lines.Failed());
    // The unfinished "two" is not a last line: the file failed under it.
    EXPECT_FALSE(lines.Next(line));
    EXPECT_TRUE(lines.Failed());
}

TEST_F(ReadErrorTest, EveryReaderGivesNothingAfterFailedToReadTheFile) {
    const std::string evh = "\",\"a\",\"T\",\"2026/12/21 10:15:30\",\"b\",\"c\",\"h\",\"";
    struct Case {
        const char* name;
        std::string content;
        std::function<SourceRead(std::FILE*)> read;
    } cases[] = {
        {"syslog", "Dec 21 10:15:30 h1 one\nDec 21 10:15:30 h1 two\n",
         [](std::FILE* f) { return SyslogReader(TestTextOfMode(0), "x").ReadFrom(f); }},
        {"monitoring log", "one\ntwo\n",
         [](std::FILE* f) { return MonitorLogReader(TestText(), "x", "", "").ReadFrom(f); }},
        {"event csv", "12/21/2026,10:15:30,Src,Error,Cat,1,N/A,PC,a\n",
         [](std::FILE* f) { return EventCsvReader(TestTextOfMode(0), "x", 0).ReadFrom(f); }},
        {"message search", "2026/12/21 10:15:30 h1 one\n",
         [](std::FILE* f) { return MsgSearchReader(TestText(), "x").ReadFrom(f); }},
        {"event history", "1,\"NORMALMSG" + evh + "one\",\"d\",\"e\",\"f\",\"g\"\n",
         [](std::FILE* f) { return EventHistoryReader(TestText(), "x").ReadFrom(f); }},
    };
    for (const Case& c : cases) {
        sink.ids.clear();
        FailingSource source{c.content};
        FilePtr file = OpenFailing(source);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(Shown(c.read(file.get()), sink), nullptr) << c.name;
        EXPECT_EQ(sink.ids, std::vector<int>{32015}) << c.name;
    }
}

}  // namespace
