// vexorin-check: the checking core on the command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/global_options.h"
#include "vexorin_version.h"

namespace {

const char kUsage[] =
    "usage: vexorin-check [--codepage 932|1252|65001] [--language en|ja] COMMAND [OPTIONS]\n"
    "\n"
    "commands:\n"
    "  dump TABLE              print the definition table as JSON\n"
    "  stats TABLE             print counts of the table's definitions\n"
    "  match PATTERN [TEXT...] run the pattern matcher over texts (stdin without TEXT)\n"
    "  check TABLE MESSAGE     check messages against the table\n"
    "  read --source KIND FILE print the messages a source reader reads\n"
    "  info                    print where the program looks for everything\n"
    "\n"
    "TABLE: --dir DIR | --text FILE | --csv FILE | --product\n"
    "MESSAGE: --message TEXT | --event-log ... | --source KIND FILE\n";

}  // namespace

int main(int argc, char** argv) {
    Args args(argv + 1, argv + argc);
    GlobalOptions globals;
    std::string error;
    if (!ExtractGlobalOptions(args, globals, error)) {
        return UsageError(error);
    }
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return EXIT_USAGE;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return EXIT_OK;
    }
    if (command == "--version") {
        std::printf("vexorin-check %s\n", VEXORIN_VERSION);
        return EXIT_OK;
    }
    ApplyGlobalOptions(globals);
    static StderrMessageSink sink;
    SetDefaultMessageSink(&sink);

    if (command == "dump") return RunDump(args);
    if (command == "stats") return RunStats(args);
    if (command == "match") return RunMatch(args);
    if (command == "check") return RunCheck(args);
    if (command == "read") return RunRead(args);
    if (command == "info") return RunInfo(args);
    return UsageError("unknown command '" + command + "' (see --help)");
}
