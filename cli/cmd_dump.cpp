#include "cli/cli_support.h"
#include "cli/commands.h"

int RunDump(const Args& args) {
    (void)args;
    return UsageError("dump: not available yet");
}
