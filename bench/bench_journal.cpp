// Streaming the systemd journal: journal folders of 2,000, 20,000 and 200,000
// entries (written with systemd-journal-remote) are read a batch of 256
// messages at a time, each batch dropped before the next is asked for, as
// the batch checks do. Reports the time of the first batch and of the whole
// read, and the most heap in use between batches (less before the open): both
// stay flat as the journal grows when the entries are read as asked for.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/string_table.h"
#include "platform/text_context.h"
#include "sources/journal_reader.h"

namespace {

// The English interface in code page 1252.
const TextContext kText = MakeTextContext(UiLanguage::English, CODEPAGE_WINDOWS_1252);

constexpr std::size_t kBatch = 256;

std::string JournalRemote() {
    for (const char* path :
         {"/usr/lib/systemd/systemd-journal-remote", "/lib/systemd/systemd-journal-remote"}) {
        if (::access(path, X_OK) == 0) return path;
    }
    return {};
}

std::filesystem::path Folder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("vexorin-bench-journal-" + std::to_string(::getpid()));
    return folder;
}

struct Cleanup {
    ~Cleanup() {
        std::error_code ignored;
        std::filesystem::remove_all(Folder(), ignored);
    }
} cleanup;

// A journal folder of `entries` entries; empty when it cannot be written here.
std::string JournalFile(std::size_t entries) {
    static std::map<std::size_t, std::string> made;
    auto found = made.find(entries);
    if (found != made.end()) return found->second;
    const std::string tool = JournalRemote();
    if (tool.empty()) return made[entries] = {};
    // A folder of its own: systemd-journal-remote starts a new file when
    // one is full, and the folder holds them all.
    const std::filesystem::path folder = Folder() / std::to_string(entries);
    std::filesystem::create_directories(folder);
    const std::string input = (Folder() / ("entries-" + std::to_string(entries))).string();
    const std::string output = (folder / "remote.journal").string();
    std::FILE* f = std::fopen(input.c_str(), "wb");
    if (f == nullptr) return made[entries] = {};
    const unsigned long long start = 1797848130ULL * 1000000ULL;
    for (std::size_t i = 0; i < entries; ++i) {
        std::fprintf(f,
                     "__REALTIME_TIMESTAMP=%llu\n__MONOTONIC_TIMESTAMP=%zu\n"
                     "_BOOT_ID=0123456789abcdef0123456789abcdef\n_HOSTNAME=host%03zu\n"
                     "SYSLOG_IDENTIFIER=app%zu\n_PID=%zu\n"
                     "MESSAGE=APP%02zu: %s: request %zu done\n\n",
                     start + i * 1000ULL, 1000 + i, i % 500, i % 7, 1000 + i % 9000, i % 50,
                     i % 3 == 0   ? "ERROR"
                     : i % 3 == 1 ? "WARNING"
                                  : "INFO",
                     i);
    }
    std::fclose(f);
    // The names are made here, of a temporary folder and numbers only.
    const std::string command = "'" + tool + "' --output='" + output + "' '" + input + "'";
    if (std::system(command.c_str()) != 0) return made[entries] = {};
    return made[entries] = folder.string();
}

std::size_t HeapInUse() {
    struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_JournalStream(benchmark::State& state) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const std::string path = JournalFile(entries);
    if (path.empty()) {
        state.SkipWithError("systemd-journal-remote could not write the journal");
        return;
    }
    std::size_t messages = 0;
    std::size_t heapMax = 0;
    double firstBatchMs = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        const auto start = std::chrono::steady_clock::now();
        JournalReader reader(kText, path, std::nullopt, std::nullopt);
        SourceOpen open = reader.Open();
        if (!open.stream) {
            state.SkipWithError("the journal could not be opened");
            return;
        }
        std::vector<std::unique_ptr<CCheckMessage>> batch;
        bool first = true;
        while (open.stream->Next(batch, kBatch)) {
            if (first) {
                firstBatchMs = std::chrono::duration<double, std::milli>(
                                   std::chrono::steady_clock::now() - start)
                                   .count();
                first = false;
            }
            const std::size_t now = HeapInUse();
            heapMax = std::max(heapMax, now > before ? now - before : 0);
        }
        messages = open.stream->Count();
    }
    state.counters["messages"] = static_cast<double>(messages);
    state.counters["first_batch_ms"] = firstBatchMs;
    state.counters["heap_max_KiB"] = static_cast<double>(heapMax) / 1024.0;
}
BENCHMARK(BM_JournalStream)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
