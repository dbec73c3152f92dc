/*
 * Collects message and attribute options from the argument list into one record, and turns such a
 * record into a check message. Taking the options stores raw text; whether they fit together is
 * judged when the message is built. BuildMessage tests the combination first, then the attributes,
 * then builds the message and lays the attributes over it. CaseMessageArgs fills the same record
 * from options that are already separated, so that BuildMessage can handle it too.
 */
#include "cli/message_args.h"

#include "message/check_message.h"
#include "cli/cli_support.h"
#include "cli/corpus_option.h"
#include "platform/message_box.h"
#include "tabletools/case_file.h"

bool TakeMessageArgs(Args& args, MessageArgs& out, std::string& error) {
    AttributeOptions& a = out.attributes;
    EventLogOptions& e = out.event;
    out.eventLog = TakeFlag(args, "--event-log");
    a.local = TakeFlag(args, "--local");
    a.hostUnknown = TakeFlag(args, "--host-unknown");
    a.eventTypeNone = TakeFlag(args, "--event-type-none");
    a.eventTypeUnknown = TakeFlag(args, "--event-type-unknown");
    const std::pair<const char*, std::optional<std::string>*> values[] = {
        {"--message", &out.message},
        {"--log-kind", &e.logKind},
        {"--event-id", &e.eventId},
        {"--source", &e.source},
        {"--type", &e.type},
        {"--category", &e.category},
        {"--description", &e.description},
        {"--host", &a.host},
        {"--event-type", &a.eventType},
        {"--display-mode", &a.displayMode},
        {"--message-type", &a.messageType},
        {"--number", &a.number},
    };
    // The first option that fails ends the loop, with the slots before it already filled.
    for (const auto& [name, slot] : values) {
        if (!TakeValueOption(args, name, *slot, error)) return false;
    }
    return true;
}

int BuildMessage(const CliContext& cli, const MessageArgs& args, CCheckMessage& message) {
    const EventLogOptions& e = args.event;
    const bool eventOptions =
        e.logKind || e.eventId || e.source || e.type || e.category || e.description;
    // Equal means both were given (true, true) or neither (false, false); a mismatch is the one
    // case that passes.
    if (args.message.has_value() == args.eventLog) {
        return UsageError("give exactly one of --message TEXT and --event-log");
    }
    if (!args.eventLog && eventOptions) {
        return UsageError(
            "--log-kind, --event-id, --source, --type, --category and --description need "
            "--event-log");
    }
    // Runs before anything is written to message, so a refusal here leaves it as it was.
    if (int status = CheckAttributeOptions(cli, args.attributes); status != EXIT_OK) {
        return status;
    }
    if (args.message) {
        BuildTypedMessage(cli.text, *args.message, message);
    } else if (int status = BuildEventLogMessage(cli, args.event, message); status != EXIT_OK) {
        return status;
    }
    // Has to come last, since building the message sets attributes that these options override.
    ApplyAttributeOptions(args.attributes, message);
    return EXIT_OK;
}

MessageArgs CaseMessageArgs(const std::optional<std::string>& message,
                            const std::optional<EventLogOptions>& eventLog,
                            const AttributeOptions& attributes) {
    MessageArgs out;
    out.message = message;
    // Event options being present stand for the --event-log flag.
    if (eventLog) {
        out.eventLog = true;
        out.event = *eventLog;
    }
    out.attributes = attributes;
    return out;
}
