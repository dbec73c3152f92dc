// .evtx files: any bytes open or are refused without fault, every event the
// reader hands over is whole, it never hands over more events than the
// chunks frame, and the event-log calls and the event-log reader over the
// same bytes give whole, numbered messages.
//
// The first byte chooses the form of the rest: 0, a whole file; otherwise one
// chunk (often cut short) behind a file header made here, so that small
// inputs reach the records and their BinXml.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "checking/check_message.h"
#include "platform/codepage.h"
#include "platform/event_log.h"
#include "platform/evtx_file.h"
#include "platform/registry.h"
#include "sources/event_log_reader.h"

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
    if (ActiveCodePage() != CODEPAGE_UTF8) SetActiveCodePage(CODEPAGE_UTF8);
    const std::string bytes = FileOf(data, size);

    std::unique_ptr<EvtxFile> file;
    if (EvtxFile::FromBytes(bytes, file) == EvtxOpenStatus::Ok) {
        const std::uint64_t framed = file->FramedRecords();
        std::uint64_t read = 0;
        EvtxEvent event;
        while (file->Next(event)) {
            if (++read > framed) __builtin_trap();
        }
        if (read + file->Skipped() < framed) __builtin_trap();
    }

    if (std::unique_ptr<EventLog> log = OpenEventLogBytes(bytes)) {
        std::uint32_t count = 0;
        if (!log->NumberOfRecords(count)) __builtin_trap();
        for (std::uint32_t read = 0;; ++read) {
            char probe[4];
            EventLogReadResult sized = log->ReadBackwards(probe, sizeof probe);
            if (sized.status != EventLogStatus::InsufficientBuffer) break;
            std::vector<char> buffer(sized.bytesNeeded);
            EventLogReadResult whole = log->ReadBackwards(buffer.data(), buffer.size());
            if (whole.status != EventLogStatus::Ok || whole.bytesRead != sized.bytesNeeded ||
                !ParseEventLogRecord(buffer.data(), buffer.size()) || read >= count) {
                __builtin_trap();
            }
        }
    }

    static const std::shared_ptr<const Registry> noKeys = Registry::Parse("");
    EventLogEnvironment env;
    env.openLog = [&bytes](std::string_view) { return OpenEventLogBytes(bytes); };
    env.registry = noKeys;
    env.loadModule = [](const std::string&) { return std::unique_ptr<MessageModule>(); };
    env.loadSystem = [] { return std::unique_ptr<MessageModule>(); };
    env.computerName = "FUZZ";
    EventLogReader reader("SECURITY", "Security log", std::move(env));
    if (std::unique_ptr<ReadMsgList> list = reader.Read().list) {
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const CCheckMessage& m = *list->items[i];
            if (m.m_index != static_cast<int>(i) || m.m_message.size() > kMessageTextLimit) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
