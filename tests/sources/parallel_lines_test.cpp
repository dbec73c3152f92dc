// A line-based file parsed on worker threads gives what the reading on one
// thread gives: the same messages with the same numbers and attributes, the
// same notices in the same order (a cut line, the line that stops the
// reading, a read error), the same skips and the same end, for any number
// of workers and any batch size.
#include "sources/parallel_lines.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sources/source_strings.h"
#include "sources/syslog_reader.h"
#include "tests/sources/failing_stream.h"
#include "tests/sources/source_test_support.h"
#include "tests/support/test_text.h"

namespace {

class ParallelLinesTest : public SourcesTest {};

struct Streamed {
    std::vector<std::string> messages;  // every attribute a reader sets
    std::vector<std::string> notices;
    bool discarded = false;
    std::size_t skipped = 0;
    std::size_t count = 0;
    bool operator==(const Streamed&) const = default;
};

Streamed StreamAll(MessageStream& stream, std::size_t max) {
    Streamed s;
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    while (stream.Next(batch, max)) {
        EXPECT_LE(batch.size(), max);
        for (const auto& m : batch) {
            s.messages.push_back(std::to_string(m->m_index) + "|" + m->m_message + "|" +
                                 m->m_label + "|" + m->m_text + "|" +
                                 std::to_string(m->m_errorType.Kind()) + "|" + m->m_host.Name() +
                                 "|" + m->m_eventType.Text() + "|" + m->m_occurred.Text());
        }
    }
    EXPECT_FALSE(stream.Next(batch, max));  // once ended, it stays ended
    for (const ReadNotice& n : stream.Notices()) {
        s.notices.push_back(std::to_string(n.stringId) + ":" + std::string(n.Insert()));
    }
    s.discarded = stream.Discarded();
    s.skipped = stream.Skipped();
    s.count = stream.Count();
    return s;
}

Streamed Read(const std::string& path, unsigned threads, std::size_t max) {
    SyslogReader reader(TestTextOfMode(0), path);
    reader.SetReadThreads(threads);
    SourceOpen open = reader.Open();
    EXPECT_NE(open.stream, nullptr);
    if (!open.stream) return {};
    // More than one thread gives the parallel stream.
    EXPECT_EQ(dynamic_cast<ParallelLineStream*>(open.stream.get()) != nullptr, threads > 1);
    return StreamAll(*open.stream, max);
}

std::string Lines(int n, int from = 0) {
    std::string out;
    for (int i = from; i < from + n; ++i) {
        out += "Dec " + std::to_string(1 + i % 28) + " 10:15:" + std::to_string(10 + i % 50) +
               " host" + std::to_string(i % 7) + " APL0" + std::to_string(i % 4) +
               ": ERROR: disk " + std::to_string(i) + " full" + (i % 5 == 0 ? "\r\n" : "\n");
        if (i % 9 == 0) out += "\n";  // an empty line: skipped
    }
    return out;
}

TEST_F(ParallelLinesTest, WorkersGiveWhatOneThreadGives) {
    const std::string longLine = "Dec 21 10:15:30 h1 " + std::string(kSourceLineLimit + 100, 'x');
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"one line without its end", "Dec 21 10:15:30 h1 APL01: ERROR: x"},
        {"many pieces", Lines(5000)},
        {"only empty lines", std::string(3000, '\n')},
        // The first line too long is told of, once, before what follows.
        {"cut lines", Lines(700) + longLine + "\n" + Lines(800, 700) + longLine + "\n"},
        // A line that is no syslog line stops the reading: the lines after
        // it, even in pieces parsed already, give nothing.
        {"stopped early", Lines(3) + "not a syslog line\n" + Lines(3000, 3)},
        {"stopped late", Lines(2600) + "garbage\n" + Lines(10)},
        {"cut, then stopped", Lines(600) + longLine + "\nbad\n" + Lines(900) + longLine + "\n"},
        {"stopped, then cut", Lines(600) + "bad\n" + longLine + "\n"},
        {"last line a bad one", Lines(1030) + "bad"},
    };
    for (const auto& c : cases) {
        const std::string path = Write(c.content, "messages");
        const Streamed expected = Read(path, 1, 256);
        for (unsigned threads : {2u, 3u, 16u}) {
            for (std::size_t max : {std::size_t{1}, std::size_t{97}, std::size_t{4096}}) {
                EXPECT_TRUE(Read(path, threads, max) == expected)
                    << c.name << ", " << threads << " threads, batches of " << max;
            }
        }
    }
    // Rendered on the workers: the same messages, numbers and end.
    for (const auto& c : cases) {
        const std::string path = Write(c.content, "messages");
        const Streamed expected = Read(path, 1, 256);
        for (unsigned threads : {2u, 16u}) {
            SyslogReader reader(TestTextOfMode(0), path);
            reader.SetReadThreads(threads);
            SourceOpen open = reader.Open();
            auto* lines = dynamic_cast<ParallelLineStream*>(open.stream.get());
            ASSERT_NE(lines, nullptr);
            lines->SetRender([](std::unique_ptr<CCheckMessage>& message, std::string& out,
                                std::vector<int>&, unsigned) {
                const CCheckMessage& m = *message;
                out += std::to_string(m.m_index) + "|" + m.m_message + "|" + m.m_label + "|" +
                       m.m_text + "|" + std::to_string(m.m_errorType.Kind()) + "|" +
                       m.m_host.Name() + "|" + m.m_eventType.Text() + "|" + m.m_occurred.Text() +
                       "\n";
            });
            std::string all, piece;
            std::vector<int> none;
            while (lines->NextRendered(piece, none)) {
                EXPECT_FALSE(piece.empty());
                all += piece;
            }
            EXPECT_FALSE(lines->NextRendered(piece, none));
            std::string want;
            for (const std::string& m : expected.messages) want += m + "\n";
            EXPECT_TRUE(all == want) << c.name << ", " << threads << " threads";
            std::vector<std::string> notices;
            for (const ReadNotice& n : lines->Notices()) {
                notices.push_back(std::to_string(n.stringId) + ":" + std::string(n.Insert()));
            }
            EXPECT_EQ(notices, expected.notices) << c.name;
            EXPECT_EQ(lines->Count(), expected.count) << c.name;
            EXPECT_EQ(lines->Skipped(), expected.skipped) << c.name;
            EXPECT_EQ(lines->Discarded(), expected.discarded) << c.name;
        }
    }
    // The corpus holds what it is meant to.
    const Streamed cut = Read(Write(cases[4].content, "cut"), 4, 100);
    ASSERT_EQ(cut.notices.size(), 1u);
    EXPECT_EQ(cut.notices[0],
              std::to_string(IDS_LINE_TOO_LONG) + ":779");  // 700 lines and 78 empty ones before it
    EXPECT_EQ(cut.count, 1502u);
    const Streamed stopped = Read(Write(cases[6].content, "stopped"), 4, 100);
    EXPECT_EQ(stopped.count, 2600u);
    EXPECT_FALSE(stopped.discarded);
}

// The reading thread cuts the file into pieces at line ends and the
// workers split the lines: lines at and around the limit (with and without
// a carriage return), lines far longer than a piece, line ends on every
// side of where the file is read a block at a time, and last lines without
// a line feed split as a line reader splits them.
TEST_F(ParallelLinesTest, LinesSplitAsALineReaderSplitsThem) {
    const std::string head = "Dec 21 10:15:30 h1 APL01: ERROR: ";
    // A syslog line of `size` bytes before its line end.
    auto line = [&head](std::size_t size, char fill = 'x') {
        return head + std::string(size - head.size(), fill);
    };
    std::string ragged;  // every length from 40 to 1,400 bytes, some ended by CR LF
    for (std::size_t n = 40; n < 1400; n += 7) ragged += line(n) + (n % 3 == 0 ? "\r\n" : "\n");
    std::string crlfOnly;
    for (int i = 0; i < 5000; ++i) crlfOnly += "\r\n";
    const std::size_t limit = kSourceLineLimit;
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"around the limit", Lines(300) + line(limit - 1) + "\n" + line(limit) + "\n" +
                                 line(limit + 1) + "\n" + line(limit + 2) + "\n" + line(limit + 3) +
                                 "\n" + Lines(300, 300)},
        {"around the limit, CR LF", Lines(300) + line(limit - 1) + "\r\n" + line(limit) + "\r\n" +
                                        line(limit + 1) + "\r\n" + line(limit + 2) + "\r\n" +
                                        line(limit + 3) + "\r\n" + Lines(300, 300)},
        // A carriage return as the last byte a line reader keeps.
        {"CR where the kept bytes end", Lines(10) + line(limit + 1) + "\r" + "tail\n" + Lines(10)},
        {"CR after the kept bytes", Lines(10) + line(limit + 2) + "\rtail\n" + Lines(10)},
        {"lines longer than pieces", Lines(500) + line(100000) + "\n" + Lines(10, 500) +
                                         line(300000) + "\r\n" + Lines(800, 510)},
        {"long lines back to back", line(70000) + "\n" + line(70000) + "\n" + line(40) + "\n"},
        {"a long last line without its end", Lines(700) + line(90000)},
        {"a last line of the limit without its end", Lines(700) + line(limit + 1) + "\r"},
        {"a last line ending in CR", Lines(700) + line(200) + "\r"},
        {"a last byte without its end", Lines(700) + "x"},
        {"ragged lines", ragged + ragged + ragged},
        {"empty lines, CR LF", crlfOnly + Lines(20) + crlfOnly},
        {"only a long line", line(200000)},
    };
    for (const auto& c : cases) {
        const std::string path = Write(c.content, "messages");
        const Streamed expected = Read(path, 1, 256);
        for (unsigned threads : {2u, 16u}) {
            EXPECT_TRUE(Read(path, threads, 1000) == expected) << c.name << ", " << threads;
        }
    }
    // The corpus holds what it is meant to: the first line over the limit
    // is told of, with its number.
    const Streamed around = Read(Write(cases[0].content, "around"), 4, 100);
    ASSERT_EQ(around.notices.size(), 1u);
    EXPECT_EQ(around.notices[0],
              std::to_string(IDS_LINE_TOO_LONG) + ":337");  // 300 lines, 34 empty, 2 within
    EXPECT_EQ(around.count, 605u);
    const Streamed longest = Read(Write(cases[4].content, "long"), 4, 100);
    EXPECT_EQ(longest.count, 1312u);
}

// A caller may take the first messages one batch at a time and have the
// rest rendered: every message once, in order, with its number, the last
// thread number for what the calling thread renders.
TEST_F(ParallelLinesTest, RenderTakesOverWhereBatchesStopped) {
    const std::string path = Write(Lines(4000) + "bad\n" + Lines(10), "messages");
    const Streamed expected = Read(path, 1, 256);
    for (std::size_t first :
         {std::size_t{0}, std::size_t{1}, std::size_t{300}, std::size_t{3000}}) {
        SyslogReader reader(TestTextOfMode(0), path);
        reader.SetReadThreads(5);
        SourceOpen open = reader.Open();
        auto* lines = dynamic_cast<ParallelLineStream*>(open.stream.get());
        ASSERT_NE(lines, nullptr);
        std::vector<std::string> got;
        std::vector<std::unique_ptr<CCheckMessage>> batch;
        if (first > 0) {
            ASSERT_TRUE(lines->Next(batch, first));
            for (const auto& m : batch)
                got.push_back(std::to_string(m->m_index) + "|" + m->m_message);
        }
        std::vector<int> workers(lines->Threads() + 1);
        lines->SetRender([&workers](std::unique_ptr<CCheckMessage>& message, std::string& out,
                                    std::vector<int>& notices, unsigned worker) {
            ++workers.at(worker);
            out += std::to_string(message->m_index) + "|" + message->m_message + "\n";
            notices.push_back(message->m_index);
            message.reset();  // taken over
        });
        std::string piece;
        std::vector<int> notices;
        std::size_t shown = got.size();
        while (lines->NextRendered(piece, notices)) {
            std::size_t from = 0;
            for (std::size_t nl = piece.find('\n'); nl != std::string::npos;
                 from = nl + 1, nl = piece.find('\n', from)) {
                got.push_back(piece.substr(from, nl - from));
            }
            for (int n : notices) EXPECT_EQ(n, static_cast<int>(shown++));
        }
        ASSERT_EQ(got.size(), expected.messages.size()) << first;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const std::string& e = expected.messages[i];
            EXPECT_EQ(got[i], e.substr(0, e.find('|', e.find('|') + 1))) << first;
        }
        EXPECT_EQ(lines->Count(), expected.count);
        EXPECT_EQ(lines->Notices().size(), 1u);
        int rendered = 0;
        for (int w : workers) rendered += w;
        EXPECT_EQ(static_cast<std::size_t>(rendered) + first, expected.count);
    }
}

// A read error part way discards the source after the messages before it,
// as on one thread; a line that stopped the reading before the error wins.
TEST_F(ParallelLinesTest, ReadErrorDiscardsAsOnOneThread) {
    for (const std::string& content : {Lines(3000), Lines(10) + "bad\n" + Lines(3000)}) {
        Streamed results[2];
        for (unsigned threads : {1u, 8u}) {
            FailingSource source{content};
            FilePtr file = OpenFailing(source);
            ASSERT_NE(file, nullptr);
            SyslogReader reader(TestTextOfMode(0), "messages");
            reader.SetReadThreads(threads);
            SourceOpen open = reader.OpenFrom(file.get());
            ASSERT_NE(open.stream, nullptr);
            results[threads == 1 ? 0 : 1] = StreamAll(*open.stream, 300);
        }
        EXPECT_TRUE(results[0] == results[1]);
        EXPECT_EQ(results[0].discarded, content.find("bad") == std::string::npos);
    }
}

}  // namespace
