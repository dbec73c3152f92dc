/*
 * Reads a jsonl source into a message list and turns each way it can fail into a message and an
 * exit status.
 */
#include "cli/jsonl_source.h"

#include <sys/stat.h>

#include <cstdio>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "sources/jsonl_reader.h"
#include "sources/source_strings.h"

int ReadJsonlSource(const SourceRequest& request, std::unique_ptr<ReadMsgList>& list,
                    MessageSink& sink) {
    list.reset();
    if (request.file.empty()) {
        ShowMessage(sink, CliText().Strings(), IDS_SPECIFY_FILE);
        return EXIT_USAGE;
    }
    struct stat info {};
    // Checking first separates a missing file, a usage error, from one that exists but fails to
    // read, a load error.
    if (request.file != "-" && ::stat(request.file.c_str(), &info) != 0) {
        ShowMessage(sink, CliText().Strings(), IDS_FILE_NOT_EXIST);
        return EXIT_USAGE;
    }
    JsonlReader reader(request.context, request.file);
    list = reader.Read();
    if (!list) {
        std::fprintf(stderr, "vexorin-check: %s:%s\n", request.file.c_str(),
                     (" " + reader.Error()).c_str());
        return EXIT_LOAD;
    }
    if (list->empty()) {
        // Resetting keeps the rule that list is null on every failure.
        list.reset();
        ShowMessage(sink, CliText().Strings(), IDS_NO_MESSAGE);
        return EXIT_LOAD;
    }
    return EXIT_OK;
}
