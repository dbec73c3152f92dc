// The commands of vexorin-check. Each takes the arguments after its name, with
// the global options already removed, and returns the exit status.
#pragma once

#include <string>
#include <vector>

using Args = std::vector<std::string>;

// The text context and message sink a command runs with (cli_support.h).
struct CliContext;

// Exit statuses, the same for every command (the table in --help and in
// vexorin-check(1)).
enum ExitStatus : int {
    EXIT_OK = 0,
    EXIT_NO_MATCH = 1,  // the answer is no: no text matched, a case failed, a line changed, ...
    EXIT_USAGE = 2,     // usage error, or a message or request the program refuses
    EXIT_LOAD = 3,      // an input cannot be read (table, source, case file, document), or
                        // the output cannot be written
    EXIT_WRITE = 4,     // check: the output was given, but the log file could not be written
};

int RunDump(const CliContext& cli, const Args& args);
int RunStats(const CliContext& cli, const Args& args);
int RunMatch(const CliContext& cli, const Args& args);
int RunCheck(const CliContext& cli, const Args& args);
int RunRead(const CliContext& cli, const Args& args);
int RunInfo(const CliContext& cli, const Args& args);
int RunTest(const CliContext& cli, const Args& args);
int RunExplain(const CliContext& cli, const Args& args);
int RunLint(const CliContext& cli, const Args& args);
int RunCoverage(const CliContext& cli, const Args& args);
int RunDiff(const CliContext& cli, const Args& args);
int RunCapture(const CliContext& cli, const Args& args);
int RunSuggest(const CliContext& cli, const Args& args);
int RunReplay(const CliContext& cli, const Args& args);
// The usage text of a command, or null for one that prints its own.
const char* CommandUsage(const std::string& command);
