/*
 * Checks messages against compiled definition tables and hands the rows on in message order. A
 * TableChecker joins one compiled table to a sink that drops repeated notices, and its batch check
 * holds each message's notices back until its threads have joined. CheckStream drives a whole
 * stream: a single checker goes through RunBatchCheck, while several take turns on the same batch,
 * so that the visitor sees one message's rows from every table together.
 */
#include "tabletools/table_checker.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "checking/batch_check.h"
#include "sources/message_stream.h"
#include "tabletools/line_outcome.h"

// The key is text and details together, so the same text with other details still passes. The lock
// stays held during next_.Show, which keeps those calls one at a time but means next_ must not
// call back into this sink. A repeat is answered with No or Ok without asking.
MsgAnswer OnceMessageSink::Show(const MessageRequest& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shown_.insert(request.text + '\n' + request.details).second) {
        return next_.Show(request);
    }
    return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}

TableChecker::TableChecker(const DefinitionTable* table, const TextContext& context,
                           MessageSink& sink)
    : table_(table),
      sink_(sink),
      strings_(context.Strings()),
      defnums_(MonitorLineNumbers(table)),
      compiled_(table, pattern::CompileConfig{context.codePage}) {}

void TableChecker::Show(const MatchNotices& notices) { ShowMatchNotices(sink_, strings_, notices); }

void TableChecker::SetJobs(unsigned jobs) { jobs_ = BatchWorkers(jobs); }

void TableChecker::Check(const CCheckMessage& message, std::vector<LineResult>& results) {
    results.assign(defnums_.size(), LineResult{});
    MatchNotices notices;
    // scratch_ is reused from message to message, so one checker must not run this overload on two
    // threads at once.
    compiled_.Check(message, results, notices, scratch_);
    Show(notices);
}

void TableChecker::Check(const std::vector<std::unique_ptr<CCheckMessage>>& batch,
                         std::vector<std::vector<LineResult>>& results) {
    results.resize(batch.size());
    // Each thread takes one contiguous slice and writes only its own rows,
    // so the rows are those of a check one message after the other; the
    // notices are shown afterwards in message order.
    const std::size_t threads = std::min<std::size_t>(jobs_, batch.size());
    // An empty batch gives zero threads and leaves here, before slice would divide by threads.
    if (threads <= 1) {
        for (std::size_t i = 0; i < batch.size(); ++i) Check(*batch[i], results[i]);
        return;
    }
    std::vector<MatchNotices> notices(batch.size());
    auto slice = [&](std::size_t t) {
        CheckScratch scratch;
        // Ten messages on three threads give the slices 0-3, 3-6 and 6-10, ends excluded: no gap
        // and no overlap.
        const std::size_t begin = batch.size() * t / threads;
        const std::size_t end = batch.size() * (t + 1) / threads;
        for (std::size_t i = begin; i < end; ++i) {
            results[i].assign(defnums_.size(), LineResult{});
            compiled_.Check(*batch[i], results[i], notices[i], scratch);
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(slice, t);
    // The calling thread takes slice 0 itself, hence only threads - 1 workers.
    slice(0);
    for (std::thread& w : workers) w.join();
    for (const MatchNotices& n : notices) Show(n);
}

void CheckStream(MessageStream& stream, const std::vector<TableChecker*>& checkers,
                 CheckVisitor& visitor, std::size_t batchSize) {
    if (checkers.size() == 1) {
        TableChecker& checker = *checkers[0];
        BatchOptions options;
        options.workers = checker.Jobs();
        if (visitor.WantsVerdicts()) {
            // The verdicts go through the item's output as packed records.
            // Only the lines the message can match are compared at all.
            options.keepResults = false;
            options.rows = BatchRows::Hits;
            options.render = [](BatchItem& item) {
                for (const LineHit& hit : item.hits) {
                    const CheckVisitor::Verdict record{hit.line, hit.result[CELL_LINE]};
                    item.output.append(reinterpret_cast<const char*>(&record), sizeof record);
                }
            };
            std::vector<CheckVisitor::Verdict> verdicts;
            RunBatchCheck(checker.Compiled(), FeedFrom(stream), options, [&](BatchItem& item) {
                checker.Show(item.notices);
                verdicts.resize(item.output.size() / sizeof(CheckVisitor::Verdict));
                if (!verdicts.empty()) {
                    // Copying the bytes out avoids reading Verdict objects in place from a string
                    // buffer, which need not be aligned for them.
                    std::memcpy(verdicts.data(), item.output.data(),
                                verdicts.size() * sizeof(CheckVisitor::Verdict));
                }
                visitor.VisitVerdicts(*item.message, verdicts);
            });
            return;
        }
        std::vector<const std::vector<LineResult>*> row(1);
        RunBatchCheck(checker.Compiled(), FeedFrom(stream), options, [&](BatchItem& item) {
            checker.Show(item.notices);
            // The pointer leads into the item, so a visitor must not keep it after Visit returns.
            row[0] = &item.results;
            visitor.Visit(*item.message, row);
        });
        return;
    }
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    std::vector<std::vector<std::vector<LineResult>>> results(checkers.size());
    std::vector<const std::vector<LineResult>*> row(checkers.size());
    unsigned jobs = 1;
    for (const TableChecker* c : checkers) jobs = std::max(jobs, c->Jobs());
    // A batchSize of 0 counts as 1. With 64 and checkers of 2 and 4 jobs, a batch asks for 256
    // messages.
    const std::size_t size = std::max<std::size_t>(1, batchSize) * jobs;
    while (stream.Next(batch, size)) {
        for (std::size_t t = 0; t < checkers.size(); ++t) {
            checkers[t]->Check(batch, results[t]);
        }
        for (std::size_t i = 0; i < batch.size(); ++i) {
            // Results are stored by table and then message; this picks message i out of each
            // table.
            for (std::size_t t = 0; t < checkers.size(); ++t) row[t] = &results[t][i];
            visitor.Visit(*batch[i], row);
        }
    }
}
