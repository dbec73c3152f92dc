// A source read piece by piece: the seam between the source readers and the
// batch checks, so that a corpus of any size is checked in bounded memory.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "checking/check_message.h"
#include "sources/read_msg_list.h"

// Hands out the messages of one source in reading order, a batch at a time.
// Each message's m_index is its position in the whole source, counted from 0
// across batches.
class MessageStream {
public:
    virtual ~MessageStream() = default;

    // Replaces `batch` with up to `max` next messages (max >= 1). Returns false,
    // with `batch` empty, once the source has no more messages.
    virtual bool Next(std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max) = 0;

protected:
    MessageStream() = default;
    MessageStream(const MessageStream&) = delete;
    MessageStream& operator=(const MessageStream&) = delete;
};

// A stream over a list that has already been read whole; the list's messages
// are moved out as they are handed over.
class ListMessageStream final : public MessageStream {
public:
    explicit ListMessageStream(std::unique_ptr<ReadMsgList> list) : list_(std::move(list)) {}

    bool Next(std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max) override {
        batch.clear();
        if (!list_) {
            return false;
        }
        while (next_ < list_->items.size() && batch.size() < max) {
            batch.push_back(std::move(list_->items[next_++]));
        }
        return !batch.empty();
    }

private:
    std::unique_ptr<ReadMsgList> list_;
    std::size_t next_ = 0;
};
