#include "sources/monitor_log_reader.h"

#include <new>

#include "platform/string_table.h"
#include "sources/file_source.h"
#include "sources/read_line.h"
#include "sources/source_strings.h"

namespace {

// A chunk must hold at least one double-byte character, so that every turn
// takes something from the line even when a label and error type longer
// than any the Read Messages dialog allows leave no room.
constexpr std::size_t kMinChunkLength = 2;

}  // namespace

std::size_t MonitorLogChunkLength(std::string_view label, std::string_view errorType) {
    std::size_t prefix = label.size() + errorType.size();
    if (prefix != 0) {
        prefix += 4;
    }
    if (prefix + kMinChunkLength > kMessageTextLimit) {
        return kMinChunkLength;
    }
    return kMessageTextLimit - prefix;
}

std::string MonitorLogMessageText(std::string_view label, std::string_view errorType,
                                  std::string_view chunk) {
    std::string text;
    if (!label.empty() && !errorType.empty()) {
        text.reserve(label.size() + errorType.size() + chunk.size() + 4);
        text.append(label).append(": ").append(errorType).append(": ");
    }
    text.append(chunk);
    return text;
}

MonitorLogReader::MonitorLogReader(std::string path, std::string label, std::string errorType,
                                   MessageSink& sink)
    : path_(std::move(path)),
      label_(std::move(label)),
      errorType_(std::move(errorType)),
      sink_(sink) {}

std::unique_ptr<ReadMsgList> MonitorLogReader::Read() {
    return OpenAndReadFrom(*this, path_, sink_);
}

std::unique_ptr<ReadMsgList> MonitorLogReader::ReadFrom(std::FILE* file) {
    std::unique_ptr<ReadMsgList> list =
        NewFileList(MSGSOURCE_MONITORLOG, path_, MSGTIME_NONE, sink_);
    if (!list) {
        return nullptr;
    }
    const std::size_t chunkLength = MonitorLogChunkLength(label_, errorType_);
    try {
        std::string line;
        while (ReadLine(file, line)) {
            std::string_view rest = line;
            // An empty line still gives one message, with empty text.
            do {
                std::size_t take = WholeCharsPrefix(rest, chunkLength);
                std::unique_ptr<CCheckMessage> message = BuildMessage(rest.substr(0, take));
                if (!message) {
                    return list;
                }
                list->Append(std::move(message));
                rest.remove_prefix(take);
            } while (!rest.empty());
        }
        if (std::ferror(file) != 0) {
            ShowMessage(sink_, IDS_READ_FAILED);
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        ShowMessage(sink_, IDS_OUT_OF_MEMORY);
    }
    return list;
}

std::unique_ptr<CCheckMessage> MonitorLogReader::BuildMessage(std::string_view chunk) {
    std::string text = MonitorLogMessageText(label_, errorType_, chunk);
    std::unique_ptr<CCheckMessage> message = NewMessageOrTell(sink_);
    if (!message) {
        return nullptr;
    }
    message->SetMonitorMessage(text, nullptr, std::string(), 0, MSGSET_ALL);
    message->m_eventType.Set(CEventTypeValue::STATE_SPECIFIED,
                             LoadResString(IDS_EVENTTYPE_LOGFILE));
    return message;
}
