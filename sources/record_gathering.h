// Record gathering: the records of a file start on lines of a given form and
// continue over the following lines that are not themselves record starts.
// The event-viewer CSV reader and the message-search reader use it.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/message_box.h"
#include "sources/read_msg_list.h"

// One record as gathered.
struct GatheredRecord {
    static constexpr std::size_t kNoMark = static_cast<std::size_t>(-1);

    // The record's lines joined by CR LF. A reader's continuation appender
    // may leave out what its parser can never use, so that a record never
    // holds more memory than that.
    std::string text;
    bool cut = false;   // whether continuation text was left out
    char lastByte = 0;  // the record's real last byte, also when cut
    // Free for the continuation appender; kNoMark at the start of a record.
    std::size_t mark = kNoMark;
};

// Adds one continuation line (without its line break) to a record whose
// first line is `firstLineSize` bytes long.
using ContinuationAppender =
    std::function<void(GatheredRecord& record, std::size_t firstLineSize, const std::string& line)>;

// The usual appender: CR LF and the line, keeping at most `limit` bytes of
// continuation text in all.
ContinuationAppender KeepContinuation(std::size_t limit);

// Whether a line starts a record.
using RecordStartTest = std::function<bool(std::string_view line)>;
// Turns one record into a message, or yields null after showing why;
// reading then stops.
using RecordParser = std::function<std::unique_ptr<CCheckMessage>(const GatheredRecord& record)>;

// Reads every record of `file` into `list`. Returns false when the list must
// be discarded (after its message): the first line is not a record start
// ("Invalid file type.") or the file cannot be read ("Failed to read the
// file."). A parser that yields nothing, or lack of memory for a record
// ("Out of memory. The process is aborted."), stops the reading and keeps the
// messages read so far. A file without any line leaves the list empty.
// Continuation lines go through `append` (none: kept whole); the first line
// of a record is always kept whole.
bool GatherRecords(std::FILE* file, const RecordStartTest& isStart, const RecordParser& parse,
                   ReadMsgList& list, MessageSink& sink, const ContinuationAppender& append = {});
