#include "tabletools/table_checker.h"

#include <algorithm>
#include <thread>

#include "sources/message_stream.h"
#include "tabletools/line_outcome.h"

MsgAnswer OnceMessageSink::Show(const MessageRequest& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shown_.insert(request.text + '\n' + request.details).second) {
        return next_.Show(request);
    }
    return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}

TableChecker::TableChecker(const DefinitionTable* table, MessageSink& sink)
    : table_(table), sink_(sink), defnums_(MonitorLineNumbers(table)) {}

void TableChecker::Check(const CCheckMessage& message, std::vector<LineResult>& results) {
    results.assign(defnums_.size(), LineResult{});
    MatchDefinitions(message, table_, results, sink_);
}

void TableChecker::SetJobs(unsigned jobs) {
    jobs_ = jobs != 0 ? jobs : std::max(1u, std::thread::hardware_concurrency());
}

void TableChecker::Check(const std::vector<std::unique_ptr<CCheckMessage>>& batch,
                         std::vector<std::vector<LineResult>>& results) {
    results.resize(batch.size());
    // Each thread takes one contiguous slice and writes only its own rows,
    // so the rows are those of a check one message after the other.
    const std::size_t threads = std::min<std::size_t>(jobs_, batch.size());
    if (threads <= 1) {
        for (std::size_t i = 0; i < batch.size(); ++i) Check(*batch[i], results[i]);
        return;
    }
    auto slice = [&](std::size_t t) {
        const std::size_t begin = batch.size() * t / threads;
        const std::size_t end = batch.size() * (t + 1) / threads;
        for (std::size_t i = begin; i < end; ++i) Check(*batch[i], results[i]);
    };
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(slice, t);
    slice(0);
    for (std::thread& w : workers) w.join();
}

void CheckStream(MessageStream& stream, const std::vector<TableChecker*>& checkers,
                 CheckVisitor& visitor, std::size_t batchSize) {
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    std::vector<std::vector<std::vector<LineResult>>> results(checkers.size());
    std::vector<const std::vector<LineResult>*> row(checkers.size());
    unsigned jobs = 1;
    for (const TableChecker* c : checkers) jobs = std::max(jobs, c->Jobs());
    const std::size_t size = std::max<std::size_t>(1, batchSize) * jobs;
    while (stream.Next(batch, size)) {
        for (std::size_t t = 0; t < checkers.size(); ++t) {
            checkers[t]->Check(batch, results[t]);
        }
        for (std::size_t i = 0; i < batch.size(); ++i) {
            for (std::size_t t = 0; t < checkers.size(); ++t) row[t] = &results[t][i];
            visitor.Visit(*batch[i], row);
        }
    }
}
