// Small helpers the commands share: usage errors, the stderr message sink.
#pragma once

#include <string>

#include "platform/message_box.h"

// Writes "vexorin-check: TEXT" to stderr and returns EXIT_USAGE.
int UsageError(const std::string& text);

// Writes "vexorin-check: FILE: The specified file does not exist." (in the
// interface language) to stderr and returns EXIT_LOAD: an input file that
// is not there cannot be read, whichever reader was to read it.
int MissingInputFile(const std::string& file);

// Message boxes become one line on stderr; questions are answered No, so a
// command never waits for input it cannot get.
class StderrMessageSink final : public MessageSink {
public:
    MsgAnswer Show(const MessageRequest& request) override;
};
