#include "definitions/text_reader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "definitions/load_message.h"
#include "definitions/text_fault.h"
#include "definitions/text_keywords.h"
#include "definitions/text_lines.h"
#include "definitions/text_sections.h"
#include "platform/shared_file.h"

namespace {

constexpr std::array<std::string_view, 5> kHeaders = {
    "@@@ EVNTACTDEF @@@ V1.00", "@@@ EVNTACTDEF @@@ V1.50", "@@@ EVNTACTDEF @@@ V2.00",
    "@@@ EVNTACTDEF @@@ V2.50", "@@@ EVNTACTDEF @@@ V3.00",
};

bool IsHeader(std::string_view line) {
    for (std::string_view h : kHeaders) {
        if (line == h) {
            return true;
        }
    }
    return false;
}

// One line inside a definition; returns 0 to go on, 1 when "[DEFEND]" closed
// the definition, or a negative code.
int DefinitionLine(TextLineReader& lines, const KeywordLine& line, EvntActDef& def) {
    if (KeywordIs(line.keyword, "[DEFEND]")) {
        return 1;  // text after it is ignored
    }
    if (line.Is("[EVNTSTART]")) {
        return ReadEventSection(lines, def);
    }
    if (line.Is("[ACTCONDSTART]")) {
        return ReadActionConditionSection(lines, def.actCond);
    }
    if (line.Is("[ACTSTART]")) {
        return ReadActionBlock(lines, def);
    }
    const FieldRule<EvntActDef>* rule = FindRule(DefinitionRules(), line.keyword);
    if (rule == nullptr) {
        return NoteTextFault(lines, FaultKind::UnknownKeyword, "", def.EVNTTYPE, def.ACTNUM);
    }
    if (!rule->store(def, FieldValue{line.value, lines.Texts()})) {
        return NoteTextFault(lines, FaultKind::BadValue, "");
    }
    return 0;
}

// The definitions from the current line on; returns the number closed by
// "[DEFEND]" or a negative code. `open` tells whether the data ended inside
// a definition (which stays in the table, uncounted).
// `next` gives the record of each definition that starts (null: no room).
template <class NextRecord>
int ParseDefinitions(TextLineReader& lines, NextRecord next, bool& open) {
    int closed = 0;
    EvntActDef* current = nullptr;
    while (lines.HasLine()) {
        KeywordLine line = lines.ReadKeywordLine(line_limit::kDefinition);
        if (current == nullptr) {
            if (!line.Is("[DEFSTART]")) {
                return NoteTextFault(lines, FaultKind::OutsideDefinition, "");
            }
            current = next();
            if (current == nullptr) {
                return LOAD_CORRUPTED;
            }
            continue;
        }
        int rc = DefinitionLine(lines, line, *current);
        if (rc < 0) {
            return rc;
        }
        if (rc == 1) {
            SettleEventCondition(*current);
            ++closed;
            current = nullptr;
        }
    }
    if (current != nullptr) {
        SettleEventCondition(*current);
    }
    open = current != nullptr;
    return closed;
}

// Line 1, the header; 0 or a negative code.
int ParseHeader(TextLineReader& lines) {
    if (!lines.HasLine() || !IsHeader(lines.ReadLine(line_limit::kDefinition))) {
        return NoteTextFault(lines, FaultKind::Header, "");
    }
    return 0;
}

// Parses the whole data into `table`; returns the number of definitions
// closed by "[DEFEND]" or a negative code.
int Parse(TextLineReader& lines, DefinitionTable& table) {
    int rc = ParseHeader(lines);
    if (rc < 0) {
        return rc;
    }
    bool open = false;
    return ParseDefinitions(
        lines, [&table] { return &table.definitions.emplace_back(); }, open);
}

int CodeForFileStatus(SharedReadStatus status) {
    switch (status) {
        case SharedReadStatus::Ok:
            return 0;
        case SharedReadStatus::NoMemory:
            return LOAD_NO_MEMORY;
        case SharedReadStatus::SizeUnknown:
        case SharedReadStatus::CloseFailed:
            return LOAD_CORRUPTED;
        case SharedReadStatus::CannotOpen:
        case SharedReadStatus::SharingViolation:
        case SharedReadStatus::Empty:
        case SharedReadStatus::ReadFailed:
            return LOAD_CANNOT_OPEN;
    }
    return LOAD_CANNOT_OPEN;
}

// Room for the definitions a file of this size most likely holds, so that
// the records are not moved while the table grows: a definition with its
// conditions and an action takes several hundred bytes of text, so one per
// kBytesPerDefinition bytes is a generous guess. The room is only reserved;
// its pages are touched as the records are filled. A file with more
// definitions than the guess grows the table as before. The guess is capped
// low (65,536 records, about 20 MiB): a file's size says nothing of its
// content when it is sparse or mostly blank, and a multi-gigabyte file of
// nothing must not cost hundreds of megabytes up front (under the address
// sanitizer reserved room is resident).
constexpr std::size_t kBytesPerDefinition = 512;
constexpr std::size_t kMostReserved = std::size_t{1} << 16;

void ReserveForFileSize(DefinitionTable& table, std::size_t fileSize) {
    std::size_t guess = fileSize / kBytesPerDefinition;
    if (guess > kMostReserved) {
        guess = kMostReserved;
    }
    if (guess > 1) {
        table.definitions.reserve(guess);
    }
}

long long ReadFileBlock(void* file, char* buffer, std::size_t size) {
    return static_cast<SharedFileReader*>(file)->Read(buffer, size);
}

// --- Reading a large file in parts -----------------------------------------
//
// A large file is cut into parts at definition starts, and the parts are
// parsed at once by several threads, each part into a table of its own that
// the first part's table then takes in, in file order. A part is read block
// by block through positioned reads, as the whole file is otherwise.
//
// A part starts at a line "[DEFSTART]" alone that follows a line break after
// a byte that ends no line, so the line before it certainly ends there
// (whatever line limits cut the lines before) and that line begins a line of
// the whole file as well. Read whole, the file is at that line either between
// definitions, where the part's own reading begins, or inside one, where the
// line is not accepted and the load fails. So the parts give the table the
// whole reading gives whenever each part reads without a fault, every part
// but the last ends between definitions, and no NUL or 0xFF ends the data
// before the last part. In every other case (a fault, a short or failed
// read, no memory, no thread) the parts are dropped and the file is read
// again whole, which gives the answer and the fault's place as before.

constexpr std::string_view kStartLine = "[DEFSTART]";
constexpr std::string_view kEndLine = "[DEFEND]";

bool EndsNoLine(char c) {
    return c != '\r' && c != '\n' && c != '\0' && static_cast<unsigned char>(c) != 0xFF;
}

// The first offset in [from, before) of a part start as described above, or
// 0 when there is none near `from`.
std::size_t FindPartStart(const SharedFileReader& file, std::size_t from, std::size_t before) {
    constexpr std::size_t kWindow = std::size_t{1} << 16;
    constexpr std::size_t kWindows = 8;
    constexpr std::size_t kOverlap = 16;
    std::unique_ptr<char[]> buffer(new char[kWindow]);
    std::size_t at = from;
    for (std::size_t w = 0; w < kWindows && at < before; ++w) {
        long long n = file.ReadAt(at, buffer.get(), kWindow);
        if (n <= 0) {
            return 0;
        }
        std::string_view got(buffer.get(), static_cast<std::size_t>(n));
        for (std::size_t lf = got.find("\n[DEFSTART]"); lf != std::string_view::npos;
             lf = got.find("\n[DEFSTART]", lf + 1)) {
            const std::size_t after = lf + 1 + kStartLine.size();
            if (after >= got.size()) {
                break;  // the next window looks again
            }
            const std::size_t crlf = lf >= 1 && got[lf - 1] == '\r' ? 1 : 0;
            if (lf < crlf + 1 || !EndsNoLine(got[lf - crlf - 1])) {
                continue;
            }
            if (got[after] == '\r' || got[after] == '\n') {
                std::size_t start = at + lf + 1;
                return start < before ? start : 0;
            }
        }
        if (got.size() < kWindow) {
            return 0;
        }
        at += kWindow - kOverlap;
    }
    return 0;
}

struct PartSource {
    const SharedFileReader* file;
    std::size_t at;
    std::size_t end;
};

long long ReadPartBlock(void* context, char* buffer, std::size_t size) {
    auto* part = static_cast<PartSource*>(context);
    std::size_t want = size < part->end - part->at ? size : part->end - part->at;
    if (want == 0) {
        return 0;
    }
    long long n = part->file->ReadAt(part->at, buffer, want);
    if (n > 0) {
        part->at += static_cast<std::size_t>(n);
    }
    return n;
}

struct PartResult {
    TextStore texts;
    std::size_t room = 0;       // records the part can make (see CountStarts)
    bool counted = false;       // room is known
    std::size_t used = 0;       // records made
    int code = LOAD_CORRUPTED;  // definitions closed, or a negative code
    bool open = false;          // the part ended inside a definition
    bool whole = false;         // every byte of the part was read, without a failure
    bool endedAtByte = false;   // a NUL or 0xFF ended the data inside the part
    int lines = 0;
};

// Readies the allocator of a worker thread for the records of a part of
// `bytes` bytes. A thread's own heap grows by as little as each allocation
// needs, and each growth changes the process's memory map, which every
// other thread's page faults then wait for; the records of a part are
// thousands of small allocations. Blocks of the size the records will take
// are allocated and freed at once beforehand, so that the heap has grown
// in a few large steps; freed, the room goes back to the system but stays
// mapped, and the records then fill it without changing the map.
void ReadyHeapFor(std::size_t bytes) {
    constexpr std::size_t kStep = 96 * 1024;  // below the size that gets a mapping of its own
    constexpr std::size_t kMostSteps = 256;
    std::size_t steps = bytes / kStep;
    if (steps > kMostSteps) {
        steps = kMostSteps;
    }
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(steps);
    for (std::size_t i = 0; i < steps; ++i) {
        blocks.emplace_back(new char[kStep]);
    }
}

// Room for the records of a part: how often "[DEFSTART]" stands in its
// bytes, and at most one more than "[DEFEND]" does. Every definition the
// part makes starts at a line of its own that holds the first, and in a
// part read without a fault every one but the last is closed by a line of
// its own that holds the second. So the room is enough, is the number of
// records in a file that holds the two words nowhere else, and stays in
// proportion to the definitions a file can hold.
void CountStarts(const SharedFileReader& file, std::size_t begin, std::size_t end,
                 PartResult& out) noexcept {
    try {
        constexpr std::size_t kBlock = std::size_t{1} << 18;
        const std::size_t keep = kStartLine.size() - 1;  // a start across two blocks
        std::unique_ptr<char[]> buffer(new char[kBlock + keep]);
        std::size_t held = 0;
        std::size_t count = 0;
        std::size_t ends = 0;
        for (std::size_t at = begin; at < end;) {
            std::size_t want = end - at < kBlock ? end - at : kBlock;
            long long n = file.ReadAt(at, buffer.get() + held, want);
            if (n <= 0) {
                return;
            }
            at += static_cast<std::size_t>(n);
            std::string_view got(buffer.get(), held + static_cast<std::size_t>(n));
            // A word that lies across the blocks is found once, in the
            // second: the bytes kept are too few to hold it whole.
            for (std::size_t i = got.find(kStartLine); i != std::string_view::npos;
                 i = got.find(kStartLine, i + kStartLine.size())) {
                ++count;
            }
            for (std::size_t i = got.find(kEndLine); i != std::string_view::npos;
                 i = got.find(kEndLine, i + kEndLine.size())) {
                ++ends;
            }
            held = got.size() < keep ? got.size() : keep;
            std::memmove(buffer.get(), got.data() + got.size() - held, held);
        }
        out.room = count < ends + 1 ? count : ends + 1;
        out.counted = true;
    } catch (...) {
        // No memory: the whole reading decides.
    }
}

// Parses a part into the records [from, from + out.room) of `records`.
void ParsePart(const SharedFileReader& file, std::size_t begin, std::size_t end, bool first,
               std::vector<EvntActDef>& records, std::size_t from, PartResult& out) noexcept {
    try {
        if (!first) {
            ReadyHeapFor(end - begin);
        }
        EvntActDef* slot = records.data() + from;
        const std::size_t room = out.room;
        std::size_t& used = out.used;
        auto next = [slot, room, &used]() -> EvntActDef* {
            return used < room ? slot + used++ : nullptr;
        };
        PartSource source{&file, begin, end};
        // A part's fault is not kept: the file is then read again whole.
        LoadFault fault;
        TextLineReader lines(ReadPartBlock, &source, end - begin);
        lines.SetFaultNote(&fault);
        lines.SetTexts(&out.texts);
        if (lines.ReadFailed() || !lines.HasLine()) {
            return;
        }
        int rc = first ? ParseHeader(lines) : 0;
        out.code = rc < 0 ? rc : ParseDefinitions(lines, next, out.open);
        out.lines = lines.LineNumber();
        out.endedAtByte = lines.EndedAtByte();
        out.whole = !lines.ReadFailed() && source.at == end;
    } catch (...) {
        // No memory: the whole reading decides.
        out.code = LOAD_NO_MEMORY;
    }
}

// Asks the system to back the room the records are about to be made in
// with memory now, in one call, rather than page by page as they are
// written (each page's first write is otherwise a fault of its own). Only
// whole pages inside the room; a system that does not know the request
// leaves it to the faults.
void PrefaultRoom(void* room, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(room) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(room) + bytes) / page * page;
    if (page > 0 && end > begin) {
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }
#else
    (void)room;
    (void)bytes;
#endif
}

// Runs work(0) .. work(n - 1), each on a thread of its own where one can be
// started (work(0) on this one), the rest here after them.
template <class Work>
void RunAtOnce(std::size_t n, Work& work) {
    std::vector<std::thread> workers;
    std::size_t started = 1;
    try {
        workers.reserve(n);
        for (; started < n; ++started) {
            workers.emplace_back(std::ref(work), started);
        }
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    work(0);
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (std::size_t k = started; k < n; ++k) {
        work(k);
    }
}

unsigned PartThreads(const TextReadOptions& options) {
    if (options.threads != 0) {
        return options.threads;
    }
    unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores < 8 ? cores : 8;
}

// The file read in parts into `load`; false when it is to be read whole.
bool ReadInParts(const SharedFileReader& file, const TextReadOptions& options, TableLoad& load) {
    const std::size_t size = file.size();
    const std::size_t smallest = options.smallestPart > 0 ? options.smallestPart : 1;
    std::size_t parts = size / smallest;
    if (parts > PartThreads(options)) {
        parts = PartThreads(options);
    }
    if (parts < 2) {
        return false;
    }
    std::vector<std::size_t> starts{0};
    for (std::size_t k = 1; k < parts; ++k) {
        std::size_t from = size / parts * k;
        if (from <= starts.back()) {
            continue;
        }
        std::size_t start = FindPartStart(file, from, size);
        if (start > starts.back()) {
            starts.push_back(start);
        }
    }
    if (starts.size() < 2) {
        return false;
    }
    starts.push_back(size);
    const std::size_t n = starts.size() - 1;
    // The parts are counted first, so that each can make its records in
    // their places in the table: the table's room is backed with memory by
    // the threads at once (a page's first use is most of the cost of making
    // a record) and made in one go; then the parts are parsed into it.
    std::vector<PartResult> results(n);
    auto count = [&file, &starts, &results](std::size_t k) noexcept {
        CountStarts(file, starts[k], starts[k + 1], results[k]);
    };
    RunAtOnce(n, count);
    std::vector<std::size_t> offsets(n + 1, 0);
    for (std::size_t k = 0; k < n; ++k) {
        if (!results[k].counted) {
            return false;
        }
        offsets[k + 1] = offsets[k] + results[k].room;
    }
    const std::size_t room = offsets[n];
    auto table = std::make_unique<DefinitionTable>();
    std::vector<EvntActDef>& records = table->definitions;
    records.reserve(room);
    char* bytes = reinterpret_cast<char*>(records.data());
    const std::size_t roomBytes = room * sizeof(EvntActDef);
    auto prefault = [bytes, roomBytes, n](std::size_t k) noexcept {
        const std::size_t slice = roomBytes / n;
        PrefaultRoom(bytes + slice * k, k + 1 < n ? slice : roomBytes - slice * k);
    };
    RunAtOnce(n, prefault);
    records.resize(room);
    auto parse = [&file, &starts, &records, &offsets, &results](std::size_t k) noexcept {
        ParsePart(file, starts[k], starts[k + 1], k == 0, records, offsets[k], results[k]);
    };
    RunAtOnce(n, parse);
    int closed = 0;
    int lines = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const PartResult& r = results[k];
        const bool last = k + 1 == n;
        if (r.code < 0 || !r.whole || (!last && (r.open || r.endedAtByte))) {
            return false;
        }
        closed += r.code;
        lines += r.lines;
    }
    // The table takes in the parts' texts; records of a part that made
    // fewer than its room move up to close the gap.
    std::size_t made = 0;
    for (std::size_t k = 0; k < n; ++k) {
        PartResult& r = results[k];
        table->texts.Adopt(std::move(r.texts));
        if (made != offsets[k]) {
            auto from = records.begin() + static_cast<std::ptrdiff_t>(offsets[k]);
            std::move(from, from + static_cast<std::ptrdiff_t>(r.used),
                      records.begin() + static_cast<std::ptrdiff_t>(made));
        }
        made += r.used;
    }
    records.resize(made);
    load.code = closed;
    load.stopLine = lines;
    load.definitionCount = static_cast<int>(table->definitions.size());
    load.table = std::move(table);
    return true;
}

}  // namespace

TableLoad ReadTextDefinitionFile(const std::string& path) {
    return ReadTextDefinitionFileWith(path, TextReadOptions{});
}

TableLoad ReadTextDefinitionFileWith(const std::string& path, const TextReadOptions& options) {
    TableLoad load;
    try {
        // The file is read block by block while it is parsed, through read
        // calls rather than a mapping: a writer that cuts the file short
        // makes the data end early, never a fault.
        SharedFileReader file;
        load.code = CodeForFileStatus(file.Open(path));
        if (load.code < 0) {
            load.fault.kind = FileFaultOf(path);
            return load;
        }
        if (ReadInParts(file, options, load)) {
            if (file.Close() != SharedReadStatus::Ok) {
                load.code = CodeForFileStatus(SharedReadStatus::CloseFailed);
                load.table.reset();
            }
            return load;
        }
        auto table = std::make_unique<DefinitionTable>();
        ReserveForFileSize(*table, file.size());
        TextLineReader lines(ReadFileBlock, &file, file.size());
        lines.SetFaultNote(&load.fault);
        lines.SetTexts(&table->texts);
        if (lines.ReadFailed() || !lines.HasLine()) {
            // Not a byte could be read (the file may have been cut to 0).
            load.code = CodeForFileStatus(SharedReadStatus::ReadFailed);
            load.fault.kind = lines.ReadFailed() ? FaultKind::CannotRead : FaultKind::EmptyFile;
            return load;
        }
        load.code = Parse(lines, *table);
        load.stopLine = lines.LineNumber();
        load.definitionCount = static_cast<int>(table->definitions.size());
        if (lines.ReadFailed()) {
            load.code = CodeForFileStatus(SharedReadStatus::ReadFailed);
            load.fault = LoadFault{};
            load.fault.kind = FaultKind::CannotRead;
        } else if (file.Close() != SharedReadStatus::Ok && load.code >= 0) {
            load.code = CodeForFileStatus(SharedReadStatus::CloseFailed);
        }
        if (load.code >= 0) {
            load.table = std::move(table);
        }
    } catch (const std::bad_alloc&) {
        // Everything built so far is owned by objects already unwound.
        load.code = LOAD_NO_MEMORY;
        load.table.reset();
    }
    return load;
}
