// replay TABLE --source KIND PATH... [--calendar FILE] [--year YYYY] [--json]
//        [--summary-json] [--by hour|day] [--storm N/MINUTES] [-j N]
// replay --merge FILE... [--json] [--by hour|day] [--storm N/MINUTES]
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/corpus_option.h"
#include "cli/json_documents.h"
#include "cli/table_option.h"
#include "platform/codepage.h"
#include "tabletools/action_calendar.h"
#include "tabletools/replay.h"
#include "tabletools/table_checker.h"

namespace {

// Runs a corpus of messages through a definition table and reports what the actions of the
// catching lines would do, or adds up the summaries of earlier runs. Both routes fill a Replay
// object, which PrintSummary writes as text or JSON. On a replay, CheckStream drives the checker
// over the corpus and hands its verdicts to ReplayVisitor, which feeds the Replay and, with
// --json, keeps the actions aside. Those actions reach stdout only once the corpus has ended
// without an error, and the summary, if wanted, comes after them.
const char kReplayUsage[] =
    "usage: vexorin-check replay TABLE --source KIND PATH... [source options]\n"
    "                            [--calendar FILE] [--year YYYY] [--json] [--summary-json]\n"
    "                            [--by hour|day] [--storm N/MINUTES] [-j N]\n"
    "       vexorin-check replay --merge FILE... [--json] [--by hour|day] [--storm N/MINUTES]\n"
    "Replays the corpus through the table: for every message its catching line and each\n"
    "of that line's actions, which runs, is held back by the line's schedule, or is\n"
    "unknown (the calendar is missing, the schedule undefined, the message has no time).\n"
    "Prints a summary per line and action kind, per recipient and by hour (--by day:\n"
    "by day); --storm lists where one line runs more than N actions within MINUTES.\n"
    "--calendar: the YAML file of the calendars schedules name. --year: the year of\n"
    "times their source writes without one (syslog).\n"
    "--json: one JSON object per action instead; --summary-json: the summary as one\n"
    "JSON document (after the actions when both are given), which --merge adds up\n"
    "exactly over parts of one corpus replayed against one table (action objects in\n"
    "the files are passed over; - is stdin). With --merge, --json prints the merged\n"
    "summary document.\n"
    "TABLE: --dir DIR | --text FILE | --csv FILE | --product\n";

// Gives the document on a single line, since an indent of -1 adds no line breaks. The replace
// handler turns bytes that are not valid UTF-8 into the replacement character; with the default
// handler dump would throw on them.
std::string Line(const nlohmann::ordered_json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Writes the action objects into a temporary file, so that memory stays
// bounded and stdout gets nothing when a source fails part way.
class ReplayVisitor final : public CheckVisitor {
public:
    // Neither the Replay nor the file is owned, so both must outlive the visitor. A null file
    // means that no actions are written and only the summary is built up.
    ReplayVisitor(Replay& replay, std::FILE* actions, int codePage)
        : replay_(replay), actions_(actions), codePage_(codePage) {}
    // Empty because this visitor works from the verdicts alone, which WantsVerdicts asks for.
    void Visit(const CCheckMessage&, const std::vector<const std::vector<LineResult>*>&) override {}
    bool WantsVerdicts() const override { return true; }
    void VisitVerdicts(const CCheckMessage& message,
                       const std::vector<Verdict>& verdicts) override {
        // The buffer is a member, so its memory is used again from message to message; it has to
        // be emptied first or the verdicts of the last message would count twice.
        pairs_.clear();
        for (const Verdict& v : verdicts) pairs_.emplace_back(v.row, v.verdict);
        // Add runs before the test for a file, so the summary counts every message whether or not
        // the actions are wanted. A message without a catching line has nothing to write.
        const ReplayedMessage& replayed = replay_.Add(message, pairs_);
        if (actions_ == nullptr || replayed.line == nullptr) return;
        line_.clear();
        for (std::size_t a = 0; a < replayed.line->actions.size(); ++a) {
            AppendReplayActionJsonLine(line_, replayed, a, codePage_);
        }
        // Once set, the flag stays set: later writes do not clear it, and RunReplay looks at it
        // after the whole stream has run.
        if (std::fwrite(line_.data(), 1, line_.size(), actions_) != line_.size()) failed = true;
    }
    bool failed = false;

private:
    Replay& replay_;
    std::FILE* actions_;
    int codePage_;
    std::vector<std::pair<uint32_t, int32_t>> pairs_;
    std::string line_;
};

// How the result is shown; it has no effect on the replay itself. Without options that is a text
// summary by hour with no storm list.
struct Output {
    bool json = false;
    bool summaryJson = false;
    ReplayPeriod by = ReplayPeriod::Hour;
    std::optional<StormRule> storm;
};

// Removes the options it knows from rest, so that whatever is left over can be treated as a
// source, a table or a merge file. On false, error holds the reason and output may be partly
// filled.
bool TakeOutput(Args& rest, Output& output, std::string& error) {
    output.json = TakeFlag(rest, "--json");
    output.summaryJson = TakeFlag(rest, "--summary-json");
    std::optional<std::string> by;
    std::optional<std::string> storm;
    if (!TakeValueOption(rest, "--by", by, error) ||
        !TakeValueOption(rest, "--storm", storm, error)) {
        return false;
    }
    if (by && *by != "hour" && *by != "day") {
        error = "--by takes hour or day";
        return false;
    }
    if (by && *by == "day") output.by = ReplayPeriod::Day;
    if (storm) {
        // Parsed into a local first, so that output.storm has a value only when the rule was
        // valid.
        StormRule rule;
        if (!ParseStormRule(*storm, rule, error)) return false;
        output.storm = rule;
    }
    return true;
}

// The period and the storm rule shape only the text form; the JSON document is the same whatever
// --by and --storm say.
int PrintSummary(const Replay& replay, const Output& output, bool asJson) {
    if (asJson) {
        WriteStdout(Line(replay.ToJson()));
    } else {
        WriteStdout(replay.ToText(output.by, output.storm));
    }
    return FlushStdout("replay") ? EXIT_OK : EXIT_LOAD;
}

// Adds the summaries of all files into one Replay and stops at the first error, before anything is
// printed. One file may hold several summaries, and each of them is merged.
int Merge(const Args& files, const Output& output, int codePage) {
    if (files.empty()) return UsageError("replay: --merge needs at least one file");
    std::unique_ptr<Replay> total;
    for (const std::string& file : files) {
        std::vector<nlohmann::json> parts;
        std::vector<int> lines;
        std::string error;
        ReadJsonDocuments(file, parts, error, &lines);
        std::size_t summaries = 0;
        std::string where = file;
        for (std::size_t i = 0; i < parts.size() && error.empty(); ++i) {
            const nlohmann::json& part = parts[i];
            // A document of a file of JSON lines is named by its line.
            where = lines[i] > 0 ? file + ":" + std::to_string(lines[i]) : file;
            // The action objects of a --json --summary-json run.
            if (part.is_object() && part.contains("state") && part.contains("index") &&
                !part.contains("format")) {
                continue;
            }
            ++summaries;
            // The first summary of all files gives the total its shape, and is then merged like
            // the ones after it.
            if (!total) {
                total = Replay::ShapeOf(part, codePage, error);
                if (!total) break;
            }
            total->MergeJson(part, error);
        }
        // Counted per file, so a file with nothing but action objects is an error even when other
        // files hold summaries. Otherwise a part could be absent from the total without notice.
        if (error.empty() && summaries == 0) {
            error = "holds no replay summary";
            where = file;
        }
        if (!error.empty()) {
            std::fprintf(stderr, "vexorin-check: replay: %s: %s\n", where.c_str(), error.c_str());
            return EXIT_LOAD;
        }
    }
    // total is set here: there is at least one file, and a file that yields no summary has already
    // returned. Either JSON flag selects the document, as there are no single actions to print
    // when merging.
    return PrintSummary(*total, output, output.json || output.summaryJson);
}

bool ParseYear(const std::string& text, int& year, std::string& error) {
    // The check for exactly four digits also keeps std::stoi from throwing or overflowing: "2024"
    // gives 2024, while "24", "+202" and "0000" are refused.
    if (text.size() != 4 || text.find_first_not_of("0123456789") != std::string::npos ||
        text == "0000") {
        error = "--year takes a year of four digits";
        return false;
    }
    year = std::stoi(text);
    return true;
}

// Copies the kept actions to stdout. False when they cannot be read back; a
// loss on stdout is what FlushStdout finds.
bool CopyToStdout(std::FILE* file) {
    // A stream that was written to must be flushed or repositioned before it is read. The seek
    // also goes back to the first action.
    if (std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // A short write ends the copy but does not make the result false, because the last line
        // asks only about the file that is read.
        if (std::fwrite(buffer, 1, n, stdout) != n) break;
    }
    return std::ferror(file) == 0;
}

}  // namespace

// Options are taken out of rest step by step, and only what no step claimed is reported as
// unexpected. The table, the calendars and the corpus are opened after all arguments have been
// accepted, so a usage error costs no loading.
int RunReplay(const CliContext& cli, const Args& args) {
    if (WantsHelp(args)) {
        std::fputs(kReplayUsage, stdout);
        return EXIT_OK;
    }
    Args rest = args;
    std::string error;
    Output output;
    unsigned jobs = 0;
    std::optional<std::string> calendarFile;
    std::optional<std::string> yearText;
    if (!TakeOutput(rest, output, error) || !TakeJobsOption(rest, jobs, error) ||
        !TakeValueOption(rest, "--calendar", calendarFile, error) ||
        !TakeValueOption(rest, "--year", yearText, error)) {
        return UsageError("replay: " + error);
    }
    if (TakeFlag(rest, "--merge")) {
        // The parts were already replayed with their calendars and year, and merging adds up
        // finished results, so neither could change anything here.
        if (calendarFile || yearText) {
            return UsageError("replay: --merge takes the calendars and year of its parts");
        }
        for (const std::string& a : rest) {
            // A lone "-" is stdin and passes as a file; any other argument with a leading dash is
            // an option that does not belong to --merge.
            if (a.rfind("-", 0) == 0 && a != "-") {
                return UsageError("replay: --merge takes only files");
            }
        }
        return Merge(rest, output, cli.text.codePage);
    }
    ReplayOptions options;
    options.codePage = cli.text.codePage;
    if (yearText) {
        int year = 0;
        if (!ParseYear(*yearText, year, error)) return UsageError("replay: " + error);
        options.year = year;
    }
    std::vector<SourceRequest> requests;
    if (!TakeCorpusOptions(cli.text, rest, requests, error)) return UsageError("replay: " + error);
    TableOption tableOption;
    if (!ExtractTableOption(rest, tableOption, error)) return UsageError("replay: " + error);
    if (!rest.empty()) {
        return UsageError("replay: unexpected argument '" + rest.front() + "'");
    }
    TableLoad table;
    if (int status = LoadTableOption(cli.text, tableOption, table); status != EXIT_OK)
        return status;
    // Declared before the Replay because options keeps a pointer to it: the set has to live as
    // long as the replay that uses those options. Without --calendar the pointer is not set here.
    CalendarSet calendars;
    if (calendarFile) {
        CalendarError calendarError;
        if (!ReadCalendarFile(*calendarFile, cli.text.codePage, calendars, calendarError)) {
            std::fprintf(stderr, "vexorin-check: replay: calendar %s\n",
                         calendarError.Text().c_str());
            return EXIT_LOAD;
        }
        options.calendars = &calendars;
    }
    std::unique_ptr<CorpusStream> corpus;
    if (int status = ReadCorpus(cli, requests, corpus); status != EXIT_OK) return status;
    corpus->ShowProgress("replay");

    // The deleter is not called for a null pointer, so a run without --json closes nothing.
    // Closing a file from std::tmpfile also removes it.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> actions(nullptr, &std::fclose);
    if (output.json) {
        actions.reset(std::tmpfile());
        if (!actions) {
            std::fprintf(stderr, "vexorin-check: replay: no temporary file for the actions\n");
            return EXIT_LOAD;
        }
    }
    TableChecker checker(table.table.get(), cli.text, cli.sink);
    checker.SetJobs(jobs);
    Replay replay(table.table.get(), options);
    ReplayVisitor visitor(replay, actions.get(), cli.text.codePage);
    CheckStream(*corpus, {&checker}, visitor);
    // Tested before anything is printed. A corpus that broke off would otherwise give a summary
    // that looks complete.
    if (corpus->Status() != EXIT_OK) return corpus->Status();
    if (visitor.failed) {
        std::fprintf(stderr, "vexorin-check: replay: the actions could not be kept\n");
        return EXIT_LOAD;
    }
    if (replay.YearlessMessages() > 0 && !options.year) {
        // The same words for any part of a corpus, so that parts replayed
        // apart say it as the whole does: how many is in the summary.
        std::fputs(
            "vexorin-check: replay: message times without a year keep the year their reader "
            "gives them (syslog: 2000); --year sets it\n",
            stderr);
    }
    if (output.json) {
        if (!CopyToStdout(actions.get())) {
            std::fprintf(stderr, "vexorin-check: replay: the actions could not be read back\n");
            return EXIT_LOAD;
        }
        // With --json alone the actions are the whole output. With --summary-json as well, control
        // goes on to PrintSummary, which adds the summary document as the last line.
        if (!output.summaryJson) return FlushStdout("replay") ? EXIT_OK : EXIT_LOAD;
    }
    return PrintSummary(replay, output, output.summaryJson);
}
