// The interface of the source readers. A reader opens its source as a
// message stream (a batch at a time, in bounded memory), or reads it whole
// into a list. Either way it shows nothing itself: what the user must hear of
// comes back as notices, which the caller shows.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/text_context.h"
#include "sources/message_stream.h"
#include "sources/read_msg_list.h"
#include "sources/read_notice.h"

// What a list of a source's messages is called and holds.
struct MsgSourceInfo {
    MsgSourceKind kind = MSGSOURCE_SYSLOG;
    std::string name;  // display name of the log, or the file name without its directory
    MsgTimePrecision timePrecision = MSGTIME_NONE;
};

// What opening a source gives.
struct SourceOpen {
    std::unique_ptr<MessageStream> stream;  // null when the source cannot be read
    ReadNotices notices;                    // why it cannot
};

// What reading a whole source gives, as a definition reader's TableLoad does.
struct SourceRead {
    // Null when nothing was read; otherwise every message read (possibly
    // none), also when the reading stopped part way.
    std::unique_ptr<ReadMsgList> list;
    // To be shown in this order, whether or not a list came back.
    ReadNotices notices;
    std::size_t skipped = 0;  // records that gave no message (MessageStream::Skipped)
};

// One object per read.
class MsgReader {
public:
    virtual ~MsgReader() = default;

    // Opens the source to be read a batch at a time.
    virtual SourceOpen Open() = 0;
    virtual MsgSourceInfo Info() const = 0;

    // Reads the whole source into a new list.
    SourceRead Read();

    // The code page, language and date order the messages are read in.
    const TextContext& Context() const { return context_; }

protected:
    explicit MsgReader(const TextContext& context) : context_(context) {}
    MsgReader(const MsgReader&) = delete;
    MsgReader& operator=(const MsgReader&) = delete;

private:
    TextContext context_;
};

// Reads what the stream of `open` hands out into a new list that `reader`
// describes. Out of memory for the list: nothing, after "Out of memory. The
// process is aborted."; for a message: the messages so far, after it.
SourceRead ReadWhole(SourceOpen open, const MsgReader& reader);
