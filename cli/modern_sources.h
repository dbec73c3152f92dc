// Reading the sources of newer machines from the command line: .evtx files
// (--source evtx FILE|FOLDER [--log-kind KIND]) and the systemd journal
// (--source journal [PATH] [--since T] [--until T]).
#pragma once

#include <memory>

#include "cli/source_reading.h"
#include "platform/message_box.h"

struct ReadMsgList;

// As ReadSourceRequest, for the kinds evtx and journal.
int ReadModernSource(const SourceRequest& request, std::unique_ptr<ReadMsgList>& list,
                     MessageSink& sink);
