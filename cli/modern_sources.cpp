#include "cli/modern_sources.h"

#include <sys/stat.h>

#include <new>
#include <tuple>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "platform/string_table.h"
#include "sources/evtx_reader.h"
#include "sources/journal_reader.h"
#include "sources/read_msg_list.h"
#include "sources/source_strings.h"

namespace {

int Finish(std::unique_ptr<ReadMsgList> read, std::unique_ptr<ReadMsgList>& list,
           MessageSink& sink) {
    if (!read) return EXIT_LOAD;
    if (read->empty()) {
        ShowMessage(sink, IDS_NO_MESSAGE);
        return EXIT_LOAD;
    }
    list = std::move(read);
    return EXIT_OK;
}

std::optional<int> LogKindOption(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    if (*name == "application") return LOGKIND_APPLICATION;
    if (*name == "security") return LOGKIND_SECURITY;
    return LOGKIND_SYSTEM;
}

}  // namespace

int ReadModernSource(const SourceRequest& request, std::unique_ptr<ReadMsgList>& list,
                     MessageSink& sink) {
    list.reset();
    try {
        if (request.kind == "evtx") {
            if (request.file.empty()) {
                ShowMessage(sink, IDS_SPECIFY_FILE);
                return EXIT_USAGE;
            }
            struct stat info {};
            if (::stat(request.file.c_str(), &info) != 0) {
                ShowMessage(sink, IDS_FILE_NOT_EXIST);
                return EXIT_USAGE;
            }
            EvtxFileReader reader(request.file, LogKindOption(request.logKind), sink);
            return Finish(reader.Read(), list, sink);
        }
        if (request.kind == "journal") {
            std::optional<std::uint64_t> since;
            std::optional<std::uint64_t> until;
            for (auto [option, text, slot] : {std::tuple{"--since", &request.since, &since},
                                              std::tuple{"--until", &request.until, &until}}) {
                if (!*text) continue;
                *slot = ParseJournalTime(**text);
                if (!*slot) {
                    return UsageError(std::string(option) +
                                      " takes YYYY-MM-DD, YYYY-MM-DD HH:MM[:SS] or @SECONDS");
                }
            }
            if (!request.file.empty()) {
                struct stat info {};
                if (::stat(request.file.c_str(), &info) != 0) {
                    ShowMessage(sink, IDS_FILE_NOT_EXIST);
                    return EXIT_USAGE;
                }
            }
            const int languageMode = ResourceLanguage() == UiLanguage::Japanese ? 1 : 0;
            JournalReader reader(request.file, since, until, languageMode, sink);
            return Finish(reader.Read(), list, sink);
        }
    } catch (const std::bad_alloc&) {
        ShowMessage(sink, IDS_OUT_OF_MEMORY);
        return EXIT_LOAD;
    }
    return EXIT_USAGE;
}
