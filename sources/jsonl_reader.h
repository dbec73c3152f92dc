// Reads back the messages that `vexorin-check read` prints: one JSON object a
// line (MESSAGE-JSON), so that a corpus can be read once, split, shipped and
// checked elsewhere. Every attribute the table compares comes back as it was
// written; texts are converted from UTF-8 to the context's code page.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text_context.h"
#include "sources/msg_reader.h"
#include "sources/read_line.h"
#include "sources/read_msg_list.h"

// Parses one line. False, with the reason in `error`, when the line is not a
// JSON object of that shape (a missing or mistyped field, a code out of
// range). The message's m_index is the line's "index".
bool ParseMessageJsonLine(std::string_view line, const TextContext& context, CCheckMessage& message,
                          std::string& error);

// Reads a file of such lines a batch at a time, as the other readers read
// theirs: a line is at most kSourceLineLimit bytes (of a longer one only that
// much is read, with a notice), empty lines are skipped, and a line that is
// not a message ends the reading after a notice naming it, the messages
// before it staying. Each message keeps the "index" its line carries, so
// that parts of a split corpus name their messages as the whole one did.
class JsonlReader final : public MsgReader {
public:
    // `path` "-" reads standard input.
    JsonlReader(const TextContext& context, std::string path);

    // Nothing, after "Cannot open the specified file.", for a path that is
    // not a regular file that can be read (a FIFO is refused, never waited
    // on).
    SourceOpen Open() override;
    // Reads a file already open, which the caller closes after the reading.
    SourceOpen OpenFrom(std::FILE* file);
    SourceRead ReadFrom(std::FILE* file);
    MsgSourceInfo Info() const override;
    // How many threads turn the lines into messages; 1 (the default) reads
    // on the calling thread. The messages are the same either way.
    void SetReadThreads(unsigned threads) { readThreads_ = threads; }

private:
    SourceOpen OpenWith(FilePtr owned, std::FILE* file);

    std::string path_;
    unsigned readThreads_ = 1;
};
