// Hooks of `check` for messages read from a source: --source KIND FILE with
// the options of that kind (--log-kind for evtcsv, --label and --error-type
// for monlog), or --source evtlog LOGNAME.
#pragma once

#include <memory>

#include "cli/commands.h"

struct CliContext;
struct OpenedSource;

// Whether args hold a source message option: "--source" followed by the
// name of a source kind.
bool IsSourceOption(const Args& args);

// Takes the source option and the options of its kind out of args and
// opens the source to be read a batch at a time: 0 with the
// stream in `source` (hand it to FinishSource once it has ended); otherwise
// the reason is already on stderr. `workers` as -j gives them (0: one per
// core) read the files of an evtx folder; a line-based file is parsed on
// `readThreads` threads.
int OpenSourceMessages(const CliContext& cli, Args& args, OpenedSource& source,
                       unsigned workers = 0, unsigned readThreads = 1);
