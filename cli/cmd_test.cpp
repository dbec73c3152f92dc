// test CASEFILE... [--junit FILE] [TABLE]
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "message/check_message.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/corpus_option.h"
#include "cli/message_args.h"
#include "cli/table_option.h"
#include "platform/codepage.h"
#include "tabletools/case_file.h"
#include "tabletools/case_report.h"
#include "tabletools/line_outcome.h"
#include "tabletools/table_checker.h"

namespace {

const char kTestUsage[] =
    "usage: vexorin-check test CASEFILE... [--junit FILE] [TABLE]\n"
    "Runs the cases of each YAML case file against its table (or TABLE when given):\n"
    "each case names a message and the line that must catch it (catches: DEFNUM or\n"
    "none), optionally exactly the lines that match (matched) and stay undecided\n"
    "(undecided). Exit 0 when every case passes, 1 when one fails, 2 when a case file\n"
    "or its table cannot be read. --junit FILE also writes the results as JUnit XML.\n"
    "TABLE: --dir DIR | --text FILE | --csv FILE | --product\n";

std::string Place(const std::string& file, const CaseLocation& where) {
    std::string out = file;
    if (where.line > 0) {
        out += ":" + std::to_string(where.line) + ":" + std::to_string(where.column);
    }
    return out;
}

TableOption OptionOf(const CaseTable& table) {
    TableOption option;
    option.source = table.kind == CaseTableKind::Csv   ? TableSource::Csv
                    : table.kind == CaseTableKind::Dir ? TableSource::Dir
                                                       : TableSource::Text;
    option.path = table.path;
    return option;
}

struct LoadedTable {
    TableLoad load;
    std::unique_ptr<TableChecker> checker;
};

}  // namespace

int RunTest(const Args& args) {
    if (WantsHelp(args)) {
        std::fputs(kTestUsage, stdout);
        return EXIT_OK;
    }
    Args rest = args;
    std::string error;
    std::optional<std::string> junit;
    if (!TakeValueOption(rest, "--junit", junit, error)) {
        return UsageError("test: " + error);
    }
    std::optional<TableOption> override;
    for (const std::string& a : rest) {
        if (a == "--dir" || a == "--text" || a == "--csv" || a == "--product") {
            override.emplace();
            if (!ExtractTableOption(rest, *override, error)) return UsageError("test: " + error);
            break;
        }
    }
    for (const std::string& a : rest) {
        if (a.rfind("--", 0) == 0) return UsageError("test: unknown option '" + a + "'");
    }
    if (rest.empty()) {
        return UsageError("test: at least one case file is needed");
    }

    // Everything is read and built before anything is written.
    std::vector<CaseFile> files(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (!ReadCaseFile(rest[i], files[i], error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return EXIT_USAGE;
        }
    }
    std::map<std::pair<int, std::string>, std::unique_ptr<LoadedTable>> tables;
    auto tableFor = [&](const CaseFile& file) -> TableChecker* {
        TableOption option;
        if (override) {
            option = *override;
        } else if (file.table) {
            option = OptionOf(*file.table);
        } else {
            std::fprintf(stderr,
                         "%s: no table: give one in the file (table: {text: FILE}) or "
                         "on the command line\n",
                         file.path.c_str());
            return nullptr;
        }
        auto key = std::make_pair(static_cast<int>(option.source), option.path);
        auto it = tables.find(key);
        if (it != tables.end()) return it->second->checker.get();
        auto loaded = std::make_unique<LoadedTable>();
        if (LoadTableOption(option, loaded->load) != EXIT_OK) {
            const std::string where = override ? std::string("the command line's table")
                                               : Place(file.path, file.table->where);
            std::fprintf(stderr, "%s: the table %s cannot be read\n", where.c_str(),
                         option.path.c_str());
            return nullptr;
        }
        loaded->checker =
            std::make_unique<TableChecker>(loaded->load.table.get(), CliText(), CliSink());
        TableChecker* checker = loaded->checker.get();
        tables.emplace(key, std::move(loaded));
        return checker;
    };

    struct Prepared {
        TableChecker* checker = nullptr;
        std::vector<std::unique_ptr<CCheckMessage>> messages;
    };
    std::vector<Prepared> prepared(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        prepared[i].checker = tableFor(files[i]);
        if (prepared[i].checker == nullptr) return EXIT_USAGE;
        for (const TestCase& c : files[i].cases) {
            auto message = std::make_unique<CCheckMessage>();
            const MessageArgs messageArgs = CaseMessageArgs(c.message, c.eventLog, c.attributes);
            if (BuildMessage(messageArgs, *message) != EXIT_OK) {
                std::fprintf(stderr, "%s: the case \"%s\" has a message that cannot be built\n",
                             Place(files[i].path, c.where).c_str(), c.name.c_str());
                return EXIT_USAGE;
            }
            prepared[i].messages.push_back(std::move(message));
        }
    }

    std::vector<CaseSuite> suites;
    std::size_t total = 0;
    std::size_t failed = 0;
    std::vector<std::vector<LineResult>> results;
    for (std::size_t i = 0; i < files.size(); ++i) {
        CaseSuite suite;
        suite.name = files[i].path;
        prepared[i].checker->Check(prepared[i].messages, results);
        for (std::size_t k = 0; k < files[i].cases.size(); ++k) {
            const LineOutcome outcome = OutcomeOf(results[k], prepared[i].checker->Defnums());
            CaseVerdict verdict = JudgeCase(files[i].cases[k], outcome);
            ++total;
            failed += verdict.passed ? 0 : 1;
            // Text output is in the active code page, JUnit XML in UTF-8.
            CaseVerdict shown = verdict;
            shown.name = FromUtf8(verdict.name);
            WriteStdout(CaseText(shown));
            suite.verdicts.push_back(std::move(verdict));
        }
        suites.push_back(std::move(suite));
    }
    WriteStdout(std::to_string(total) + " cases, " + std::to_string(failed) + " failed\n");
    if (!FlushStdout("test")) return EXIT_LOAD;
    if (junit) {
        std::FILE* out = std::fopen(junit->c_str(), "wb");
        const std::string xml = JUnitXml(suites);
        bool ok = out != nullptr && std::fwrite(xml.data(), 1, xml.size(), out) == xml.size();
        if (out != nullptr) ok = std::fclose(out) == 0 && ok;
        if (!ok) {
            std::fprintf(stderr, "vexorin-check: test: cannot write %s\n", junit->c_str());
            return EXIT_USAGE;
        }
    }
    return failed == 0 ? EXIT_OK : EXIT_NO_MATCH;
}
