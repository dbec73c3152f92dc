// check TABLE MESSAGE [--mode all|upto|matched] [--json] [--log FILE] [-j N]
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "checking/batch_check.h"
#include "checking/compiled_table.h"
#include "checking/match_definitions.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/message_option.h"
#include "cli/output_writer.h"
#include "cli/source_option.h"
#include "cli/source_reading.h"
#include "cli/table_option.h"
#include "definitions/definition_table.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "report/check_json.h"
#include "report/result_log.h"
#include "sources/message_stream.h"
#include "sources/parallel_lines.h"
#include "sources/source_kinds.h"

namespace {

// Result of ParseCheckOptions. An optional left unset means the option was absent, which differs
// from an option given an empty value; Store relies on that to spot repeats.
struct CheckOptions {
    std::optional<std::string> mode;
    std::optional<std::string> logFile;
    std::optional<std::string> message;
    std::optional<std::string> jobs;
    bool json = false;
    bool eventLog = false;
    EventLogOptions event;
    AttributeOptions attributes;
    Args rest;  // table and source options, in their order
};

// How many values follow an option of `check`, and whether `check` keeps the
// option (true) or leaves it for the table or source options (false).
struct OptionShape {
    // Number of arguments after the option name that belong to it; both passes over the arguments
    // use it to step over values.
    int values;
    bool own;
};

// Shared by HasEventLogOption and ParseCheckOptions, so both agree on which words are values.
// --source and --log-kind are absent because their shape depends on --event-log; callers handle
// them before trusting a lookup. A new entry marked true also needs a branch in the chain of
// ParseCheckOptions, or its value is read and dropped.
const std::map<std::string, OptionShape>& OptionShapes() {
    static const std::map<std::string, OptionShape> shapes = {
        {"--mode", {1, true}},
        {"--json", {0, true}},
        {"-j", {1, true}},
        {"--jobs", {1, true}},
        {"--log", {1, true}},
        {"--message", {1, true}},
        {"--event-log", {0, true}},
        {"--event-id", {1, true}},
        {"--type", {1, true}},
        {"--category", {1, true}},
        {"--description", {1, true}},
        {"--host", {1, true}},
        {"--local", {0, true}},
        {"--host-unknown", {0, true}},
        {"--event-type", {1, true}},
        {"--event-type-none", {0, true}},
        {"--event-type-unknown", {0, true}},
        {"--display-mode", {1, true}},
        {"--message-type", {1, true}},
        {"--number", {1, true}},
        // Left for the table loader and the source readers.
        {"--dir", {1, false}},
        {"--text", {1, false}},
        {"--csv", {1, false}},
        {"--product", {0, false}},
        {"--label", {1, false}},
        {"--error-type", {1, false}},
        {"--encoding", {1, false}},
    };
    return shapes;
}

// Whether --event-log stands among the options (not as the value of one).
bool HasEventLogOption(const Args& args) {
    const auto& shapes = OptionShapes();
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--event-log") {
            return true;
        }
        auto it = shapes.find(args[i]);
        if (args[i] == "--source" || args[i] == "--log-kind") {
            ++i;
        } else if (it != shapes.end()) {
            // Steps over the values so they are not taken for options: in "--message --event-log"
            // the second word is the message text, and the result is false.
            i += static_cast<std::size_t>(it->second.values);
        }
    }
    return false;
}

// Fills a slot once. A second call for the same slot fails, keeps the first value and sets error;
// on success error is left alone.
bool Store(std::optional<std::string>& slot, const std::string& name, const std::string& value,
           std::string& error) {
    if (slot) {
        error = name + " given more than once";
        return false;
    }
    slot = value;
    return true;
}

// Splits the arguments in one pass: options of `check` go into their fields, everything else goes
// to rest in its original order. On false, error holds the text for the user and options may be
// partly filled.
bool ParseCheckOptions(const Args& args, CheckOptions& options, std::string& error) {
    // Needed before the loop, since --source may come ahead of --event-log and its meaning and
    // value count depend on it.
    options.eventLog = HasEventLogOption(args);
    const auto& shapes = OptionShapes();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        int values = 0;
        bool own = false;
        if (a == "--source") {
            // With --event-log, --source names the event source and takes one value; otherwise it
            // takes KIND and FILE and is left for the source reader.
            values = options.eventLog ? 1 : 2;
            own = options.eventLog;
            // --source journal may stand without a path (this machine's).
            if (!own && i + 1 < args.size() && args[i + 1] == "journal" &&
                (i + 2 >= args.size() || args[i + 2].rfind("--", 0) == 0)) {
                // "--source journal --json" takes one value, so --json is still parsed as an
                // option; "--source journal FILE" keeps two. A following word that starts with
                // "--" is never read as the path here.
                values = 1;
            }
        } else if (a == "--log-kind") {
            values = 1;
            own = options.eventLog;
        } else if (auto it = shapes.find(a); it != shapes.end()) {
            values = it->second.values;
            own = it->second.own;
        } else {
            // Unknown words are not refused here. RunCheck reports what still remains in rest once
            // the source and table options have been taken out.
            options.rest.push_back(a);
            continue;
        }
        // The last value sits at i + values, which must be a valid index. For a lone "--mode", 0 +
        // 1 >= 1, so the value is missing. Passing this check makes the reads of args below valid.
        if (values > 0 && i + static_cast<std::size_t>(values) >= args.size()) {
            error = a + " needs " + (values == 2 ? "two values" : "a value");
            return false;
        }
        if (!own) {
            // Starts at 0 to copy the option name along with its values, so the later parsers see
            // the option whole.
            for (int k = 0; k <= values; ++k) {
                options.rest.push_back(args[i + static_cast<std::size_t>(k)]);
            }
            i += static_cast<std::size_t>(values);
            continue;
        }
        const std::string value = values > 0 ? args[i + 1] : std::string();
        i += static_cast<std::size_t>(values);
        bool ok = true;
        // Repeating a flag is harmless, while repeating an option with a value fails in Store. -j
        // and --jobs share one slot, so "-j 2 --jobs 4" is refused as -j given twice.
        if (a == "--mode")
            ok = Store(options.mode, a, value, error);
        else if (a == "--log")
            ok = Store(options.logFile, a, value, error);
        else if (a == "--message")
            ok = Store(options.message, a, value, error);
        else if (a == "--json")
            options.json = true;
        else if (a == "-j" || a == "--jobs")
            ok = Store(options.jobs, "-j", value, error);
        else if (a == "--event-log")
            options.eventLog = true;
        else if (a == "--log-kind")
            ok = Store(options.event.logKind, a, value, error);
        else if (a == "--event-id")
            ok = Store(options.event.eventId, a, value, error);
        else if (a == "--source")
            ok = Store(options.event.source, a, value, error);
        else if (a == "--type")
            ok = Store(options.event.type, a, value, error);
        else if (a == "--category")
            ok = Store(options.event.category, a, value, error);
        else if (a == "--description")
            ok = Store(options.event.description, a, value, error);
        else if (a == "--host")
            ok = Store(options.attributes.host, a, value, error);
        else if (a == "--local")
            options.attributes.local = true;
        else if (a == "--host-unknown")
            options.attributes.hostUnknown = true;
        else if (a == "--event-type")
            ok = Store(options.attributes.eventType, a, value, error);
        else if (a == "--event-type-none")
            options.attributes.eventTypeNone = true;
        else if (a == "--event-type-unknown")
            options.attributes.eventTypeUnknown = true;
        else if (a == "--display-mode")
            ok = Store(options.attributes.displayMode, a, value, error);
        else if (a == "--message-type")
            ok = Store(options.attributes.messageType, a, value, error);
        else if (a == "--number")
            ok = Store(options.attributes.number, a, value, error);
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Tests presence only, so an empty value counts as given. Without --event-log, logKind and source
// stay unset because ParseCheckOptions sends those two options to rest; that is why the usage
// error in RunCheck names just the other four.
bool EventOptionGiven(const EventLogOptions& e) {
    return e.logKind || e.eventId || e.source || e.type || e.category || e.description;
}

// Messages read from a source before the table is loaded.
constexpr std::size_t kFirstBatch = 256;

// Writes by length, so a zero byte in the output does not cut it short.
void WriteOut(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

// The rows of the matched lines among the hits of a check (--mode matched).
std::vector<ShownRow> MatchedRows(const std::vector<LineHit>& hits) {
    std::vector<ShownRow> rows;
    for (const LineHit& hit : hits) {
        if (hit.result[CELL_LINE] == LINE_MATCHED) rows.push_back({hit.line, &hit.result});
    }
    return rows;
}

// On a terminal, a long check shows how far it got on stderr (messages
// done, rate); on a pipe or a file it shows nothing.
class Progress {
public:
    Progress() : shown_(isatty(STDERR_FILENO) == 1), start_(Clock::now()), last_(start_) {}

    // Call once per finished message. The clock is read only at every 256th message, which keeps
    // the cost per message low. At 256 messages per 100 ms, the first line comes at 2560 messages
    // (1 s) and the next at 3840 (1.5 s).
    void Done() {
        ++done_;
        if (!shown_ || (done_ & 255) != 0) return;
        const Clock::time_point now = Clock::now();
        if (now - last_ < std::chrono::milliseconds(500) ||
            now - start_ < std::chrono::seconds(1)) {
            return;
        }
        last_ = now;
        // At least one second here because of the test above, so the division below cannot be by
        // zero.
        const double seconds = std::chrono::duration<double>(now - start_).count();
        // The carriage return rewrites the same terminal line, and no newline is sent until
        // Finish.
        std::fprintf(stderr, "\rchecked %zu messages, %.0f messages/s ", done_,
                     static_cast<double>(done_) / seconds);
        wrote_ = true;
    }

    // Ends the progress line so later stderr text starts on its own line; does nothing when no
    // progress was shown.
    void Finish() {
        if (wrote_) std::fputs("\n", stderr);
    }

private:
    using Clock = std::chrono::steady_clock;
    std::size_t done_ = 0;
    bool shown_;
    bool wrote_ = false;
    // Must stay declared before last_, which is initialised from it; members are initialised in
    // declaration order.
    Clock::time_point start_;
    Clock::time_point last_;
};

const char kCheckUsage[] =
    "usage: vexorin-check check TABLE MESSAGE [ATTRIBUTES] [--mode all|upto|matched] [--json]\n"
    "                           [--log FILE] [-j N]\n"
    "TABLE:   --dir DIR | --text FILE | --csv FILE | --product\n"
    "MESSAGE: --message TEXT\n"
    "       | --event-log [--log-kind application|system|security] --event-id N --source S\n"
    "         [--type error|warning|information|audit-success|audit-failure|none]\n"
    "         [--category C] [--description D]\n"
    "       | --source KIND FILE [source options]\n"
    "ATTRIBUTES: --host NAME [--local] | --host-unknown;\n"
    "         --event-type TEXT | --event-type-none | --event-type-unknown;\n"
    "         --display-mode 1|2|3|4|unknown; --message-type 2|3|4|unknown;\n"
    "         --number N|unknown\n";

}  // namespace

int RunCheck(const CliContext& cli, const Args& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kCheckUsage, stdout);
        return EXIT_OK;
    }
    CheckOptions options;
    std::string error;
    if (!ParseCheckOptions(args, options, error)) {
        return UsageError("check: " + error);
    }

    int mode = LOGMODE_ALL_LINES;
    if (options.mode) {
        if (*options.mode == "all")
            mode = LOGMODE_ALL_LINES;
        else if (*options.mode == "upto")
            mode = LOGMODE_UP_TO_MATCH;
        else if (*options.mode == "matched")
            mode = LOGMODE_MATCHED_ONLY;
        else
            return UsageError("check: --mode takes all, upto or matched");
    }

    unsigned jobs = 0;
    if (options.jobs) {
        const std::string& v = *options.jobs;
        const bool digits =
            !v.empty() && v.size() <= 4 && v.find_first_not_of("0123456789") == std::string::npos;
        jobs = digits ? static_cast<unsigned>(std::stoul(v)) : 0;
        if (jobs == 0) return UsageError("check: -j takes a number of workers from 1 to 9999");
    }

    const bool fromSource = !options.eventLog && IsSourceOption(options.rest);
    if (!fromSource && !options.eventLog &&
        std::find(options.rest.begin(), options.rest.end(), "--source") != options.rest.end()) {
        // --source with a kind that is not one: name the kinds, as read does.
        return UsageError("check: --source takes " + SourceKindNames(0));
    }
    const int kinds = (options.message ? 1 : 0) + (options.eventLog ? 1 : 0) + (fromSource ? 1 : 0);
    if (kinds != 1) {
        return UsageError(
            "check: give exactly one of --message TEXT, --event-log or --source KIND FILE");
    }
    if (!options.eventLog && EventOptionGiven(options.event)) {
        return UsageError(
            "check: --event-id, --type, --category and --description need --event-log");
    }

    MessageSink& sink = cli.sink;
    if (int status = CheckAttributeOptions(cli, options.attributes); status != EXIT_OK) {
        return status;
    }

    // The messages to check: one built from the options, or a source read a
    // batch at a time while it is checked, so that memory stays the same
    // whatever the size of the source. The first batch is read before the
    // table is loaded: a source that gives no message at all (refused, of
    // another type, empty) ends the command as before, with nothing written.
    std::vector<std::unique_ptr<CCheckMessage>> first;
    OpenedSource source;
    if (options.message) {
        first.push_back(std::make_unique<CCheckMessage>());
        BuildTypedMessage(cli.text, *options.message, *first.back());
    } else if (options.eventLog) {
        first.push_back(std::make_unique<CCheckMessage>());
        if (int status = BuildEventLogMessage(cli, options.event, *first.back());
            status != EXIT_OK) {
            return status;
        }
    } else {
        // The lines of a file are parsed on as many threads as the check
        // runs on, but not on more than the machine has cores.
        const unsigned readThreads = std::min(BatchWorkers(jobs), BatchWorkers(0));
        if (int status = OpenSourceMessages(cli, options.rest, source, jobs, readThreads);
            status != EXIT_OK) {
            return status;
        }
        if (!source.stream->Next(first, kFirstBatch)) {
            return FinishSource(*source.stream, cli.text, sink);
        }
    }

    // The table.
    TableOption tableOption;
    if (!ExtractTableOption(options.rest, tableOption, error)) {
        return UsageError("check: " + error);
    }
    if (!options.rest.empty()) {
        return UsageError("check: unexpected argument '" + options.rest.front() + "'");
    }
    TableLoad table;
    if (int status = LoadTableOption(cli.text, tableOption, table, options.json);
        status != EXIT_OK) {
        return status;
    }

    const DefinitionTable* definitions = table.table.get();
    const pattern::CompileConfig config{cli.text.codePage};
    std::vector<uint32_t> defnums;
    if (definitions != nullptr) {
        for (const EvntActDef& def : definitions->definitions) {
            if (def.EVNTTYPE == 1) defnums.push_back(def.DEFNUM);
        }
    }

    // What the workers read for every message, in one block of its own:
    // nothing this thread writes while they work (its stack, its buffers)
    // shares a cache line with it. The closures capture only the block, so
    // that they are kept inside their std::function, not on the heap.
    struct alignas(128) WorkerInputs {
        AttributeOptions attributes;
        std::vector<uint32_t> defnums;
        const TextContext* text = nullptr;  // the command's, never changed while they run
        int mode = LOGMODE_ALL_LINES;
        bool json = false;
        bool fromHits = false;
        BatchOptions batch;
    };
    const auto inputs = std::make_unique<WorkerInputs>();
    inputs->attributes = options.attributes;
    inputs->defnums = defnums;
    inputs->text = &cli.text;
    inputs->mode = mode;
    inputs->json = options.json;
    BatchOptions& batch = inputs->batch;
    batch.workers = source.stream ? jobs : 1;
    batch.keepResults = options.logFile.has_value();
    // Rows only where the output shows them: the log file renders from
    // every line's results, as the desktop does.
    if (!options.logFile) {
        if (mode == LOGMODE_MATCHED_ONLY) batch.rows = BatchRows::Hits;
        if (mode == LOGMODE_UP_TO_MATCH) batch.rows = BatchRows::UpToMatch;
    }
    inputs->fromHits = batch.rows == BatchRows::Hits;
    const WorkerInputs* const in = inputs.get();
    batch.prepare = [in](CCheckMessage& message) {
        ApplyAttributeOptions(in->attributes, message);
    };
    // Appended to item.output, which the callers clear for each message
    // (or hand over as the output of a whole piece).
    batch.render = [in](BatchItem& item) {
        if (!in->json) {
            const std::vector<ShownRow> rows =
                in->fromHits ? MatchedRows(item.hits) : ShownRowsForMode(item.results, in->mode);
            AppendResultLogRows(item.output, in->text->Strings(), *item.message, rows, "\n");
        } else if (in->fromHits) {
            item.output +=
                ResultJsonLine(*in->text, *item.message, MatchedRows(item.hits), in->defnums);
            item.output += '\n';
        } else {
            item.output +=
                ResultJsonLine(*in->text, *item.message, item.results, in->defnums, in->mode);
            item.output += '\n';
        }
    };
    // The first batch, then the rest of the source.
    std::size_t next = 0;
    MessageStream* const stream = source.stream.get();
    // Once the output is lost, the rest of the source is not read: the
    // check fails whatever comes after.
    std::atomic<bool> outputLost{false};
    const MessageFeed feed = [&first, &next, stream, &outputLost](
                                 std::vector<std::unique_ptr<CCheckMessage>>& out,
                                 std::size_t max) {
        out.clear();
        if (outputLost.load(std::memory_order_relaxed)) return false;
        while (next < first.size() && out.size() < max) out.push_back(std::move(first[next++]));
        if (next == first.size() && !first.empty()) first.clear();
        if (!out.empty()) return true;
        return stream != nullptr && stream->Next(out, max);
    };
    Progress progress;
    bool logFailed = false;
    auto consume = [&](BatchItem& item) {
        ShowMatchNotices(sink, cli.text.Strings(), item.notices);
        WriteOut(item.output);
        if (std::ferror(stdout) != 0) outputLost.store(true, std::memory_order_relaxed);
        if (options.logFile) {
            const LogSettings settings{1, *options.logFile, mode};
            if (WriteResultLog(settings, cli.text.Strings(), *item.message, item.results) == 0) {
                logFailed = true;
            }
        }
        progress.Done();
    };
    if (stream == nullptr) {
        // One message: a single pass over the table costs less than
        // compiling it for many messages.
        BatchItem item;
        item.message = std::move(first.front());
        batch.prepare(*item.message);
        if (batch.rows == BatchRows::Hits) {
            item.notices = CheckHitsOnce(*item.message, definitions, config, item.hits);
        } else {
            item.results.assign(defnums.size(), LineResult{});
            item.notices = CheckOnce(*item.message, definitions, config, item.results);
        }
        batch.render(item);
        consume(item);
    } else if (auto* lines = dynamic_cast<ParallelLineStream*>(stream);
               lines != nullptr && !options.logFile) {
        // A file cut into pieces of lines: the workers parse, check and
        // render each piece, and this thread writes the pieces in order.
        // The table, and what each thread writes for every message, each a
        // cache line apart from the rest; the render reaches them through
        // one block that nothing writes while the workers run.
        struct alignas(128) Table {
            Table(const DefinitionTable* definitions, const pattern::CompileConfig& config)
                : compiled(definitions, config) {}
            const CompiledTable compiled;
        };
        struct alignas(128) PerThread {
            BatchItem item;
            BatchScratch scratch;
        };
        struct alignas(128) RenderState {
            const CompiledTable* compiled;
            const BatchOptions* batch;
            PerThread* threads;
        };
        const auto held = std::make_unique<Table>(definitions, config);
        const CompiledTable& compiled = held->compiled;
        std::vector<PerThread> threads(lines->Threads() + 1);
        const auto state =
            std::make_unique<RenderState>(RenderState{&compiled, &batch, threads.data()});
        // The workers stop before the table and their state go, however
        // this block is left.
        struct Closer {
            ParallelLineStream& stream;
            ~Closer() { stream.Close(); }
        } closer{*lines};
        // The first batch, read before the table was loaded.
        for (std::unique_ptr<CCheckMessage>& message : first) {
            if (outputLost.load(std::memory_order_relaxed)) break;
            BatchItem& item = threads.back().item;
            item.message = std::move(message);
            item.notices.clear();
            item.output.clear();
            CheckBatchItem(compiled, batch, item, threads.back().scratch);
            consume(item);
            item.message.reset();
        }
        first.clear();
        const RenderState* const render = state.get();
        lines->SetRender([render](std::unique_ptr<CCheckMessage>& message, std::string& out,
                                  std::vector<int>& notices, unsigned worker) {
            PerThread& mine = render->threads[worker];
            BatchItem& item = mine.item;
            item.message = std::move(message);
            item.notices.clear();
            // The render appends straight to the piece's output, which the
            // item holds meanwhile, however the check ends.
            item.output.swap(out);
            struct GiveBack {
                std::string& out;
                std::string& held;
                ~GiveBack() { out.swap(held); }
            } giveBack{out, item.output};
            CheckBatchItem(*render->compiled, *render->batch, item, mine.scratch);
            notices.insert(notices.end(), item.notices.begin(), item.notices.end());
            item.message.reset();  // freed on the thread that made it
        });
        std::string out;
        std::vector<int> notices;
        std::size_t done = lines->Count();
        // The output goes out on a thread of its own, while this one reads
        // on. Once it is lost, the rest of the file is not read.
        OutputWriter writer(sink, cli.text.Strings());
        while (!outputLost.load(std::memory_order_relaxed) && !writer.Lost() &&
               lines->NextRendered(out, notices)) {
            writer.Push(out, notices);
            for (; done < lines->Count(); ++done) progress.Done();
        }
        writer.Finish();
    } else {
        const CompiledTable compiled(definitions, config);
        RunBatchCheck(compiled, feed, batch, consume);
    }
    progress.Finish();

    // Output that was lost fails the check before anything else: the log
    // file's status says that the output was given.
    if (!FlushStdout("check")) {
        return EXIT_LOAD;
    }
    if (logFailed) {
        std::fprintf(stderr, "vexorin-check: check: cannot write the log file %s\n",
                     options.logFile->c_str());
        return EXIT_WRITE;
    }
    // A source that fails part way keeps the output of the messages it
    // handed out, as `read` does; its messages follow, and the status tells
    // of the failure.
    return stream != nullptr ? FinishSource(*stream, cli.text, sink) : EXIT_OK;
}
