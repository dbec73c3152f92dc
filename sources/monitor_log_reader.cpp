#include "sources/monitor_log_reader.h"

#include <cstdint>
#include <new>
#include <vector>

#include "platform/string_table.h"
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

namespace {

// The message of one chunk of a line.
std::unique_ptr<CCheckMessage> ChunkMessage(const TextContext& context, const std::string& label,
                                            const std::string& errorType,
                                            const std::string& eventType, std::string_view chunk) {
    const std::string text = MonitorLogMessageText(label, errorType, chunk);
    auto message = std::make_unique<CCheckMessage>();
    message->SetMonitorMessage(context, std::string_view(text), nullptr, std::string(), 0,
                               MSGSET_ALL);
    message->m_eventType.Set(CEventTypeValue::STATE_SPECIFIED, eventType);
    return message;
}

// Every line gives one message per chunk of it (an empty line one message
// with empty text); on worker threads a line gives all its chunks at once.
class MonitorLogLineParser final : public LineParser {
public:
    MonitorLogLineParser(const TextContext& context, const std::string& label,
                         const std::string& errorType)
        : context_(context),
          label_(label),
          errorType_(errorType),
          chunkLength_(MonitorLogChunkLength(label, errorType)),
          eventType_(context.Text(IDS_EVENTTYPE_LOGFILE)) {}

    RecordStep ParseLine(std::string_view line, std::uint64_t /*number*/,
                         std::vector<std::unique_ptr<CCheckMessage>>& out,
                         ReadNotices& /*notices*/) const override {
        do {
            out.push_back(TakeChunk(line));
        } while (!line.empty());
        return RecordStep::Message;
    }

    // The message of the next chunk of `rest`, which loses that chunk.
    std::unique_ptr<CCheckMessage> TakeChunk(std::string_view& rest) const {
        const std::size_t take = WholeCharsPrefix(context_.codePage, rest, chunkLength_);
        auto message = ChunkMessage(context_, label_, errorType_, eventType_, rest.substr(0, take));
        rest.remove_prefix(take);
        return message;
    }

    bool Skips(std::string_view /*line*/) const override { return false; }

    std::size_t Messages(std::string_view line) const override {
        if (line.size() <= chunkLength_) return 1;  // the usual line: one chunk
        std::size_t count = 0;
        do {
            line.remove_prefix(WholeCharsPrefix(context_.codePage, line, chunkLength_));
            ++count;
        } while (!line.empty());
        return count;
    }

private:
    TextContext context_;
    std::string label_;
    std::string errorType_;
    std::size_t chunkLength_;
    std::string eventType_;  // "Logfile"
};

// One chunk at a time on the reading thread.
class MonitorLogSource final : public FileRecordSource {
public:
    MonitorLogSource(std::FILE* file, const TextContext& context, const std::string& label,
                     const std::string& errorType)
        : FileRecordSource(file, context.codePage), parser_(context, label, errorType) {}

    RecordStep Next(std::unique_ptr<CCheckMessage>& message, ReadNotices& notices) override {
        if (rest_.empty()) {
            if (!NextLine(rest_, notices)) {
                return EndOfLines(notices);
            }
        }
        // What is left of the line stays in the line reader's buffer: the
        // next line is read only once it is used up.
        message = parser_.TakeChunk(rest_);
        return RecordStep::Message;
    }

private:
    MonitorLogLineParser parser_;
    std::string_view rest_;
};

}  // namespace

MonitorLogReader::MonitorLogReader(const TextContext& context, std::string path, std::string label,
                                   std::string errorType)
    : FileMsgReader(context, std::move(path), MSGSOURCE_MONITORLOG, MSGTIME_NONE),
      label_(std::move(label)),
      errorType_(std::move(errorType)) {}

std::unique_ptr<FileRecordSource> MonitorLogReader::MakeSource(std::FILE* file) {
    return std::make_unique<MonitorLogSource>(file, Context(), label_, errorType_);
}

std::unique_ptr<LineParser> MonitorLogReader::MakeLineParser() const {
    return std::make_unique<MonitorLogLineParser>(Context(), label_, errorType_);
}
