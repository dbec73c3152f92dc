// The one place where the table tools check messages: a batch of messages in,
// the line results of each message out, in message order. Coverage, diff and
// the case runner all go through it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "message/check_message.h"
#include "checking/compiled_table.h"
#include "checking/match_definitions.h"
#include "platform/message_box.h"

struct DefinitionTable;
class MessageStream;

// Passes each distinct message text on once: a bad pattern is reported for
// every message it meets, which over a corpus would repeat one line a million
// times.
class OnceMessageSink final : public MessageSink {
public:
    explicit OnceMessageSink(MessageSink& next) : next_(next) {}
    MsgAnswer Show(const MessageRequest& request) override;

private:
    MessageSink& next_;
    std::mutex mutex_;
    std::set<std::string> shown_;
};

class TableChecker {
public:
    // The table must outlive the checker; null is a table without lines.
    // Its patterns are compiled here, once, for the context's code page;
    // notices are shown in its language.
    TableChecker(const DefinitionTable* table, const TextContext& context, MessageSink& sink);

    const CompiledTable& Compiled() const { return compiled_; }
    // Shows the notices of a check (each distinct one once).
    void Show(const MatchNotices& notices);

    const DefinitionTable* Table() const { return table_; }
    // The DEFNUM of each result row.
    const std::vector<uint32_t>& Defnums() const { return defnums_; }

    // How many threads check a batch: 0 one per core, 1 the calling thread
    // only. The results do not depend on it.
    void SetJobs(unsigned jobs);
    unsigned Jobs() const { return jobs_; }

    // results[i] becomes the results of batch[i], one LineResult per
    // monitor-message line.
    void Check(const std::vector<std::unique_ptr<CCheckMessage>>& batch,
               std::vector<std::vector<LineResult>>& results);
    void Check(const CCheckMessage& message, std::vector<LineResult>& results);

private:
    const DefinitionTable* table_;
    OnceMessageSink sink_;
    const StringTable& strings_;
    std::vector<uint32_t> defnums_;
    CompiledTable compiled_;
    CheckScratch scratch_;  // of Check on the calling thread
    unsigned jobs_ = 1;
};

// Hands every message of the stream, with its results against each table, to
// `visit` in message order. One table is checked as a batch on a worker pool;
// several are checked a slice of `batchSize` messages per job at a time
// (each message holds a row per line while its batch is out, so batches stay
// small).
class CheckVisitor {
public:
    virtual ~CheckVisitor() = default;
    // results[t] are the results against checkers[t].
    virtual void Visit(const CCheckMessage& message,
                       const std::vector<const std::vector<LineResult>*>& results) = 0;

    // A visitor of one table that needs only the verdicts may take them
    // sparse instead: the rows whose verdict is matched or undecided, in
    // table order. They are found on the workers, so the calling thread does
    // not walk every row of every message.
    struct Verdict {
        uint32_t row;
        int32_t verdict;  // LINE_MATCHED or LINE_UNKNOWN
    };
    virtual bool WantsVerdicts() const { return false; }
    virtual void VisitVerdicts(const CCheckMessage& /*message*/,
                               const std::vector<Verdict>& /*verdicts*/) {}
};
void CheckStream(MessageStream& stream, const std::vector<TableChecker*>& checkers,
                 CheckVisitor& visitor, std::size_t batchSize = 64);
