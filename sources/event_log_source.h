// The reader of the live event log of this machine, behind one function so
// that the Read Messages dialog does not depend on how the event log is read.
#pragma once

#include <memory>
#include <string>

#include "sources/msg_reader.h"

// A reader for the event log whose registry key name (upper-cased) is
// `keyName`; `displayName` names the list.
std::unique_ptr<MsgReader> MakeEventLogReader(const TextContext& context,
                                              const std::string& keyName,
                                              const std::string& displayName);
