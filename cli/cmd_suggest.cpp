// suggest TABLE --source KIND PATH... [source options] [--min N] [--write FILE] [--json]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/corpus_option.h"
#include "cli/source_reading.h"
#include "cli/table_option.h"
#include "definitions/text_reader.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/shared_file.h"
#include "report/message_json.h"
#include "tabletools/suggest.h"

namespace {

// Proposes new table lines for messages that the table does not catch, and can write a copy of the
// table with these lines appended. The arguments are checked first, then the table and the whole
// corpus are loaded, and Suggest works out the proposals from both. With --write the table's own
// text is read again as bytes and extended, so its existing lines are kept as they stand, and the
// new file is loaded back as a check. The report is printed last, so a failed write leaves stdout
// empty.
const char kSuggestUsage[] =
    "usage: vexorin-check suggest TABLE --source KIND PATH... [source options] [--min N]\n"
    "                             [--write FILE] [--json]\n"
    "Groups the messages no line catches by their shape (constant words kept; numbers,\n"
    "addresses and other words that vary generalised) and proposes for each group of at\n"
    "least N messages (--min, default 2) one line: label, error type, host where it is\n"
    "constant and a text pattern anchored on the group's words, with the count it\n"
    "catches and three example messages. Each proposal is verified: appended after the\n"
    "table's lines it catches its group, lint finds it neither shadowed nor shadowing,\n"
    "and no message a line caught before changes its line. --write FILE writes the\n"
    "table with the proposals as a text definition file (TABLE must be a text file:\n"
    "--dir or --text). The corpus is read into memory.\n"
    "TABLE: --dir DIR | --text FILE | --csv FILE | --product\n";

// Without a value min keeps the default it came with. The limit of nine digits keeps std::stoul in
// range: "999999999" is accepted, while a tenth digit, a sign or a space is refused.
bool ParseMin(const std::optional<std::string>& value, std::size_t& min) {
    if (!value) return true;
    if (value->empty() || value->size() > 9 ||
        value->find_first_not_of("0123456789") != std::string::npos || *value == "0") {
        return false;
    }
    min = static_cast<std::size_t>(std::stoul(*value));
    return true;
}

// The text definition file of a --dir or --text table.
std::string TableFile(const TableOption& option) {
    // For a directory the definition file has a fixed name, so "/etc/t" gives "/etc/t/abevtact".
    // Other sources give their path unchanged; RunSuggest lets only --dir and --text get this far.
    return option.source == TableSource::Dir ? option.path + "/abevtact" : option.path;
}

// Writes bytes to a regular file (created when missing); never waits on a
// FIFO.
bool WriteRegularFile(const std::string& path, const std::string& bytes) {
    // O_TRUNC is left out on purpose of order: the file is emptied only after fstat has shown it
    // to be a regular one. With O_NONBLOCK, opening a FIFO that has no reader fails at once
    // instead of waiting.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    struct stat st {};
    bool ok = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0;
    // One write may take only part of the bytes, so the loop goes on from done until all are out.
    // A result of zero or less ends it as a failure.
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // close is called whatever happened before, and its result counts too, since some file systems
    // report a lost write only then.
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    return ok;
}

}  // namespace

int RunSuggest(const CliContext& cli, const Args& args) {
    if (WantsHelp(args)) {
        std::fputs(kSuggestUsage, stdout);
        return EXIT_OK;
    }
    Args rest = args;
    std::string error;
    const bool json = TakeFlag(rest, "--json");
    std::optional<std::string> minValue;
    std::optional<std::string> write;
    if (!TakeValueOption(rest, "--min", minValue, error) ||
        !TakeValueOption(rest, "--write", write, error)) {
        return UsageError("suggest: " + error);
    }
    SuggestOptions options;
    if (!ParseMin(minValue, options.min)) {
        return UsageError("suggest: --min takes a number from 1");
    }
    std::vector<SourceRequest> requests;
    if (!TakeCorpusOptions(cli.text, rest, requests, error)) {
        return UsageError("suggest: " + error);
    }
    TableOption tableOption;
    if (!ExtractTableOption(rest, tableOption, error)) {
        return UsageError("suggest: " + error);
    }
    if (!rest.empty()) {
        return UsageError("suggest: unexpected argument '" + rest.front() + "'");
    }
    // Tested before the table and corpus are loaded, so that a long run does not end in a file
    // that cannot be written. The proposals are appended as text sections, which a CSV table could
    // not take.
    if (write && tableOption.source != TableSource::Dir &&
        tableOption.source != TableSource::Text) {
        return UsageError(
            "suggest: --write needs a text definition file as TABLE (--dir or --text)");
    }
    TableLoad table;
    if (int status = LoadTableOption(cli.text, tableOption, table); status != EXIT_OK) {
        return status;
    }
    std::vector<std::unique_ptr<CCheckMessage>> messages;
    if (int status = ReadCorpusMessages(cli, requests, messages); status != EXIT_OK) {
        return status;
    }
    const SuggestResult result = Suggest(*table.table, cli.text, messages, options);

    if (write) {
        // The table file as it is, with the proposals appended.
        const SharedFileData data = ReadSharedFile(
            TableFile(tableOption), SharedReadRetry{1, std::chrono::milliseconds(0)});
        if (data.status != SharedReadStatus::Ok) {
            std::fprintf(stderr, "vexorin-check: suggest: cannot read %s\n",
                         TableFile(tableOption).c_str());
            return EXIT_LOAD;
        }
        // The whole table is copied into memory before the target is opened, so --write may name
        // the table file itself.
        std::string text(data.bytes.get(), data.size);
        // Without a line end the first proposal would run on from the last line of the table. An
        // empty file needs none.
        if (!text.empty() && text.back() != '\n') text += "\r\n";
        text += ProposalSections(result.proposals);
        if (!WriteRegularFile(*write, text)) {
            std::fprintf(stderr, "vexorin-check: suggest: cannot write %s\n", write->c_str());
            return EXIT_WRITE;
        }
        // What was written loads back with every proposal.
        const TableLoad back = ReadTextDefinitionFile(*write);
        // Compares counts only: a table of 120 definitions with 3 proposals must load back as 123.
        // The file stays on disk when this fails.
        if (!back.table || back.table->definitions.size() !=
                               table.table->definitions.size() + result.proposals.size()) {
            std::fprintf(stderr, "vexorin-check: suggest: %s does not load back\n", write->c_str());
            return EXIT_WRITE;
        }
    }
    if (json) {
        WriteStdout(JsonLine(SuggestJson(result, cli.text.codePage)) + "\n");
    } else {
        WriteStdout(SuggestText(result));
    }
    return FlushStdout("suggest") ? EXIT_OK : EXIT_LOAD;
}
