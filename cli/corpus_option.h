// What coverage and diff share: a corpus given as --source KIND PATH... (with
// the options of the kind), read whole before anything is written, and
// TABLE-SPEC values (text:FILE, csv:FILE, dir:DIR).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/source_reading.h"
#include "cli/table_option.h"
#include "sources/message_stream.h"

// Takes --source KIND PATH... and --log-kind, --label, --error-type, --since
// and --until out of args: every argument after the kind up to the next one
// that begins with "-" is a path, and "-" alone is one too (the journal needs
// none). False with a usage message.
bool TakeCorpusOptions(const TextContext& text, Args& args, std::vector<SourceRequest>& requests,
                       std::string& error);

// The messages of every source in order, as one stream, each source read a
// batch at a time. Messages are numbered by their place in the whole corpus,
// except those of jsonl sources, which keep the index their line carries. A
// source that fails part way (or hands out no message) ends the stream:
// Status() then tells the exit status, and what was checked does not count.
class CorpusStream final : public MessageStream {
public:
    // Each source's end is told on the command's sink (`cli` outlives the
    // stream).
    CorpusStream(const CliContext& cli, std::vector<OpenedSource> sources,
                 std::vector<bool> keepIndex);
    bool Next(std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max) override;

    // EXIT_OK, or the status of the source that failed.
    int Status() const { return status_; }

    // When stderr is a terminal, shows on it how far the run is (messages
    // handed out and the rate), at most twice a second, and clears the line
    // at the end. Never on a pipe or a file.
    void ShowProgress(const char* command);

private:
    void Report(bool last);

    const CliContext& cli_;
    std::vector<OpenedSource> sources_;
    std::vector<bool> keepIndex_;
    std::size_t source_ = 0;
    int position_ = 0;
    int status_ = EXIT_OK;
    const char* progressCommand_ = nullptr;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point shown_;
    bool progressShown_ = false;
};

// Opens every source. EXIT_OK with the stream; otherwise the status of the
// first source that cannot be opened (its reason already on stderr).
int ReadCorpus(const CliContext& cli, const std::vector<SourceRequest>& requests,
               std::unique_ptr<CorpusStream>& stream);

// Every message of the sources, read whole (for commands that group or pick
// messages across the corpus), keeping those `keep` accepts (all when it is
// empty). EXIT_OK, or the status of the source that could not be opened or
// failed part way.
int ReadCorpusMessages(const CliContext& cli, const std::vector<SourceRequest>& requests,
                       std::vector<std::unique_ptr<CCheckMessage>>& messages,
                       const std::function<bool(const CCheckMessage&)>& keep = {});

// "text:FILE", "csv:FILE" or "dir:DIR".
bool ParseTableSpec(const std::string& spec, TableOption& option, std::string& error);

// Takes "-j N" (or "--jobs N") out of args: 0 when absent (one job per core).
bool TakeJobsOption(Args& args, unsigned& jobs, std::string& error);

// Takes a flag without value out of args; true when it was there.
bool TakeFlag(Args& args, const std::string& name);
// Takes an option with one value out of args. False with a message when the
// value is missing or the option repeats.
bool TakeValueOption(Args& args, const std::string& name, std::optional<std::string>& value,
                     std::string& error);

// Whether args are just --help or -h.
bool WantsHelp(const Args& args);
