// The texts that describe a message to check, as check's options and a case
// file's cases give them: the fields of an event built as in the Windows
// Event Log window, and the attributes that Set Event Attributes would set.
// Plain texts, not yet checked; the command line builds the message from them.
#pragma once

#include <optional>
#include <string>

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
