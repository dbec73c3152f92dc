#include "cli/cli_support.h"

#include <cstdio>

#include "cli/commands.h"

int UsageError(const std::string& text) {
    std::fprintf(stderr, "vexorin-check: %s\n", text.c_str());
    return EXIT_USAGE;
}

namespace {

TextContext g_cliText;

}  // namespace

const TextContext& CliText() { return g_cliText; }

void SetCliText(const TextContext& context) { g_cliText = context; }

MessageSink& CliSink() {
    static StderrMessageSink sink;
    return sink;
}

MsgAnswer StderrMessageSink::Show(const MessageRequest& request) {
    std::fprintf(stderr, "%s\n", request.text.c_str());
    if (!request.details.empty()) {
        std::fprintf(stderr, "%s\n", request.details.c_str());
    }
    return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}
