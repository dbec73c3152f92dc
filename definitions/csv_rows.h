// Recognition of a CSV definition file and the row loop of its current
// layout. The loop reads rows of 81 items: the definition number, the
// columns of every stage, nine unused columns and the number again.
#pragma once

#include <string>
#include <string_view>

#include "definitions/table_load.h"

// Results of check_cmdversion besides the negative reader codes.
enum CmdVersionResult : int {
    CMDVERSION_NONE = 0,     // no command-version line: the earlier layout
    CMDVERSION_60 = 1,       // "cvl=6.0": the current layout
    CMDVERSION_OTHER = 9999  // another command version
};

class CsvInput;

// Reads the first line of the file and says which layout it announces, or
// -2 (cannot open), -3 (cannot read the line), -1 (out of memory).
int check_cmdversion(const std::string& path);

// The same for a first line already read (cut at its first CR, LF or comma).
int CmdVersionOf(std::string_view firstLine);

// Reads a current-layout file.
TableLoad read_csv_v60l10(const std::string& path);

// Reads the version line and the rows of a current-layout file whose
// command-version line has been read from `in` already.
TableLoad ReadCurrentCsvLayout(CsvInput& in);
