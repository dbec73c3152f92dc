/*
 * Drains a message stream into one list, batch by batch, until the stream ends or memory runs out.
 * The notices of opening and of reading, and the count of skipped records, come back beside it.
 */
#include "sources/msg_reader.h"

#include <new>
#include <vector>

#include "sources/source_strings.h"

namespace {

constexpr std::size_t kBatch = 256;

}  // namespace

SourceRead MsgReader::Read() { return ReadWhole(Open(), *this); }

SourceRead ReadWhole(SourceOpen open, const MsgReader& reader) {
    SourceRead read;
    read.notices = open.notices;
    if (!open.stream) {
        return read;
    }
    MessageStream& stream = *open.stream;
    try {
        const MsgSourceInfo info = reader.Info();
        read.list = std::make_unique<ReadMsgList>(info.kind, info.name, info.timePrecision);
    } catch (const std::bad_alloc&) {
        read.notices.Add(IDS_OUT_OF_MEMORY);
        return read;
    }
    bool outOfMemory = false;
    try {
        std::vector<std::unique_ptr<CCheckMessage>> batch;
        while (stream.Next(batch, kBatch)) {
            for (std::unique_ptr<CCheckMessage>& message : batch) {
                read.list->items.push_back(std::move(message));
            }
        }
    } catch (const std::bad_alloc&) {
        outOfMemory = true;  // the messages that made it into the list stay
    }
    // Copied only now because the stream's notices are complete once Next has returned false; they
    // follow those of opening.
    read.notices.Append(stream.Notices());
    if (outOfMemory) {
        read.notices.Add(IDS_OUT_OF_MEMORY);
    }
    read.skipped = stream.Skipped();
    // Drops the messages already listed too, while the notices and the skipped count stay.
    if (stream.Discarded()) {
        read.list.reset();
    }
    return read;
}
