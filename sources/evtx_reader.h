// The reader of .evtx files copied from a machine: one file, or every *.evtx
// file of a folder in name order, each newest first. Each event becomes the
// message the event-log reader makes of its classic record. The log kind
// comes from the event's channel unless one is given; the description comes
// from the message files that the registry names for the source under that
// channel, and where the registry does not know the source (the usual case
// for a file from another machine) it is the insertion strings joined.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/evtx_file.h"
#include "platform/message_box.h"
#include "sources/event_log_reader.h"
#include "sources/message_stream.h"
#include "sources/read_msg_list.h"

// The .evtx files a path names: the path itself when it is not a folder,
// else the folder's files whose names end in ".evtx" (any case), in name
// order.
std::vector<std::string> EvtxFilesOf(const std::string& path);

// Tells the user that `count` unreadable records were skipped.
void ShowSkippedRecords(MessageSink& sink, std::uint64_t count);

// The same messages a batch at a time: only one chunk of one file is held
// while they are read.
class EvtxMessageStream final : public MessageStream {
public:
    EvtxMessageStream(std::string path, std::optional<int> logKind,
                      MessageSink& sink = DefaultMessageSink(),
                      EventLogEnvironment environment = {});
    ~EvtxMessageStream() override;

    bool Next(std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max) override;

    std::size_t FileCount() const { return files_.size(); }
    // Whether any file opened as an .evtx file so far.
    bool AnyFileOpened() const { return anyFile_; }
    // Records skipped in the files read to their end so far.
    std::uint64_t Skipped() const { return skipped_; }
    // Whether memory ran out (already said); the stream then ends.
    bool Stopped() const { return stopped_; }

private:
    std::vector<std::string> files_;
    std::string listName_;
    std::optional<int> logKind_;
    MessageSink& sink_;
    EventLogEnvironment env_;
    std::size_t nextFile_ = 0;
    std::unique_ptr<EvtxFile> file_;
    std::map<std::string, std::unique_ptr<EventLogReader>> readers_;
    std::size_t handedOut_ = 0;
    std::uint64_t skipped_ = 0;
    bool anyFile_ = false;
    bool stopped_ = false;
};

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
