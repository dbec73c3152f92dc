// The MESSAGE of explain (as check takes it, without --source): --message
// TEXT or --event-log with its options, then the attribute options. Also the
// same built from a case of a case file.
#pragma once

#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/message_option.h"

class CCheckMessage;
struct CliContext;

struct MessageArgs {
    std::optional<std::string> message;
    bool eventLog = false;
    EventLogOptions event;
    AttributeOptions attributes;
};

// Takes the message and attribute options out of args. False with a usage
// message when one lacks its value or repeats.
bool TakeMessageArgs(Args& args, MessageArgs& out, std::string& error);

// Builds the message as check does, after the same checks. Returns 0, or the
// exit status after telling why (usage errors on stderr, refusals through
// the command's sink).
int BuildMessage(const CliContext& cli, const MessageArgs& args, CCheckMessage& message);

// The case's message options as check's.
MessageArgs CaseMessageArgs(const std::optional<std::string>& message,
                            const std::optional<EventLogOptions>& eventLog,
                            const AttributeOptions& attributes);
