// dump TABLE: the definition table as one JSON document on stdout.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "report/table_json.h"
#include "cli/table_option.h"

int RunDump(const CliContext& cli, const Args& args) {
    Args rest = args;
    TableOption option;
    std::string error;
    if (!ExtractTableOption(rest, option, error)) {
        return UsageError("dump: " + error);
    }
    if (!rest.empty()) {
        return UsageError("dump: unexpected argument '" + rest.front() + "'");
    }
    TableLoad load;
    int status = LoadTableOption(cli.text, option, load);
    if (status != EXIT_OK) {
        return status;
    }
    // The whole document is made before anything is written.
    std::string out = TableLoadToJson(load, IsCsv(option), cli.text.codePage)
                          .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += '\n';
    FreeDefinitionTable(load.table);
    WriteStdout(out);
    return FlushStdout("dump") ? EXIT_OK : EXIT_LOAD;
}
