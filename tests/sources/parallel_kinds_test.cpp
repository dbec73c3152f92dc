// Every line-based kind of the kinds table read on worker threads gives what
// its reading on one thread gives: the same messages with the same numbers
// and attributes, the same notices in the same order (a cut line, a bad line
// part way, a read error), the same skips and the same end, handed out in
// batches or rendered on the workers, for hostile files too: long lines,
// CR LF and lone CRs, NUL bytes, a monitoring-log line of many chunks with
// double-byte characters across the chunk ends, no final line feed, records
// over several lines (quoted line breaks of the event viewer's CSV, a record
// over many pieces, a first line that starts no record).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sources/file_source.h"
#include "sources/jsonl_reader.h"
#include "sources/parallel_lines.h"
#include "sources/read_line.h"
#include "sources/source_kinds.h"
#include "sources/source_strings.h"
#include "tests/sources/failing_stream.h"
#include "tests/sources/source_test_support.h"
#include "tests/support/test_text.h"

namespace {

class ParallelKindsTest : public SourcesTest {};

// Every attribute a reader sets, on one line.
std::string Shown(const CCheckMessage& m) {
    return std::to_string(m.m_index) + "|" + m.m_message + "|" + m.m_label + "|" + m.m_text + "|" +
           std::to_string(m.m_errorType.Kind()) + "|" + m.m_host.Name() + "|" +
           m.m_eventType.Text() + "|" + m.m_occurred.Text() + "|" +
           std::to_string(m.m_messageType.Code()) + "|" + std::to_string(m.m_displayMode.Code()) +
           "|" + std::to_string(m.m_messageNumber.Code());
}

// How a stream ended: what it handed out and told.
std::string Ending(const MessageStream& stream) {
    std::string out;
    for (const ReadNotice& n : stream.Notices()) {
        out += std::to_string(n.stringId) + ":" + std::string(n.Insert()) + "\n";
    }
    out += stream.Discarded() ? "discarded " : "kept ";
    out += std::to_string(stream.Skipped()) + " skipped, " + std::to_string(stream.Count());
    return out;
}

std::string Batched(MessageStream& stream, std::size_t max) {
    std::string out;
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    while (stream.Next(batch, max)) {
        EXPECT_LE(batch.size(), max);
        for (const auto& m : batch) out += Shown(*m) + "\n";
    }
    EXPECT_FALSE(stream.Next(batch, max));  // once ended, it stays ended
    return out + Ending(stream);
}

std::string Rendered(ParallelLineStream& stream) {
    stream.SetRender([](std::unique_ptr<CCheckMessage>& message, std::string& out,
                        std::vector<int>&, unsigned) { out += Shown(*message) + "\n"; });
    std::string out, piece;
    std::vector<int> none;
    while (stream.NextRendered(piece, none)) {
        EXPECT_FALSE(piece.empty());
        out += piece;
    }
    EXPECT_FALSE(stream.NextRendered(piece, none));
    return out + Ending(stream);
}

struct Kind {
    const char* name;
    bool label;                              // monlog: a label and an error type
    std::function<std::string(int i)> line;  // a good line, without its end
    std::string bad;                         // a line that stops the reading ("" for none)
    std::string skipped;                     // a line that gives nothing ("" for none)
    std::string notStart;                    // records over several lines: a line that starts none
};

const std::string kJsonHost = R"({"state":"specified","name":"web1","local":1,"display":""})";

std::string JsonLine(int i) {
    return R"({"index":)" + std::to_string(1000 + i * 3) + R"(,"message":"APL: ERROR: disk )" +
           std::to_string(i) + R"( full","label":"APL","errorType":)" + std::to_string(i % 5) +
           R"(,"errorTypeName":"","text":"x","host":)" + kJsonHost +
           R"(,"eventType":{"state":"specified","text":"System"},"displayMode":{"code":)" +
           std::to_string(1 + i % 5) + R"(,"text":""},"messageType":{"code":)" +
           std::to_string(2 + i % 4) + R"(,"text":""},"messageNumber":{"code":)" +
           std::to_string(i % 1000) +
           R"(,"text":""},"occurred":{"valid":false,"withYear":0,"text":"-"}})";
}

std::string HistoryLine(int i, const std::string& kind = "NORMALMSG") {
    return std::to_string(i) + ",\"" + kind + "\",\"a\",\"EVT" + std::to_string(i % 9) +
           "\",\"2026/12/" + std::to_string(10 + i % 18) + " 10:15:" + std::to_string(10 + i % 50) +
           "\",\"b\",\"c\",\"host" + std::to_string(i % 7) + "/10.0.0.1\",\"APP0" +
           std::to_string(i % 4) + ": ERROR: disk " + std::to_string(i) +
           " full\",\"d\",\"e\",\"f\",\"g\"";
}

// An event of the event viewer's CSV, now and then with a description over
// several lines: quoted, with doubled quotes, longer than is kept, or
// holding a line that looks like the start of an event (which starts one).
std::string EventCsvRecord(int i) {
    const char* types[] = {"Error", "Warning", "Information"};
    std::string event = "12/" + std::to_string(1 + i % 28) + "/2026," + std::to_string(1 + i % 12) +
                        ":15:30 " + (i % 2 ? "AM" : "PM") + ",Svc" + std::to_string(i % 5) + "," +
                        types[i % 3] + ",Disk," + std::to_string(1000 + i % 50) + ",N/A,SRV0" +
                        std::to_string(i % 3) + ",";
    if (i % 211 == 0) {
        event += "\"";
        for (int k = 0; k < 60; ++k) event += std::string(100, 'd') + (k + 1 < 60 ? "\r\n" : "");
        return event + "\"";
    }
    if (i % 53 == 0) {
        return event +
               "\"inside quotes\r\n12/21/2026,10:15:30 AM,Other,Error,Disk,7,N/A,SRV9,x\r\nrest\"";
    }
    if (i % 7 == 0)
        return event + "\"first part\r\nsecond \"\"quoted\"\" part\r\n\r\nthird, comma\"";
    return event + "The disk " + std::to_string(i) + " is full.";
}

// A record of the message search, now and then over several lines.
std::string MsgSearchRecord(int i) {
    std::string record = i % 13 == 0 ? std::string("--/--/-- --:--:--")
                                     : "2026/12/" + std::to_string(10 + i % 18) +
                                           " 10:15:" + std::to_string(10 + i % 50);
    record += " host" + std::to_string(i % 7) + " APP0" + std::to_string(i % 4) + ": ERROR: disk " +
              std::to_string(i);
    if (i % 9 == 0) record += "\n   continued text\r\n\n  more";
    if (i % 29 == 0)
        record = "2026/12/21 10:15:30 host1   \n\n   " + std::to_string(i) + " begun late";
    return record;
}

std::vector<Kind> Kinds() {
    return {
        {"monlog", false,
         [](int i) {
             // Now and then a line of several chunks, or an empty one.
             if (i % 97 == 0) return std::string(2048 * 3 + i % 5, 'm');
             if (i % 13 == 0) return std::string();
             return "APP0" + std::to_string(i % 4) + ": ERROR: disk " + std::to_string(i);
         },
         "", "", ""},
        {"monlog", true,
         [](int i) {
             if (i % 89 == 0) return std::string(2048 + 7, 'm');
             return "job " + std::to_string(i) + " ended";
         },
         "", "", ""},
        {"evhistcsv", false, [](int i) { return HistoryLine(i); }, "1,\"NORMALMSG\",broken",
         HistoryLine(7, "DOM"), ""},
        {"jsonl", false, JsonLine, R"({"index":1,"message":3})", " \t ", ""},
        {"evtcsv", false, EventCsvRecord, "", "", "no event here, 1, 2"},
        // A message of more than 2048 bytes stops the reading.
        {"msgfind", false, MsgSearchRecord, "2026/12/21 10:15:30 host1 " + std::string(2100, 'x'),
         "", "no record here"},
    };
}

// The hostile files of a kind: each a content and what it is.
std::vector<std::pair<std::string, std::string>> Files(const Kind& kind) {
    auto lines = [&](int n, int from = 0) {
        std::string out;
        for (int i = from; i < from + n; ++i) {
            out += kind.line(i) + (i % 5 == 0 ? "\r\n" : "\n");
            if (!kind.skipped.empty() && i % 11 == 0) out += kind.skipped + "\n";
        }
        return out;
    };
    const std::string tooLong = kind.line(1) + std::string(kSourceLineLimit + 100, ' ');
    std::vector<std::pair<std::string, std::string>> files = {
        {"empty", ""},
        {"one line without its end", kind.line(3)},
        {"many pieces", lines(3000)},
        {"many pieces, no final line feed", lines(1200) + kind.line(1200)},
        {"CR at the very end", lines(700) + kind.line(700) + "\r"},
        {"only empty lines", std::string(1500, '\n')},
        {"cut lines", lines(700) + tooLong + "\n" + lines(800, 700) + tooLong + "\n"},
        {"cut last line without its end", lines(600) + tooLong},
    };
    if (!kind.notStart.empty()) {
        files.push_back({"first line no record start", kind.notStart + "\n" + lines(10)});
        files.push_back({"continuation lines only", kind.notStart + "\n" + kind.notStart});
        files.push_back({"a record over many pieces", lines(300) + kind.line(5) + [&] {
                             std::string many;
                             for (int k = 0; k < 3000; ++k) many += "\n" + kind.notStart;
                             return many;
                         }() + "\n" + lines(300, 300)});
        files.push_back({"cut continuation line", lines(500) + kind.line(3) + "\n" +
                                                      std::string(kSourceLineLimit + 5, 'c') +
                                                      "\n" + lines(500, 500)});
    }
    if (kind.name == std::string("monlog")) {
        // Bytes that other kinds refuse are message text here.
        files.push_back({"lone CRs and NULs", lines(300) + "a\rb\r\r\n" + std::string("x\0y", 3) +
                                                  "\n" + lines(300, 300)});
    }
    if (!kind.bad.empty()) {
        files.push_back({"stopped early", lines(3) + kind.bad + "\n" + lines(2000, 3)});
        files.push_back({"stopped late", lines(2600) + kind.bad + "\n" + lines(10)});
        files.push_back({"cut, then stopped", lines(600) + tooLong + "\n" + kind.bad + "\n" +
                                                  lines(900) + tooLong + "\n"});
        files.push_back({"stopped, then cut", lines(600) + kind.bad + "\n" + tooLong + "\n"});
        files.push_back({"last line a bad one", lines(1030) + kind.bad});
        files.push_back({"first line a bad one", kind.bad + "\n" + lines(10)});
    }
    return files;
}

std::unique_ptr<MsgReader> Open(const Kind& kind, const std::string& path, unsigned threads,
                                const TextContext& context) {
    const SourceKind* table = FindSourceKind(kind.name);
    EXPECT_NE(table, nullptr);
    MsgSourceRequest request;
    request.file = path;
    request.context = context;
    request.readThreads = threads;
    request.addLabel = kind.label;
    request.label = "APPLOG";
    request.errorType = "ERROR";
    EXPECT_FALSE(CheckSourceRequest(*table, request).has_value());
    return table->open(request);
}

std::string ReadKind(const Kind& kind, const std::string& path, unsigned threads, std::size_t max,
                     bool render, const TextContext& context) {
    std::unique_ptr<MsgReader> reader = Open(kind, path, threads, context);
    SourceOpen open = reader->Open();
    EXPECT_NE(open.stream, nullptr);
    if (!open.stream) return "";
    auto* lines = dynamic_cast<ParallelLineStream*>(open.stream.get());
    // More than one thread gives the parallel stream, whatever the kind.
    EXPECT_EQ(lines != nullptr, threads > 1) << kind.name;
    return render && lines != nullptr ? Rendered(*lines) : Batched(*open.stream, max);
}

TEST_F(ParallelKindsTest, WorkersGiveWhatOneThreadGives) {
    for (const Kind& kind : Kinds()) {
        for (const auto& [name, content] : Files(kind)) {
            const std::string path = Write(content, "source");
            const std::string expected = ReadKind(kind, path, 1, 256, false, TestTextOfMode(0));
            for (unsigned threads : {2u, 16u}) {
                for (std::size_t max : {std::size_t{1}, std::size_t{97}, std::size_t{4096}}) {
                    EXPECT_TRUE(ReadKind(kind, path, threads, max, false, TestTextOfMode(0)) ==
                                expected)
                        << kind.name << (kind.label ? " with label" : "") << ", " << name << ", "
                        << threads << " threads, batches of " << max;
                }
                EXPECT_TRUE(ReadKind(kind, path, threads, 0, true, TestTextOfMode(0)) == expected)
                    << kind.name << (kind.label ? " with label" : "") << ", " << name << ", "
                    << threads << " threads, rendered";
            }
        }
    }
}

// The corpora hold what they are meant to: the differences the test above
// would miss if every reading gave nothing.
TEST_F(ParallelKindsTest, TheFilesGiveWhatTheyAreMeantTo) {
    const std::vector<Kind> kinds = Kinds();
    auto read = [&](const Kind& kind, const std::string& name) {
        for (const auto& [n, content] : Files(kind)) {
            if (n == name)
                return ReadKind(kind, Write(content, "source"), 8, 100, false, TestTextOfMode(0));
        }
        ADD_FAILURE() << name;
        return std::string();
    };
    // A monitoring-log line of 3 x 2048 bytes gives three messages, one
    // byte more four: 7 of the first, 24 of the second.
    const std::string monlog = read(kinds[0], "many pieces");
    EXPECT_NE(monlog.find("kept 0 skipped, " + std::to_string(3000 + 7 * 2 + 24 * 3)),
              std::string::npos)
        << monlog.substr(monlog.size() - 100);
    // The first line too long is told of once, by its number.
    const std::string cut = read(kinds[3], "cut lines");
    EXPECT_NE(
        cut.find(std::to_string(IDS_LINE_TOO_LONG) + ":" + std::to_string(700 + 64 + 1) + "\n"),
        std::string::npos);
    EXPECT_EQ(cut.find(std::to_string(IDS_NOT_A_MESSAGE_LINE)), std::string::npos);
    // JSON lines keep their own numbers; a bad one is named by its line.
    const std::string stopped = read(kinds[3], "stopped late");
    EXPECT_EQ(stopped.substr(0, 5), "1000|");
    EXPECT_NE(stopped.find(std::to_string(IDS_NOT_A_MESSAGE_LINE) + ":" +
                           std::to_string(2600 + 237 + 1) + " ("),
              std::string::npos)
        << stopped.substr(stopped.size() - 200);
    EXPECT_NE(stopped.find("kept 237 skipped, 2600"), std::string::npos);
    // An event-history line of another form stops the reading there.
    const std::string history = read(kinds[2], "stopped early");
    EXPECT_NE(history.find(std::to_string(IDS_INVALID_FILE_TYPE) + ":\nkept 1 skipped, 3"),
              std::string::npos)
        << history;
    // An event of 3000 continuation lines spans pieces and stops nothing;
    // the first line is no event: the file is of another type.
    const std::string events = read(kinds[4], "a record over many pieces");
    EXPECT_NE(events.find("\nkept 0 skipped, 612"), std::string::npos) << events.substr(0, 300);
    EXPECT_EQ(read(kinds[4], "first line no record start"),
              std::to_string(IDS_INVALID_FILE_TYPE) + ":\ndiscarded 0 skipped, 0");
    // A continuation line is told of as cut before its record's message,
    // after the records before.
    const std::string found = read(kinds[5], "cut continuation line");
    EXPECT_NE(found.find("|host2|-|12/23/2026 10:15:59|4|2|0\n" +
                         std::to_string(IDS_LINE_TOO_LONG) + ":700\n"),
              std::string::npos);
}

// In Shift JIS a chunk of a monitoring-log line never splits a double-byte
// character: the chunks the workers make and count are those of one thread,
// wherever the characters fall against the chunk ends.
TEST_F(ParallelKindsTest, DoubleByteCharactersAcrossChunkEnds) {
    UseJapanese();
    const std::string wide = "\x82\xa0";  // a double-byte character
    std::string content;
    for (int i = 0; i < 1500; ++i) {
        // 2047 single bytes put a lead byte last in the first chunk.
        content += std::string(static_cast<std::size_t>(i % 4 == 0 ? 2047 : i % 300), 'a');
        for (int k = 0; k < 1 + i % 3000; ++k) content += wide;
        content +=
            i % 7 == 0 ? std::string("\x82") : std::string();  // a lead byte alone at the end
        content += "\n";
    }
    const std::string path = Write(content, "wide.log");
    for (const Kind& kind : {Kinds()[0], Kinds()[1]}) {
        const std::string expected = ReadKind(kind, path, 1, 256, false, TestTextOfMode(1));
        EXPECT_GT(expected.size(), content.size());
        for (unsigned threads : {3u, 16u}) {
            EXPECT_TRUE(ReadKind(kind, path, threads, 50, false, TestTextOfMode(1)) == expected)
                << threads;
            EXPECT_TRUE(ReadKind(kind, path, threads, 0, true, TestTextOfMode(1)) == expected)
                << threads;
        }
    }
}

// A read error part way discards the source after the messages before it,
// as on one thread; a line that stopped the reading before the error wins.
TEST_F(ParallelKindsTest, ReadErrorDiscardsAsOnOneThread) {
    for (const Kind& kind : Kinds()) {
        std::string good;
        for (int i = 0; i < 2500; ++i) good += kind.line(i) + "\n";
        // A line cut just before the error: of the kinds whose records run
        // over lines, in the record the error drops; told of either way.
        const std::string cutAtTheEnd =
            good +
            (kind.notStart.empty() ? kind.line(1) + std::string(kSourceLineLimit, ' ')
                                   : std::string(kSourceLineLimit + 5, 'c')) +
            "\n";
        // Cut, an event-history line loses its closing quote: it stops the
        // reading before the error.
        const bool cutStops = kind.name == std::string("evhistcsv");
        std::vector<std::string> contents = {good, cutAtTheEnd};
        if (!kind.bad.empty()) contents.push_back(kind.line(1) + "\n" + kind.bad + "\n" + good);
        for (const std::string& content : contents) {
            std::string results[2];
            for (unsigned threads : {1u, 8u}) {
                FailingSource source{content};
                FilePtr file = OpenFailing(source);
                ASSERT_NE(file, nullptr);
                std::unique_ptr<MsgReader> reader =
                    Open(kind, Write("", "source"), threads, TestTextOfMode(0));
                SourceOpen open;
                if (auto* json = dynamic_cast<JsonlReader*>(reader.get())) {
                    open = json->OpenFrom(file.get());
                } else {
                    auto* lines = dynamic_cast<FileMsgReader*>(reader.get());
                    ASSERT_NE(lines, nullptr);
                    open = lines->OpenFrom(file.get());
                }
                ASSERT_NE(open.stream, nullptr);
                results[threads == 1 ? 0 : 1] = Batched(*open.stream, 300);
            }
            EXPECT_TRUE(results[0] == results[1]) << kind.name << "\n"
                                                  << results[0].substr(0, 300) << "\n"
                                                  << results[1].substr(0, 300);
            EXPECT_EQ(results[0].find("discarded") != std::string::npos,
                      content == good || (content == cutAtTheEnd && !cutStops))
                << kind.name;
            const std::size_t cut = results[0].find(std::to_string(IDS_LINE_TOO_LONG) + ":");
            const std::size_t failed = results[0].find(std::to_string(IDS_READ_FAILED) + ":\n");
            EXPECT_EQ(cut != std::string::npos && failed != std::string::npos && cut < failed,
                      content == cutAtTheEnd && !cutStops)
                << kind.name << ": " << results[0].substr(results[0].size() - 200);
        }
    }
}

}  // namespace
