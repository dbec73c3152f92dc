// Small helpers the commands share: usage errors, the stderr message sink.
#pragma once

#include <string>

#include "platform/message_box.h"
#include "platform/text_context.h"

// Writes "vexorin-check: TEXT" to stderr and returns EXIT_USAGE.
int UsageError(const std::string& text);

// Message boxes become one line on stderr; questions are answered No, so a
// command never waits for input it cannot get.
class StderrMessageSink final : public MessageSink {
public:
    MsgAnswer Show(const MessageRequest& request) override;
};

// The command's text context, settled once from --language and --codepage
// (SetCliText, before the command runs) and handed from here to everything
// the command calls.
const TextContext& CliText();
void SetCliText(const TextContext& context);

// The sink every command shows its messages on (stderr).
MessageSink& CliSink();
