/*
 * Builds check messages from command-line options and sets single attributes on them. Values
 * arrive as text and are compared with a short list or read as digits; a bad one ends in a usage
 * error or in a string-table message shown through the sink. The two builders fill a message with
 * defaults, and ApplyAttributeOptions then overwrites what the options name. It converts without
 * checking, so CheckAttributeOptions has to run before it.
 */
#include "cli/message_option.h"

#include "message/check_message.h"
#include "message/message_strings.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "platform/message_box.h"
#include "platform/string_table.h"

namespace {

// Ids of the string-table texts that Refuse shows, so the values have to match the table.
enum OptionStringId : int {
    IDS_SPECIFY_EVENT_ID = 61460,
    IDS_SPECIFY_SOURCE = 61461,
    IDS_SPECIFY_EVENT_TYPE = 61464,
    IDS_SPECIFY_NUMBER = 61467,
    IDS_AUDIT_ONLY_SECURITY = 61469,
    IDS_EVENT_ID_RANGE = 61470,
    IDS_NUMBER_RANGE = 61471,
};

// Byte limits of the window's fields.
constexpr std::size_t kSourceLimit = 253;
constexpr std::size_t kCategoryLimit = 64;
constexpr std::size_t kDescriptionLimit = 1024;
constexpr std::size_t kHostLimit = 128;
constexpr std::size_t kEventTypeLimit = 16;

// An empty string passes too, so callers test for empty first. Signs, spaces and decimal points
// fail.
bool AllDigits(const std::string& text) {
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The value of a digit string, capped just above `cap`.
long DigitValue(const std::string& digits, long cap) {
    long value = 0;
    // Stopping once the cap is passed keeps value from overflowing, however long the string is:
    // with cap 999, "12345" runs 1, 12, 123, 1234 and returns 1000. Leading zeros add nothing, so
    // "0007" gives 7. The characters must be digits, as they are not tested here.
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > cap) {
            return cap + 1;
        }
    }
    return value;
}

// Returns the usage status so that a caller can show the message and leave in one statement.
int Refuse(const CliContext& cli, int id, MsgIcon icon) {
    ShowMessage(cli.sink, cli.text.Strings(), id, icon, MsgButtons::Ok);
    return EXIT_USAGE;
}

// Callers compare size(), so a double-byte character counts as two towards the limit.
int TooLong(const char* option, std::size_t limit) {
    return UsageError(std::string(option) + " takes at most " + std::to_string(limit) + " bytes");
}

}  // namespace

void BuildTypedMessage(const TextContext& context, const std::string& text,
                       CCheckMessage& message) {
    // As the window is shown: the attributes a text cannot carry.
    message.SetMonitorMessage(
        context, std::string_view(), nullptr, std::string(), 0,
        MSGSET_HOST | MSGSET_EVENTTYPE | MSGSET_MSGTYPE | MSGSET_DISPMODE | MSGSET_NUMBER);
    // Follows the call above, whose mask includes MSGSET_EVENTTYPE, so that this value is the one
    // that stays.
    message.m_eventType.Set(CEventTypeValue::STATE_SPECIFIED, context.Text(IDS_EVENTTYPE_SYSLOG));
    // As the text is typed: split it; a new error type derives the display mode.
    const int before = message.m_errorType.Kind();
    // The mask names just the parts that come from the text, not the attributes set above.
    message.SetMonitorMessage(context, std::string_view(text), nullptr, std::string(), 0,
                              MSGSET_TEXT | MSGSET_LABEL | MSGSET_ERRTYPE);
    // The kind was noted before the split, so a change here comes from the text. If the kind is
    // the same, the display mode stays as it is.
    if (message.m_errorType.Kind() != before) {
        message.DeriveDisplayMode();
    }
}

int BuildEventLogMessage(const CliContext& cli, const EventLogOptions& options,
                         CCheckMessage& message) {
    int logKind = LOGKIND_APPLICATION;
    // Without --log-kind the event counts as an application log entry.
    const std::string logKindText = options.logKind.value_or("application");
    if (logKindText == "application") {
        logKind = LOGKIND_APPLICATION;
    } else if (logKindText == "system") {
        logKind = LOGKIND_SYSTEM;
    } else if (logKindText == "security") {
        logKind = LOGKIND_SECURITY;
    } else {
        return UsageError("--log-kind takes application, system or security");
    }

    int eventType = EVENTTYPE_ERROR;
    const std::string typeText = options.type.value_or("error");
    const std::pair<const char*, int> types[] = {
        {"error", EVENTTYPE_ERROR},
        {"warning", EVENTTYPE_WARNING},
        {"information", EVENTTYPE_INFORMATION},
        {"audit-success", EVENTTYPE_AUDIT_SUCCESS},
        {"audit-failure", EVENTTYPE_AUDIT_FAILURE},
        {"none", EVENTTYPE_SUCCESS},
    };
    // Tells a listed name from the preset EVENTTYPE_ERROR; without it a misspelt type would pass
    // as an error event.
    bool known = false;
    for (const auto& [name, value] : types) {
        if (typeText == name) {
            eventType = value;
            known = true;
        }
    }
    if (!known) {
        return UsageError(
            "--type takes error, warning, information, audit-success, audit-failure or none");
    }

    const std::string source = options.source.value_or("");
    const std::string category = options.category.value_or("");
    const std::string description = options.description.value_or("");
    // The length limits come before the window's checks, so an overlong source is a usage error
    // even if the event id is missing as well.
    if (source.size() > kSourceLimit) return TooLong("--source", kSourceLimit);
    if (category.size() > kCategoryLimit) return TooLong("--category", kCategoryLimit);
    if (description.size() > kDescriptionLimit) {
        return TooLong("--description", kDescriptionLimit);
    }

    // The window's checks on Check, in its order.
    const std::string eventIdText = options.eventId.value_or("");
    // A missing option reads as empty here. This test has to precede AllDigits, which accepts an
    // empty string.
    if (eventIdText.empty()) {
        return Refuse(cli, IDS_SPECIFY_EVENT_ID, MsgIcon::Warning);
    }
    if (!AllDigits(eventIdText)) {
        return Refuse(cli, IDS_EVENT_ID_RANGE, MsgIcon::Warning);
    }
    // "65535" passes; "65536" and anything larger come back as 65536 and are refused below.
    const long eventId = DigitValue(eventIdText, 65535);
    if (eventId > 65535) {
        return Refuse(cli, IDS_EVENT_ID_RANGE, MsgIcon::Warning);
    }
    // A source is required, while category and description may stay empty.
    if (source.empty()) {
        return Refuse(cli, IDS_SPECIFY_SOURCE, MsgIcon::Warning);
    }
    // The log kind defaults to application, so --type audit-failure without --log-kind security is
    // refused.
    if (logKind != LOGKIND_SECURITY &&
        (eventType == EVENTTYPE_AUDIT_SUCCESS || eventType == EVENTTYPE_AUDIT_FAILURE)) {
        return Refuse(cli, IDS_AUDIT_ONLY_SECURITY, MsgIcon::Warning);
    }

    // The range check above means the cast to int loses nothing. The mask asks for every part but
    // the time.
    message.SetEventLogMessage(cli.text, source, category, description, std::string(), nullptr,
                               static_cast<int>(eventId), eventType, logKind, 0,
                               MSGSET_ALL & ~MSGSET_TIME);
    return EXIT_OK;
}

int CheckAttributeOptions(const CliContext& cli, const AttributeOptions& options) {
    if (options.host && options.hostUnknown) {
        return UsageError("--host and --host-unknown exclude each other");
    }
    // --local qualifies a host name, so it is refused with --host-unknown too.
    if (options.local && !options.host) {
        return UsageError("--local needs --host NAME");
    }
    if (options.host && options.host->size() > kHostLimit) return TooLong("--host", kHostLimit);
    // Counting the choices catches any pair as well as all three: each one given adds 1, and a sum
    // of 2 or 3 is refused.
    const int eventTypeChoices = (options.eventType ? 1 : 0) + (options.eventTypeNone ? 1 : 0) +
                                 (options.eventTypeUnknown ? 1 : 0);
    if (eventTypeChoices > 1) {
        return UsageError(
            "--event-type, --event-type-none and --event-type-unknown exclude each other");
    }
    if (options.eventType && options.eventType->size() > kEventTypeLimit) {
        return TooLong("--event-type", kEventTypeLimit);
    }
    if (options.displayMode) {
        const std::string& v = *options.displayMode;
        // Comparing whole strings keeps out forms such as "01" or "+1", which std::stoi would
        // accept later.
        if (v != "1" && v != "2" && v != "3" && v != "4" && v != "unknown") {
            return UsageError("--display-mode takes 1, 2, 3, 4 or unknown");
        }
    }
    if (options.messageType) {
        const std::string& v = *options.messageType;
        // Unlike the display mode, 1 is not a choice here.
        if (v != "2" && v != "3" && v != "4" && v != "unknown") {
            return UsageError("--message-type takes 2, 3, 4 or unknown");
        }
    }
    // The dialog's own checks, in its order.
    if (options.eventType && options.eventType->empty()) {
        return Refuse(cli, IDS_SPECIFY_EVENT_TYPE, MsgIcon::Information);
    }
    // "unknown" skips the digit and range tests; ApplyAttributeOptions handles it apart.
    if (options.number && *options.number != "unknown") {
        if (options.number->empty()) {
            return Refuse(cli, IDS_SPECIFY_NUMBER, MsgIcon::Information);
        }
        // The digit test goes first because DigitValue does not look at what it converts. "999"
        // passes; "1000" is refused.
        if (!AllDigits(*options.number) || DigitValue(*options.number, 999) > 999) {
            return Refuse(cli, IDS_NUMBER_RANGE, MsgIcon::Information);
        }
    }
    return EXIT_OK;
}

// Attributes without an option keep what the message already holds. CheckAttributeOptions has
// ruled out conflicting choices, so the order of the else branches decides nothing.
void ApplyAttributeOptions(const AttributeOptions& options, CCheckMessage& message) {
    if (options.host) {
        message.m_host.Set(CHostValue::STATE_SPECIFIED, *options.host, options.local ? 1 : 0);
    } else if (options.hostUnknown) {
        message.m_host.Set(CHostValue::STATE_UNKNOWN, std::string(), 0);
    }
    if (options.eventType) {
        message.m_eventType.Set(CEventTypeValue::STATE_SPECIFIED, *options.eventType);
    } else if (options.eventTypeNone) {
        message.m_eventType.Set(CEventTypeValue::STATE_NONE, nullptr);
    } else if (options.eventTypeUnknown) {
        message.m_eventType.Set(CEventTypeValue::STATE_UNKNOWN, nullptr);
    }
    if (options.displayMode) {
        const std::string& v = *options.displayMode;
        // std::stoi throws on text that is not a number; the earlier check leaves just 1 to 4 here
        // besides "unknown".
        message.m_displayMode.SetDisplayMode(v == "unknown" ? CCodeValue::CODE_UNKNOWN
                                                            : std::stoi(v));
    }
    if (options.messageType) {
        const std::string& v = *options.messageType;
        message.m_messageType.SetMessageType(v == "unknown" ? CCodeValue::CODE_UNKNOWN
                                                            : std::stoi(v));
    }
    if (options.number) {
        if (*options.number == "unknown") {
            message.m_messageNumber.SetNumberUnknown();
        } else {
            // The number has been checked to be at most 999, so the cap does not alter it.
            message.m_messageNumber.SetMessageNumber(
                static_cast<int>(DigitValue(*options.number, 999)));
        }
    }
}
