#include "cli/output_writer.h"

#include <cstdio>
#include <iterator>
#include <new>
#include <system_error>
#include <utility>

#include "checking/match_definitions.h"
#include "cli/cli_support.h"

namespace {

// The handed-over bytes that may wait before Push waits too: enough that a
// write of several parts at once is the rule when the reading runs ahead.
constexpr std::size_t kMostWaiting = 4 * 1024 * 1024;
// The writer starts once this much waits (or the check is done): fewer,
// larger writes cost the system less than one a part, and the reading
// thread seldom has to wake the writer.
constexpr std::size_t kGatherBytes = 1024 * 1024;
// Buffers kept for reuse.
constexpr std::size_t kMostFree = 16;

}  // namespace

OutputWriter::OutputWriter(MessageSink& sink, const StringTable& strings)
    : sink_(sink), strings_(strings) {
    if (std::fflush(stdout) != 0) lost_.store(true, std::memory_order_relaxed);
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No thread to be had: Push writes each part itself.
    }
}

OutputWriter::~OutputWriter() { Finish(); }

void OutputWriter::Push(std::string& out, std::vector<int>& notices) {
    if (!thread_.joinable()) {
        std::vector<Part> parts(1);
        parts[0].out.swap(out);
        parts[0].notices.swap(notices);
        if (!Lost() && !Write(parts)) lost_.store(true, std::memory_order_relaxed);
        out.swap(parts[0].out);
        out.clear();
        notices.clear();
        return;
    }
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return waiting_ < kMostWaiting || Lost(); });
    bool wake = false;
    if (!Lost()) {
        const bool before = waiting_ >= kGatherBytes;
        // What a part holds, so that parts of notices alone count too.
        const std::size_t weight = sizeof(Part) + out.size() + notices.size() * sizeof(int);
        waiting_ += weight;
        parts_.push_back(Part{std::move(out), std::move(notices), weight});
        wake = !before && waiting_ >= kGatherBytes;
    }
    out.clear();
    notices.clear();
    if (!free_.empty()) {
        out.swap(free_.back());
        free_.pop_back();
    }
    lock.unlock();
    if (wake) ready_.notify_one();
}

void OutputWriter::Finish() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        finish_ = true;
    }
    ready_.notify_one();
    thread_.join();
}

bool OutputWriter::Write(std::vector<Part>& parts) {
    std::vector<const std::string*> gathered;
    auto flush = [&gathered] {
        const bool ok = WriteStdoutGathered(gathered.data(), gathered.size());
        gathered.clear();
        return ok;
    };
    for (Part& part : parts) {
        if (!part.notices.empty()) {
            // The notices of a part come after the output before it.
            if (!flush()) return false;
            ShowMatchNotices(sink_, strings_, part.notices);
        }
        if (!part.out.empty()) gathered.push_back(&part.out);
    }
    return flush();
}

void OutputWriter::Run() {
    std::vector<Part> parts;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return finish_ || waiting_ >= kGatherBytes; });
            if (parts_.empty()) return;
            parts.assign(std::make_move_iterator(parts_.begin()),
                         std::make_move_iterator(parts_.end()));
            parts_.clear();
        }
        bool ok = false;
        try {
            ok = !Lost() && Write(parts);
        } catch (const std::bad_alloc&) {
            // No memory to show a notice: what follows is not written
            // either, and the check fails as on a lost output.
        }
        {
            std::lock_guard lock(mutex_);
            if (!ok) lost_.store(true, std::memory_order_relaxed);
            for (Part& part : parts) {
                waiting_ -= part.weight;
                if (free_.size() < kMostFree) {
                    part.out.clear();
                    free_.push_back(std::move(part.out));
                }
            }
        }
        parts.clear();
        room_.notify_one();
    }
}
