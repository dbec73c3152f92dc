/*
 * Creates the live log's reader with the default environment, so the machine's own registry,
 * message modules and computer name apply.
 */
#include "sources/event_log_source.h"

#include "sources/event_log_reader.h"

std::unique_ptr<MsgReader> MakeEventLogReader(const TextContext& context,
                                              const std::string& keyName,
                                              const std::string& displayName) {
    return std::make_unique<EventLogReader>(context, keyName, displayName);
}
