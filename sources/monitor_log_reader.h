// The reader of monitoring log files: every line is message text, with an
// optional label and error type put in front of it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "sources/file_source.h"

// How many bytes of line text one message takes: 2048 less the room for
// "label: errortype: " (the lengths of both plus 4 when either is given).
std::size_t MonitorLogChunkLength(std::string_view label, std::string_view errorType);

// The message text of one chunk: "label: errortype: chunk" when both are
// given, else the chunk alone.
std::string MonitorLogMessageText(std::string_view label, std::string_view errorType,
                                  std::string_view chunk);

class MonitorLogReader final : public FileMsgReader {
public:
    MonitorLogReader(const TextContext& context, std::string path, std::string label,
                     std::string errorType);

protected:
    std::unique_ptr<FileRecordSource> MakeSource(std::FILE* file) override;
    std::unique_ptr<LineParser> MakeLineParser() const override;

private:
    std::string label_;
    std::string errorType_;
};
