// Reading a message source from the command line: --source KIND FILE with
// the options of its kind, checked as the Read Messages dialog checks them.
// Used by `read` and by `check --source`.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "platform/message_box.h"
#include "platform/text_context.h"

class MessageStream;
class MsgReader;

struct SourceRequest {
    std::string kind;  // a name of the table of source kinds (sources/source_kinds.h)
    std::string file;  // the file (evtx: or folder), the log name for evtlog; journal: may be empty
    std::optional<std::string> logKind;    // evtcsv, evtx: application, security or system
    std::optional<std::string> label;      // monlog
    std::optional<std::string> errorType;  // monlog
    std::optional<std::string> since;      // journal: the first time read
    std::optional<std::string> until;      // journal: the last time read
    std::optional<std::string> encoding;   // the text file kinds: auto, shift-jis, utf-8, windows-1252
    TextContext context;                   // what the messages are read in
    unsigned workers = 0;                  // threads that read an evtx folder (0: one per core)
    unsigned readThreads = 1;  // threads that parse a line-based file (the output is the same)
};

// Takes --source KIND FILE (journal: FILE optional), --log-kind, --label,
// --error-type, --since, --until and --encoding out of args
// (other arguments stay). False with a usage message when one is malformed,
// missing, repeated or does not belong to the kind.
// The request is read in `text` (its context).
bool TakeSourceOptions(const TextContext& text, Args& args, SourceRequest& request,
                       std::string& error);

// A source opened to be read a batch at a time, so that a source of any size
// is handled in bounded memory.
struct OpenedSource {
    std::unique_ptr<MsgReader> reader;
    std::unique_ptr<MessageStream> stream;

    OpenedSource();
    OpenedSource(OpenedSource&&) noexcept;
    OpenedSource& operator=(OpenedSource&&) noexcept;
    ~OpenedSource();
};

// Checks the request as the dialog does and opens the source. EXIT_OK with
// a stream (a reader that stops part way after a message still gives its
// messages); EXIT_USAGE for a request the dialog would refuse, EXIT_LOAD when
// the source cannot be read; the messages of a failure are shown on `sink`
// in the request's text context, usage errors go to stderr.
int OpenSourceRequest(const SourceRequest& request, OpenedSource& source, MessageSink& sink);

// Once the stream has handed out everything: shows its messages, and "No
// message to read." when it handed out none. EXIT_OK when it handed out at
// least one message that counts, else EXIT_LOAD (a read error part way
// discards the whole source, whatever was handed out before it; running out
// of memory is a failure whatever was read).
int FinishSource(const MessageStream& stream, const TextContext& text, MessageSink& sink);
