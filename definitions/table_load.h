// What a definition reader hands back: its code, the table on success, and
// what a user needs to find the fault on failure.
#pragma once

#include <string>
#include <vector>

#include "definitions/definition_table.h"

// Reader codes below zero. Zero or more is success.
enum TableLoadResult : int {
    LOAD_NO_MEMORY = -1,    // an allocation failed
    LOAD_CANNOT_OPEN = -2,  // cannot find, open or map; or unsupported command version
    LOAD_READ_ERROR = -3,   // a header line or an item cannot be read (CSV)
    LOAD_CORRUPTED = -5,    // content not correct
};

struct TableLoad {
    int code = 0;                      // reader's code
    DefinitionTablePtr table;          // null unless code >= 0
    int definitionCount = 0;           // definitions created
    int versionCode = 0;               // CSV layout version code, 0 for text files
    int stopLine = 0;                  // text files: number of the line where reading stopped
    std::vector<std::string> details;  // detail texts naming line and column (CSV)
};
