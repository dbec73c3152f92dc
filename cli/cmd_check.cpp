#include "cli/cli_support.h"
#include "cli/commands.h"

int RunCheck(const Args& args) {
    (void)args;
    return UsageError("check: not available yet");
}
