/*
 * Presents the events of an EvtxFile through the EventLog interface, turning each one into the
 * binary layout of a classic event log record. A read takes the next event, ClassicEventLogRecord
 * serialises it, and the bytes wait in a member string until they are handed to the caller's
 * buffer. EvtxEventRecordFields yields the same values as a struct instead of bytes. Both convert
 * texts to the given code page and cut them at the first NUL.
 */
#include "formats/evtx_event_log.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/codepage.h"
#include "platform/little_endian.h"

namespace {

namespace L = EventLogRecordLayout;

// Rounds the length up to a multiple of four with zero bytes: 5 becomes 8, while 8 stays 8.
void Pad4(std::string& b) { b.resize((b.size() + 3) & ~std::size_t{3}, '\0'); }

// The classic form has NUL-terminated texts: a text stops at its first NUL.
std::string Ansi(const std::string& utf8, int codePage) {
    // Without a NUL, find gives npos and substr keeps the whole text.
    const std::string_view text = std::string_view(utf8).substr(0, utf8.find('\0'));
    // ASCII is the same in every code page the program supports.
    bool ascii = true;
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    return ascii ? std::string(text) : FromUtf8(text, codePage);
}

class EvtxEventLog final : public EventLog {
public:
    EvtxEventLog(std::unique_ptr<EvtxFile> file, int codePage)
        : file_(std::move(file)), codePage_(codePage) {}

    bool NumberOfRecords(std::uint32_t& count) override {
        // Clamped because the interface counts in 32 bits; a plain cast would wrap a larger count
        // to a small one.
        count = static_cast<std::uint32_t>(std::min<std::uint64_t>(
            file_->FramedRecords(), std::numeric_limits<std::uint32_t>::max()));
        return true;
    }

    EventLogReadResult ReadBackwards(void* buffer, std::size_t size) override {
        EventLogReadResult result;
        // A new event is read only when no record is waiting, so one left here by an earlier call
        // is offered again rather than skipped.
        if (pending_.empty()) {
            EvtxEvent event;
            if (!file_->Next(event)) {
                result.status = EventLogStatus::EndOfFile;
                return result;
            }
            pending_ = ClassicEventLogRecord(event, codePage_);
        }
        return HandOverRecord(pending_, buffer, size);
    }

    std::uint64_t SkippedRecords() const override { return file_->Skipped(); }

private:
    std::unique_ptr<EvtxFile> file_;
    int codePage_;
    std::string pending_;
};

}  // namespace

// The variable parts are appended in order and each offset is taken from the size just before its
// part. The header fields that depend on them are filled in afterwards.
std::string ClassicEventLogRecord(const EvtxEvent& event, int codePage) {
    std::string out(L::kFixedSize, '\0');
    Put32(out, L::kSignature, kEventLogSignature);
    Put32(out, L::kRecordNumber, static_cast<std::uint32_t>(event.recordId));
    Put32(out, L::kTimeGenerated, FileTimeToEpochSeconds(event.createdFileTime));
    Put32(out, L::kTimeWritten, FileTimeToEpochSeconds(event.writtenFileTime));
    Put32(out, L::kEventId, event.eventId);
    Put16(out, L::kEventType, event.eventType);
    Put16(out, L::kEventCategory, event.category);
    out += Ansi(event.source, codePage);
    out += '\0';
    out += Ansi(event.computer, codePage);
    out += '\0';
    Pad4(out);
    const std::size_t sidOffset = out.size();
    out += event.userSid;
    Pad4(out);
    const std::size_t stringOffset = out.size();
    // The header's string count has 16 bits, so of 70000 strings 65535 are written and counted.
    const std::size_t count = std::min<std::size_t>(event.strings.size(), 0xFFFF);
    for (std::size_t i = 0; i < count; ++i) {
        out += Ansi(event.strings[i], codePage);
        out += '\0';
    }
    const std::size_t dataOffset = out.size();
    out += event.data;
    Pad4(out);
    // Room for the closing copy of the length, which must be included in the length itself: 101
    // bytes are padded to 104 and become 108.
    out.resize(out.size() + 4, '\0');
    const auto length = static_cast<std::uint32_t>(out.size());
    Put32(out, L::kLength, length);
    Put16(out, L::kNumStrings, static_cast<std::uint16_t>(count));
    Put32(out, L::kStringOffset, static_cast<std::uint32_t>(stringOffset));
    Put32(out, L::kUserSidLength, static_cast<std::uint32_t>(event.userSid.size()));
    Put32(out, L::kUserSidOffset, static_cast<std::uint32_t>(sidOffset));
    // Empty data still gets a nonzero offset, unlike absent data, where both fields are zero.
    Put32(out, L::kDataLength, event.hasData ? static_cast<std::uint32_t>(event.data.size()) : 0);
    Put32(out, L::kDataOffset, event.hasData ? static_cast<std::uint32_t>(dataOffset) : 0);
    Put32(out, out.size() - 4, length);
    return out;
}

// Conversions and the string limit match ClassicEventLogRecord, so change the two together.
EventLogRecordFields EvtxEventRecordFields(const EvtxEvent& event, int codePage) {
    EventLogRecordFields fields;
    fields.recordNumber = static_cast<std::uint32_t>(event.recordId);
    fields.timeWritten = FileTimeToEpochSeconds(event.writtenFileTime);
    fields.eventId = event.eventId;
    fields.eventType = event.eventType;
    fields.eventCategory = event.category;
    fields.sourceName = Ansi(event.source, codePage);
    fields.computerName = Ansi(event.computer, codePage);
    const std::size_t count = std::min<std::size_t>(event.strings.size(), 0xFFFF);
    fields.numStrings = static_cast<std::uint16_t>(count);
    fields.strings.reserve(count);
    for (std::size_t i = 0; i < count; ++i) fields.strings.push_back(Ansi(event.strings[i], codePage));
    fields.hasData = event.hasData;
    if (event.hasData) fields.data = event.data;
    return fields;
}

std::unique_ptr<EventLog> OpenEvtxEventLog(std::unique_ptr<EvtxFile> file, int codePage) {
    // EvtxEventLog uses its file unchecked, so a null one must stop here.
    if (!file) return nullptr;
    return std::make_unique<EvtxEventLog>(std::move(file), codePage);
}
