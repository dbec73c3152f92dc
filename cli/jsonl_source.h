// --source jsonl PATH|-: messages as `read` prints them.
#pragma once

#include <memory>

#include "cli/source_reading.h"

// Reads the request's file ("-" for standard input). EXIT_OK with at least
// one message; EXIT_USAGE for a file that does not exist; EXIT_LOAD for a
// file that cannot be read, a line that is not a message (its number and
// what is wrong on stderr) or no message at all.
int ReadJsonlSource(const SourceRequest& request, std::unique_ptr<ReadMsgList>& list,
                    MessageSink& sink);
