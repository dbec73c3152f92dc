// .evtx files: any bytes open or are refused without fault, every event the
// reader hands over is whole, it never hands over more events than the
// chunks frame, each event's fields made directly are those its classic
// record parses back to, and the event-log calls and the event-log reader
// over the same bytes give whole, numbered messages.
//
// The first byte chooses the form of the rest: 0, a whole file; otherwise one
// chunk (often cut short) behind a file header made here, so that small
// inputs reach the records and their BinXml.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_event_log_support.h"
#include "platform/codepage.h"
#include "formats/event_log.h"
#include "formats/evtx_event_log.h"
#include "formats/evtx_file.h"

namespace {

std::string FileOf(const std::uint8_t* data, std::size_t size) {
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 0) return rest;
    std::string file(kEvtxFileHeaderSize, '\0');
    std::memcpy(file.data(), "ElfFile", 8);
    file[32] = static_cast<char>(128);
    file[38] = 3;
    file[42] = 1;
    std::string chunk = rest;
    if (chunk.size() < 8 || chunk.compare(0, 7, "ElfChnk") != 0) {
        chunk = std::string("ElfChnk\0", 8) + chunk;
    }
    return file + chunk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int codePage = CODEPAGE_UTF8;
    const std::string bytes = FileOf(data, size);

    std::unique_ptr<EvtxFile> file;
    if (EvtxFile::FromBytes(bytes, file) == EvtxOpenStatus::Ok) {
        const std::uint64_t framed = file->FramedRecords();
        std::uint64_t read = 0;
        EvtxEvent event;
        while (file->Next(event)) {
            if (++read > framed) __builtin_trap();
            // The fields made directly are those the classic record parses
            // back to.
            const std::string record = ClassicEventLogRecord(event, codePage);
            const std::optional<EventLogRecordFields> parsed =
                ParseEventLogRecord(record.data(), record.size());
            const EventLogRecordFields direct = EvtxEventRecordFields(event, codePage);
            if (!parsed || direct.strings != parsed->strings ||
                direct.sourceName != parsed->sourceName ||
                direct.computerName != parsed->computerName || direct.data != parsed->data ||
                direct.hasData != parsed->hasData || direct.eventId != parsed->eventId ||
                direct.timeWritten != parsed->timeWritten ||
                direct.numStrings != parsed->numStrings ||
                direct.eventType != parsed->eventType ||
                direct.eventCategory != parsed->eventCategory) {
                __builtin_trap();
            }
        }
        if (read + file->Skipped() < framed) __builtin_trap();
    }

    if (std::unique_ptr<EventLog> log = OpenEventLogBytes(bytes, codePage)) {
        std::uint32_t count = 0;
        if (!log->NumberOfRecords(count)) __builtin_trap();
        CheckReadBackwards(*log, count);
    }

    CheckReaderWithoutMessageFiles(bytes, "SECURITY", "Security log", codePage);
    return 0;
}
