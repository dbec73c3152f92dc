// The reader of the live event log of this machine, behind one function so
// that the Read Messages dialog does not depend on how (or whether) the
// event log can be read here.
#pragma once

#include <memory>
#include <string>

#include "platform/message_box.h"
#include "sources/read_msg_list.h"

// The number of the message the Read Messages dialog shows when no event log
// is chosen.
inline constexpr int IDS_EVENTLOG_UNAVAILABLE = 32030;

// A reader for the event log whose registry key name (upper-cased) is
// `keyName`; `displayName` names the list (EventLogReader).
std::unique_ptr<MsgReader> MakeEventLogReader(const std::string& keyName,
                                              const std::string& displayName,
                                              MessageSink& sink = DefaultMessageSink());
