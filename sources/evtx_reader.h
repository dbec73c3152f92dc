// The reader of .evtx files copied from a machine: one file, or every *.evtx
// file of a folder in name order, each newest first. Each event becomes the
// message the event-log reader makes of the same event in a classic log. The log kind
// comes from the event's channel unless one is given; the description comes
// from the message files that the registry names for the source under that
// channel, and where the registry does not know the source (the usual case
// for a file from another machine) it is the insertion strings joined.
// Chunks are read by several threads at once, a few per thread ahead of the
// one whose messages are handed out, so that memory stays bounded.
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

    // How many threads read the files of a folder (0, the default: one per
    // core). The messages come out in the same order whatever the number.
    void SetWorkers(unsigned workers);

private:
    std::string path_;
    std::optional<int> logKind_;
    EventLogEnvironment env_;
    unsigned workers_ = 0;
};
