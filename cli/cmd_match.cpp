#include "cli/cli_support.h"
#include "cli/commands.h"

int RunMatch(const Args& args) {
    (void)args;
    return UsageError("match: not available yet");
}
