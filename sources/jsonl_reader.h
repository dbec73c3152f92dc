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
#include "sources/read_msg_list.h"

// Parses one line. False, with the reason in `error`, when the line is not a
// JSON object of that shape (a missing or mistyped field, a code out of
// range). The message's m_index is the line's "index".
bool ParseMessageJsonLine(std::string_view line, const TextContext& context, CCheckMessage& message,
                          std::string& error);

// Reads a whole file of such lines (the lines are small and a part of a
// corpus is sized by whoever split it).
class JsonlReader final {
public:
    // `path` "-" reads standard input.
    JsonlReader(const TextContext& context, std::string path);

    // The whole source; empty lines are skipped. Null when the file cannot be
    // opened or a line is not a message: then Error() tells why ("LINE: ...").
    std::unique_ptr<ReadMsgList> Read();
    // The same over an open file (not closed).
    std::unique_ptr<ReadMsgList> ReadFrom(std::FILE* file);

    const std::string& Error() const { return error_; }

    JsonlReader(const JsonlReader&) = delete;
    JsonlReader& operator=(const JsonlReader&) = delete;

private:
    TextContext context_;
    std::string path_;
    std::string error_;
};
