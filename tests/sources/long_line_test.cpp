// Lines longer than any reader takes: only their first 16384 bytes are read,
// the rest is passed over, and the read says so once, naming the first such
// line. What a reader makes of the bytes it keeps is what it made of the
// whole line, as far as a message can hold them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sources/event_csv_reader.h"
#include "sources/event_history_reader.h"
#include "sources/monitor_log_reader.h"
#include "sources/msg_search_reader.h"
#include "sources/read_line.h"
#include "sources/syslog_reader.h"
#include "tests/sources/source_test_support.h"
#include "tests/support/test_text.h"

namespace {

class LongLineTest : public SourcesTest {};

TEST_F(LongLineTest, EachReaderCutsTheLineAndSaysSoOnce) {
    // 21384 bytes with a limit of 16384, so the last 5000 are passed over even before a reader
    // looks at the line.
    const std::string longText(kSourceLineLimit + 5000, 'x');
    const std::string cutText(kMessageTextLimit, 'x');
    // The middle of an event history line. It closes the quotes of the kind in front of it and
    // opens those of the message text that follows, so the pieces around it must supply the other
    // halves.
    const std::string evh = "\",\"a\",\"T\",\"2026/12/21 10:15:30\",\"b\",\"c\",\"h\",\"";
    // The syslog case has long lines at 2 and 3 but expects one notice, naming 2, and "last" is
    // still read. In the monitoring log the 16384 bytes kept make eight messages of 2048. The csv
    // message starts with "AP:Src: Error: 1:Cat:", which is 21 characters, so 2027 of the x's fit.
    // The last two cases add 32003: one message stays far above 2048 bytes after the cut, and the
    // other line loses its closing quote.
    struct Case {
        const char* name;
        std::string content;
        std::function<std::unique_ptr<MsgReader>(const std::string&)> make;
        std::vector<std::string> messages;
        std::vector<int> notices;
        std::string insert;  // the line named
    } cases[] = {
        {"syslog",
         "Dec 21 10:15:30 h1 one\nDec 21 10:15:30 h1 " + longText + "\nDec 21 10:15:30 h1 " +
             longText + "\nDec 21 10:15:30 h1 last\n",
         [](const std::string& p) { return std::make_unique<SyslogReader>(TestTextOfMode(0), p); },
         {"one", cutText, cutText, "last"},
         {32050},
         "2"},
        {"monitoring log: as many chunks as the kept bytes make",
         longText + "\nafter\n",
         [](const std::string& p) {
             return std::make_unique<MonitorLogReader>(TestText(), p, "", "");
         },
         {cutText, cutText, cutText, cutText, cutText, cutText, cutText, cutText, "after"},
         {32050},
         "1"},
        {"event csv description",
         "12/21/2026,10:15:30,Src,Error,Cat,1,N/A,PC," + longText +
             "\n12/21/2026,10:15:30,Src,Error,Cat,2,N/A,PC,next\n",
         [](const std::string& p) {
             return std::make_unique<EventCsvReader>(TestTextOfMode(0), p, 0);
         },
         {"AP:Src: Error: 1:Cat:" + cutText.substr(0, kMessageTextLimit - 21),
          "AP:Src: Error: 2:Cat:next"},
         {32050},
         "1"},
        {"message search: too long a message",
         "2026/12/21 10:15:30 h1 " + longText + "\n",
         [](const std::string& p) { return std::make_unique<MsgSearchReader>(TestText(), p); },
         {},
         {32050, 32003},
         "1"},
        {"event history: a cut line has not the form",
         "1,\"NORMALMSG" + evh + "one\",\"d\",\"e\",\"f\",\"g\"\n" + "2,\"NORMALMSG" + evh +
             "two\",\"d\",\"e\",\"f\",\"" + longText + "\"\n",
         [](const std::string& p) { return std::make_unique<EventHistoryReader>(TestText(), p); },
         {"one"},
         {32050, 32003},
         "2"},
    };
    for (const Case& c : cases) {
        SourceRead read = c.make(Write(c.content, "long.src"))->Read();
        std::vector<int> ids;
        for (const ReadNotice& n : read.notices) ids.push_back(n.stringId);
        EXPECT_EQ(ids, c.notices) << c.name;
        // Asserted before notices[0] is used below; an empty list of notices would otherwise be
        // read past its end.
        ASSERT_FALSE(read.notices.empty()) << c.name;
        EXPECT_EQ(read.notices[0].Insert(), c.insert) << c.name;
        // A null list and an empty one count the same here; the message search case expects no
        // texts and leaves open which of the two it is.
        std::vector<std::string> texts =
            read.list ? MessageTexts(*read.list) : std::vector<std::string>();
        EXPECT_EQ(texts, c.messages) << c.name;
    }
}

}  // namespace
