// stats TABLE: counts of the table's definitions as "key: value" lines.
#include <cstdio>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/table_option.h"

// Loads the table named on the command line, walks its definitions once and prints seven totals,
// one per line. All counting is done before the table is freed, and the printing needs only the
// totals.
int RunStats(const CliContext& cli, const Args& args) {
    Args rest = args;
    TableOption option;
    std::string error;
    if (!ExtractTableOption(rest, option, error)) {
        return UsageError("stats: " + error);
    }
    if (!rest.empty()) {
        return UsageError("stats: unexpected argument '" + rest.front() + "'");
    }
    TableLoad load;
    int status = LoadTableOption(cli.text, option, load);
    if (status != EXIT_OK) {
        return status;
    }
    long definitions = 0, monitorMessage = 0, eventLog = 0, logFile = 0, noCondition = 0,
         switchedOff = 0, actions = 0;
    for (const EvntActDef& def : load.table->definitions) {
        ++definitions;
        // Each comparison adds 1 or 0. The three kinds are tested separately, by whether the
        // definition returns a non-null pointer for that kind.
        monitorMessage += def.luMsg() != nullptr;
        eventLog += def.evntLog() != nullptr;
        logFile += def.logWatch() != nullptr;
        // The first alternative of the condition variant is counted as having no condition, so the
        // order of the alternatives matters here.
        noCondition += def.condition.index() == 0;
        switchedOff += def.DEFFLAG == 1;
        // Adds the number of actions, so a definition with three actions adds 3.
        actions += static_cast<long>(def.actions.size());
    }
    FreeDefinitionTable(load.table);
    std::printf(
        "definitions: %ld\nmonitor-message: %ld\nevent-log: %ld\nlog-file: %ld\n"
        "no-condition: %ld\nswitched-off: %ld\nactions: %ld\n",
        definitions, monitorMessage, eventLog, logFile, noCondition, switchedOff, actions);
    return FlushStdout("stats") ? EXIT_OK : EXIT_LOAD;
}
