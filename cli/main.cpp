// vexorin-check: the checking core on the command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/global_options.h"
#include "platform/string_table.h"
#include "vexorin_version.h"

namespace {

// Goes to standard output when help is asked for and to standard error when no command is given.
// The list of commands has to stay in step with the comparisons in Run, and the table of statuses
// with ExitStatus.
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
    "  test CASEFILE...        run the cases of YAML case files against their tables\n"
    "  explain TABLE MESSAGE --line DEFNUM  show why one line gives a message its verdict\n"
    "  lint TABLE              find bad patterns, shadowed and unreachable lines\n"
    "  coverage TABLE --source KIND PATH...  count what the table catches in a corpus\n"
    "  diff --old SPEC --new SPEC --source KIND PATH...  messages whose line changes\n"
    "  capture TABLE --source KIND PATH  write a case file from real messages\n"
    "  suggest TABLE --source KIND PATH...  propose lines for what no line catches\n"
    "  replay TABLE --source KIND PATH...  what the lines' actions would have done\n"
    "\n"
    "TABLE: --dir DIR | --text FILE | --csv FILE | --product\n"
    "MESSAGE: --message TEXT | --event-log ... | --source KIND FILE\n"
    "KIND: evtcsv | syslog | monlog | msgfind | evhistcsv | evtlog | evtx | journal | jsonl\n"
    "Every command answers --help.\n"
    "\n"
    "exit status, the same for every command:\n"
    "  0  success\n"
    "  1  the answer is no: match matched no text, a test case failed, explain's line does\n"
    "     not match, lint found warnings only, diff found a message whose line changes\n"
    "  2  a usage error, or a request the program refuses (explain: no line has that\n"
    "     DEFNUM; lint: a finding of error level, such as a pattern that does not compile)\n"
    "  3  an input cannot be read (a table, a source file, a case file, a calendar, a\n"
    "     coverage or replay document), or the output cannot be written; standard\n"
    "     error names the file\n"
    "  4  check --log FILE: the result log cannot be written\n";

}  // namespace

namespace {

constexpr int kOutOfMemory = 32002;  // "Out of memory. The process is aborted."

// Memory that runs out anywhere ends the command as a failure, never as a
// success or an abort.
int Run(const CliContext& cli, const std::string& command, const Args& args) try {
    // Help is answered before any command runs, and only when it is the sole argument. A null
    // usage lets --help through to the command, which prints its own text.
    if (const char* usage = CommandUsage(command);
        usage != nullptr && args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(usage, stdout);
        return EXIT_OK;
    }
    // Names are compared whole and with case, so the order of these lines does not matter. A new
    // command needs a line here, an entry in kUsage and a declaration in cli/commands.h.
    if (command == "dump") return RunDump(cli, args);
    if (command == "stats") return RunStats(cli, args);
    if (command == "match") return RunMatch(cli, args);
    if (command == "check") return RunCheck(cli, args);
    if (command == "read") return RunRead(cli, args);
    if (command == "info") return RunInfo(cli, args);
    if (command == "test") return RunTest(cli, args);
    if (command == "explain") return RunExplain(cli, args);
    if (command == "lint") return RunLint(cli, args);
    if (command == "coverage") return RunCoverage(cli, args);
    if (command == "diff") return RunDiff(cli, args);
    if (command == "capture") return RunCapture(cli, args);
    if (command == "suggest") return RunSuggest(cli, args);
    if (command == "replay") return RunReplay(cli, args);
    return UsageError("unknown command '" + command + "' (see --help)");
} catch (const std::bad_alloc&) {
    // Flushing first puts output already printed ahead of the message when both streams end in the
    // same place. The status is then 3, so partial output does not pass for a full answer.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", cli.text.Text(kOutOfMemory).c_str());
    return EXIT_LOAD;
}

}  // namespace

// The order of steps matters: the global options come out first, which leaves the command as the
// first argument; help and version are answered next, before any text context exists; only then is
// the context built and the command run.
int main(int argc, char** argv) {
    KeepStandardStreamsOpen();
    Args args(argv + 1, argv + argc);
    GlobalOptions globals;
    std::string error;
    // Both "--language ja dump --dir d" and "dump --language ja --dir d" leave dump, --dir and d.
    if (!ExtractGlobalOptions(args, globals, error)) {
        return UsageError(error);
    }
    // Also the case when only global options were given, as with "--language ja" alone.
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return EXIT_USAGE;
    }
    // This must be a copy, because the erase that follows removes the element it came from.
    const std::string command = args.front();
    args.erase(args.begin());
    // Whatever follows a help word or --version is ignored.
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return FinishStdout("help", EXIT_OK);
    }
    if (command == "--version") {
        std::printf("vexorin-check %s\n", VEXORIN_VERSION);
        return FinishStdout("--version", EXIT_OK);
    }
    // The command's text context and its message sink, made once here and
    // handed to the command.
    const TextContext text = ApplyGlobalOptions(globals);
    StderrMessageSink sink;
    // text and sink are locals of main and outlive the call to Run, so a command, or a
    // CorpusStream it creates, can hold a reference to cli for as long as it runs.
    const CliContext cli{text, sink};
    KeepConvertersLoaded();

    // Every command's output is flushed and checked here, whatever the
    // command checked itself.
    return FinishStdout(command.c_str(), Run(cli, command, args));
}
