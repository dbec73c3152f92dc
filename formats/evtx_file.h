// Windows XML event-log files (.evtx): a 4096-byte file header, then chunks
// of 64 KiB, each a 512-byte header and event records whose event is a BinXml
// fragment (see evtx_binxml.h).
//
// The reader walks the chunks it finds by their signature rather than
// trusting the file header's counts (a log that was not closed cleanly has a
// header that lags behind). In each chunk it walks the records by their own
// signature and size, so a chunk whose header is damaged still gives its
// records; a record that cannot be framed or decoded is skipped and counted,
// and reading goes on with the next one. Only one chunk is held at a time.
//
// Each event is handed over as the fields of a classic event-log record:
// source, event ID with its qualifiers, event type, category, times,
// computer, user SID, insertion strings and binary data, with the channel
// it was written to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/evtx_binxml.h"

inline constexpr std::size_t kEvtxFileHeaderSize = 4096;
inline constexpr std::size_t kEvtxChunkSize = 65536;
inline constexpr std::size_t kEvtxChunkHeaderSize = 512;

// One event in classic form. Texts are UTF-8.
struct EvtxEvent {
    std::uint64_t recordId = 0;
    std::uint64_t writtenFileTime = 0;  // 100 ns ticks since 1601-01-01 UTC
    std::uint64_t createdFileTime = 0;  // TimeCreated, or the written time
    std::string source;                 // EventSourceName, else the provider's Name
    std::uint32_t eventId = 0;          // with the qualifiers as its upper 16 bits
    std::uint16_t eventType = 0;
    std::uint16_t category = 0;
    std::string computer;
    std::string channel;
    std::string userSid;  // binary, empty when the event has none
    std::vector<std::string> strings;
    bool hasData = false;
    std::string data;
};

// The CRC-32 (polynomial 0xEDB88320) that the file and chunk headers carry;
// crc continues the sum of the bytes before.
std::uint32_t EvtxCrc32(const char* data, std::size_t size, std::uint32_t crc = 0);

// Seconds since 1970-01-01 UTC of a FILETIME, clamped to 32 bits.
std::uint32_t FileTimeToEpochSeconds(std::uint64_t fileTime);

// The classic fields of a decoded event (the element tree of one record).
// False when it is not an Event; an Event without a System part has empty
// fields.
bool EvtxEventFromXml(const BinXmlElement& root, EvtxEvent& event);

// The events of one chunk, newest first, and what it lost.
struct EvtxChunkEvents {
    std::vector<EvtxEvent> events;
    std::uint64_t skipped = 0;       // as EvtxFile::Skipped counts them
    std::uint64_t unreadChunks = 0;  // 1 when the chunk could not be read at all
};

enum class EvtxOpenStatus {
    Ok,
    CannotRead,  // the file cannot be opened or read
    NotEvtx,     // the file does not start with an .evtx header
};

// Whether bytes start with the .evtx file signature.
bool HasEvtxSignature(std::string_view bytes);

class EvtxFile {
public:
    ~EvtxFile();
    EvtxFile(const EvtxFile&) = delete;
    EvtxFile& operator=(const EvtxFile&) = delete;

    static EvtxOpenStatus Open(const std::string& path, std::unique_ptr<EvtxFile>& file);
    static EvtxOpenStatus FromBytes(std::string bytes, std::unique_ptr<EvtxFile>& file);

    // The records the file's chunks frame (a record that then fails to
    // decode is among them). Walks the file once more, on the first call.
    std::uint64_t FramedRecords();

    // The next event, newest first; false after the oldest. Records that
    // cannot be read are skipped and counted.
    bool Next(EvtxEvent& event);

    // The chunks in reading order (newest first), for reading them apart:
    // ReadChunkEvents(0) to ReadChunkEvents(Chunks() - 1) give what Next
    // gives, in the same order. Once Chunks() has been called, any number of
    // threads may read chunks at once (the file is read with pread).
    std::size_t Chunks();
    EvtxChunkEvents ReadChunkEvents(std::size_t index) const;

    // Records skipped so far as unreadable: of a damaged chunk, what its
    // header says it held less what was read of it; where no header tells,
    // each stretch that could not be framed counts once. Complete once Next
    // has returned false.
    std::uint64_t Skipped() const { return skipped_; }
    // Chunks that could not be read at all and whose header was never read
    // either, so that nothing tells how many records they held.
    std::uint64_t UnreadChunks() const { return unreadChunks_; }

    // Where the bytes come from: a file or bytes in memory.
    struct Source;

private:
    struct ChunkInfo {
        std::uint64_t offset;
        std::uint64_t newestId;
        std::uint64_t records;  // what the header says it holds, else what it frames; 0: unknown
    };

    struct Span {
        std::size_t at;
        std::size_t size;
    };

    explicit EvtxFile(std::unique_ptr<Source> source);
    bool ReadChunk(std::uint64_t offset, std::string& chunk) const;
    // Frames the records of a chunk; counts what cannot be framed in `skipped`.
    std::vector<Span> Frame(const std::string& chunk, std::uint64_t* skipped) const;
    void Index();

    std::unique_ptr<Source> source_;
    bool indexed_ = false;
    bool counted_ = false;
    std::uint64_t framed_ = 0;
    std::vector<ChunkInfo> chunks_;  // newest first
    std::size_t nextChunk_ = 0;
    EvtxChunkEvents pending_;  // of the chunk Next is handing out
    std::size_t nextEvent_ = 0;
    std::uint64_t skipped_ = 0;
    std::uint64_t unreadChunks_ = 0;
};
