// The commands of vexorin-check. Each takes the arguments after its name, with
// the global options already removed, and returns the exit status.
#pragma once

#include <string>
#include <vector>

using Args = std::vector<std::string>;

// Exit statuses.
enum ExitStatus : int {
    EXIT_OK = 0,
    EXIT_NO_MATCH = 1,  // match: no text matched
    EXIT_USAGE = 2,     // usage error, or a message the program refuses
    EXIT_LOAD = 3,      // a table or source that cannot be loaded or read
    EXIT_WRITE = 4,     // check: the output was given, but the log file could not be written
};

int RunDump(const Args& args);
int RunStats(const Args& args);
int RunMatch(const Args& args);
int RunCheck(const Args& args);
int RunRead(const Args& args);
int RunInfo(const Args& args);
int RunTest(const Args& args);
int RunExplain(const Args& args);
int RunLint(const Args& args);
int RunCoverage(const Args& args);
int RunDiff(const Args& args);
int RunCapture(const Args& args);
int RunSuggest(const Args& args);
int RunReplay(const Args& args);
// The usage text of a command, or null for one that prints its own.
const char* CommandUsage(const std::string& command);
