// What a definition reader hands back: its code, the table on success, and
// what a user needs to find the fault on failure.
#pragma once

#include <cstddef>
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

// What a failed load knows about where and why it stopped, for a message
// that names the place and the rule. Filled by the readers; put into words
// by DescribeLoadFault (definitions/load_message.h).
enum class FaultKind : int {
    None = 0,
    // The file itself.
    Missing,       // no such file or directory
    NotRegular,    // a directory, FIFO or device
    EmptyFile,     // 0 bytes
    NoPermission,  // not readable
    CannotRead,    // a read failed part way
    // Text definition file.
    Header,             // line 1 is not one of the five headers
    OutsideDefinition,  // a line between definitions other than [DEFSTART]
    UnknownKeyword,     // not a keyword of the place it stands in
    BadValue,           // a value outside its form, or before the flag that selects it
    EndNotAlone,        // a section's end line with text after it
    DataEnded,          // the file ended inside a section or block
    NoEventType,        // [EVNTSTART] before EVNTTYPE 1, 2 or 3
    AddressCount,       // ADDRNUM differs from the number of ADDR lines
    // CSV files.
    CsvVersion,      // the version line, or an unknown cvl= version
    CsvItemRead,     // an item could not be read or is too long
    CsvItemInvalid,  // an item is not accepted at its column
};

struct LoadFault {
    FaultKind kind = FaultKind::None;
    int line = 0;                // line of the file, from 1; 0 when not known
    std::string section;         // text: where the line stands ("" definition level,
                                 // "[EVNTSTART]", "[ACTCONDSTART]", "[ACTSTART]", "ACTMAIL", ...)
    int eventType = 0;           // text: the definition's EVNTTYPE, for the event section
    std::string keyword;         // text: the line's keyword
    std::string found;           // text: the value (or the line); CSV: the item
    bool wholeLine = false;      // found holds the whole line
    long long stated = 0;        // AddressCount: ADDRNUM; CSV: the definition number
    long long counted = 0;       // AddressCount: the ADDR lines
    int row = 0;                 // CSV: the row as the reader counts it (after the header lines)
    int column = 0;              // CSV: the column
    int version = 0;             // CSV: the layout's version code
    bool earlierLayout = false;  // CSV: the file has no cvl= line
    std::size_t offset = 0;      // CSV: bytes read when the fault was met (gives the line)
};

struct TableLoad {
    int code = 0;                      // reader's code
    DefinitionTablePtr table;          // null unless code >= 0
    int definitionCount = 0;           // definitions created
    int versionCode = 0;               // CSV layout version code, 0 for text files
    int stopLine = 0;                  // text files: number of the line where reading stopped
    std::vector<std::string> details;  // detail texts naming line and column (CSV)
    LoadFault fault;                   // where and why, when code < 0
};
