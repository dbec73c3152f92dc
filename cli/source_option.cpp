#include "cli/source_option.h"

#include <string>

#include "cli/cli_support.h"
#include "cli/source_reading.h"

bool IsSourceOption(const Args& args) {
    static const char* const kKinds[] = {"evtcsv", "syslog", "monlog",  "msgfind", "evhistcsv",
                                         "evtlog", "evtx",   "journal", "jsonl"};
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--source") {
            continue;
        }
        for (const char* kind : kKinds) {
            if (args[i + 1] == kind) {
                return true;
            }
        }
    }
    return false;
}

int OpenSourceMessages(Args& args, OpenedSource& source) {
    SourceRequest request;
    std::string error;
    if (!TakeSourceOptions(args, request, error)) {
        return UsageError("check: " + error);
    }
    return OpenSourceRequest(request, source, CliSink());
}
