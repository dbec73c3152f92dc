// The sources of newer machines on the command line: .evtx files
// (--source evtx FILE|FOLDER [--log-kind KIND]) and the systemd journal
// (--source journal [PATH] [--since T] [--until T]).
#pragma once

#include <memory>

#include "cli/source_reading.h"
#include "platform/message_box.h"

class MsgReader;

// The reader of a request of kind evtx or journal, checked as the other
// kinds are: EXIT_OK with the reader, else the status after the message.
int MakeModernReader(const SourceRequest& request, std::unique_ptr<MsgReader>& reader,
                     MessageSink& sink);
