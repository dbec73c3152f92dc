// Reading .evtx files: a file of a few thousand real records, made of the
// chunks of the sample files repeated with their records renumbered and
// their checksums written anew, read whole by the reader (events in classic
// form) and through the event-log calls.
//
//   bench_evtx [benchmark options]        measures
//   bench_evtx --generate FILE RECORDS     writes such a file (for the
//                                          whole-run comparison of
//                                          scripts/bench-evtx.sh)
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "formats/event_log.h"
#include "formats/evtx_file.h"

namespace {

// The folder is derived from the path this source was compiled under, so a relative compile path
// makes the samples depend on the working directory.
std::string SampleDir() {
    std::string here = __FILE__;
    here = here.substr(0, here.find_last_of('/'));
    return here + "/../tests/data/evtx/";
}

// A file that cannot be opened comes back as an empty string, which the size test in BuildFile
// then drops.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Little-endian: the loop starts at the highest byte, so 2a 2a 00 00 gives 0x2a2a. The unsigned
// char cast keeps bytes from 0x80 up from being sign-extended over the higher bits.
std::uint32_t Get32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
void Put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}
void Put64(std::string& b, std::size_t at, std::uint64_t v) {
    Put32(b, at, static_cast<std::uint32_t>(v));
    Put32(b, at + 4, static_cast<std::uint32_t>(v >> 32));
}
// Covers `from` up to but not including `to`; passing an earlier result as `crc` carries the sum
// on over a further range.
std::uint32_t Crc32(const std::string& b, std::size_t from, std::size_t to, std::uint32_t crc = 0) {
    return EvtxCrc32(b.data() + from, to - from, crc);
}

// An .evtx file of at least `records` records.
std::string BuildFile(std::size_t records) {
    std::vector<std::string> chunks;
    for (const char* name :
         {"Application_no_crc32.evtx", "Security_short_selected.evtx", "new-user-security.evtx"}) {
        const std::string file = ReadFile(SampleDir() + name);
        if (file.size() >= kEvtxFileHeaderSize + kEvtxChunkSize) {
            // Just the first chunk behind the file header is taken from each sample.
            chunks.push_back(file.substr(kEvtxFileHeaderSize, kEvtxChunkSize));
        }
    }
    if (chunks.empty()) return {};
    std::string out =
        ReadFile(SampleDir() + "new-user-security.evtx").substr(0, kEvtxFileHeaderSize);
    std::uint64_t id = 1;
    std::size_t written = 0;
    std::uint64_t count = 0;
    while (written < records) {
        // A copy, taken from the samples in turn, so that renumbering leaves the template as it
        // was. Whole chunks are appended, which is why the file may hold more records than asked
        // for.
        std::string chunk = chunks[count % chunks.size()];
        const std::uint32_t freeSpace = Get32(chunk, 48);
        std::uint64_t first = id;
        std::uint64_t last = id;
        for (std::size_t at = kEvtxChunkHeaderSize; at + 24 <= freeSpace;) {
            const std::uint32_t size = Get32(chunk, at + 4);
            // Stops at the first thing that is not a record. The size limit also keeps the walk
            // moving: a size of 0 would leave `at` in place for ever.
            if (Get32(chunk, at) != 0x2a2a || size < 28) break;
            Put64(chunk, at + 8, id);
            last = id++;
            ++written;
            at += size;
        }
        // Both pairs of first and last get the same numbers, which run on across chunks: if the
        // first chunk holds 10 records it gets 1 and 10, and the next starts at 11.
        Put64(chunk, 8, first);
        Put64(chunk, 16, last);
        Put64(chunk, 24, first);
        Put64(chunk, 32, last);
        // Must follow the renumbering, since the sum covers the record bytes just changed.
        Put32(chunk, 52, Crc32(chunk, kEvtxChunkHeaderSize, freeSpace));
        // Comes last in the chunk, because the first range includes the numbers and the record
        // checksum written above. Bytes 120 to 127, which hold this sum itself, are left out by
        // chaining two ranges.
        Put32(chunk, 124, Crc32(chunk, 128, kEvtxChunkHeaderSize, Crc32(chunk, 0, 120)));
        out += chunk;
        ++count;
    }
    Put64(out, 8, 0);
    Put64(out, 16, count - 1);
    // By now `id` is one past the last record written.
    Put64(out, 24, id);
    // The chunk count as two bytes, low one first: 300 chunks give 0x2c, then 0x01. It lies within
    // the 120 bytes summed below, so it has to be set before that.
    out[42] = static_cast<char>(count & 0xff);
    out[43] = static_cast<char>((count >> 8) & 0xff);
    Put32(out, 120, 0);
    Put32(out, 124, Crc32(out, 0, 120));
    return out;
}

std::string TempFile(const std::string& bytes) {
    // A writable array, because mkstemp puts the final name in place of the X's. The caller
    // removes the file.
    char name[] = "/tmp/vexorin-bench-evtx-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) {
        if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            std::perror("write");
        }
        ::close(fd);
    }
    return name;
}

void BM_EvtxEvents(benchmark::State& state) {
    const std::string path = TempFile(BuildFile(static_cast<std::size_t>(state.range(0))));
    std::size_t events = 0;
    for (auto _ : state) {
        std::unique_ptr<EvtxFile> file;
        EvtxFile::Open(path, file);
        EvtxEvent event;
        // Reset in each iteration, so the counter shows the records of one read and not their
        // total.
        events = 0;
        while (file && file->Next(event)) ++events;
        benchmark::DoNotOptimize(events);
    }
    state.counters["records"] = static_cast<double>(events);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * events));
    ::unlink(path.c_str());
}
BENCHMARK(BM_EvtxEvents)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_EvtxThroughEventLogCalls(benchmark::State& state) {
    const std::string path = TempFile(BuildFile(static_cast<std::size_t>(state.range(0))));
    std::size_t records = 0;
    for (auto _ : state) {
        std::unique_ptr<EventLog> log = OpenEventLogFile(path, CODEPAGE_WINDOWS_1252);
        // Kept across records, so it reallocates only when a record exceeds its capacity.
        std::vector<char> buffer;
        records = 0;
        for (;;) {
            char probe[4];
            // The probe is too small on purpose: its refusal tells the size for the second call.
            // Any other status, the end of the log or an error, ends the loop.
            const EventLogReadResult sized = log->ReadBackwards(probe, sizeof probe);
            if (sized.status != EventLogStatus::InsufficientBuffer) break;
            buffer.resize(sized.bytesNeeded);
            log->ReadBackwards(buffer.data(), buffer.size());
            ++records;
        }
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = static_cast<double>(records);
    ::unlink(path.c_str());
}
BENCHMARK(BM_EvtxThroughEventLogCalls)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Handled before the benchmark library sees the arguments, as the option is not one of its
    // own.
    if (argc == 4 && std::strcmp(argv[1], "--generate") == 0) {
        const std::string bytes = BuildFile(std::stoul(argv[3]));
        if (bytes.empty()) {
            std::fprintf(stderr, "bench_evtx: the sample files are missing\n");
            return 1;
        }
        std::ofstream(argv[2], std::ios::binary) << bytes;
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
