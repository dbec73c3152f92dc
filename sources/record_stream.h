// The reading loop that every reader shares: a record source turns one record
// of its source after the other into a message, and the loop numbers the
// messages, hands them out a batch at a time and ends the reading on the
// source's word or when memory runs out.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "message/check_message.h"
#include "sources/message_stream.h"
#include "sources/read_notice.h"

enum class RecordStep {
    Message,  // `message` holds the record's message
    Skip,     // the record gives no message; reading goes on
    Stop,     // reading ends after the source's notice; the messages so far stay
    Discard,  // reading ends after the source's notice; none of the messages count
    End,      // the source has no more records
};

class RecordSource {
public:
    virtual ~RecordSource() = default;

    // Reads the next record. May throw std::bad_alloc: the reading then ends
    // after "Out of memory. The process is aborted.", the messages so far
    // staying.
    virtual RecordStep Next(std::unique_ptr<CCheckMessage>& message, ReadNotices& notices) = 0;

    // Whether each message keeps the m_index its source gave it, rather than
    // its position in the reading.
    virtual bool KeepsIndex() const { return false; }

protected:
    RecordSource() = default;
    RecordSource(const RecordSource&) = delete;
    RecordSource& operator=(const RecordSource&) = delete;
};

class RecordStream final : public MessageStream {
public:
    explicit RecordStream(std::unique_ptr<RecordSource> source) : source_(std::move(source)) {}

    bool Next(std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max) override;

private:
    std::unique_ptr<RecordSource> source_;  // released (its file closed) when the reading ends
};
