// The TABLE option of vexorin-check (exactly one of --dir DIR, --text FILE,
// --csv FILE, --product) and loading the table it names.
#pragma once

#include <string>

#include "cli/commands.h"
#include "definitions/table_load.h"
#include "platform/text_context.h"

enum class TableSource { None, Dir, Text, Csv, Product };

struct TableOption {
    TableSource source = TableSource::None;
    std::string path;  // DIR or FILE as given; empty for --product
};

// Removes the TABLE option from args. False, with a message, when there is
// none, more than one, or one without its value.
bool ExtractTableOption(Args& args, TableOption& option, std::string& error);

// The path of the product's installed text definition file. False when the
// product's definition is not available on this machine.
bool ProductDefinitionFile(const TextContext& text, std::string& path);

// The number of the message shown for a failed load with reader code `code`.
int LoadFailureMessageId(bool csv, int code);

// Loads the table. On failure writes to stderr where and why
// ("vexorin-check: FILE:LINE: ..."), the message for the reader's code with
// the code, and the reader's detail texts, and returns EXIT_LOAD; with
// `json` (a command run with --json) it also writes the failure as one JSON
// line to stdout (TableFailureJson). Returns EXIT_OK with `load` holding the
// table otherwise. The texts are in `text`.
int LoadTableOption(const TextContext& text, const TableOption& option, TableLoad& load,
                    bool json = false);

// The JSON line of a failed load: {"error": {"file", "line", "row", "column",
// "keyword", "readerCode", "message", "readerMessage"}}, texts in UTF-8; the
// fields a reader did not note are left out.
std::string TableFailureJson(const TextContext& text, const std::string& file, bool csv,
                             const TableLoad& load);

inline bool IsCsv(const TableOption& option) { return option.source == TableSource::Csv; }
