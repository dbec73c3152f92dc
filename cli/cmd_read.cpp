#include "cli/cli_support.h"
#include "cli/commands.h"

int RunRead(const Args& args) {
    (void)args;
    return UsageError("read: not available yet");
}
