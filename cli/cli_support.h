// Small helpers the commands share: standard output and its checks, usage
// errors, the stderr message sink.
#pragma once

#include <cstddef>
#include <string>

#include "platform/message_box.h"
#include "platform/text_context.h"

// Keeps standard input, output and error open for the whole run: a stream
// that is closed when the program starts is opened onto a device, so that no
// file the program opens later takes its place (the output would go into a
// table or a log file otherwise). A closed standard output is opened onto
// /dev/full: what a command writes there is lost and reported as a full disk
// is.
void KeepStandardStreamsOpen();

// Writes bytes to stdout.
void WriteStdout(const std::string& bytes);

// Writes `count` buffers to stdout's descriptor in as few system calls as
// it takes, past stdio (whatever stdio holds is flushed first). False when
// the output is lost; FlushStdout then fails too.
bool WriteStdoutGathered(const std::string* const* buffers, std::size_t count);

// Flushes stdout; false when anything written to it was lost (a full disk, a
// closed stream). The first loss of a run is told on stderr as
// "vexorin-check: COMMAND: cannot write the output"; it is not told again.
bool FlushStdout(const char* command);

// The exit status of a command once its output is flushed: EXIT_LOAD when the
// output was lost and the command ended without a failure of its own (0 or
// 1), else the command's own status.
int FinishStdout(const char* command, int status);

// Keeps the converters between UTF-8 and the code pages loaded for the rest
// of the run, so that the conversions the workers make by the million do not
// each load and unload the converter module (through the dynamic loader,
// whose own locks the thread sanitizer cannot see).
void KeepConvertersLoaded();

// Writes "vexorin-check: TEXT" to stderr and returns EXIT_USAGE.
int UsageError(const std::string& text);

// Writes "vexorin-check: FILE: The specified file does not exist." (in the
// interface language of `text`) to stderr and returns EXIT_LOAD: an input
// file that is not there cannot be read, whichever reader was to read it.
int MissingInputFile(const TextContext& text, const std::string& file);

// Message boxes become one line on stderr; questions are answered No, so a
// command never waits for input it cannot get.
class StderrMessageSink final : public MessageSink {
public:
    MsgAnswer Show(const MessageRequest& request) override;
};

// What a command runs with: the text context settled once from --language
// and --codepage, and the sink its message boxes go to (stderr). main builds
// both before the command runs and hands them to the command's entry, which
// hands them on to everything it calls.
struct CliContext {
    const TextContext& text;
    MessageSink& sink;
};
