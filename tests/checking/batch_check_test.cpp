// Batch checks: the same items, in feed order, for any number of workers and
// any chunk size, as one check at a time gives; failures on a worker reach
// the caller.
#include "checking/batch_check.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "definitions/definition_table.h"
#include "platform/codepage.h"
#include "tests/support/message_test_support.h"
#include "tests/support/test_text.h"

namespace {

// A feed over generated messages, handing out at most `max` at a time.
class CountingFeed {
public:
    explicit CountingFeed(int total) : total_(total) {}
    // Replaces the batch with up to max new messages and returns false only when it stays empty. A
    // total of 250 taken by 100 gives 100, 100 and 50 messages, then false.
    bool Next(std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max) {
        batch.clear();
        while (next_ < total_ && batch.size() < max) {
            auto message = std::make_unique<CCheckMessage>();
            // The label number repeats every 7 messages and the disk number every 13, so 91
            // different texts occur before the first returns. Message 0 reads "APL00: ERROR: disk
            // 0 full".
            const std::string text = "APL0" + std::to_string(next_ % 7) + ": ERROR: disk " +
                                     std::to_string(next_ % 13) + " full";
            message->SetMonitorMessage(TestText(), std::string_view(text), nullptr, "", 0,
                                       MSGSET_ALL);
            // The index is the position in the feed, counted from 0, which lets the tests below
            // prove the order of the items.
            message->m_index = next_++;
            batch.push_back(std::move(message));
        }
        return !batch.empty();
    }

private:
    int total_;
    int next_ = 0;
};

DefinitionTable Table() {
    DefinitionTable table;
    // "(x" has an unclosed group and does not compile, so its lines produce notices while the
    // others produce results.
    const char* texts[] = {"disk [0-9] full", "disk 1[0-2]", "(x", "full$", "^disk"};
    for (uint32_t i = 0; i < 40; ++i) {
        LuMsg c;
        c.LBLSPC = 1;
        c.LABEL = "APL0" + std::to_string(i % 7);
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

// Copies of what the consumer was handed, one entry per item in the order of the calls, so that
// two runs can be compared after their items are gone.
struct Seen {
    std::vector<int> index;
    std::vector<std::vector<LineResult>> results;
    std::vector<MatchNotices> notices;
    std::vector<std::string> output;
};

Seen RunWith(const CompiledTable& table, int total, unsigned workers, std::size_t chunk,
             bool keepResults = true) {
    CountingFeed feed(total);
    BatchOptions options;
    options.workers = workers;
    options.chunk = chunk;
    options.keepResults = keepResults;
    options.render = [](BatchItem& item) {
        // The output needs both the message and its first row, so a render step that ran on the
        // wrong item or before the check would show up in it. A table without lines has no first
        // row and gives "-".
        item.output = std::to_string(item.message->m_index) + ":" +
                      (item.results.empty() ? "-" : std::to_string(item.results[0][CELL_LINE]));
    };
    Seen seen;
    const std::size_t count = RunBatchCheck(table, FeedFrom(feed), options, [&](BatchItem& item) {
        seen.index.push_back(item.message->m_index);
        seen.results.push_back(item.results);
        seen.notices.push_back(item.notices);
        seen.output.push_back(item.output);
    });
    EXPECT_EQ(count, static_cast<std::size_t>(total));
    return seen;
}

class BatchCheckTest : public EnglishMode {};

TEST_F(BatchCheckTest, SameItemsInFeedOrderForAnyNumberOfWorkers) {
    const DefinitionTable definitions = Table();
    const CompiledTable table(&definitions, pattern::CompileConfig{TestText().codePage});
    const int total = 3000;
    // The run with one worker is the reference: it is first held against single checks, then every
    // other setting is held against it.
    const Seen one = RunWith(table, total, 1, 0);
    ASSERT_EQ(one.index.size(), static_cast<std::size_t>(total));
    for (int i = 0; i < total; ++i) ASSERT_EQ(one.index[static_cast<std::size_t>(i)], i);
    // One check at a time gives the same.
    CountingFeed feed(total);
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    std::size_t at = 0;
    // The 100 here is only the feed's batch size; each message is still checked alone, into fresh
    // rows.
    while (feed.Next(batch, 100)) {
        for (auto& message : batch) {
            std::vector<LineResult> results(table.lineCount());
            const MatchNotices notices = table.Check(*message, results);
            ASSERT_EQ(results, one.results[at]) << at;
            ASSERT_EQ(notices, one.notices[at]) << at;
            ++at;
        }
    }
    // The "(x" lines are rows 2, 7, 12 and so on up to 37. Only row 7 asks for label APL00, which
    // message 0 carries, yet all eight report: a label that fails does not keep the text pattern
    // from running.
    EXPECT_EQ(one.notices[0], (MatchNotices{61455, 61455, 61455, 61455, 61455, 61455, 61455,
                                            61455}));  // the eight "(x" lines
    const struct {
        unsigned workers;
        std::size_t chunk;
    } cases[] = {{2, 0}, {3, 1}, {4, 7}, {8, 64}, {0, 0}};
    // Several chunk sizes do not divide 3000, so the last chunk is short: with 7, 428 full chunks
    // leave 4 messages over.
    for (const auto& c : cases) {
        const Seen many = RunWith(table, total, c.workers, c.chunk);
        EXPECT_EQ(many.index, one.index) << c.workers << "/" << c.chunk;
        EXPECT_EQ(many.results, one.results) << c.workers << "/" << c.chunk;
        EXPECT_EQ(many.notices, one.notices) << c.workers << "/" << c.chunk;
        EXPECT_EQ(many.output, one.output) << c.workers << "/" << c.chunk;
    }
}

// Results that only the render step sees give the same output; the
// consumer gets none.
TEST_F(BatchCheckTest, ResultsKeptOnlyForRendering) {
    const DefinitionTable definitions = Table();
    const CompiledTable table(&definitions, pattern::CompileConfig{TestText().codePage});
    const Seen kept = RunWith(table, 500, 1, 0);
    for (unsigned workers : {1u, 3u}) {
        // keepResults is false here, yet the output must equal that of the run that kept its rows,
        // so the rows still have to exist when render reads them.
        const Seen seen = RunWith(table, 500, workers, 9, false);
        EXPECT_EQ(seen.output, kept.output) << workers;
        EXPECT_EQ(seen.notices, kept.notices) << workers;
        for (const auto& results : seen.results) ASSERT_TRUE(results.empty());
    }
}

TEST_F(BatchCheckTest, EmptyFeedAndEmptyTable) {
    const DefinitionTable definitions = Table();
    const CompiledTable table(&definitions, pattern::CompileConfig{TestText().codePage});
    EXPECT_TRUE(RunWith(table, 0, 4, 0).index.empty());
    const CompiledTable none(nullptr, pattern::CompileConfig{TestText().codePage});
    // A table without lines still delivers every message, each with no rows; chunks of 3 split the
    // ten as 3, 3, 3 and 1.
    const Seen seen = RunWith(none, 10, 4, 3);
    ASSERT_EQ(seen.results.size(), 10u);
    EXPECT_TRUE(seen.results[9].empty());
}

TEST_F(BatchCheckTest, FailureOnAWorkerReachesTheCaller) {
    const DefinitionTable definitions = Table();
    const CompiledTable table(&definitions, pattern::CompileConfig{TestText().codePage});
    for (unsigned workers : {1u, 4u}) {
        CountingFeed feed(2000);
        BatchOptions options;
        options.workers = workers;
        options.chunk = 5;
        // Throws in the middle of the run, with full chunks both before and after it.
        options.prepare = [](CCheckMessage& message) {
            if (message.m_index == 1234) throw std::bad_alloc();
        };
        int consumed = 0;
        EXPECT_THROW(RunBatchCheck(table, FeedFrom(feed), options, [&](BatchItem&) { ++consumed; }),
                     std::bad_alloc);
        // With chunks of 5, message 1234 is the last of the chunk 1230 to 1234. At most the 1230
        // messages before that chunk can be consumed; the bound is not exact, as the failure may
        // arrive before earlier chunks are handed over.
        EXPECT_LE(consumed, 1230) << workers;  // nothing after the failed chunk
    }
}

}  // namespace
