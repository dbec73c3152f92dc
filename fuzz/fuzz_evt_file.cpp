// Event-log files: any bytes open or are refused without fault; every record
// of an opened log reads back with the probe-then-read protocol, and the
// event-log reader turns the log into whole, numbered messages.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/fuzz_event_log_support.h"
#include "platform/codepage.h"
#include "formats/event_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int codePage = (data[0] & 1) != 0 ? CODEPAGE_SHIFT_JIS : CODEPAGE_UTF8;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    // The service's own protocol; a log never hands over more records than
    // its bytes can hold.
    if (std::unique_ptr<EventLog> log = OpenEventLogBytes(bytes, codePage)) {
        std::uint32_t count = 0;
        if (!log->NumberOfRecords(count)) __builtin_trap();
        CheckReadBackwards(*log, bytes.size() / 64);
    }

    // The reader over the same log, without registry or message files.
    CheckReaderWithoutMessageFiles(bytes, "APPLICATION", "Application log", codePage);
    return 0;
}
