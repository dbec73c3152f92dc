// A source read piece by piece: the seam between the source readers and the
// batch checks, so that a corpus of any size is checked in bounded memory.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "message/check_message.h"
#include "sources/read_msg_list.h"
#include "sources/read_notice.h"

// Hands out the messages of one source in reading order, a batch at a time.
// Each message's m_index is its position in the whole source, counted from 0
// (a source whose records carry their own numbers, JSON lines, keeps those)
// across batches.
class MessageStream {
public:
    virtual ~MessageStream() = default;

    // Replaces `batch` with up to `max` next messages (max >= 1). Returns false,
    // with `batch` empty, once the source has no more messages.
    virtual bool Next(std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max) = 0;

    // What the reading has to tell the user so far, in order; complete once
    // Next has returned false. The caller shows them (ShowNotices).
    const ReadNotices& Notices() const { return notices_; }
    // Whether the source failed so that none of its messages count, those
    // already handed out included (a read error part way, a file of another
    // type): a caller that keeps a whole list drops it.
    bool Discarded() const { return discarded_; }
    // How many records gave no message without ending the reading (empty
    // syslog lines, skipped event kinds, events with too many strings).
    std::size_t Skipped() const { return skipped_; }
    // How many messages have been handed out.
    std::size_t Count() const { return count_; }

protected:
    MessageStream() = default;
    MessageStream(const MessageStream&) = delete;
    MessageStream& operator=(const MessageStream&) = delete;

    ReadNotices notices_;
    bool discarded_ = false;
    std::size_t skipped_ = 0;
    std::size_t count_ = 0;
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
            ++count_;
        }
        return !batch.empty();
    }

private:
    std::unique_ptr<ReadMsgList> list_;
    std::size_t next_ = 0;
};
