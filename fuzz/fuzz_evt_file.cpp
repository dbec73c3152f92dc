// Event-log files: any bytes open or are refused without fault; every record
// of an opened log reads back with the probe-then-read protocol, and the
// event-log reader turns the log into whole, numbered messages.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "checking/check_message.h"
#include "platform/codepage.h"
#include "platform/event_log.h"
#include "platform/registry.h"
#include "sources/event_log_reader.h"

namespace {

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int codePage = (data[0] & 1) != 0 ? CODEPAGE_SHIFT_JIS : CODEPAGE_UTF8;
    if (ActiveCodePage() != codePage) SetActiveCodePage(codePage);
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    // The service's own protocol.
    if (std::unique_ptr<EventLog> log = OpenEventLogBytes(bytes)) {
        std::uint32_t count = 0;
        if (!log->NumberOfRecords(count)) __builtin_trap();
        std::uint32_t read = 0;
        for (;;) {
            char probe[4];
            EventLogReadResult sized = log->ReadBackwards(probe, sizeof probe);
            if (sized.status != EventLogStatus::InsufficientBuffer) break;
            std::vector<char> buffer(sized.bytesNeeded);
            EventLogReadResult whole = log->ReadBackwards(buffer.data(), buffer.size());
            if (whole.status != EventLogStatus::Ok || whole.bytesRead != sized.bytesNeeded ||
                !ParseEventLogRecord(buffer.data(), buffer.size())) {
                __builtin_trap();
            }
            // A log never hands over more records than its bytes can hold.
            if (++read > bytes.size() / 64) __builtin_trap();
        }
    }

    // The reader over the same log, without registry or message files.
    static const std::shared_ptr<const Registry> noKeys = Registry::Parse("");
    EventLogEnvironment env;
    env.openLog = [&bytes](std::string_view) { return OpenEventLogBytes(bytes); };
    env.registry = noKeys;
    env.loadModule = [](const std::string&) { return std::unique_ptr<MessageModule>(); };
    env.loadSystem = [] { return std::unique_ptr<MessageModule>(); };
    env.computerName = "FUZZ";
    EventLogReader reader("APPLICATION", "Application log", std::move(env));
    std::unique_ptr<ReadMsgList> list = reader.Read().list;
    if (list) {
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const CCheckMessage& m = *list->items[i];
            if (m.m_index != static_cast<int>(i) || m.m_message.size() > kMessageTextLimit) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
