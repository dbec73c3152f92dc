// The reader of .evtx files copied from a machine: one file, or every *.evtx
// file of a folder in name order, each newest first. Each event becomes the
// message the event-log reader makes of its classic record. The log kind
// comes from the event's channel unless one is given; the description comes
// from the message files that the registry names for the source under that
// channel, and where the registry does not know the source (the usual case
// for a file from another machine) it is the insertion strings joined.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "sources/event_log_reader.h"
#include "sources/read_msg_list.h"

// The .evtx files a path names: the path itself when it is not a folder,
// else the folder's files whose names end in ".evtx" (any case), in name
// order.
std::vector<std::string> EvtxFilesOf(const std::string& path);

// Tells the user that `count` unreadable records were skipped.
void ShowSkippedRecords(MessageSink& sink, std::uint64_t count);

class EvtxFileReader final : public MsgReader {
public:
    // `logKind` (LOGKIND_*) overrides the kind each event's channel gives.
    EvtxFileReader(std::string path, std::optional<int> logKind,
                   MessageSink& sink = DefaultMessageSink(), EventLogEnvironment environment = {});

    // Nothing (after saying why) when no file could be read; a file that is
    // not an .evtx file is said and passed over. Unreadable records are
    // skipped, and their count is said at the end.
    std::unique_ptr<ReadMsgList> Read() override;

    std::uint64_t Skipped() const { return skipped_; }

private:
    std::string path_;
    std::optional<int> logKind_;
    MessageSink& sink_;
    EventLogEnvironment env_;
    std::uint64_t skipped_ = 0;
};
