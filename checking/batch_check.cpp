#include "checking/batch_check.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// A run of messages checked together by one worker.
struct Chunk {
    std::vector<BatchItem> items;
    bool done = false;
    // Consumed: a worker frees its messages (the caller's thread only reads
    // and writes) and hands it back for reuse.
    bool release = false;
};

// About this many bytes of line results per chunk.
constexpr std::size_t kChunkResultBytes = 1 << 20;
constexpr std::size_t kMaxChunk = 256;

std::size_t ChunkSize(const CompiledTable& table, const BatchOptions& options) {
    if (options.chunk != 0) return options.chunk;
    // Without rows a message costs little to check: a large chunk keeps the
    // hand-over between threads rare.
    if (options.rows == BatchRows::Hits) return kMaxChunk;
    const std::size_t perMessage = (table.lineCount() + 1) * sizeof(LineResult);
    return std::clamp<std::size_t>(kChunkResultBytes / perMessage, 1, kMaxChunk);
}

// A results table used before for the same table holds zeros wherever a
// check writes nothing (lines without a condition, the schedule cell of a
// switched-off line), just as a fresh one: only its size needs setting.
void Size(std::vector<LineResult>& results, std::size_t lines) {
    if (results.size() != lines) results.assign(lines, LineResult{});
}

}  // namespace

void CheckBatchItem(const CompiledTable& table, const BatchOptions& options, BatchItem& item,
                    BatchScratch& worker) {
    if (options.prepare) options.prepare(*item.message);
    if (!options.keepResults) {
        if (options.rows == BatchRows::All) Size(worker.results, table.lineCount());
        item.results.swap(worker.results);
    }
    if (options.rows == BatchRows::All) {
        Size(item.results, table.lineCount());
        table.Check(*item.message, item.results, item.notices, worker.check);
    } else {
        table.CheckHits(*item.message, item.hits, item.notices, worker.check);
        if (options.rows == BatchRows::UpToMatch) {
            std::size_t rows = table.lineCount();
            for (const LineHit& hit : item.hits) {
                if (hit.result[CELL_LINE] == LINE_MATCHED) {
                    rows = hit.line + std::size_t{1};
                    break;
                }
            }
            // Resizing keeps the rows it keeps in the state Size
            // promises: each row is the same line's as before.
            item.results.resize(rows);
            worker.again.clear();
            table.Check(*item.message, item.results, worker.again, worker.check);
        } else {
            item.results.clear();
        }
    }
    if (options.render) options.render(item);
    if (!options.keepResults) item.results.swap(worker.results);
}

namespace {

void CheckChunk(const CompiledTable& table, const BatchOptions& options, Chunk& chunk,
                BatchScratch& worker) {
    for (BatchItem& item : chunk.items) CheckBatchItem(table, options, item, worker);
}

// Takes the next chunk from the feed; false at the end. The items of a
// chunk used before keep their buffers, so that a long batch does not
// allocate and free the results of every message again.
bool Fill(const MessageFeed& feed, std::size_t size, Chunk& chunk,
          std::vector<std::unique_ptr<CCheckMessage>>& batch) {
    chunk.done = false;
    if (!feed(batch, size) || batch.empty()) return false;
    chunk.items.resize(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
        BatchItem& item = chunk.items[i];
        item.message = std::move(batch[i]);
        item.notices.clear();
        item.hits.clear();
        item.output.clear();
    }
    batch.clear();
    return true;
}

}  // namespace

unsigned BatchWorkers(unsigned workers) {
    if (workers != 0) return workers;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores != 0 ? cores : 1;
}

std::size_t RunBatchCheck(const CompiledTable& table, const MessageFeed& feed,
                          const BatchOptions& options,
                          const std::function<void(BatchItem&)>& consume) {
    const unsigned workers = BatchWorkers(options.workers);
    const std::size_t size = ChunkSize(table, options);
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    std::size_t count = 0;

    if (workers == 1) {
        BatchScratch worker;
        Chunk chunk;
        while (Fill(feed, size, chunk, batch)) {
            CheckChunk(table, options, chunk, worker);
            for (BatchItem& item : chunk.items) consume(item);
            count += chunk.items.size();
        }
        return count;
    }

    std::mutex mutex;
    std::condition_variable workReady;
    std::condition_variable chunkDone;
    std::deque<Chunk*> todo;
    std::vector<Chunk*> released;  // freed by a worker, ready for reuse
    bool stop = false;
    std::exception_ptr failure;

    auto work = [&] {
        BatchScratch worker;
        for (;;) {
            Chunk* chunk = nullptr;
            {
                std::unique_lock lock(mutex);
                workReady.wait(lock, [&] { return stop || !todo.empty(); });
                if (todo.empty()) return;
                chunk = todo.front();
                todo.pop_front();
            }
            if (chunk->release) {
                for (BatchItem& item : chunk->items) item.message.reset();
                {
                    std::lock_guard lock(mutex);
                    chunk->release = false;
                    released.push_back(chunk);
                }
                continue;
            }
            std::exception_ptr error;
            try {
                CheckChunk(table, options, *chunk, worker);
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex);
                if (error && !failure) failure = error;
                chunk->done = true;
            }
            chunkDone.notify_all();
        }
    };

    std::vector<std::thread> pool;
    auto finish = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
            todo.clear();
        }
        workReady.notify_all();
        for (std::thread& t : pool) t.join();
        pool.clear();
    };

    // Chunks under way, oldest first: enough to keep every worker busy
    // while the caller consumes the oldest.
    const std::size_t inFlightLimit = 2 * static_cast<std::size_t>(workers) + 2;
    std::vector<std::unique_ptr<Chunk>> chunks;  // every chunk made
    std::deque<Chunk*> inFlight;
    std::vector<Chunk*> spare;  // released chunks, for reuse
    try {
        pool.reserve(workers);
        for (unsigned i = 0; i < workers; ++i) pool.emplace_back(work);
        bool more = true;
        for (;;) {
            while (more && inFlight.size() < inFlightLimit) {
                if (spare.empty()) {
                    std::lock_guard lock(mutex);
                    spare.swap(released);
                }
                Chunk* chunk = nullptr;
                if (spare.empty()) {
                    chunks.push_back(std::make_unique<Chunk>());
                    chunk = chunks.back().get();
                } else {
                    chunk = spare.back();
                    spare.pop_back();
                }
                if (!Fill(feed, size, *chunk, batch)) {
                    spare.push_back(chunk);
                    more = false;
                    break;
                }
                {
                    std::lock_guard lock(mutex);
                    todo.push_back(chunk);
                }
                inFlight.push_back(chunk);
                workReady.notify_one();
            }
            if (inFlight.empty()) break;
            Chunk& oldest = *inFlight.front();
            {
                std::unique_lock lock(mutex);
                chunkDone.wait(lock, [&] { return oldest.done; });
                if (failure) std::rethrow_exception(failure);
            }
            for (BatchItem& item : oldest.items) consume(item);
            count += oldest.items.size();
            inFlight.pop_front();
            {
                std::lock_guard lock(mutex);
                oldest.release = true;
                todo.push_back(&oldest);
            }
            workReady.notify_one();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return count;
}
