// read --source KIND FILE [source options]: the messages a reader reads, one
// MESSAGE-JSON per line.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/message_json.h"
#include "cli/source_reading.h"
#include "sources/read_msg_list.h"

int RunRead(const Args& args) {
    Args rest;
    // --json is the only output form; it is taken for symmetry with check.
    for (const std::string& a : args) {
        if (a != "--json") rest.push_back(a);
    }
    SourceRequest request;
    std::string error;
    if (!TakeSourceOptions(rest, request, error)) {
        return UsageError("read: " + error);
    }
    if (!rest.empty()) {
        return UsageError("read: unexpected argument '" + rest.front() + "'");
    }
    std::unique_ptr<ReadMsgList> list;
    int status = ReadSourceRequest(request, list, DefaultMessageSink());
    if (status != EXIT_OK) {
        return status;
    }
    // The whole list is read before anything is written, so a reader's
    // message never stands between lines of output.
    for (const auto& message : list->items) {
        std::string line = JsonLine(MessageToJson(*message));
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fputs("vexorin-check: read: cannot write the output\n", stderr);
        return EXIT_LOAD;
    }
    return EXIT_OK;
}
