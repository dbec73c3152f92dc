/*
 * Recognises a source option among the arguments, and opens the source by parsing them into a
 * request first; a failure at either step comes back as an exit status.
 */
#include "cli/source_option.h"

#include <string>

#include "cli/cli_support.h"
#include "cli/source_reading.h"
#include "sources/source_kinds.h"

bool IsSourceOption(const Args& args) {
    // Adding to i rather than subtracting from size() keeps empty args from wrapping around.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--source" && FindSourceKind(args[i + 1]) != nullptr) {
            return true;
        }
    }
    return false;
}

int OpenSourceMessages(const CliContext& cli, Args& args, OpenedSource& source, unsigned workers,
                       unsigned readThreads) {
    SourceRequest request;
    request.workers = workers;
    request.readThreads = readThreads;
    std::string error;
    if (!TakeSourceOptions(cli.text, args, request, error)) {
        return UsageError("check: " + error);
    }
    return OpenSourceRequest(request, source, cli.sink);
}
