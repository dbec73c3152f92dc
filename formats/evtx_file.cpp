/*
 * Turns the bytes of an .evtx file into events in classic form, newest first. Opening checks the
 * file signature and wraps the file or buffer in a Source that is read by absolute offset. Index
 * runs once, on demand, and orders the chunks by their highest record identifier. Next then takes
 * chunk after chunk from ReadChunkEvents, where Frame finds the record boundaries, the BinXml
 * decoder builds an element tree and EvtxEventFromXml picks the fields. ReadChunkEvents changes no
 * member, so Next keeps the running loss counts, and without an index it returns nothing.
 */
#include "formats/evtx_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/little_endian.h"

// The inversion on entry undoes the one on return, so a result can be passed back in as `crc`: the
// sum of A followed by B is EvtxCrc32(B, n, EvtxCrc32(A, m)). ChunkHeaderValid uses this to leave
// out bytes in the middle. With no bytes, `crc` comes back unchanged.
std::uint32_t EvtxCrc32(const char* data, std::size_t size, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xff] ^ (crc >> 8);
    }
    return ~crc;
}

namespace {

constexpr char kFileSignature[8] = {'E', 'l', 'f', 'F', 'i', 'l', 'e', '\0'};
constexpr char kChunkSignature[8] = {'E', 'l', 'f', 'C', 'h', 'n', 'k', '\0'};
constexpr std::uint32_t kRecordSignature = 0x00002a2a;

// Chunk header fields.
constexpr std::size_t kChunkFirstRecordNumber = 8;
constexpr std::size_t kChunkLastRecordNumber = 16;
constexpr std::size_t kChunkLastRecordId = 32;
constexpr std::size_t kChunkFreeSpace = 48;
constexpr std::size_t kChunkHeaderCrc = 124;

// Record fields: signature, size, identifier, written time, then the event.
constexpr std::size_t kRecordSize = 4;
constexpr std::size_t kRecordId = 8;
constexpr std::size_t kRecordWritten = 16;
constexpr std::size_t kRecordEvent = 24;
constexpr std::size_t kMinRecord = 28;

constexpr std::uint64_t kAuditSuccess = 0x0020000000000000ULL;
constexpr std::uint64_t kAuditFailure = 0x0010000000000000ULL;

// Tells unused, zero-filled space from damage in Frame. `to` must not exceed b.size(); an empty
// range counts as zero.
bool AllZero(const std::string& b, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        if (b[i] != 0) return false;
    }
    return true;
}

// A chunk header that can be trusted: its signature, and its checksum unless
// the writer left it at zero.
bool ChunkHeaderValid(const std::string& chunk) {
    if (chunk.size() < kEvtxChunkHeaderSize ||
        std::memcmp(chunk.data(), kChunkSignature, sizeof kChunkSignature) != 0) {
        return false;
    }
    const std::uint32_t stored = Le32(chunk.data() + kChunkHeaderCrc);
    if (stored == 0) return true;
    // The sum covers bytes 0 to 119 and 128 to 511. The stored checksum lies in the gap, at 124,
    // and cannot be part of its own sum.
    std::uint32_t crc = EvtxCrc32(chunk.data(), 120);
    crc = EvtxCrc32(chunk.data() + 128, kEvtxChunkHeaderSize - 128, crc);
    return crc == stored;
}

// The number of records a trusted chunk header says the chunk holds; 0 when
// its range cannot be true of a 64 KiB chunk.
std::uint64_t HeaderRecordCount(const std::string& chunk) {
    const std::uint64_t first = Le64(chunk.data() + kChunkFirstRecordNumber);
    const std::uint64_t last = Le64(chunk.data() + kChunkLastRecordNumber);
    // At most (65536 - 512) / 28 = 2322 records of the smallest size fit in a chunk, so a
    // difference of 2322 or more is refused. Testing last < first beforehand keeps the unsigned
    // subtraction from wrapping.
    if (last < first || last - first >= (kEvtxChunkSize - kEvtxChunkHeaderSize) / kMinRecord) {
        return 0;
    }
    return last - first + 1;
}

bool PlausibleRecord(const std::string& chunk, std::size_t at) {
    if (at + kRecordEvent > chunk.size()) return false;
    if (Le32(chunk.data() + at) != kRecordSignature) return false;
    const std::uint32_t size = Le32(chunk.data() + at + kRecordSize);
    // The size is held against a full chunk, not against the bytes at hand: a record cut off by
    // the end of the file still passes, so that Frame can count it. Whoever uses the body must
    // first compare at + size with chunk.size().
    return size >= kMinRecord && at + size <= kEvtxChunkSize;
}

// Reads decimal, or hexadecimal after 0x, up to the first character that is not a digit; without a
// leading digit the result is 0. Overflow wraps modulo 2^64 instead of failing. "0x8020" gives
// 32800 and "12 ms" gives 12.
std::uint64_t ParseNumber(std::string_view text) {
    std::uint64_t v = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        for (char ch : text.substr(2)) {
            int d = -1;
            if (ch >= '0' && ch <= '9') d = ch - '0';
            if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
            if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
            if (d < 0) break;
            v = (v << 4) | static_cast<std::uint64_t>(d);
        }
        return v;
    }
    for (char ch : text) {
        if (ch < '0' || ch > '9') break;
        v = v * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    return v;
}

// "S-1-5-21-..." as the binary form of a SID; empty when it is not one.
std::string SidFromText(std::string_view text) {
    if (text.size() < 4 || (text[0] != 'S' && text[0] != 's') || text[1] != '-') return {};
    std::vector<std::uint64_t> parts;
    std::size_t at = 2;
    // With `<=`, a trailing dash yields one more, empty part, which is refused: "S-1-5-" is no
    // SID, while "S-1-5" ends the loop with two parts.
    while (at <= text.size()) {
        std::size_t stop = text.find('-', at);
        if (stop == std::string_view::npos) stop = text.size();
        const std::string_view part = text.substr(at, stop - at);
        if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos) {
            return {};
        }
        parts.push_back(ParseNumber(part));
        at = stop + 1;
    }
    if (parts.size() < 2 || parts.size() - 2 > 15) return {};
    std::string sid;
    // Revision, number of sub-authorities, the authority as six bytes with the high byte first,
    // then each sub-authority as four bytes with the low byte first. "S-1-5-32" becomes 01 01 00
    // 00 00 00 00 05 20 00 00 00.
    sid += static_cast<char>(parts[0]);
    sid += static_cast<char>(parts.size() - 2);
    for (int i = 5; i >= 0; --i) sid += static_cast<char>((parts[1] >> (8 * i)) & 0xff);
    for (std::size_t i = 2; i < parts.size(); ++i) {
        for (int k = 0; k < 4; ++k) sid += static_cast<char>((parts[i] >> (8 * k)) & 0xff);
    }
    return sid;
}

// Decoding stops at the first pair that is not two hex digits, and a single character left at the
// end is dropped: "0AFfx" gives the bytes 0A FF.
std::string HexBytes(std::string_view hex) {
    std::string bytes;
    auto digit = [](char ch) {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = digit(hex[i]);
        const int lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) break;
        bytes += static_cast<char>(hi * 16 + lo);
    }
    return bytes;
}

// Collects depth first, in document order. A leaf with an array value adds one string per item,
// none for an empty array; another leaf adds its text even when empty, so that later strings keep
// their positions.
void Leaves(const BinXmlElement& e, std::vector<std::string>& out) {
    if (e.children.empty()) {
        if (e.hasItems) {
            out.insert(out.end(), e.items.begin(), e.items.end());
        } else {
            out.push_back(e.text);
        }
        return;
    }
    for (const BinXmlElement& c : e.children) Leaves(c, out);
}

}  // namespace

std::uint32_t FileTimeToEpochSeconds(std::uint64_t fileTime) {
    constexpr std::uint64_t kEpoch = 116444736000000000ULL;  // 1970-01-01 as a FILETIME
    // Times up to 1970 become 0, which also keeps the subtraction from wrapping. Fractions are
    // dropped: 25,000,000 ticks after the epoch give 2 seconds.
    if (fileTime <= kEpoch) return 0;
    const std::uint64_t seconds = (fileTime - kEpoch) / 10000000;
    return seconds > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(seconds);
}

// Sets only the fields whose elements are present and appends to `strings` and `data`, so the
// caller must pass a fresh EvtxEvent, as ReadChunkEvents does for each record. recordId and
// writtenFileTime are not set here; they come from the record's own header.
bool EvtxEventFromXml(const BinXmlElement& root, EvtxEvent& event) {
    const BinXmlElement* ev = root.Child("Event");
    if (ev == nullptr) return false;
    // An event whose template values are all null may leave out its whole
    // System part along with them: it is still an event, of empty fields.
    static const BinXmlElement kNoSystem;
    const BinXmlElement* system = ev->Child("System");
    if (system == nullptr) system = &kNoSystem;

    if (const BinXmlElement* provider = system->Child("Provider")) {
        const BinXmlAttribute* sourceName = provider->Attribute("EventSourceName");
        const BinXmlAttribute* name = provider->Attribute("Name");
        if (sourceName && !sourceName->text.empty()) {
            event.source = sourceName->text;
        } else if (name) {
            event.source = name->text;
        }
    }
    if (const BinXmlElement* id = system->Child("EventID")) {
        std::uint64_t qualifiers = 0;
        if (const BinXmlAttribute* q = id->Attribute("Qualifiers"))
            qualifiers = ParseNumber(q->text);
        // Qualifiers 16384 (0x4000) with event ID 7036 (0x1B7C) give 0x40001B7C. Both are masked
        // to 16 bits, so an oversized ID cannot spill into the qualifiers.
        event.eventId = static_cast<std::uint32_t>(((qualifiers & 0xFFFF) << 16) |
                                                   (ParseNumber(id->text) & 0xFFFF));
    }
    if (const BinXmlElement* channel = system->Child("Channel")) event.channel = channel->text;
    std::uint64_t level = 0;
    if (const BinXmlElement* l = system->Child("Level")) level = ParseNumber(l->text);
    // Levels 1 and 2 become type 1 (error), 3 becomes 2 (warning), and anything else, a missing
    // Level included, becomes 4 (information).
    event.eventType = level == 1 || level == 2 ? 1 : level == 3 ? 2 : 4;
    // Needs event.channel, so Channel has to be read before this point. Success is tested first
    // and wins when both bits are set; with neither, the type derived from the level stays.
    if (EqualNoCase(event.channel, "Security", CODEPAGE_WINDOWS_1252)) {
        if (const BinXmlElement* k = system->Child("Keywords")) {
            const std::uint64_t keywords = ParseNumber(k->text);
            if ((keywords & kAuditSuccess) != 0) {
                event.eventType = 8;
            } else if ((keywords & kAuditFailure) != 0) {
                event.eventType = 16;
            }
        }
    }
    if (const BinXmlElement* task = system->Child("Task")) {
        event.category = static_cast<std::uint16_t>(ParseNumber(task->text) & 0xFFFF);
    }
    if (const BinXmlElement* created = system->Child("TimeCreated")) {
        const BinXmlAttribute* t = created->Attribute("SystemTime");
        // Taken only from a binary FILETIME. In any other form createdFileTime stays 0, which
        // ReadChunkEvents replaces with the written time.
        if (t && t->type == BinXmlType::kFileTime && t->raw.size() >= 8) {
            event.createdFileTime = Le64(t->raw.data());
        }
    }
    if (const BinXmlElement* computer = system->Child("Computer")) event.computer = computer->text;
    if (const BinXmlElement* security = system->Child("Security")) {
        if (const BinXmlAttribute* user = security->Attribute("UserID")) {
            event.userSid = user->type == BinXmlType::kSid ? user->raw : SidFromText(user->text);
        }
    }

    // EventData wins even when it has no children: UserData is looked at only when there is no
    // EventData element at all.
    if (const BinXmlElement* data = ev->Child("EventData")) {
        for (const BinXmlElement& c : data->children) {
            if (c.name == "Binary") {
                // Set even when no byte decodes, which keeps an empty Binary element apart from
                // none. Several Binary elements are joined into one run of bytes.
                event.hasData = true;
                event.data += HexBytes(c.text);
            } else if (c.hasItems) {
                event.strings.insert(event.strings.end(), c.items.begin(), c.items.end());
            } else {
                event.strings.push_back(c.text);
            }
        }
    } else if (const BinXmlElement* user = ev->Child("UserData")) {
        // UserData holds one element of the event's own, whose leaves are
        // the strings.
        for (const BinXmlElement& own : user->children) {
            for (const BinXmlElement& c : own.children) Leaves(c, event.strings);
        }
    }
    return true;
}

bool HasEvtxSignature(std::string_view bytes) {
    return bytes.size() >= sizeof kFileSignature &&
           std::memcmp(bytes.data(), kFileSignature, sizeof kFileSignature) == 0;
}

// Read takes an absolute offset and is const, so callers share no read position; that is what lets
// several threads run ReadChunkEvents over one Source.
struct EvtxFile::Source {
    virtual ~Source() = default;
    virtual std::uint64_t Size() const = 0;
    // Reads `size` bytes at `offset`; false when they cannot all be read.
    virtual bool Read(std::uint64_t offset, char* out, std::size_t size) const = 0;
};

namespace {

// Owns the descriptor from construction on. `size` is the size found at opening: later growth is
// not seen, and a file cut since then makes Read fail.
struct DescriptorSource final : EvtxFile::Source {
    DescriptorSource(int fd, std::uint64_t size) : fd(fd), size(size) {}
    ~DescriptorSource() override { ::close(fd); }
    std::uint64_t Size() const override { return size; }
    bool Read(std::uint64_t offset, char* out, std::size_t n) const override {
        std::size_t done = 0;
        // pread may deliver fewer bytes than asked for, so the rest is asked for again. A result
        // of 0 is the end of the file and fails the read just as an error does.
        while (done < n) {
            const ssize_t got =
                ::pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }
    int fd;
    std::uint64_t size;
};

struct BytesSource final : EvtxFile::Source {
    explicit BytesSource(std::string b) : bytes(std::move(b)) {}
    std::uint64_t Size() const override { return bytes.size(); }
    bool Read(std::uint64_t offset, char* out, std::size_t n) const override {
        // Compared by subtraction, after the first test has ruled out a negative result, because
        // offset + n could wrap.
        if (offset > bytes.size() || n > bytes.size() - offset) return false;
        std::memcpy(out, bytes.data() + offset, n);
        return true;
    }
    std::string bytes;
};

}  // namespace

EvtxFile::EvtxFile(std::unique_ptr<Source> source) : source_(std::move(source)) {}
// Defined here because std::unique_ptr can delete a Source only where that type is complete.
EvtxFile::~EvtxFile() = default;

EvtxOpenStatus EvtxFile::Open(const std::string& path, std::unique_ptr<EvtxFile>& file) {
    file.reset();
    // Without blocking, so that a FIFO (which would wait for a writer) is
    // refused by the check below rather than hanging the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return EvtxOpenStatus::CannotRead;
    struct stat info {};
    // Nothing owns fd yet, so this path closes it by hand. Once DescriptorSource holds it, the
    // early returns below close it through the destructor.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return EvtxOpenStatus::CannotRead;
    }
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    auto source = std::make_unique<DescriptorSource>(fd, static_cast<std::uint64_t>(info.st_size));
    char head[sizeof kFileSignature];
    if (source->Size() < sizeof head || !source->Read(0, head, sizeof head)) {
        return EvtxOpenStatus::NotEvtx;
    }
    if (!HasEvtxSignature(std::string_view(head, sizeof head))) return EvtxOpenStatus::NotEvtx;
    file.reset(new EvtxFile(std::move(source)));
    return EvtxOpenStatus::Ok;
}

EvtxOpenStatus EvtxFile::FromBytes(std::string bytes, std::unique_ptr<EvtxFile>& file) {
    file.reset();
    if (!HasEvtxSignature(bytes)) return EvtxOpenStatus::NotEvtx;
    file.reset(new EvtxFile(std::make_unique<BytesSource>(std::move(bytes))));
    return EvtxOpenStatus::Ok;
}

bool EvtxFile::ReadChunk(std::uint64_t offset, std::string& chunk) const {
    const std::uint64_t size = source_->Size();
    // Must come before the subtraction, which would wrap past the end. The last chunk may be
    // short; chunk.size() then tells how much there is.
    if (offset >= size) return false;
    chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kEvtxChunkSize, size - offset)));
    return source_->Read(offset, chunk.data(), chunk.size());
}

std::vector<EvtxFile::Span> EvtxFile::Frame(const std::string& chunk,
                                            std::uint64_t* skipped) const {
    // Spans come out in file order. The walk stops at `end`: the free-space offset when the header
    // holds and the offset is in range, otherwise the end of the bytes at hand. A null `skipped`
    // gives the same spans without counting.
    std::vector<Span> spans;
    const std::size_t avail = chunk.size();
    std::size_t end = avail;
    if (ChunkHeaderValid(chunk)) {
        const std::uint32_t freeSpace = Le32(chunk.data() + kChunkFreeSpace);
        if (freeSpace >= kEvtxChunkHeaderSize && freeSpace <= kEvtxChunkSize) {
            end = std::min<std::size_t>(freeSpace, avail);
            // A free-space offset past what the file holds: the file is cut,
            // and the record it cuts is found below.
            if (freeSpace > avail) end = avail;
        }
    } else if (avail < kEvtxChunkHeaderSize) {
        // Too short for a chunk header, so no record can start here. Zero padding at the end of a
        // file is not counted as a loss.
        if (skipped && !AllZero(chunk, 0, avail)) ++*skipped;
        return spans;
    }
    std::size_t pos = kEvtxChunkHeaderSize;
    while (pos + kRecordEvent <= end) {
        if (PlausibleRecord(chunk, pos)) {
            const std::size_t size = Le32(chunk.data() + pos + kRecordSize);
            if (pos + size > avail) {
                if (skipped) ++*skipped;  // cut off by the end of the file
                break;
            }
            spans.push_back(Span{pos, size});
            pos += size;
            continue;
        }
        // Zeros up to `end` are space never written to, not a damaged record.
        if (AllZero(chunk, pos, end)) break;
        // Damaged: go on at the next record signature.
        if (skipped) ++*skipped;
        // Moves on byte by byte, since a damaged record's size cannot tell where the next one
        // starts. However long the stretch is, it was counted once, above.
        std::size_t next = pos + 1;
        while (next + kRecordEvent <= end && !PlausibleRecord(chunk, next)) ++next;
        if (next + kRecordEvent > end) return spans;
        pos = next;
    }
    if (pos < end && pos + kRecordEvent > end && !AllZero(chunk, pos, end) && skipped) {
        ++*skipped;  // a record cut too short to hold its header
    }
    // A writer that stopped before it updated the chunk header leaves newer
    // records past the free-space offset: whole records there whose
    // identifiers go on rising are taken too (older, stale ones are not).
    if (pos == end && end < avail && !spans.empty()) {
        // With a last framed identifier of 120, records 121 and 122 past the offset are taken, and
        // one numbered 57 ends the walk as a leftover of earlier use.
        std::uint64_t last = Le64(chunk.data() + spans.back().at + kRecordId);
        while (PlausibleRecord(chunk, pos)) {
            const std::size_t size = Le32(chunk.data() + pos + kRecordSize);
            const std::uint64_t id = Le64(chunk.data() + pos + kRecordId);
            if (pos + size > avail || id <= last) break;
            spans.push_back(Span{pos, size});
            last = id;
            pos += size;
        }
    }
    return spans;
}

void EvtxFile::Index() {
    // Only the order of the chunks: a chunk whose header holds is placed by
    // its last record identifier; any other by the records it frames.
    indexed_ = true;
    const std::uint64_t size = source_->Size();
    std::string chunk;
    for (std::uint64_t offset = kEvtxFileHeaderSize; offset < size; offset += kEvtxChunkSize) {
        // Only the 512 header bytes are read at first; the whole chunk is loaded just where that
        // header does not hold, which keeps indexing a large log cheap.
        chunk.resize(
            static_cast<std::size_t>(std::min<std::uint64_t>(kEvtxChunkHeaderSize, size - offset)));
        std::uint64_t newest = 0;
        std::uint64_t records = 0;
        if (source_->Read(offset, chunk.data(), chunk.size()) && ChunkHeaderValid(chunk)) {
            newest = Le64(chunk.data() + kChunkLastRecordId);
            records = HeaderRecordCount(chunk);
        } else if (ReadChunk(offset, chunk)) {
            const std::vector<Span> spans = Frame(chunk, nullptr);
            for (const Span& s : spans) {
                newest = std::max(newest, Le64(chunk.data() + s.at + kRecordId));
            }
            records = spans.size();
        }
        // Listed even when nothing could be read: its newestId of 0 sorts it behind chunks with
        // known records, and ReadChunkEvents can still report it as lost.
        chunks_.push_back(ChunkInfo{offset, newest, records});
    }
    std::stable_sort(chunks_.begin(), chunks_.end(), [](const ChunkInfo& a, const ChunkInfo& b) {
        return a.newestId > b.newestId;
    });
}

std::uint64_t EvtxFile::FramedRecords() {
    if (!counted_) {
        // Set before the walk, so a walk that stops at an unreadable chunk is not repeated and its
        // partial count stands.
        counted_ = true;
        const std::uint64_t size = source_->Size();
        std::string chunk;
        for (std::uint64_t offset = kEvtxFileHeaderSize; offset < size; offset += kEvtxChunkSize) {
            if (!ReadChunk(offset, chunk)) break;
            framed_ += Frame(chunk, nullptr).size();
        }
    }
    return framed_;
}

std::size_t EvtxFile::Chunks() {
    if (!indexed_) Index();
    return chunks_.size();
}

EvtxChunkEvents EvtxFile::ReadChunkEvents(std::size_t index) const {
    EvtxChunkEvents read;
    if (index >= chunks_.size()) return read;
    const ChunkInfo& info = chunks_[index];
    std::string chunk;
    if (!ReadChunk(info.offset, chunk)) {
        // Gone since the file was opened (cut while it is read): what its
        // header said it held is lost, or the whole chunk when that was
        // never known.
        if (info.records > 0) {
            read.skipped = info.records;
        } else {
            read.unreadChunks = 1;
        }
        return read;
    }
    std::uint64_t damaged = 0;  // stretches that could not be framed
    const std::vector<Span> spans = Frame(chunk, &damaged);
    BinXmlDecoder decoder(chunk);
    std::uint64_t undecoded = 0;
    read.events.reserve(spans.size());
    // Frame's spans run in file order, so going backwards hands out the newest record first.
    for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
        BinXmlElement root;
        EvtxEvent event;
        // The event lies between the 24-byte record head and the last 4 bytes, which repeat the
        // record's size. In the smallest record, of 28 bytes, that range is empty.
        if (decoder.Decode(span->at + kRecordEvent, span->at + span->size - 4, root) &&
            EvtxEventFromXml(root, event)) {
            event.recordId = Le64(chunk.data() + span->at + kRecordId);
            event.writtenFileTime = Le64(chunk.data() + span->at + kRecordWritten);
            if (event.createdFileTime == 0) event.createdFileTime = event.writtenFileTime;
            read.events.push_back(std::move(event));
        } else {
            ++undecoded;
        }
    }
    // A damaged chunk held what its header says, of which only the events
    // read were read; where the header says nothing, each stretch that could
    // not be framed and each record that could not be decoded counts once.
    read.skipped = damaged + undecoded;
    // If the header says 100, 90 events were read, one stretch was damaged and 2 records failed to
    // decode, then max(1 + 2, 100 - 90) = 10 are counted. The comparison also keeps the
    // subtraction from wrapping.
    if (damaged > 0 && info.records > read.events.size()) {
        read.skipped = std::max<std::uint64_t>(read.skipped, info.records - read.events.size());
    }
    return read;
}

bool EvtxFile::Next(EvtxEvent& event) {
    if (!indexed_) Index();
    // A loop, because a chunk may yield no events at all. Losses are added when a chunk is loaded,
    // before its events are handed out.
    while (nextEvent_ >= pending_.events.size()) {
        if (nextChunk_ >= chunks_.size()) {
            pending_ = EvtxChunkEvents{};
            nextEvent_ = 0;
            return false;
        }
        pending_ = ReadChunkEvents(nextChunk_++);
        nextEvent_ = 0;
        skipped_ += pending_.skipped;
        unreadChunks_ += pending_.unreadChunks;
    }
    event = std::move(pending_.events[nextEvent_++]);
    return true;
}
