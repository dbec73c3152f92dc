// The reader of monitoring log files: every line is message text, with an
// optional label and error type put in front of it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/message_box.h"
#include "sources/read_msg_list.h"

// How many bytes of line text one message takes: 2048 less the room for
// "label: errortype: " (the lengths of both plus 4 when either is given).
std::size_t MonitorLogChunkLength(std::string_view label, std::string_view errorType);

// The message text of one chunk: "label: errortype: chunk" when both are
// given, else the chunk alone.
std::string MonitorLogMessageText(std::string_view label, std::string_view errorType,
                                  std::string_view chunk);

class MonitorLogReader final : public MsgReader {
public:
    MonitorLogReader(std::string path, std::string label, std::string errorType,
                     MessageSink& sink = DefaultMessageSink());

    std::unique_ptr<ReadMsgList> Read() override;
    std::unique_ptr<ReadMsgList> ReadFrom(std::FILE* file);

private:
    std::unique_ptr<CCheckMessage> BuildMessage(std::string_view chunk);

    std::string path_;
    std::string label_;
    std::string errorType_;
    MessageSink& sink_;
};
