// Record gathering: the records of a file start on lines of a given form and
// continue over the following lines that are not themselves record starts.
// The event-viewer CSV reader and the message-search reader use it.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "sources/file_source.h"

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
    std::function<void(GatheredRecord& record, std::size_t firstLineSize, std::string_view line)>;

// The usual appender: CR LF and the line, keeping at most `limit` bytes of
// continuation text in all.
ContinuationAppender KeepContinuation(std::size_t limit);

// Whether a line starts a record.
using RecordStartTest = std::function<bool(std::string_view line)>;
// Turns one record into a message, or yields null after adding the notice
// that says why; reading then stops.
using RecordParser = std::function<std::unique_ptr<CCheckMessage>(const GatheredRecord& record,
                                                                  ReadNotices& notices)>;

// What the records of a kind are made of.
struct GatheringRules {
    RecordStartTest isStart;
    RecordParser parse;
    ContinuationAppender append;  // none: continuation lines kept whole
};

// The records of GatheringSource, read on several threads: the cutter
// gathers them on the reading thread as GatheringSource does (the first
// line not a record start giving a record that the parser discards the
// source for), the parser turns each into its message on a worker, so that
// the reading gives the messages, notices and end GatheringSource gives.
std::unique_ptr<RecordCutter> MakeGatheringCutter(const GatheringRules& rules);
std::unique_ptr<LineParser> MakeGatheredRecordParser(const GatheringRules& rules);

// Reads the records of a file one by one. The source is discarded, after its
// notice, when the first line is not a record start ("Invalid file type.") or
// the file cannot be read ("Failed to read the file."). A parser that yields
// nothing stops the reading, the messages read so far staying. A file without
// any line gives no message. Continuation lines go through `append` (none:
// kept whole); the first line of a record is always kept as read.
class GatheringSource final : public FileRecordSource {
public:
    GatheringSource(std::FILE* file, int codePage, RecordStartTest isStart, RecordParser parse,
                    ContinuationAppender append = {});

    RecordStep Next(std::unique_ptr<CCheckMessage>& message, ReadNotices& notices) override;

private:
    RecordStartTest isStart_;
    RecordParser parse_;
    ContinuationAppender append_;
    GatheredRecord record_;
    bool started_ = false;
    bool pending_ = false;  // record_ holds the first line of a record not yet parsed
};
