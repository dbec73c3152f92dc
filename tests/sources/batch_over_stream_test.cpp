// A batch check fed straight from a reader's stream, as `check --source`
// runs it: the same items in the same order as a check of the reader's whole
// list, for any number of workers; a file that fails part way has the
// messages before the failure checked and the stream tells of the failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "checking/batch_check.h"
#include "definitions/definition_table.h"
#include "platform/codepage.h"
#include "sources/message_stream.h"
#include "sources/syslog_reader.h"
#include "tests/sources/failing_stream.h"
#include "tests/sources/source_test_support.h"
#include "tests/support/test_text.h"

namespace {

// With i from 0 to 19, i % 4 and i % 5 pair each of the four LABEL patterns with each of the five
// texts exactly once. LBLSPC is 1 only where i divides by 3, which is seven of the definitions.
// The text "(x" opens a group that it never closes; it falls to DEFNUM 4, 9, 14 and 19.
DefinitionTable Table() {
    DefinitionTable table;
    const char* texts[] = {"disk [0-9]+ full", "ERROR", "^job [0-9]+ ended$", "(x", "h[0-4]$"};
    for (uint32_t i = 0; i < 20; ++i) {
        LuMsg c;
        c.LBLSPC = i % 3 == 0 ? 1 : 0;
        c.LABEL = "^APL0" + std::to_string(i % 4);
        c.MSGTXTSPC = 1;
        c.MSGTXT = texts[i % 5];
        EvntActDef def;
        def.DEFNUM = i + 1;
        def.EVNTTYPE = 1;
        def.condition = c;
        table.definitions.push_back(def);
    }
    return table;
}

std::string Corpus(int lines) {
    const char* bodies[] = {"APL01: ERROR: disk 12 full", "job 7 ended", "plain text",
                            "APL03: WARNING: queue long", "APL00: timeout on h3"};
    std::string out;
    for (int i = 0; i < lines; ++i) {
        out += "Dec 21 10:" + std::to_string(10 + i % 50) + ":30 h" + std::to_string(i % 9) + " " +
               bodies[i % 5] + " " + std::to_string(i) + "\n";
    }
    return out;
}

// What a batch hands its consumer, one text per message: its number, text,
// host, line results and notices.
std::vector<std::string> Checked(const CompiledTable& table, MessageStream& stream,
                                 unsigned workers) {
    BatchOptions options;
    options.workers = workers;
    std::vector<std::string> seen;
    // The callback appends to seen without a lock, and callers compare the vectors position by
    // position. Both rely on items being handed over one at a time and in message order, even with
    // eight workers.
    RunBatchCheck(table, FeedFrom(stream), options, [&](BatchItem& item) {
        std::string s = std::to_string(item.message->m_index) + "|" + item.message->m_message +
                        "|" + item.message->m_host.name + "|";
        for (const LineResult& r : item.results) {
            // The comma after each cell keeps different results apart: cells 1 and 23 give
            // "1,23,", while 12 and 3 give "12,3,".
            for (int32_t cell : r) s += std::to_string(cell) + ",";
            s += ";";
        }
        for (int id : item.notices) s += std::to_string(id) + " ";
        seen.push_back(std::move(s));
    });
    return seen;
}

class BatchOverStreamTest : public SourcesTest {};

TEST_F(BatchOverStreamTest, SameItemsAsTheWholeListForAnyNumberOfWorkers) {
    const DefinitionTable definitions = Table();
    const CompiledTable table(&definitions, pattern::CompileConfig{TestText().codePage});
    const std::string path = Write(Corpus(3500));

    SourceRead read = SyslogReader(TestTextOfMode(0), path).Read();
    ASSERT_NE(read.list, nullptr);
    ASSERT_EQ(read.list->size(), 3500u);
    // The list is moved into the stream, so its size has to be checked before this point.
    ListMessageStream whole(std::move(read.list));
    const std::vector<std::string> expected = Checked(table, whole, 1);
    ASSERT_EQ(expected.size(), 3500u);
    // The 30 characters end just before the separator in front of the host; they show that
    // numbering starts at 0 and that time and host are no longer in the text.
    EXPECT_EQ(expected[0].substr(0, 30), "0|APL01: ERROR: disk 12 full 0");

    for (unsigned workers : {1u, 8u}) {
        SyslogReader reader(TestTextOfMode(0), path);
        SourceOpen open = reader.Open();
        ASSERT_NE(open.stream, nullptr);
        EXPECT_TRUE(Checked(table, *open.stream, workers) == expected) << workers;
        EXPECT_FALSE(open.stream->Discarded());
        EXPECT_TRUE(open.stream->Notices().empty());
    }
}

TEST_F(BatchOverStreamTest, FailurePartWayKeepsWhatWasCheckedAndIsTold) {
    const DefinitionTable definitions = Table();
    const CompiledTable table(&definitions, pattern::CompileConfig{TestText().codePage});
    const std::string corpus = Corpus(3500);
    // The file fails in the middle of message 2000.
    const std::size_t cut = corpus.find("\n", corpus.find(" 1999\n") + 1) + 10;
    // The find lands on the line break that ends message 1999, and cut lies 10 past it. Up to cut
    // - 10 the text holds messages 0 to 1999 without the last line break, hence 2000 expected
    // items. Up to cut, as used below, it also holds that line break and "Dec 21 10", a fragment
    // that must not become an item.
    const std::string path = Write(corpus.substr(0, cut - 10));
    SourceRead before = SyslogReader(TestTextOfMode(0), path).Read();
    ASSERT_NE(before.list, nullptr);
    ListMessageStream whole(std::move(before.list));
    const std::vector<std::string> expected = Checked(table, whole, 1);
    ASSERT_EQ(expected.size(), 2000u);

    for (unsigned workers : {1u, 8u}) {
        FailingSource source{corpus.substr(0, cut)};
        // The reader gets only the raw pointer, so file and source are declared before the stream
        // and are destroyed after it.
        FilePtr file = OpenFailing(source);
        ASSERT_NE(file, nullptr);
        SyslogReader reader(TestTextOfMode(0), "x");
        SourceOpen open = reader.OpenFrom(file.get());
        ASSERT_NE(open.stream, nullptr);
        EXPECT_TRUE(Checked(table, *open.stream, workers) == expected) << workers;
        EXPECT_TRUE(open.stream->Discarded()) << workers;
        ASSERT_EQ(open.stream->Notices().size(), 1u);
        EXPECT_EQ(open.stream->Notices()[0].stringId, 32015);  // "Failed to read the file."
    }
}

}  // namespace
