#include "formats/event_log.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/codepage.h"
#include "platform/environment.h"
#include "formats/evtx_event_log.h"
#include "platform/little_endian.h"
#include "platform/shared_file.h"
#include "platform/utf16.h"
#include "platform/windows_path.h"

namespace {

namespace L = EventLogRecordLayout;

// Header fields.
constexpr std::size_t kHeaderSizeField = 0;
constexpr std::size_t kHeaderSignature = 4;
constexpr std::size_t kHeaderMajor = 8;
constexpr std::size_t kHeaderMinor = 12;
constexpr std::size_t kHeaderStart = 16;
constexpr std::size_t kHeaderEnd = 20;
constexpr std::size_t kHeaderFlags = 36;
constexpr std::size_t kHeaderEndSize = 44;
constexpr std::uint32_t kHeaderDirty = 0x1;

// The end-of-file record: its size, four fixed numbers, then the offsets of
// the oldest record and of itself.
constexpr std::uint32_t kEofMarks[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
constexpr std::size_t kEofBegin = 20;
constexpr std::size_t kEofCurrent = 28;
constexpr std::size_t kEofOldest = 32;

// The space at the end of the buffer that a record did not fit into is
// filled with this number.
constexpr std::uint32_t kPadding = 0x27;

// The smallest record: the fixed part, two empty names and the closing length.
constexpr std::uint32_t kMinRecord = L::kFixedSize + 4 + 4;

std::uint32_t Get32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    }
    return v;
}
std::uint16_t Get16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

// A UTF-16LE string from `at` up to its NUL (or `end`), in `codePage`; `at`
// moves past the NUL.
std::string TakeUtf16(const std::string& rec, std::size_t& at, std::size_t end, int codePage) {
    std::size_t stop = at;
    while (stop + 1 < end && (rec[stop] != 0 || rec[stop + 1] != 0)) {
        stop += 2;
    }
    std::string text =
        FromUtf8(Utf16LeToUtf8(std::string_view(rec).substr(at, std::min(stop, end) - at)),
                 codePage);
    at = stop + 2 <= end ? stop + 2 : end;
    return text;
}

// A record of the file (UTF-16 texts) in the form the 8-bit calls hand over.
std::string ToAnsiRecord(const std::string& rec, int codePage) {
    const std::size_t end = rec.size() - 4;  // before the closing length
    std::size_t at = L::kFixedSize;
    const std::string source = TakeUtf16(rec, at, end, codePage);
    const std::string computer = TakeUtf16(rec, at, end, codePage);

    std::vector<std::string> strings;
    const std::uint16_t numStrings = Get16(rec, L::kNumStrings);
    std::size_t s = Get32(rec, L::kStringOffset);
    if (s >= L::kFixedSize && s < end) {
        while (strings.size() < numStrings && s < end) {
            strings.push_back(TakeUtf16(rec, s, end, codePage));
        }
    }
    const std::uint32_t dataOffset = Get32(rec, L::kDataOffset);
    std::string data;
    if (dataOffset >= L::kFixedSize && dataOffset < end) {
        data = rec.substr(dataOffset,
                          std::min<std::size_t>(Get32(rec, L::kDataLength), end - dataOffset));
    }

    std::string out = rec.substr(0, L::kFixedSize);
    out += source;
    out += '\0';
    out += computer;
    out += '\0';
    out.resize((out.size() + 3) & ~std::size_t{3}, '\0');
    const std::size_t sidOffset = out.size();
    const std::size_t stringOffset = out.size();
    for (const std::string& text : strings) {
        out += text;
        out += '\0';
    }
    const std::size_t newDataOffset = out.size();
    out += data;
    out.resize((out.size() + 3) & ~std::size_t{3}, '\0');
    out.resize(out.size() + 4, '\0');
    const auto length = static_cast<std::uint32_t>(out.size());
    Put32(out, L::kLength, length);
    Put16(out, L::kNumStrings, static_cast<std::uint16_t>(strings.size()));
    Put32(out, L::kStringOffset, static_cast<std::uint32_t>(stringOffset));
    Put32(out, L::kUserSidLength, 0);
    Put32(out, L::kUserSidOffset, static_cast<std::uint32_t>(sidOffset));
    Put32(out, L::kDataLength, dataOffset != 0 ? static_cast<std::uint32_t>(data.size()) : 0);
    Put32(out, L::kDataOffset, dataOffset != 0 ? static_cast<std::uint32_t>(newDataOffset) : 0);
    Put32(out, out.size() - 4, length);
    return out;
}

class FileEventLog final : public EventLog {
public:
    FileEventLog(std::string bytes, int codePage) : bytes_(std::move(bytes)), codePage_(codePage) {}

    // Checks the header and finds every record, newest first. False when the
    // header is not valid or there is no end-of-file record.
    bool Index();

    // The records found; when one is damaged, at least one more (so that a
    // reader that counts goes on to the damaged one), or as many as the
    // end-of-file record says the log holds.
    bool NumberOfRecords(std::uint32_t& count) override {
        count = static_cast<std::uint32_t>(records_.size());
        if (corrupt_) count = std::max(count + 1, claimed_);
        return true;
    }

    EventLogReadResult ReadBackwards(void* buffer, std::size_t size) override {
        EventLogReadResult result;
        if (next_ >= records_.size()) {
            result.status = corrupt_ ? EventLogStatus::Corrupt : EventLogStatus::EndOfFile;
            return result;
        }
        if (pending_.empty()) {
            pending_ = ToAnsiRecord(RecordBytes(records_[next_]), codePage_);
        }
        result = HandOverRecord(pending_, buffer, size);
        if (result.status == EventLogStatus::Ok) {
            ++next_;
        }
        return result;
    }

private:
    struct Span {
        std::size_t start;
        std::uint32_t length;
    };

    std::size_t RingSize() const { return bytes_.size() - kEventLogHeaderSize; }
    // The byte `i` places after `at` within the circular buffer.
    std::size_t Wrap(std::size_t at, std::size_t i) const {
        return kEventLogHeaderSize + (at - kEventLogHeaderSize + i) % RingSize();
    }
    std::uint32_t RingGet32(std::size_t at) const {
        std::uint32_t v = 0;
        for (std::size_t i = 4; i-- > 0;) {
            v = (v << 8) | static_cast<unsigned char>(bytes_[Wrap(at, i)]);
        }
        return v;
    }
    bool IsEofRecord(std::size_t at) const {
        if (RingGet32(at) != kEventLogEofRecordSize) return false;
        for (std::size_t i = 0; i < 4; ++i) {
            if (RingGet32(Wrap(at, 4 + 4 * i)) != kEofMarks[i]) return false;
        }
        return true;
    }
    std::string RecordBytes(const Span& span) const {
        std::string rec(span.length, '\0');
        const std::size_t first = std::min<std::size_t>(span.length, bytes_.size() - span.start);
        std::memcpy(rec.data(), bytes_.data() + span.start, first);
        std::memcpy(rec.data() + first, bytes_.data() + kEventLogHeaderSize, span.length - first);
        return rec;
    }

    std::string bytes_;
    int codePage_;
    std::vector<Span> records_;
    bool corrupt_ = false;
    std::uint32_t claimed_ = 0;  // current minus oldest record number of the end-of-file record
    std::size_t next_ = 0;
    std::string pending_;  // the next record, converted, once a read has asked for it
};

bool FileEventLog::Index() {
    const std::string& b = bytes_;
    if (b.size() < kEventLogHeaderSize + kEventLogEofRecordSize ||
        Get32(b, kHeaderSizeField) != kEventLogHeaderSize ||
        Get32(b, kHeaderSignature) != kEventLogSignature || Get32(b, kHeaderMajor) != 1 ||
        Get32(b, kHeaderMinor) != 1 || Get32(b, kHeaderEndSize) != kEventLogHeaderSize) {
        return false;
    }
    const std::size_t ring = RingSize();
    auto inRing = [&](std::size_t at) { return at >= kEventLogHeaderSize && at < b.size(); };

    // The end-of-file record where the header says; a header marked as not
    // written back cleanly may be out of date, so the buffer is searched.
    std::size_t start = Get32(b, kHeaderStart);
    std::size_t end = Get32(b, kHeaderEnd);
    const bool dirty = (Get32(b, kHeaderFlags) & kHeaderDirty) != 0;
    if (dirty || !inRing(end) || !IsEofRecord(end)) {
        bool found = false;
        for (std::size_t at = kEventLogHeaderSize; at + 4 <= b.size() && !found; at += 4) {
            found = IsEofRecord(at);
            if (found) end = at;
        }
        if (!found) return false;
        start = RingGet32(Wrap(end, kEofBegin));
    }
    if (!inRing(start)) return false;
    const std::uint32_t current = RingGet32(Wrap(end, kEofCurrent));
    const std::uint32_t oldest = RingGet32(Wrap(end, kEofOldest));
    claimed_ = current >= oldest ? current - oldest : 0;

    // Walk back from the end: each record ends with its length.
    std::size_t remaining = (end + ring - start) % ring;  // bytes between oldest and end
    std::size_t pos = end;
    while (remaining > 0) {
        std::size_t tail = pos;
        if (tail == kEventLogHeaderSize) {
            // The record before ends at the end of the buffer, maybe followed
            // by padding.
            tail = b.size();
            while (remaining >= 4 && tail - 4 >= kEventLogHeaderSize &&
                   Get32(b, tail - 4) == kPadding) {
                tail -= 4;
                remaining -= 4;
            }
            if (remaining == 0) break;
            if (tail - kEventLogHeaderSize < 4) {
                corrupt_ = true;
                break;
            }
        }
        const std::uint32_t length = RingGet32(Wrap(tail, ring - 4));
        if (length < kMinRecord || length > remaining) {
            corrupt_ = true;
            break;
        }
        const std::size_t recStart = Wrap(tail, ring - length);
        if (RingGet32(recStart) != length || RingGet32(Wrap(recStart, 4)) != kEventLogSignature) {
            corrupt_ = true;
            break;
        }
        records_.push_back(Span{recStart, length});
        remaining -= length;
        pos = recStart;
    }
    return true;
}

}  // namespace

std::unique_ptr<EventLog> OpenEventLogBytes(std::string bytes, int codePage) {
    if (HasEvtxSignature(bytes)) {
        std::unique_ptr<EvtxFile> file;
        EvtxFile::FromBytes(std::move(bytes), file);
        return OpenEvtxEventLog(std::move(file), codePage);
    }
    auto log = std::make_unique<FileEventLog>(std::move(bytes), codePage);
    if (!log->Index()) {
        return nullptr;
    }
    return log;
}

std::unique_ptr<EventLog> OpenEventLogFile(const std::string& path, int codePage) {
    // An .evtx log is read a chunk at a time rather than whole.
    std::unique_ptr<EvtxFile> evtx;
    const EvtxOpenStatus status = EvtxFile::Open(path, evtx);
    if (status == EvtxOpenStatus::Ok) return OpenEvtxEventLog(std::move(evtx), codePage);
    SharedFileData file = ReadSharedFile(path, SharedReadRetry{2, std::chrono::milliseconds(100)});
    if (file.status != SharedReadStatus::Ok) {
        return nullptr;
    }
    return OpenEventLogBytes(std::string(file.bytes.get(), file.size), codePage);
}

FileEventLogService::FileEventLogService(int codePage, std::shared_ptr<const Registry> registry)
    : codePage_(codePage), registry_(std::move(registry)) {}

std::optional<std::string> FileEventLogService::LogFilePath(std::string_view logName) const {
    std::shared_ptr<const Registry> registry =
        registry_ ? registry_ : LocalMachineRegistry(codePage_);
    RegKey key;
    std::string path = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\";
    path += logName;
    std::string file;
    if (logName.empty() || !key.Open(registry, path) || !key.QueryString("File", file)) {
        return std::nullopt;
    }
    return MapWindowsPath(ExpandEnvironmentStrings(file), codePage_);
}

std::unique_ptr<EventLog> FileEventLogService::Open(std::string_view logName) {
    std::optional<std::string> path = LogFilePath(logName);
    if (!path) {
        return nullptr;
    }
    return OpenEventLogFile(*path, codePage_);
}

EventLogReadResult HandOverRecord(std::string& record, void* buffer, std::size_t size) {
    EventLogReadResult result;
    const auto needed = static_cast<std::uint32_t>(record.size());
    if (buffer == nullptr || size < record.size()) {
        result.status = EventLogStatus::InsufficientBuffer;
        result.bytesNeeded = needed;
        return result;
    }
    std::memcpy(buffer, record.data(), record.size());
    result.status = EventLogStatus::Ok;
    result.bytesRead = needed;
    std::string().swap(record);
    return result;
}

std::optional<EventLogRecordFields> ParseEventLogRecord(const void* record, std::size_t size) {
    if (record == nullptr || size < kMinRecord) {
        return std::nullopt;
    }
    const std::string rec(static_cast<const char*>(record), size);
    const std::uint32_t length = Get32(rec, L::kLength);
    if (length < kMinRecord || length > size) {
        return std::nullopt;
    }
    const std::size_t end = length - 4;
    auto take = [&](std::size_t& at) {
        std::size_t stop = at;
        while (stop < end && rec[stop] != 0) ++stop;
        std::string text = rec.substr(at, stop - at);
        at = stop < end ? stop + 1 : end;
        return text;
    };
    EventLogRecordFields f;
    f.recordNumber = Get32(rec, L::kRecordNumber);
    f.timeWritten = Get32(rec, L::kTimeWritten);
    f.eventId = Get32(rec, L::kEventId);
    f.eventType = Get16(rec, L::kEventType);
    f.numStrings = Get16(rec, L::kNumStrings);
    f.eventCategory = Get16(rec, L::kEventCategory);
    std::size_t at = L::kFixedSize;
    f.sourceName = take(at);
    f.computerName = take(at);
    std::size_t s = Get32(rec, L::kStringOffset);
    if (s >= L::kFixedSize && s < end) {
        while (f.strings.size() < f.numStrings && s < end) {
            f.strings.push_back(take(s));
        }
    }
    const std::uint32_t dataOffset = Get32(rec, L::kDataOffset);
    f.hasData = dataOffset != 0;
    if (dataOffset >= L::kFixedSize && dataOffset < end) {
        f.data = rec.substr(dataOffset,
                            std::min<std::size_t>(Get32(rec, L::kDataLength), end - dataOffset));
    }
    return f;
}
