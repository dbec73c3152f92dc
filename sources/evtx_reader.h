// The reader of .evtx files copied from a machine: one file, or every *.evtx
// file of a folder in name order, each newest first. Each event becomes the
// message the event-log reader makes of its classic record. The log kind
// comes from the event's channel unless one is given; the description comes
// from the message files that the registry names for the source under that
// channel, and where the registry does not know the source (the usual case
// for a file from another machine) it is the insertion strings joined.
// Only one chunk of one file is held while the messages are read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sources/event_log_reader.h"
#include "sources/msg_reader.h"

// The .evtx files a path names: the path itself when it is not a folder,
// else the folder's files whose names end in ".evtx" (any case), in name
// order.
std::vector<std::string> EvtxFilesOf(const std::string& path);

class EvtxFileReader final : public MsgReader {
public:
    // `logKind` (LOGKIND_*) overrides the kind each event's channel gives.
    EvtxFileReader(const TextContext& context, std::string path, std::optional<int> logKind,
                   EventLogEnvironment environment = {});

    // A single file that cannot be read as an .evtx file gives no stream;
    // in a folder such a file is said and passed over. Unreadable records
    // are skipped, and their count is said at the end.
    SourceOpen Open() override;
    MsgSourceInfo Info() const override;

private:
    std::string path_;
    std::optional<int> logKind_;
    EventLogEnvironment env_;
};
