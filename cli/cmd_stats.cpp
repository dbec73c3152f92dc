#include "cli/cli_support.h"
#include "cli/commands.h"

int RunStats(const Args& args) {
    (void)args;
    return UsageError("stats: not available yet");
}
