/*
 * Turns the corpus options of a command line into a run of messages. TakeCorpusOptions makes one
 * SourceRequest for each path, ReadCorpus opens them all, and CorpusStream drains the opened
 * sources one after another through Next, numbering messages as they pass. ReadCorpusMessages
 * follows the same path to its end for callers that want a single vector. A stream's status is
 * settled only once Next has returned false, so it is read after the last batch. The remaining
 * functions parse single options or table values and share no state.
 */
#include "cli/corpus_option.h"

#include <unistd.h>

#include <cstdio>
#include <optional>

#include "cli/cli_support.h"
#include "sources/read_msg_list.h"

// On success args keeps only what is not a corpus option. On failure args is as it was, since the
// swap is the last step, but requests may already hold the earlier paths.
bool TakeCorpusOptions(const TextContext& text, Args& args, std::vector<SourceRequest>& requests,
                       std::string& error) {
    requests.clear();
    Args rest;
    Args kindOptions;
    std::optional<std::string> kind;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--source") {
            if (kind) {
                error = "--source given more than once";
                return false;
            }
            if (i + 1 >= args.size()) {
                error = "--source needs a kind and a path";
                return false;
            }
            kind = args[++i];
            // In "--source syslog a.log - --label x" the paths are a.log and "-". A positional
            // argument placed right after the paths is taken as one of them.
            while (i + 1 < args.size() && (args[i + 1] == "-" || args[i + 1].rfind('-', 0) != 0)) {
                paths.push_back(args[++i]);
            }
            // The journal's path is optional: without it, this machine's.
            if (paths.empty() && *kind != "journal") {
                error = "--source needs a kind and a path";
                return false;
            }
        } else if (a == "--log-kind" || a == "--label" || a == "--error-type" || a == "--since" ||
                   a == "--until" || a == "--encoding") {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            kindOptions.push_back(a);
            kindOptions.push_back(args[++i]);
        } else {
            rest.push_back(a);
        }
    }
    if (!kind) {
        error = "--source KIND PATH... is needed";
        return false;
    }
    // An empty string stands for the journal's missing path, so that the loop below still runs
    // once and makes a request.
    if (paths.empty()) paths.push_back(std::string());
    for (const std::string& path : paths) {
        // Each path gets its own argument list with the kind's options repeated: "--source syslog
        // a b --label x" is parsed as "--source syslog a --label x", then as the same with b.
        Args one = {"--source", *kind};
        if (!path.empty()) one.push_back(path);
        one.insert(one.end(), kindOptions.begin(), kindOptions.end());
        SourceRequest request;
        if (!TakeSourceOptions(text, one, request, error)) {
            return false;
        }
        requests.push_back(std::move(request));
    }
    args.swap(rest);
    return true;
}

CorpusStream::CorpusStream(const CliContext& cli, std::vector<OpenedSource> sources,
                           std::vector<bool> keepIndex)
    : cli_(cli), sources_(std::move(sources)), keepIndex_(std::move(keepIndex)) {}

void CorpusStream::ShowProgress(const char* command) {
    if (::isatty(STDERR_FILENO) == 1) {
        progressCommand_ = command;
        // Starting both times together holds the first progress line back for half a second, so a
        // shorter run shows none.
        started_ = shown_ = std::chrono::steady_clock::now();
    }
}

void CorpusStream::Report(bool last) {
    if (progressCommand_ == nullptr) return;
    // Clearing progressCommand_ makes later calls return at once, so nothing is drawn after the
    // end.
    if (last) {
        if (progressShown_) std::fputs("\r\033[K", stderr);
        progressCommand_ = nullptr;
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - shown_ < std::chrono::milliseconds(500)) return;
    shown_ = now;
    const double seconds = std::chrono::duration<double>(now - started_).count();
    std::fprintf(stderr, "\r\033[K%s: %d messages, %.0f a second", progressCommand_, position_,
                 seconds > 0 ? position_ / seconds : 0.0);
    progressShown_ = true;
}

// One batch may hold the end of one source and the start of the next. max must be above 0: with 0
// the loop never runs, and the false returned looks like the end of the corpus.
bool CorpusStream::Next(std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max) {
    batch.clear();
    std::vector<std::unique_ptr<CCheckMessage>> part;
    while (status_ == EXIT_OK && source_ < sources_.size() && batch.size() < max) {
        MessageStream& stream = *sources_[source_].stream;
        if (!stream.Next(part, max - batch.size())) {
            // The source is done: its messages, and whether it counts.
            status_ = FinishSource(stream, cli_.text, cli_.sink);
            // Lets go of the finished source now rather than at the end of the run. The reference
            // stream must not be used after this.
            sources_[source_] = OpenedSource();
            ++source_;
            continue;
        }
        for (auto& message : part) {
            // position_ advances for jsonl messages too, although they keep their own index: after
            // three of them, the first message of a following syslog source gets 3.
            if (!keepIndex_[source_]) message->m_index = position_;
            ++position_;
            batch.push_back(std::move(message));
        }
    }
    // A failed source voids the whole batch, including messages that an earlier source put into
    // it.
    if (status_ != EXIT_OK) batch.clear();
    Report(batch.empty());
    return !batch.empty();
}

int ReadCorpus(const CliContext& cli, const std::vector<SourceRequest>& requests,
               std::unique_ptr<CorpusStream>& stream) {
    // Every source is opened before the first message is checked, so a
    // missing file fails the run before anything is written.
    std::vector<OpenedSource> sources;
    std::vector<bool> keepIndex;
    for (const SourceRequest& request : requests) {
        OpenedSource source;
        // Returning here destroys the sources opened so far and leaves stream untouched.
        if (int status = OpenSourceRequest(request, source, cli.sink); status != EXIT_OK) {
            return status;
        }
        sources.push_back(std::move(source));
        keepIndex.push_back(request.kind == "jsonl");
    }
    stream = std::make_unique<CorpusStream>(cli, std::move(sources), std::move(keepIndex));
    return EXIT_OK;
}

// Messages are appended, and those from batches before a failure stay in the vector, so the status
// must be checked before they are used.
int ReadCorpusMessages(const CliContext& cli, const std::vector<SourceRequest>& requests,
                       std::vector<std::unique_ptr<CCheckMessage>>& messages,
                       const std::function<bool(const CCheckMessage&)>& keep) {
    std::unique_ptr<CorpusStream> corpus;
    if (int status = ReadCorpus(cli, requests, corpus); status != EXIT_OK) {
        return status;
    }
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    while (corpus->Next(batch, 1024)) {
        for (auto& m : batch) {
            // Next has already numbered the messages, so one that keep rejects still uses up its
            // number.
            if (!keep || keep(*m)) messages.push_back(std::move(m));
        }
    }
    return corpus->Status();
}

bool ParseTableSpec(const std::string& spec, TableOption& option, std::string& error) {
    // Only the first colon separates: "csv:a:b.csv" has the path "a:b.csv". Without a colon the
    // kind is empty and ends in the error below.
    const std::size_t colon = spec.find(':');
    const std::string kind = colon == std::string::npos ? std::string() : spec.substr(0, colon);
    option.path = colon == std::string::npos ? std::string() : spec.substr(colon + 1);
    if (kind == "text") {
        option.source = TableSource::Text;
    } else if (kind == "csv") {
        option.source = TableSource::Csv;
    } else if (kind == "dir") {
        option.source = TableSource::Dir;
    } else {
        error = "a table is text:FILE, csv:FILE or dir:DIR, not '" + spec + "'";
        return false;
    }
    if (option.path.empty()) {
        error = "the table '" + spec + "' has no path";
        return false;
    }
    return true;
}

// value must come in empty, or the first occurrence counts as a repeat. Pairs are erased as they
// are found, so args may already have changed when this returns false.
bool TakeValueOption(Args& args, const std::string& name, std::optional<std::string>& value,
                     std::string& error) {
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] != name) {
            ++i;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return false;
        }
        if (value) {
            error = name + " given more than once";
            return false;
        }
        value = args[i + 1];
        // i stays where it is, because the erase moves the next unread argument into its place.
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    }
    return true;
}

bool TakeJobsOption(Args& args, unsigned& jobs, std::string& error) {
    std::optional<std::string> shortForm;
    std::optional<std::string> longForm;
    if (!TakeValueOption(args, "-j", shortForm, error) ||
        !TakeValueOption(args, "--jobs", longForm, error)) {
        return false;
    }
    jobs = 0;
    if (shortForm && longForm) {
        error = "give -j or --jobs, not both";
        return false;
    }
    const std::optional<std::string>& value = shortForm ? shortForm : longForm;
    if (!value) return true;
    // The order of the tests protects std::stoi: at most four characters, all digits, can neither
    // throw nor overflow. "0" fails the last test, and "0008" gives 8.
    if (value->empty() || value->size() > 4 ||
        value->find_first_not_of("0123456789") != std::string::npos || std::stoi(*value) < 1) {
        error = "-j takes a number of jobs from 1 to 9999";
        return false;
    }
    jobs = static_cast<unsigned>(std::stoi(*value));
    return true;
}

// Every occurrence is removed, so a repeated flag is no error, unlike a repeated option with a
// value.
bool TakeFlag(Args& args, const std::string& name) {
    bool found = false;
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] == name) {
            args.erase(args.begin() + static_cast<long>(i));
            found = true;
        } else {
            ++i;
        }
    }
    return found;
}

bool WantsHelp(const Args& args) {
    return args.size() == 1 && (args[0] == "--help" || args[0] == "-h");
}
