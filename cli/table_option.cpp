#include "cli/table_option.h"

#include <cstdio>
#include <optional>

#include "cli/cli_support.h"
#include "cli/global_options.h"
#include "session/app_state.h"

#include "definitions/csv_reader.h"
#include "definitions/text_reader.h"
#include "platform/string_table.h"

namespace {

constexpr int kMsgDefinitionNotFound = 61448;
constexpr int kMsgCsvReadFailed = 61449;
constexpr int kMsgTextNoMemory = 61450;
constexpr int kMsgTextCannotOpen = 61451;
constexpr int kMsgTextCorrupted = 61452;
constexpr int kMsgTextReadFailed = 61453;
constexpr int kMsgCsvInvalid = 61472;
constexpr int kMsgCsvNoMemory = 61473;

// The name of the text definition file in a directory.
constexpr char kTextFileName[] = "abevtact";

void PrintMessage(int id) { std::fprintf(stderr, "%s\n", CliText().Text(id).c_str()); }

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

bool ProductDefinitionFile(std::string& path) {
    path.clear();
    std::optional<std::string> file = CommandLineAppState()->ProductDefinitionFile();
    if (!file) return false;
    path = *file;
    return true;
}

int LoadFailureMessageId(bool csv, int code) {
    if (csv) {
        switch (code) {
            case LOAD_CORRUPTED:
                return kMsgCsvInvalid;
            case LOAD_NO_MEMORY:
                return kMsgCsvNoMemory;
            default:
                return kMsgCsvReadFailed;
        }
    }
    switch (code) {
        case LOAD_CORRUPTED:
            return kMsgTextCorrupted;
        case LOAD_CANNOT_OPEN:
            return kMsgTextCannotOpen;
        case LOAD_NO_MEMORY:
            return kMsgTextNoMemory;
        default:
            return kMsgTextReadFailed;
    }
}

int LoadTableOption(const TableOption& option, TableLoad& load) {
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
            if (!ProductDefinitionFile(file)) {
                PrintMessage(kMsgDefinitionNotFound);
                return EXIT_LOAD;
            }
            break;
        case TableSource::None:
            return EXIT_USAGE;
    }
    const bool csv = IsCsv(option);
    load = csv ? ReadCsvDefinitionFile(file) : ReadTextDefinitionFile(file);
    const bool ok = csv ? load.code == 0 : load.code >= 0;
    if (ok && load.table != nullptr) {
        return EXIT_OK;
    }
    PrintMessage(LoadFailureMessageId(csv, load.code));
    std::fprintf(stderr, "reader code: %d\n", load.code);
    if (csv) {
        for (const std::string& detail : load.details) {
            std::fprintf(stderr, "%s\n", detail.c_str());
        }
    } else if (load.stopLine > 0) {
        std::fprintf(stderr, "line: %d\n", load.stopLine);
    }
    load.table.reset();
    return EXIT_LOAD;
}
