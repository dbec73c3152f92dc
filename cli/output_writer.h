// The output of a check written on a thread of its own while the reading
// thread goes on: parts are written in the order they are handed over, the
// notices that go before a part shown on the message sink before it, and
// parts that wait are written together in one system call.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class MessageSink;
class StringTable;

class OutputWriter {
public:
    // Whatever stdio holds for stdout goes out before the first part.
    OutputWriter(MessageSink& sink, const StringTable& strings);
    ~OutputWriter();
    OutputWriter(const OutputWriter&) = delete;
    OutputWriter& operator=(const OutputWriter&) = delete;

    // Hands over the next part: `out` to write, after `notices` (match
    // notices, string ids) are shown. Both are taken; `out` gets back an
    // empty buffer with room, one written before. Waits while more than a
    // few MiB wait to be written. Once the output is lost, parts are dropped.
    void Push(std::string& out, std::vector<int>& notices);
    // Writes whatever waits and stops the thread.
    void Finish();
    // Whether a write failed: the rest of the output is lost.
    bool Lost() const { return lost_.load(std::memory_order_relaxed); }

private:
    struct Part {
        std::string out;
        std::vector<int> notices;
        std::size_t weight = 0;  // its share of waiting_
    };
    void Run();
    // Writes the parts in order; false once the output is lost.
    bool Write(std::vector<Part>& parts);

    MessageSink& sink_;
    const StringTable& strings_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::deque<Part> parts_;
    std::size_t waiting_ = 0;  // the weight of the parts handed over and not written yet
    bool finish_ = false;
    std::vector<std::string> free_;  // written buffers, for the next parts
    std::atomic<bool> lost_{false};
    std::thread thread_;
};
