#include "cli/cli_support.h"

#include <cstdio>

#include "cli/commands.h"
#include "platform/string_table.h"

int UsageError(const std::string& text) {
    std::fprintf(stderr, "vexorin-check: %s\n", text.c_str());
    return EXIT_USAGE;
}

int MissingInputFile(const std::string& file) {
    constexpr int kMsgFileNotExist = 32007;
    std::fprintf(stderr, "vexorin-check: %s: %s\n", file.c_str(),
                 LoadResString(kMsgFileNotExist).c_str());
    return EXIT_LOAD;
}

MsgAnswer StderrMessageSink::Show(const MessageRequest& request) {
    std::fprintf(stderr, "%s\n", request.text.c_str());
    if (!request.details.empty()) {
        std::fprintf(stderr, "%s\n", request.details.c_str());
    }
    return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}
