/*
 * Turns the TABLE arguments of a command line into a loaded definition table. ExtractTableOption
 * runs first and records the source and path; LoadTableOption then resolves these to one file,
 * picks the CSV or text reader and judges the reader's code. A failed read is reported on stderr
 * and, on request, as a JSON line built from the same TableLoad.
 */
#include "cli/table_option.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/cli_support.h"
#include "cli/global_options.h"
#include "session/app_state.h"

#include "definitions/csv_reader.h"
#include "definitions/load_message.h"
#include "definitions/text_reader.h"
#include "platform/codepage.h"
#include "platform/string_table.h"

namespace {

constexpr int kMsgDefinitionNotFound = 61448;

// The name of the text definition file in a directory.
constexpr char kTextFileName[] = "abevtact";

void PrintMessage(const TextContext& text, int id) {
    std::fprintf(stderr, "vexorin-check: %s\n", text.Text(id).c_str());
}

}  // namespace

bool ExtractTableOption(Args& args, TableOption& option, std::string& error) {
    Args rest;
    int found = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        TableSource source = a == "--dir"       ? TableSource::Dir
                             : a == "--text"    ? TableSource::Text
                             : a == "--csv"     ? TableSource::Csv
                             : a == "--product" ? TableSource::Product
                                                : TableSource::None;
        if (source == TableSource::None) {
            rest.push_back(a);
            continue;
        }
        // Counts occurrences, not distinct options, so --csv a --csv b is refused too.
        if (++found > 1) {
            error = "give only one of --dir, --text, --csv and --product";
            return false;
        }
        option.source = source;
        option.path.clear();
        if (source != TableSource::Product) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Advancing i here keeps the value from being taken as an argument of its own in the
            // next round.
            option.path = args[++i];
        }
    }
    if (found == 0) {
        error = "a table is needed: --dir DIR, --text FILE, --csv FILE or --product";
        return false;
    }
    args.swap(rest);
    return true;
}

bool ProductDefinitionFile(const TextContext& text, std::string& path) {
    path.clear();
    std::optional<std::string> file = CommandLineAppState(text)->ProductDefinitionFile();
    if (!file) return false;
    path = *file;
    return true;
}

int LoadFailureMessageId(bool csv, int code) { return LoadCodeMessageId(csv, code); }

std::string TableFailureJson(const TextContext& text, const std::string& file, bool csv,
                             const TableLoad& load) {
    nlohmann::ordered_json error;
    error["file"] = ToUtf8(file, text.codePage);
    const LoadFault& f = load.fault;
    // Positions count from 1; zero means the reader noted none, and the field is left out.
    if (f.line > 0) error["line"] = f.line;
    if (f.row > 0) error["row"] = f.row;
    if (f.column > 0) error["column"] = f.column;
    // For CSV the keyword can be an internal marker such as "header" or "cvl" rather than text
    // from the file, so it is not reported.
    if (!f.keyword.empty() && !csv) error["keyword"] = ToUtf8(f.keyword, text.codePage);
    error["readerCode"] = load.code;
    const std::string where = DescribeLoadFault(text.Strings(), file, load);
    if (!where.empty()) error["message"] = ToUtf8(where, text.codePage);
    error["readerMessage"] =
        ToUtf8(text.Text(LoadCodeMessageId(csv, load.code)), text.codePage);
    nlohmann::ordered_json line;
    line["error"] = std::move(error);
    // Indent -1 keeps the object on one line, and the replace handler substitutes invalid UTF-8
    // bytes, where the default handler would throw.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

int LoadTableOption(const TextContext& text, const TableOption& option, TableLoad& load,
                    bool json) {
    std::string file;
    switch (option.source) {
        case TableSource::Dir:
            file = option.path + "/" + kTextFileName;
            break;
        case TableSource::Text:
        case TableSource::Csv:
            file = option.path;
            break;
        case TableSource::Product:
            if (!ProductDefinitionFile(text, file)) {
                PrintMessage(text, kMsgDefinitionNotFound);
                return EXIT_LOAD;
            }
            break;
        // Reached only when no option was extracted; `load` is left untouched.
        case TableSource::None:
            return EXIT_USAGE;
    }
    const bool csv = IsCsv(option);
    load = csv ? ReadCsvDefinitionFile(file) : ReadTextDefinitionFile(file);
    // The readers differ in what counts as success: CSV needs exactly 0, while the text reader's
    // positive codes pass as well. A code of 1 therefore fails for CSV but not for text.
    const bool ok = csv ? load.code == 0 : load.code >= 0;
    if (ok && load.table != nullptr) {
        return EXIT_OK;
    }
    // Where and why first, as a compiler says it; then the reader's own
    // message with its code, and a CSV reader's detail texts.
    const std::string where = DescribeLoadFault(text.Strings(), file, load);
    if (!where.empty()) {
        std::fprintf(stderr, "vexorin-check: %s\n", where.c_str());
    }
    std::fprintf(stderr, "vexorin-check: %s\n",
                 DescribeLoadCode(text.Strings(), file, csv, load.code).c_str());
    for (const std::string& detail : load.details) {
        std::fprintf(stderr, "%s\n", detail.c_str());
    }
    if (json) {
        WriteStdout(TableFailureJson(text, file, csv, load));
    }
    // A table left by a failed read must not reach the caller; the code, fault and details stay in
    // `load`.
    load.table.reset();
    return EXIT_LOAD;
}
