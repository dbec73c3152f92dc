// Hooks of `check` for messages read from a source: --source KIND FILE with
// the options of that kind (--log-kind for evtcsv, --label and --error-type
// for monlog), or --source evtlog LOGNAME.
#pragma once

#include <memory>

#include "cli/commands.h"

struct OpenedSource;
struct ReadMsgList;

// Whether args hold a source message option: "--source" followed by one of
// the kinds evtcsv, syslog, monlog, msgfind, evhistcsv, evtlog, evtx, journal.
bool IsSourceOption(const Args& args);

// Takes the source option and the options of its kind out of args and reads
// the source. Returns the exit status: 0 with the list; otherwise the reason
// is already on stderr, and a reader that stopped part way still hands over
// what it read in `list`.
int ReadSourceMessages(Args& args, std::unique_ptr<ReadMsgList>& list);

// The same, but opens the source to be read a batch at a time: 0 with the
// stream in `source` (hand it to FinishSource once it has ended); otherwise
// the reason is already on stderr.
int OpenSourceMessages(Args& args, OpenedSource& source);
