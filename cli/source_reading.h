// Reading a message source from the command line: --source KIND FILE with
// the options of its kind, checked as the Read Messages dialog checks them.
// Used by `read` and by `check --source`.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "platform/message_box.h"

struct ReadMsgList;

struct SourceRequest {
    std::string kind;  // evtcsv, syslog, monlog, msgfind, evhistcsv, evtlog, evtx or journal
    std::string file;  // the file (evtx: or folder), the log name for evtlog; journal: may be empty
    std::optional<std::string> logKind;    // evtcsv, evtx: application, security or system
    std::optional<std::string> label;      // monlog
    std::optional<std::string> errorType;  // monlog
    std::optional<std::string> since;      // journal: the first time read
    std::optional<std::string> until;      // journal: the last time read
};

// Takes --source KIND FILE (journal: FILE optional), --log-kind, --label,
// --error-type, --since and --until out of args
// (other arguments stay). False with a usage message when one is malformed,
// missing, repeated or does not belong to the kind.
bool TakeSourceOptions(Args& args, SourceRequest& request, std::string& error);

// Checks the request as the dialog does and reads the source. Returns
// EXIT_OK with a list of at least one message (also from a reader that
// stopped part way after its message); EXIT_USAGE for a request the dialog
// would refuse; EXIT_LOAD when the reader gave nothing or no message. Every
// message goes to `sink`; usage errors to stderr.
int ReadSourceRequest(const SourceRequest& request, std::unique_ptr<ReadMsgList>& list,
                      MessageSink& sink);
