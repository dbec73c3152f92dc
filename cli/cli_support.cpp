/*
 * Prints errors and message requests to stderr, leaving stdout untouched; empty details add no
 * blank line, and any request other than YesNo is answered Ok.
 */
#include "cli/cli_support.h"

#include <cstdio>

#include "cli/commands.h"

int UsageError(const std::string& text) {
    std::fprintf(stderr, "vexorin-check: %s\n", text.c_str());
    return EXIT_USAGE;
}

MsgAnswer StderrMessageSink::Show(const MessageRequest& request) {
    std::fprintf(stderr, "%s\n", request.text.c_str());
    if (!request.details.empty()) {
        std::fprintf(stderr, "%s\n", request.details.c_str());
    }
    return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}
