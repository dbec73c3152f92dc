// diff --old TABLE-SPEC --new TABLE-SPEC --source KIND PATH... [--json] [-j N]
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/corpus_option.h"
#include "report/message_json.h"
#include "cli/table_option.h"
#include "tabletools/table_checker.h"
#include "tabletools/table_diff.h"
#include "platform/codepage.h"

namespace {

// Runs one corpus through two definition tables at once and reports the messages whose catching
// line changes. Both tables are loaded before the corpus is opened, then one CheckStream pass
// drives both checkers and gives the visitor their results side by side. TableDiff decides what
// counts as a change and keeps the totals, while the visitor gathers the printable lines. Those
// lines reach stdout after the stream has ended well, followed by the summary on stderr.
const char kDiffUsage[] =
    "usage: vexorin-check diff --old TABLE-SPEC --new TABLE-SPEC --source KIND PATH...\n"
    "                          [source options] [--json] [-j N]\n"
    "Prints each message whose catching line differs between the two tables\n"
    "(INDEX: OLD -> NEW: MESSAGE, none where no line catches), and on stderr how many\n"
    "messages change. Exit 0 when none changes, 1 when some do.\n"
    "TABLE-SPEC: text:FILE | csv:FILE | dir:DIR\n";

// Turns each change that TableDiff reports into one line of text or JSON. The TableDiff is held by
// reference and must outlive the visitor.
class DiffVisitor final : public CheckVisitor {
public:
    DiffVisitor(TableDiff& diff, bool json, int codePage)
        : diff_(diff), json_(json), codePage_(codePage) {}
    // The changed messages' lines, written once every source is read through
    // (a source that fails part way leaves stdout empty).
    std::string output;
    void Visit(const CCheckMessage& message,
               const std::vector<const std::vector<LineResult>*>& results) override {
        CatchChange change;
        // Index 0 is the old table and index 1 the new one, following the order of the checker
        // list in RunDiff; swapping that list would reverse every reported change. Add is called
        // for unchanged messages too, and its false result means there is nothing to print.
        if (!diff_.Add(message, *results[0], *results[1], change)) return;
        output +=
            (json_ ? JsonLine(TableDiff::ToJson(change, codePage_)) : TableDiff::ToText(change)) +
            "\n";
    }

private:
    TableDiff& diff_;
    bool json_;
    int codePage_;
};

}  // namespace

int RunDiff(const CliContext& cli, const Args& args) {
    if (WantsHelp(args)) {
        std::fputs(kDiffUsage, stdout);
        return EXIT_OK;
    }
    Args rest = args;
    std::string error;
    const bool json = TakeFlag(rest, "--json");
    std::optional<std::string> oldSpec;
    std::optional<std::string> newSpec;
    unsigned jobs = 0;
    if (!TakeValueOption(rest, "--old", oldSpec, error) ||
        !TakeValueOption(rest, "--new", newSpec, error) || !TakeJobsOption(rest, jobs, error)) {
        return UsageError("diff: " + error);
    }
    // Must come before the specs are parsed, since both optionals are dereferenced there.
    if (!oldSpec || !newSpec) {
        return UsageError("diff: --old TABLE-SPEC and --new TABLE-SPEC are needed");
    }
    TableOption oldOption;
    TableOption newOption;
    if (!ParseTableSpec(*oldSpec, oldOption, error) ||
        !ParseTableSpec(*newSpec, newOption, error)) {
        return UsageError("diff: " + error);
    }
    std::vector<SourceRequest> requests;
    if (!TakeCorpusOptions(cli.text, rest, requests, error)) {
        return UsageError("diff: " + error);
    }
    if (!rest.empty()) {
        return UsageError("diff: unexpected argument '" + rest.front() + "'");
    }
    TableLoad oldTable;
    TableLoad newTable;
    if (int status = LoadTableOption(cli.text, oldOption, oldTable, json); status != EXIT_OK)
        return status;
    if (int status = LoadTableOption(cli.text, newOption, newTable, json); status != EXIT_OK)
        return status;
    std::unique_ptr<CorpusStream> corpus;
    if (int status = ReadCorpus(cli, requests, corpus); status != EXIT_OK) {
        return status;
    }
    corpus->ShowProgress("diff");
    TableChecker oldChecker(oldTable.table.get(), cli.text, cli.sink);
    TableChecker newChecker(newTable.table.get(), cli.text, cli.sink);
    oldChecker.SetJobs(jobs);
    newChecker.SetJobs(jobs);
    // Takes the old DEFNUMs first and the new ones second, the same order as the results passed to
    // Add.
    TableDiff diff(oldChecker.Defnums(), newChecker.Defnums());
    DiffVisitor visitor(diff, json, cli.text.codePage);
    CheckStream(*corpus, {&oldChecker, &newChecker}, visitor);
    // On a failed stream the gathered output is dropped and the summary is not printed, so the
    // caller sees the status alone.
    if (corpus->Status() != EXIT_OK) return corpus->Status();
    WriteStdout(visitor.output);
    // Flushed before the summary, so a failed write ends with EXIT_LOAD and no count that would
    // suggest a complete report.
    if (!FlushStdout("diff")) return EXIT_LOAD;
    std::fprintf(stderr, "%llu of %llu messages change\n",
                 static_cast<unsigned long long>(diff.Changed()),
                 static_cast<unsigned long long>(diff.Messages()));
    // The exit code tells scripts the outcome: with 3 of 100 messages changed it is EXIT_NO_MATCH,
    // with 0 of 100 it is EXIT_OK.
    return diff.Changed() == 0 ? EXIT_OK : EXIT_NO_MATCH;
}
