// lint TABLE [--json]
#include <cstdio>
#include <string>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/corpus_option.h"
#include "report/message_json.h"
#include "cli/table_option.h"
#include "definitions/definition_table.h"
#include "tabletools/lint.h"
#include "platform/codepage.h"

namespace {

const char kLintUsage[] =
    "usage: vexorin-check lint TABLE [--json]\n"
    "Finds patterns that do not compile (error), lines an earlier line always catches\n"
    "first (shadowed) and DEFNUMs used twice (duplicate-number).\n"
    "Exit 0 without findings, 1 with warnings only, 2 with an error.\n"
    "TABLE: --dir DIR | --text FILE | --csv FILE | --product\n";

}  // namespace

int RunLint(const Args& args) {
    if (WantsHelp(args)) {
        std::fputs(kLintUsage, stdout);
        return EXIT_OK;
    }
    Args rest = args;
    std::string error;
    const bool json = TakeFlag(rest, "--json");
    TableOption tableOption;
    if (!ExtractTableOption(rest, tableOption, error)) {
        return UsageError("lint: " + error);
    }
    if (!rest.empty()) {
        return UsageError("lint: unexpected argument '" + rest.front() + "'");
    }
    TableLoad table;
    if (int status = LoadTableOption(tableOption, table); status != EXIT_OK) {
        return status;
    }
    const std::vector<LintFinding> findings =
        LintTable(*table.table, pattern::CompileConfig{CliText().codePage});
    if (json) {
        WriteStdout(JsonLine(LintJson(findings)) + "\n");
    } else {
        for (const LintFinding& f : findings) WriteStdout(LintText(f) + "\n");
    }
    if (!FlushStdout("lint")) return EXIT_LOAD;
    bool anyError = false;
    for (const LintFinding& f : findings) anyError = anyError || f.severity == LintSeverity::Error;
    return anyError ? EXIT_USAGE : findings.empty() ? EXIT_OK : EXIT_NO_MATCH;
}
