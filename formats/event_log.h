// The event-log service of this machine: classic event-log files.
//
// A log file starts with a 48-byte header (signature "LfLe") and holds its
// records in a circular buffer behind it: a record that does not fit before
// the end of the file goes on right after the header. An end-of-file record
// marks where the next record would be written. Each record is laid out as
// described under EventLogRecordLayout, with its texts in UTF-16LE.
//
// The log named K is the file in the value "File" of the registry key
// SYSTEM\CurrentControlSet\Services\EventLog\K, after environment expansion
// and mapping of the Windows path.
//
// Records are handed over as the 8-bit calls of the service hand them over:
// in the same layout, with every text converted to the caller's code page and
// the offsets adjusted to match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

// Offsets of the fields of an event-log record (all little-endian). The
// source name and the computer name, each NUL-terminated, follow the fixed
// part; the record ends with its length once more.
namespace EventLogRecordLayout {
inline constexpr std::size_t kLength = 0;
inline constexpr std::size_t kSignature = 4;
inline constexpr std::size_t kRecordNumber = 8;
inline constexpr std::size_t kTimeGenerated = 12;
inline constexpr std::size_t kTimeWritten = 16;
inline constexpr std::size_t kEventId = 20;
inline constexpr std::size_t kEventType = 24;      // 16 bits
inline constexpr std::size_t kNumStrings = 26;     // 16 bits
inline constexpr std::size_t kEventCategory = 28;  // 16 bits
inline constexpr std::size_t kReservedFlags = 30;  // 16 bits
inline constexpr std::size_t kClosingRecord = 32;
inline constexpr std::size_t kStringOffset = 36;
inline constexpr std::size_t kUserSidLength = 40;
inline constexpr std::size_t kUserSidOffset = 44;
inline constexpr std::size_t kDataLength = 48;
inline constexpr std::size_t kDataOffset = 52;
inline constexpr std::size_t kFixedSize = 56;
}  // namespace EventLogRecordLayout

// "LfLe" read as a little-endian number: the signature of the file header and
// of every record.
inline constexpr std::uint32_t kEventLogSignature = 0x654c664c;
inline constexpr std::size_t kEventLogHeaderSize = 48;
inline constexpr std::size_t kEventLogEofRecordSize = 40;

enum class EventLogStatus {
    Ok,
    InsufficientBuffer,  // the buffer is too small; bytesNeeded says how big it must be
    EndOfFile,           // the oldest record has been read
    Corrupt,             // the log holds a record that cannot be read
};

struct EventLogReadResult {
    EventLogStatus status = EventLogStatus::EndOfFile;
    std::uint32_t bytesRead = 0;
    std::uint32_t bytesNeeded = 0;
};

// An open log. Closed when destroyed.
class EventLog {
public:
    virtual ~EventLog() = default;
    // The number of records the log holds; false when it cannot be told.
    virtual bool NumberOfRecords(std::uint32_t& count) = 0;
    // Sequential backwards read: the next record, newest first, one whole
    // record per call. A buffer too small for it fails with
    // InsufficientBuffer and the size needed, and the record stays next.
    virtual EventLogReadResult ReadBackwards(void* buffer, std::size_t size) = 0;
    // Records passed over so far because they could not be read (an .evtx
    // log goes on past a damaged record).
    virtual std::uint64_t SkippedRecords() const { return 0; }
};

// For a log that makes each record before handing it over: copies record
// into the buffer and empties it; a buffer too small for it fails with
// InsufficientBuffer and the size needed, and the record is kept for the
// next call.
EventLogReadResult HandOverRecord(std::string& record, void* buffer, std::size_t size);

// Opens logs by name.
class EventLogService {
public:
    virtual ~EventLogService() = default;
    // Null when the log cannot be opened.
    virtual std::unique_ptr<EventLog> Open(std::string_view logName) = 0;
};

// A log over the bytes of a log file; null when its header is not valid or it
// has no end-of-file record. Bytes that start as an .evtx file are read as
// one (evtx_event_log.h). Its records hand their texts over in `codePage`.
// Throws std::bad_alloc when memory runs out.
std::unique_ptr<EventLog> OpenEventLogBytes(std::string bytes, int codePage);
// The same for a file of this machine; null also when it cannot be read.
std::unique_ptr<EventLog> OpenEventLogFile(const std::string& path, int codePage);

// The service of this machine over `registry` (null: this machine's registry,
// read for the code page at each look-up).
class FileEventLogService final : public EventLogService {
public:
    // The logs hand their texts over in `codePage`.
    explicit FileEventLogService(int codePage, std::shared_ptr<const Registry> registry = nullptr);
    std::unique_ptr<EventLog> Open(std::string_view logName) override;

    // The path of this machine of the file of log `logName`; nothing when the
    // key or its value "File" is missing or its drive is not mapped.
    std::optional<std::string> LogFilePath(std::string_view logName) const;

private:
    int codePage_;
    std::shared_ptr<const Registry> registry_;
};

// The parts of a record that the 8-bit calls hand over, read back from such a
// record. Nothing when the buffer does not hold a whole record.
struct EventLogRecordFields {
    std::uint32_t recordNumber = 0;
    std::uint32_t timeWritten = 0;
    std::uint32_t eventId = 0;
    std::uint16_t eventType = 0;
    std::uint16_t numStrings = 0;
    std::uint16_t eventCategory = 0;
    std::string sourceName;
    std::string computerName;
    std::vector<std::string> strings;  // at most numStrings, as many as the record holds
    bool hasData = false;              // DataOffset is not 0
    std::string data;
};
std::optional<EventLogRecordFields> ParseEventLogRecord(const void* record, std::size_t size);
