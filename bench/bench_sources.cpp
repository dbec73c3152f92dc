// Reading whole message sources: a syslog file of 1,000,000 lines and an
// event-viewer CSV file of 200,000 events, a tenth of them with descriptions
// over several lines. Reports the time of one whole read and the memory the
// returned list holds per message (heap in use after the read less before).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "platform/text_context.h"
#include "sources/event_csv_reader.h"
#include "sources/syslog_reader.h"

namespace {

// The English interface in code page 1252.
const TextContext kText = MakeTextContext(UiLanguage::English, CODEPAGE_WINDOWS_1252);

// These sizes drive both the files written below and the figures per message, so changing one
// makes results incomparable with earlier runs.
constexpr int kSyslogLines = 1000000;
constexpr int kCsvEvents = 200000;

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kTypes[] = {"Information", "Warning", "Error", "Success Audit"};

// The process id keeps two simultaneous runs from sharing files. Within one process a name gives
// the same path each time, which Cleanup relies on to find the files again.
std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("vexorin-bench-") + std::to_string(::getpid()) + "-" + name))
        .string();
}

// The file is written by the lambda on the first call only; later calls just return the path.
// Callers ask for it before their timed loop, so writing it is not measured.
const std::string& SyslogFile() {
    static const std::string path = [] {
        std::string p = TempPath("messages");
        std::FILE* f = std::fopen(p.c_str(), "wb");
        for (int i = 0; i < kSyslogLines; ++i) {
            std::fprintf(f,
                         "%s %2d %02d:%02d:%02d host%03d app%d[%d]: APP%02d: %s: request %d done\n",
                         kMonths[i % 12], 1 + i % 28, i % 24, i % 60, (i / 60) % 60, i % 500, i % 7,
                         1000 + i % 9000, i % 50,
                         i % 3 == 0   ? "ERROR"
                         : i % 3 == 1 ? "WARNING"
                                      : "INFO",
                         i);
        }
        std::fclose(f);
        return p;
    }();
    return path;
}

// Made once on first use, like the syslog file. The events differ in shape as well as in values,
// so the reader meets both plain and quoted descriptions.
const std::string& CsvFile() {
    static const std::string path = [] {
        std::string p = TempPath("events.csv");
        std::FILE* f = std::fopen(p.c_str(), "wb");
        for (int i = 0; i < kCsvEvents; ++i) {
            // The row is left open after its last comma; the description is added by one of the
            // branches below. Hours run from 1 to 12 for the 12-hour clock, with AM on odd i and
            // PM on even i.
            std::fprintf(f, "%d/%d/2026,%d:%02d:%02d %s,Service%d,%s,Disk,%d,N/A,SRV%02d,",
                         1 + i % 12, 1 + i % 28, 1 + i % 12, i % 60, (i / 60) % 60,
                         i % 2 ? "AM" : "PM", i % 40, kTypes[i % 4], 1000 + i % 500, i % 20);
            // A quoted field may hold line breaks, and a doubled quote inside it stands for one
            // quote character. Such an event takes three physical lines, so the 200,000 events
            // fill 20,000 * 3 + 180,000 = 240,000 lines.
            if (i % 10 == 0) {
                std::fprintf(f,
                             "\"The operation %d failed.\r\nReason: the disk is full.\r\n"
                             "Free some space and try \"\"again\"\".\"\r\n",
                             i);
            } else {
                // This text holds no comma, quote or line break, so it can stand unquoted.
                std::fprintf(f, "The operation %d completed in %d ms.\r\n", i, i % 977);
            }
        }
        std::fclose(f);
        return p;
    }();
    return path;
}

// The static object's destructor deletes both files at normal program exit. The error_code
// overloads don't throw, so a file that was never made, because its benchmark was filtered out,
// does no harm.
struct Cleanup {
    ~Cleanup() {
        std::error_code ignored;
        std::filesystem::remove(TempPath("messages"), ignored);
        std::filesystem::remove(TempPath("events.csv"), ignored);
    }
} cleanup;

std::size_t HeapInUse() {
    // glibc counts blocks it maps directly apart from those in its arenas, so both fields are
    // needed or large allocations would be missed. The mallinfo2 fields are size_t and don't wrap
    // at 2 GiB as the int fields of mallinfo do.
    struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

double PeakRssMiB() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. It is the peak of the whole process and never falls, so a
    // later benchmark's figure includes whatever an earlier one reached.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The bytes of the texts a message keeps as its own: the message, its parts
// and the host name. The occurred time's and the event type's texts are made
// when asked for or shared, so they are not counted.
std::size_t OwnTextBytes(const CCheckMessage& m) {
    return m.m_message.size() + m.m_label.size() + m.m_text.size() + m.m_host.Name().size();
}

// A null list counts as no text, matching the zero messages its callers report for it.
std::size_t OwnTextBytes(const ReadMsgList* list) {
    std::size_t bytes = 0;
    if (list != nullptr) {
        for (const auto& m : list->items) bytes += OwnTextBytes(*m);
    }
    return bytes;
}

// Turns the totals of one read into counters per message. With 1,000 messages, 500,000 heap bytes
// and 200,000 text bytes it reports 500 bytes per message, 300 of them overhead. The subtraction
// is done in double, since unsigned values would wrap if the texts outweighed the heap; zero
// messages give 0.0 instead of a division by zero.
void Report(benchmark::State& state, std::size_t messages, std::size_t heapBytes,
            std::size_t textBytes) {
    // What a whole list holds per message beyond the texts themselves.
    state.counters["overhead_bytes_per_message"] =
        messages == 0 ? 0.0
                      : (static_cast<double>(heapBytes) - static_cast<double>(textBytes)) /
                            static_cast<double>(messages);
    // The fixed size of the record alone; memory its members allocate elsewhere is not in it.
    state.counters["record_bytes"] = static_cast<double>(sizeof(CCheckMessage));
    state.counters["messages"] = static_cast<double>(messages);
    state.counters["bytes_per_message"] =
        messages == 0 ? 0.0 : static_cast<double>(heapBytes) / static_cast<double>(messages);
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}

void Setup() {}

void BM_SyslogRead(benchmark::State& state) {
    Setup();
    const std::string& path = SyslogFile();
    std::size_t messages = 0, heap = 0, text = 0;
    for (auto _ : state) {
        std::size_t before = HeapInUse();
        // The reader and its result are temporaries destroyed at the end of this statement, so the
        // heap figure taken next covers what the list keeps, not the reader's working memory.
        std::unique_ptr<ReadMsgList> list = SyslogReader(kText, path).Read().list;
        heap = HeapInUse() - before;
        messages = list ? list->size() : 0;
        text = OwnTextBytes(list.get());
        // Freeing the list is kept out of the time, but it must happen before the next round,
        // whose starting heap figure would otherwise include it.
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    // The figures are those of the last round, as each round overwrites them.
    Report(state, messages, heap, text);
}
// Three fixed rounds, instead of letting the library choose a number, bound the run time of such
// long reads.
BENCHMARK(BM_SyslogRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EventCsvRead(benchmark::State& state) {
    Setup();
    // Fetched before the loop, so the first call's writing of the file stays outside the timing.
    const std::string& path = CsvFile();
    std::size_t messages = 0, heap = 0, text = 0;
    for (auto _ : state) {
        std::size_t before = HeapInUse();
        std::unique_ptr<ReadMsgList> list = EventCsvReader(kText, path, 0).Read().list;
        heap = HeapInUse() - before;
        messages = list ? list->size() : 0;
        text = OwnTextBytes(list.get());
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    Report(state, messages, heap, text);
}
BENCHMARK(BM_EventCsvRead)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
