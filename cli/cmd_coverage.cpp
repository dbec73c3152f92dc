// coverage TABLE --source KIND PATH... [--json] [--top N] [-j N]
// coverage --merge FILE... [--json] [--top N]
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/corpus_option.h"
#include "cli/json_documents.h"
#include "cli/table_option.h"
#include "platform/codepage.h"
#include "report/message_json.h"
#include "tabletools/coverage.h"
#include "tabletools/table_checker.h"

namespace {

// Counts how a corpus falls on the lines of one definition table, or adds up counts that earlier
// runs wrote as JSON. A normal run loads the table, opens the corpus, and lets CheckStream feed
// each result through the visitor into one Coverage object, which is printed at the end. A merge
// run needs neither table nor corpus: it builds its Coverage from the documents it reads. Both
// ways end in Print, so they share output format and exit codes.
const char kCoverageUsage[] =
    "usage: vexorin-check coverage TABLE --source KIND PATH... [source options] [--json]\n"
    "                              [--top N] [-j N]\n"
    "       vexorin-check coverage --merge FILE... [--json] [--top N]\n"
    "Checks every message of the sources and counts, for the whole corpus, the messages\n"
    "some line catches, and for each line the messages it catches, matches and leaves\n"
    "undecided; then the most frequent uncaught messages (--top, default 20; 0: all).\n"
    "--merge adds up coverage JSON of parts of one corpus checked against one table\n"
    "(a file holds one document or one a line; - is stdin); the uncaught messages\n"
    "are exact when each part was written with --top 0.\n"
    "TABLE: --dir DIR | --text FILE | --csv FILE | --product\n";

// Adapts the checker's callbacks to Coverage. It holds a reference, so the Coverage must outlive
// the visitor; RunCoverage declares it first for that reason.
class CoverageVisitor final : public CheckVisitor {
public:
    explicit CoverageVisitor(Coverage& coverage) : coverage_(coverage) {}
    void Visit(const CCheckMessage& message,
               const std::vector<const std::vector<LineResult>*>& results) override {
        // Index 0 is the sole entry used, because RunCoverage hands CheckStream a list of one
        // checker.
        coverage_.Add(message, *results[0]);
    }
    bool WantsVerdicts() const override { return true; }
    void VisitVerdicts(const CCheckMessage& message,
                       const std::vector<Verdict>& verdicts) override {
        pairs_.clear();
        for (const Verdict& v : verdicts) pairs_.emplace_back(v.row, v.verdict);
        coverage_.AddVerdicts(message, pairs_);
    }

private:
    Coverage& coverage_;
    // A member rather than a local so that the buffer can be reused from message to message; it is
    // cleared before each fill.
    std::vector<std::pair<uint32_t, int32_t>> pairs_;
};

// Sets top to 20 before looking at the value, so an absent option succeeds with the default. The
// text must be 1 to 9 digits: signs, spaces and an empty string are refused.
bool ParseTop(const std::optional<std::string>& value, std::size_t& top, std::string& error) {
    top = 20;
    if (!value) return true;
    // Nine digits give at most 999999999, which fits a 32-bit unsigned long, so std::stoul below
    // cannot throw. A tenth character is refused even when it is a leading zero.
    if (value->empty() || value->size() > 9 ||
        value->find_first_not_of("0123456789") != std::string::npos) {
        error = "--top takes a number (0 for all)";
        return false;
    }
    top = static_cast<std::size_t>(std::stoul(*value));
    return true;
}

int Print(const Coverage& coverage, bool json, std::size_t top, int codePage) {
    if (json) {
        WriteStdout(JsonLine(coverage.ToJson(top, codePage)) + "\n");
    } else {
        WriteStdout(coverage.ToText(top));
    }
    return FlushStdout("coverage") ? EXIT_OK : EXIT_LOAD;
}

int Merge(const Args& files, bool json, std::size_t top, int codePage) {
    if (files.empty()) {
        return UsageError("coverage: --merge needs at least one file");
    }
    std::unique_ptr<Coverage> total;
    for (const std::string& file : files) {
        std::vector<nlohmann::json> parts;
        std::vector<int> lines;
        std::string error;
        // The reader's general wording is swapped for one that names coverage. The comparison is
        // on the exact text, so a change to that message in the reader must be made here too.
        if (!ReadJsonDocuments(file, parts, error, &lines) && error == "holds no document") {
            error = "holds no coverage document";
        }
        std::string where = file;
        // A read error leaves error set, so the loop does not run and where stays the bare file
        // name. With lines[i] equal to 3, a fault in that document is reported as file:3.
        for (std::size_t i = 0; i < parts.size() && error.empty(); ++i) {
            // A document of a file of JSON lines is named by its line.
            where = lines[i] > 0 ? file + ":" + std::to_string(lines[i]) : file;
            // The first document of the first file fixes the DEFNUM list for the whole merge;
            // later documents, from whichever file, are added to that same total.
            if (!total) {
                std::vector<uint32_t> defnums;
                if (!CoverageLineNumbers(parts[i], defnums, error)) break;
                total = std::make_unique<Coverage>(defnums);
            }
            total->MergeJson(parts[i], codePage, error);
        }
        if (!error.empty()) {
            std::fprintf(stderr, "vexorin-check: coverage: %s: %s\n", where.c_str(), error.c_str());
            return EXIT_LOAD;
        }
    }
    return Print(*total, json, top, codePage);
}

}  // namespace

int RunCoverage(const CliContext& cli, const Args& args) {
    if (WantsHelp(args)) {
        std::fputs(kCoverageUsage, stdout);
        return EXIT_OK;
    }
    Args rest = args;
    std::string error;
    const bool json = TakeFlag(rest, "--json");
    std::optional<std::string> topValue;
    std::size_t top = 20;
    unsigned jobs = 0;
    if (!TakeValueOption(rest, "--top", topValue, error) || !ParseTop(topValue, top, error) ||
        !TakeJobsOption(rest, jobs, error)) {
        return UsageError("coverage: " + error);
    }
    // Taken after --json, --top and -j have been removed, so what remains in rest should be file
    // names. A lone "-" passes, while "--source" or another dashed argument is refused.
    if (TakeFlag(rest, "--merge")) {
        for (const std::string& a : rest) {
            if (a.rfind("-", 0) == 0 && a != "-") {
                return UsageError("coverage: --merge takes only files");
            }
        }
        return Merge(rest, json, top, cli.text.codePage);
    }
    std::vector<SourceRequest> requests;
    if (!TakeCorpusOptions(cli.text, rest, requests, error)) {
        return UsageError("coverage: " + error);
    }
    TableOption tableOption;
    if (!ExtractTableOption(rest, tableOption, error)) {
        return UsageError("coverage: " + error);
    }
    // Each Take or Extract call removes what it recognises, so anything still here belongs to no
    // option.
    if (!rest.empty()) {
        return UsageError("coverage: unexpected argument '" + rest.front() + "'");
    }
    TableLoad table;
    if (int status = LoadTableOption(cli.text, tableOption, table, json); status != EXIT_OK) {
        return status;
    }
    std::unique_ptr<CorpusStream> corpus;
    if (int status = ReadCorpus(cli, requests, corpus); status != EXIT_OK) {
        return status;
    }
    corpus->ShowProgress("coverage");
    TableChecker checker(table.table.get(), cli.text, cli.sink);
    checker.SetJobs(jobs);
    Coverage coverage(checker.Defnums());
    CoverageVisitor visitor(coverage);
    CheckStream(*corpus, {&checker}, visitor);
    // Checked before printing, so a corpus that failed part way yields its status and no partial
    // counts on stdout.
    if (corpus->Status() != EXIT_OK) return corpus->Status();
    return Print(coverage, json, top, cli.text.codePage);
}
