// Checks of many messages against one compiled table on a pool of worker
// threads. Messages are taken from a feed a chunk at a time, checked on the
// workers and handed back to the caller strictly in feed order, so what the
// caller writes is the same for any number of workers; only a bounded number
// of chunks is under way at once, so memory does not grow with the number of
// messages.
//
// The feed is usually a MessageStream (sources/message_stream.h):
//     RunBatchCheck(table, FeedFrom(stream), options, consume);
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "message/check_message.h"
#include "checking/compiled_table.h"

// One checked message: the message, the results of the lines of the table
// that the batch's rows ask for (the k-th monitor-message line in
// results[k]), its matched and undecided lines, the notices of its check,
// and what the `render` step made of it.
struct BatchItem {
    std::unique_ptr<CCheckMessage> message;
    std::vector<LineResult> results;
    std::vector<LineHit> hits;
    MatchNotices notices;
    std::string output;
};

// Which line results a check makes. The notices are those of the whole
// table in each case.
enum class BatchRows {
    // item.results holds every line (item.hits stays empty).
    All,
    // item.results holds the lines up to and including the first matched
    // one, every line when none matched; item.hits as for Hits.
    UpToMatch,
    // item.hits holds the matched and undecided lines, item.results nothing:
    // lines that cannot match the message are not looked at.
    Hits,
};

// Replaces `batch` with up to `max` next messages; false (batch empty) at
// the end.
using MessageFeed =
    std::function<bool(std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max)>;

template <typename Stream>
MessageFeed FeedFrom(Stream& stream) {
    return [&stream](std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max) {
        return stream.Next(batch, max);
    };
}

struct BatchOptions {
    // Worker threads; 0: one per core. With 1 everything runs on the
    // calling thread.
    unsigned workers = 0;
    // Messages per chunk; 0: chosen from the size of the table.
    std::size_t chunk = 0;
    // Run on a worker before the check, for example to set attributes.
    std::function<void(CCheckMessage&)> prepare;
    // Run on a worker after the check; may fill item.output. Must not touch
    // shared state.
    std::function<void(BatchItem&)> render;
    // Whether the consumer gets the line results; without, they live only
    // until `render` has run (item.results is empty for the consumer), which
    // saves moving them through memory.
    bool keepResults = true;
    BatchRows rows = BatchRows::All;
};

// What one thread keeps while it checks items one after the other: its
// check scratch and, when the consumer does not keep the results, the one
// results table it checks every message into.
struct BatchScratch {
    CheckScratch check;
    std::vector<LineResult> results;
    MatchNotices again;  // of a second check, already given by the first
};

// Prepares, checks and renders one item as the workers of RunBatchCheck do
// (the options' `workers` and `chunk` aside), for a caller that runs items
// on threads of its own, each with a scratch of its own.
void CheckBatchItem(const CompiledTable& table, const BatchOptions& options, BatchItem& item,
                    BatchScratch& scratch);

// The number of workers `workers` stands for (0: the cores of the machine).
unsigned BatchWorkers(unsigned workers);

// Checks every message of the feed and calls `consume` on the calling
// thread for each, in feed order. Returns the number of messages checked.
// An exception on a worker (lack of memory) stops the batch and is thrown
// here once the workers have stopped.
std::size_t RunBatchCheck(const CompiledTable& table, const MessageFeed& feed,
                          const BatchOptions& options,
                          const std::function<void(BatchItem&)>& consume);
