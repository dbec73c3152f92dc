#include "cli/cli_support.h"
#include "cli/commands.h"

int RunInfo(const Args& args) {
    (void)args;
    return UsageError("info: not available yet");
}
