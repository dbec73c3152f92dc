/*
 * Makes the reader for an evtx or journal request once its path and times have been checked. A
 * kind other than evtx takes the journal path, so the caller has to have chosen the kind. The
 * reader is assigned last on either path; a failure before that shows a message and returns a
 * status instead.
 */
#include "cli/modern_sources.h"

#include <sys/stat.h>

#include <new>
#include <tuple>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "platform/string_table.h"
#include "sources/evtx_reader.h"
#include "sources/journal_reader.h"
#include "sources/source_strings.h"

namespace {

// A name other than application or security counts as system, so names must be checked beforehand.
// No name gives no log kind.
std::optional<int> LogKindOption(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    if (*name == "application") return LOGKIND_APPLICATION;
    if (*name == "security") return LOGKIND_SECURITY;
    return LOGKIND_SYSTEM;
}

// Folders count as well as files. A path that stat cannot reach, for lack of permission for
// instance, counts as absent.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

int MakeModernReader(const SourceRequest& request, std::unique_ptr<MsgReader>& reader,
                     MessageSink& sink) {
    try {
        if (request.kind == "evtx") {
            if (request.file.empty()) {
                ShowMessage(sink, CliText().Strings(), IDS_SPECIFY_FILE);
                return EXIT_USAGE;
            }
            if (!Exists(request.file)) {
                ShowMessage(sink, CliText().Strings(), IDS_FILE_NOT_EXIST);
                return EXIT_USAGE;
            }
            reader = std::make_unique<EvtxFileReader>(request.context, request.file,
                                                      LogKindOption(request.logKind));
            return EXIT_OK;
        }
        std::optional<std::uint64_t> since;
        std::optional<std::uint64_t> until;
        // The tuples hold pointers, so the parsed time lands in since or until although the tuples
        // are copies.
        for (auto [option, text, slot] : {std::tuple{"--since", &request.since, &since},
                                          std::tuple{"--until", &request.until, &until}}) {
            if (!*text) continue;
            *slot = ParseJournalTime(**text);
            if (!*slot) {
                return UsageError(std::string(option) +
                                  " takes YYYY-MM-DD, YYYY-MM-DD HH:MM[:SS] or @SECONDS");
            }
        }
        // An empty path is let through, as the journal can be read without one.
        if (!request.file.empty() && !Exists(request.file)) {
            ShowMessage(sink, CliText().Strings(), IDS_FILE_NOT_EXIST);
            return EXIT_USAGE;
        }
        reader = std::make_unique<JournalReader>(request.context, request.file, since, until);
        return EXIT_OK;
    } catch (const std::bad_alloc&) {
        ShowMessage(sink, CliText().Strings(), IDS_OUT_OF_MEMORY);
        return EXIT_LOAD;
    }
}
