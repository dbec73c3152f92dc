// test CASEFILE... [--junit FILE] [--coverage] [--min-coverage P] [--uncovered-fail] [TABLE]
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/corpus_option.h"
#include "cli/message_args.h"
#include "cli/source_reading.h"
#include "cli/table_option.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "tabletools/case_coverage.h"
#include "tabletools/case_file.h"
#include "tabletools/case_report.h"
#include "tabletools/line_outcome.h"
#include "tabletools/table_checker.h"

namespace {

// Checks the messages of test cases against a definition table and judges whether each one ends as
// its case expects. All case files are read first, then each file gets its table and one message
// per case, and only then are the messages checked and the verdicts printed. Tables are loaded
// once per source and path and shared between files, and so is the coverage counted on them.
// Cases, messages and results are matched by position, so their order must stay the same
// throughout. The verdicts also collect in suites, from which the JUnit file is written at the
// end.
const char kTestUsage[] =
    "usage: vexorin-check test CASEFILE... [--junit FILE] [--coverage] [--min-coverage P]\n"
    "                          [--uncovered-fail] [TABLE]\n"
    "Runs the cases of each YAML case file against its table (or TABLE when given):\n"
    "each case names a message (message, event-log, or source: {kind, path, index} for a\n"
    "record of a source file) and the line that must catch it (catches: DEFNUM or\n"
    "none), optionally exactly the lines that match (matched) and stay undecided\n"
    "(undecided). Exit 0 when every case passes, 1 when one fails, 2 when a case file\n"
    "or its table cannot be read. --junit FILE also writes the results as JUnit XML.\n"
    "--coverage reports the switched-on lines no case catches and those no case\n"
    "touches (matches or leaves undecided); --min-coverage P fails the run when fewer\n"
    "than P percent of the lines are caught by a case; --uncovered-fail makes each\n"
    "line no case catches a failed case. With --junit the coverage is a suite of its\n"
    "own with properties coverage.lines, .caught, .percent, .uncaught, .untouched.\n"
    "TABLE: --dir DIR | --text FILE | --csv FILE | --product\n";

// The messages at some indexes of one source, read through the corpus
// reader as check --source reads it.
int ReadRecords(const CliContext& cli, const CaseSource& source, const std::set<int>& indexes,
                std::map<int, std::unique_ptr<CCheckMessage>>& out) {
    // The index of the case is not part of the request: it only picks among the messages once they
    // are read. That lets all cases on one source share a single reading.
    SourceRequest request;
    request.kind = source.kind;
    request.file = source.path;
    request.logKind = source.logKind;
    request.label = source.label;
    request.errorType = source.errorType;
    request.encoding = source.encoding;
    request.context = cli.text;
    std::unique_ptr<CorpusStream> corpus;
    if (int status = ReadCorpus(cli, {request}, corpus); status != EXIT_OK) return status;
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    while (corpus->Next(batch, 256)) {
        for (auto& m : batch) {
            // Only the wanted messages are kept, so out grows with the cases and not with the
            // source. An index that never turns up simply has no entry; RunTest finds that and
            // names the case that asked for it.
            if (indexes.count(m->m_index) != 0) out[m->m_index] = std::move(m);
        }
    }
    return corpus->Status();
}

// Two cases share a reading only if every field that affects it is equal. The NUL between the
// parts keeps kind "a" with path "bc" apart from kind "ab" with path "c". The "=" marks a value
// that was given, so a label of "-" becomes "=-" and differs from no label, which is "-".
std::string SourceKey(const CaseSource& s) {
    std::string key = s.kind + '\0' + s.path;
    for (const std::optional<std::string>* o : {&s.logKind, &s.label, &s.errorType, &s.encoding}) {
        key += '\0' + (o->has_value() ? "=" + **o : std::string("-"));
    }
    return key;
}

// Only plain decimal notation passes: "80" and "99.5" are taken, while ".5", "5.", "1.2.3", "-1"
// and "1e2" are refused. The tests before std::stod make sure that it finds a number and uses the
// whole text. A value such as "100.1" is converted first and then fails the range.
bool ParsePercent(const std::string& text, double& value) {
    if (text.empty() || text.size() > 12 ||
        text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find('.') != text.rfind('.') || text.front() == '.' || text.back() == '.') {
        return false;
    }
    value = std::stod(text);
    return value >= 0.0 && value <= 100.0;
}

// Gives "cases.yaml:12:5" for a known position and only the file name when the line is 0 or less.
std::string Place(const std::string& file, const CaseLocation& where) {
    std::string out = file;
    if (where.line > 0) {
        out += ":" + std::to_string(where.line) + ":" + std::to_string(where.column);
    }
    return out;
}

// A kind that is neither Csv nor Dir is treated as Text.
TableOption OptionOf(const CaseTable& table) {
    TableOption option;
    option.source = table.kind == CaseTableKind::Csv   ? TableSource::Csv
                    : table.kind == CaseTableKind::Dir ? TableSource::Dir
                                                       : TableSource::Text;
    option.path = table.path;
    return option;
}

// The checker works on a raw pointer to the table in load. Members are destroyed in reverse order,
// so load has to stay declared before checker for the table to outlive it.
struct LoadedTable {
    TableLoad load;
    std::unique_ptr<TableChecker> checker;
};

// The first DEFNUM a case names (catches, matched, undecided) that no line
// of the table has.
std::optional<uint32_t> LineNotInTable(const TestCase& c, const std::vector<uint32_t>& defnums) {
    auto known = [&](uint32_t n) {
        return std::find(defnums.begin(), defnums.end(), n) != defnums.end();
    };
    // The order here decides which number is reported when several are unknown: catches first,
    // then matched, then undecided. A case that expects no line, or leaves the expectation out, is
    // not looked up.
    if (c.catches && !known(*c.catches)) return c.catches;
    for (const auto* list : {&c.matched, &c.undecided}) {
        // A list that was not given is skipped. One given as empty is a real expectation, but it
        // names no line that could be unknown.
        if (!*list) continue;
        for (uint32_t n : **list) {
            if (!known(n)) return n;
        }
    }
    return std::nullopt;
}

}  // namespace

int RunTest(const CliContext& cli, const Args& args) {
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
    std::optional<std::string> minCoverageText;
    if (!TakeValueOption(rest, "--min-coverage", minCoverageText, error)) {
        return UsageError("test: " + error);
    }
    std::optional<double> minCoverage;
    if (minCoverageText) {
        double value = 0;
        if (!ParsePercent(*minCoverageText, value)) {
            return UsageError("test: --min-coverage takes a percentage from 0 to 100");
        }
        minCoverage = value;
    }
    const bool uncoveredFail = TakeFlag(rest, "--uncovered-fail");
    // The flag is taken first in the expression, so --coverage leaves rest even when one of the
    // other options would already turn coverage on.
    const bool coverage = TakeFlag(rest, "--coverage") || minCoverage || uncoveredFail;
    std::optional<TableOption> override;
    for (const std::string& a : rest) {
        if (a == "--dir" || a == "--text" || a == "--csv" || a == "--product") {
            override.emplace();
            // This changes rest while the loop is running over it, which would leave the iterator
            // and a invalid. The break right after it is therefore needed. One call takes the
            // table option, and a second one left behind is caught by the next loop.
            if (!ExtractTableOption(rest, *override, error)) return UsageError("test: " + error);
            break;
        }
    }
    for (const std::string& a : rest) {
        // Every known option has been removed by now, so a remaining "--" word is an error. What
        // is left after this is taken as case file names, a word with a single dash included.
        if (a.rfind("--", 0) == 0) return UsageError("test: unknown option '" + a + "'");
    }
    if (rest.empty()) {
        return UsageError("test: at least one case file is needed");
    }

    // Everything is read and built before anything is written.
    std::vector<CaseFile> files(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (!ReadCaseFile(cli.text.codePage, rest[i], files[i], error)) {
            std::fprintf(stderr, "vexorin-check: %s\n", error.c_str());
            return EXIT_LOAD;
        }
    }
    // Owns every table until the end of the run. The entries are held by pointer, and the checkers
    // handed out from here are used by the prepared files and as the identity of a table in the
    // coverage.
    std::map<std::pair<int, std::string>, std::unique_ptr<LoadedTable>> tables;
    auto tableFor = [&](const CaseFile& file) -> TableChecker* {
        TableOption option;
        // A table on the command line wins over the one in each file, so the same cases can be run
        // against another table. A file without a table is an error only when there is no such
        // override.
        if (override) {
            option = *override;
        } else if (file.table) {
            option = OptionOf(*file.table);
        } else {
            std::fprintf(
                stderr,
                "vexorin-check: %s: no table: give one in the file (table: {text: FILE}) or "
                "on the command line\n",
                file.path.c_str());
            return nullptr;
        }
        // The path is compared as text, so two spellings of one file are loaded as two tables,
        // each with its own coverage.
        auto key = std::make_pair(static_cast<int>(option.source), option.path);
        auto it = tables.find(key);
        if (it != tables.end()) return it->second->checker.get();
        auto loaded = std::make_unique<LoadedTable>();
        if (LoadTableOption(cli.text, option, loaded->load) != EXIT_OK) {
            const std::string where = override ? std::string("the command line's table")
                                               : Place(file.path, file.table->where);
            std::fprintf(stderr, "vexorin-check: %s: the table %s cannot be read\n", where.c_str(),
                         option.path.c_str());
            return nullptr;
        }
        loaded->checker =
            std::make_unique<TableChecker>(loaded->load.table.get(), cli.text, cli.sink);
        TableChecker* checker = loaded->checker.get();
        tables.emplace(key, std::move(loaded));
        return checker;
    };

    // What one case file needs for its check. messages[k] belongs to case k, so the loop below
    // must add exactly one message per case or leave the function.
    struct Prepared {
        TableChecker* checker = nullptr;
        std::vector<std::unique_ptr<CCheckMessage>> messages;
    };
    std::vector<Prepared> prepared(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        prepared[i].checker = tableFor(files[i]);
        if (prepared[i].checker == nullptr) return EXIT_LOAD;
        const std::vector<uint32_t>& defnums = prepared[i].checker->Defnums();
        for (const TestCase& c : files[i].cases) {
            // A line the table does not have is a fault of the case file, not
            // a failed expectation: it could never pass.
            if (std::optional<uint32_t> unknown = LineNotInTable(c, defnums)) {
                std::fprintf(stderr,
                             "vexorin-check: %s: the case \"%s\" names line %u, which the table "
                             "does not have\n",
                             Place(files[i].path, c.where).c_str(), c.name.c_str(), *unknown);
                return EXIT_LOAD;
            }
        }
        // The records that cases point at, each source read once.
        std::map<std::string, std::set<int>> wanted;
        // The pointers lead into files, which is not changed after reading. When several cases
        // share a key, emplace keeps the first of them, and an unreadable source is reported at
        // that place.
        std::map<std::string, const CaseSource*> sourceOf;
        for (const TestCase& c : files[i].cases) {
            if (!c.source) continue;
            wanted[SourceKey(*c.source)].insert(c.source->index);
            sourceOf.emplace(SourceKey(*c.source), &*c.source);
        }
        std::map<std::string, std::map<int, std::unique_ptr<CCheckMessage>>> records;
        for (const auto& [key, indexes] : wanted) {
            // records[key] creates the empty map that ReadRecords then fills. For cases on records
            // 3, 7 and 3 of one source, indexes is {3, 7} and the source is read once.
            if (ReadRecords(cli, *sourceOf[key], indexes, records[key]) != EXIT_OK) {
                std::fprintf(stderr, "vexorin-check: %s: the source %s cannot be read\n",
                             Place(files[i].path, sourceOf[key]->where).c_str(),
                             sourceOf[key]->path.c_str());
                return EXIT_LOAD;
            }
        }
        for (const TestCase& c : files[i].cases) {
            if (c.source) {
                auto& kept = records[SourceKey(*c.source)];
                auto it = kept.find(c.source->index);
                if (it == kept.end()) {
                    std::fprintf(stderr,
                                 "vexorin-check: %s: the case \"%s\" names record %d, which %s "
                                 "does not hold\n",
                                 Place(files[i].path, c.where).c_str(), c.name.c_str(),
                                 c.source->index, c.source->path.c_str());
                    return EXIT_LOAD;
                }
                // A copy, because several cases may point at the same record and the attributes of
                // one must not show in the message of another.
                auto message = std::make_unique<CCheckMessage>(*it->second);
                // The attributes are checked before they are applied, so that a bad one is
                // reported with the name of its case and ends the run.
                if (CheckAttributeOptions(cli, c.attributes) != EXIT_OK) {
                    std::fprintf(stderr,
                                 "vexorin-check: %s: the case \"%s\" has attributes that cannot "
                                 "be set\n",
                                 Place(files[i].path, c.where).c_str(), c.name.c_str());
                    return EXIT_LOAD;
                }
                ApplyAttributeOptions(c.attributes, *message);
                prepared[i].messages.push_back(std::move(message));
                continue;
            }
            auto message = std::make_unique<CCheckMessage>();
            const MessageArgs messageArgs = CaseMessageArgs(c.message, c.eventLog, c.attributes);
            if (BuildMessage(cli, messageArgs, *message) != EXIT_OK) {
                std::fprintf(
                    stderr,
                    "vexorin-check: %s: the case \"%s\" has a message that cannot be built\n",
                    Place(files[i].path, c.where).c_str(), c.name.c_str());
                return EXIT_LOAD;
            }
            prepared[i].messages.push_back(std::move(message));
        }
    }

    std::vector<CaseSuite> suites;
    std::size_t total = 0;
    std::size_t failed = 0;
    std::vector<std::vector<LineResult>> results;
    // Coverage per table, in the order the tables are first used.
    std::vector<std::pair<TableChecker*, std::unique_ptr<CaseCoverage>>> coverages;
    // Finds the coverage of a table by its checker, or starts one. Case files that use the same
    // table therefore add to one count: a line caught in either file is caught. The list is short,
    // so a linear search does, and it keeps the order of first use.
    auto coverageOf = [&](TableChecker* checker) -> CaseCoverage& {
        for (auto& [c, cov] : coverages) {
            if (c == checker) return *cov;
        }
        coverages.emplace_back(checker, std::make_unique<CaseCoverage>(checker->Table()));
        return *coverages.back().second;
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        CaseSuite suite;
        suite.name = files[i].path;
        // Gives one list of line results per message, and results[k] is read below as that of case
        // k. The vector is used again for the next file.
        prepared[i].checker->Check(prepared[i].messages, results);
        CaseCoverage& caseCoverage = coverageOf(prepared[i].checker);
        for (std::size_t k = 0; k < files[i].cases.size(); ++k) {
            // Coverage is collected whether or not it was asked for and whether or not the case
            // passes; the options only decide if it is shown and if it counts.
            caseCoverage.Add(results[k]);
            const LineOutcome outcome = OutcomeOf(results[k], prepared[i].checker->Defnums());
            CaseVerdict verdict = JudgeCase(files[i].cases[k], outcome);
            ++total;
            failed += verdict.passed ? 0 : 1;
            // Text output is in the active code page, JUnit XML in UTF-8.
            CaseVerdict shown = verdict;
            // Only the copy is converted, since the suite keeps the verdict with its UTF-8 name
            // for the XML.
            shown.name = FromUtf8(verdict.name, cli.text.codePage);
            WriteStdout(CaseText(shown));
            suite.verdicts.push_back(std::move(verdict));
        }
        suites.push_back(std::move(suite));
    }
    bool belowMinimum = false;
    if (coverage) {
        for (auto& [checker, cov] : coverages) {
            std::string table;
            // The coverage knows only its checker, so the path is looked up again in the table map
            // by comparing pointers.
            for (const auto& [key, loaded] : tables) {
                if (loaded->checker.get() == checker) table = key.second;
            }
            CaseSuite suite;
            suite.name = "coverage: " + ToUtf8(table, cli.text.codePage);
            suite.properties = cov->Properties();
            // Each uncaught line becomes a failed case in the totals too: 10 passing cases and 2
            // uncaught lines end as "12 cases, 2 failed". This has to come before the line with
            // the totals is written.
            if (uncoveredFail) {
                for (uint32_t line : cov->Uncaught()) {
                    CaseVerdict v;
                    v.name = "line " + std::to_string(line) + " is caught by a case";
                    v.passed = false;
                    v.failures.push_back("no case is caught by line " + std::to_string(line));
                    ++total;
                    ++failed;
                    WriteStdout(CaseText(v));
                    suite.verdicts.push_back(std::move(v));
                }
            }
            suites.push_back(std::move(suite));
        }
    }
    WriteStdout(std::to_string(total) + " cases, " + std::to_string(failed) + " failed\n");
    if (coverage) {
        for (auto& [checker, cov] : coverages) {
            std::string text = cov->Text();
            // With one table there is nothing to tell apart, so its path is put in front only when
            // there are several.
            if (coverages.size() > 1) {
                for (const auto& [key, loaded] : tables) {
                    if (loaded->checker.get() == checker) text = key.second + ": " + text;
                }
            }
            WriteStdout(text);
            // The minimum holds for each table on its own, not for an average: with a minimum of
            // 80, tables at 95 and 70 percent fail the run. A value equal to the minimum is
            // enough.
            if (minCoverage && cov->Percent() < *minCoverage) {
                belowMinimum = true;
                WriteStdout("coverage " + PercentText(cov->Percent()) + "% is below the minimum " +
                            PercentText(*minCoverage) + "%\n");
            }
        }
    }
    // A loss on stdout ends the run here, before the JUnit file is opened, so an existing file of
    // that name is left as it was.
    if (!FlushStdout("test")) return EXIT_LOAD;
    if (junit) {
        std::FILE* out = std::fopen(junit->c_str(), "wb");
        const std::string xml = JUnitXml(suites);
        bool ok = out != nullptr && std::fwrite(xml.data(), 1, xml.size(), out) == xml.size();
        // fwrite may only have filled the buffer, so a full disk can show up as late as fclose.
        // The call stands before && ok so that the file is closed even after a failed write.
        if (out != nullptr) ok = std::fclose(out) == 0 && ok;
        if (!ok) {
            std::fprintf(stderr, "vexorin-check: test: cannot write %s\n", junit->c_str());
            return EXIT_LOAD;
        }
    }
    // Coverage below the minimum gives the same exit status as a failed case, even when all cases
    // passed.
    return failed == 0 && !belowMinimum ? EXIT_OK : EXIT_NO_MATCH;
}
