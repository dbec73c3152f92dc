// The message options of vexorin-check: a monitor message typed as in the
// Monitor Message window, an event built as in the Windows Event Log window
// (with that window's checks and messages), and the attribute options that
// set what Set Event Attributes would.
#pragma once

#include <optional>
#include <string>

#include "message/message_options.h"

class CCheckMessage;
struct CliContext;
struct TextContext;

// The record the Monitor Message window holds for a typed text: label, error
// type and body split from it, host unknown, monitored event type "System",
// message type "Normal Message", number 0, display mode from the error type.
// The texts are in `context`.
void BuildTypedMessage(const TextContext& context, const std::string& text, CCheckMessage& message);

// Builds the event as the Windows Event Log window's Check does, after its
// checks. Returns 0, or the exit status after telling why: a usage error on
// stderr, or the window's message through the command's sink.
int BuildEventLogMessage(const CliContext& cli, const EventLogOptions& options,
                         CCheckMessage& message);

// Checks the attribute options as Set Event Attributes checks its fields.
// Returns 0, or the exit status after telling why.
int CheckAttributeOptions(const CliContext& cli, const AttributeOptions& options);

// Sets the attributes that the options name; call CheckAttributeOptions first.
void ApplyAttributeOptions(const AttributeOptions& options, CCheckMessage& message);
