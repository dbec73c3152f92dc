// The message options of vexorin-check: a monitor message typed as in the
// Monitor Message window, an event built as in the Windows Event Log window
// (with that window's checks and messages), and the attribute options that
// set what Set Event Attributes would.
#pragma once

#include <optional>
#include <string>

class CCheckMessage;
class MessageSink;

// --event-log and its options; a missing option is as the window opens.
struct EventLogOptions {
    std::optional<std::string> logKind;  // application|system|security (default application)
    std::optional<std::string> eventId;
    std::optional<std::string> source;
    std::optional<std::string> type;  // error|warning|information|audit-success|audit-failure|none
    std::optional<std::string> category;
    std::optional<std::string> description;
};

// --host NAME [--local], --host-unknown, --event-type TEXT, --event-type-none,
// --event-type-unknown, --display-mode, --message-type, --number.
struct AttributeOptions {
    std::optional<std::string> host;
    bool local = false;
    bool hostUnknown = false;
    std::optional<std::string> eventType;
    bool eventTypeNone = false;
    bool eventTypeUnknown = false;
    std::optional<std::string> displayMode;  // 1|2|3|4|unknown
    std::optional<std::string> messageType;  // 2|3|4|unknown
    std::optional<std::string> number;       // 0-999|unknown
};

// The record the Monitor Message window holds for a typed text: label, error
// type and body split from it, host unknown, monitored event type "System",
// message type "Normal Message", number 0, display mode from the error type.
void BuildTypedMessage(const std::string& text, CCheckMessage& message);

// Builds the event as the Windows Event Log window's Check does, after its
// checks. Returns 0, or the exit status after telling why: a usage error on
// stderr, or the window's message through `sink`.
int BuildEventLogMessage(const EventLogOptions& options, CCheckMessage& message, MessageSink& sink);

// Checks the attribute options as Set Event Attributes checks its fields.
// Returns 0, or the exit status after telling why.
int CheckAttributeOptions(const AttributeOptions& options, MessageSink& sink);

// Sets the attributes that the options name; call CheckAttributeOptions first.
void ApplyAttributeOptions(const AttributeOptions& options, CCheckMessage& message);
