// Shared by the fuzz targets of the event-log files and their reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "formats/event_log.h"
#include "formats/message_module.h"
#include "message/check_message.h"
#include "platform/registry.h"
#include "platform/text_context.h"
#include "sources/event_log_reader.h"
#include "sources/read_msg_list.h"

// Every message is whole and numbered in order.
inline void CheckNumberedMessages(const ReadMsgList* list) {
    if (list == nullptr) return;
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        const CCheckMessage& m = *list->items[i];
        if (m.m_index != static_cast<int>(i) || m.m_message.size() > kMessageTextLimit) {
            __builtin_trap();
        }
    }
}

// Reads every record of an opened log with the service's own protocol (a
// probe too small for any record, then a buffer of the size it asked for):
// each record reads back whole, and there are no more than maxRecords.
inline void CheckReadBackwards(EventLog& log, std::uint64_t maxRecords) {
    for (std::uint64_t read = 0;; ++read) {
        char probe[4];
        EventLogReadResult sized = log.ReadBackwards(probe, sizeof probe);
        if (sized.status != EventLogStatus::InsufficientBuffer) break;
        std::vector<char> buffer(sized.bytesNeeded);
        EventLogReadResult whole = log.ReadBackwards(buffer.data(), buffer.size());
        if (whole.status != EventLogStatus::Ok || whole.bytesRead != sized.bytesNeeded ||
            !ParseEventLogRecord(buffer.data(), buffer.size()) || read >= maxRecords) {
            __builtin_trap();
        }
    }
}

// The event-log reader over the log in bytes, without registry keys or
// message files.
inline void CheckReaderWithoutMessageFiles(const std::string& bytes, const std::string& logKey,
                                           const std::string& logName, int codePage) {
    const TextContext kText = MakeTextContext(UiLanguage::English, codePage);
    const std::shared_ptr<const Registry> noKeys = Registry::Parse("", codePage);
    EventLogEnvironment env;
    env.openLog = [&bytes, codePage](std::string_view) {
        return OpenEventLogBytes(bytes, codePage);
    };
    env.registry = noKeys;
    env.loadModule = [](const std::string&) { return std::unique_ptr<MessageModule>(); };
    env.loadSystem = [] { return std::unique_ptr<MessageModule>(); };
    env.computerName = "FUZZ";
    EventLogReader reader(kText, logKey, logName, std::move(env));
    CheckNumberedMessages(reader.Read().list.get());
}
