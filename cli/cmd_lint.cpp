// lint TABLE [--all] [--json]
#include <cstdio>
#include <string>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/corpus_option.h"
#include "report/message_json.h"
#include "cli/table_option.h"
#include "definitions/definition_table.h"
#include "platform/codepage.h"
#include "tabletools/lint.h"

namespace {

// Checks a definition table by itself, without any corpus or message. LintTable produces the
// complete list of findings, which is printed as one JSON document or as one text entry per
// finding. The same list is then scanned again to choose the exit code from the worst severity in
// it.
const char kLintUsage[] =
    "usage: vexorin-check lint TABLE [--all] [--json]\n"
    "Finds patterns that do not compile (bad-pattern, error), lines that can catch no\n"
    "message (unreachable, error), lines whose every message earlier lines catch first\n"
    "(shadowed, warning) and DEFNUMs used twice (duplicate-number, warning), deciding\n"
    "over every condition exactly; a question past the analysis bounds gives a\n"
    "not-decided note. --all adds an overlap note for each earlier line that catches\n"
    "some but not all of a line's messages, with a message both catch (verified by\n"
    "the matcher) as check's options.\n"
    "Exit 0 without errors or warnings, 1 with warnings only, 2 with an error.\n"
    "TABLE: --dir DIR | --text FILE | --csv FILE | --product\n";

}  // namespace

int RunLint(const CliContext& cli, const Args& args) {
    if (WantsHelp(args)) {
        std::fputs(kLintUsage, stdout);
        return EXIT_OK;
    }
    Args rest = args;
    std::string error;
    const bool json = TakeFlag(rest, "--json");
    LintOptions options;
    options.all = TakeFlag(rest, "--all");
    TableOption tableOption;
    if (!ExtractTableOption(rest, tableOption, error)) {
        return UsageError("lint: " + error);
    }
    if (!rest.empty()) {
        return UsageError("lint: unexpected argument '" + rest.front() + "'");
    }
    TableLoad table;
    if (int status = LoadTableOption(cli.text, tableOption, table, json); status != EXIT_OK) {
        return status;
    }
    const std::vector<LintFinding> findings = LintTable(*table.table, cli.text, options);
    if (json) {
        WriteStdout(JsonLine(LintJson(findings, cli.text.codePage)) + "\n");
    } else {
        // A table without findings prints nothing in this form, whereas the JSON form still writes
        // its document.
        for (const LintFinding& f : findings) WriteStdout(LintText(f) + "\n");
    }
    if (!FlushStdout("lint")) return EXIT_LOAD;
    // Both flags are gathered over the whole list because the order of findings must not affect
    // the result.
    bool anyError = false;
    bool anyWarning = false;
    for (const LintFinding& f : findings) {
        anyError = anyError || f.severity == LintSeverity::Error;
        anyWarning = anyWarning || f.severity == LintSeverity::Warning;
    }
    // An error outranks a warning: one error among five warnings gives EXIT_USAGE, the warnings
    // alone give EXIT_NO_MATCH. Findings of neither severity, such as the notes --all adds, leave
    // the result at EXIT_OK.
    return anyError ? EXIT_USAGE : anyWarning ? EXIT_NO_MATCH : EXIT_OK;
}
