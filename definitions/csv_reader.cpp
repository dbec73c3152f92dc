/*
 * Picks the layout of a CSV definition file from its first line and passes the same open input on
 * to the matching reader. The current layout goes on to read its own version line, while the
 * earlier one is given the first line, because there that line is the version line itself. Any
 * other command version ends with an error code and no table.
 */
#include "definitions/csv_reader.h"

#include <new>
#include <string_view>

#include "definitions/csv_file_open.h"
#include "definitions/csv_layout_earlier.h"
#include "definitions/csv_no_memory.h"
#include "definitions/csv_row_reader.h"
#include "definitions/csv_rows.h"
#include "definitions/csv_tokenizer.h"

TableLoad ReadCsvDefinitionFile(const std::string& path) {
    return ReadCsvFile(path, [](CsvInput& in, std::string_view first) {
        switch (CmdVersionOf(first)) {
            case CMDVERSION_60:
                return ReadCurrentCsvLayout(in);
            case CMDVERSION_NONE:
                return ReadEarlierCsvLayout(in, first);
            default: {
                TableLoad load;
                load.code = LOAD_CANNOT_OPEN;
                load.details.push_back(kCsvVersionText);
                NoteCsvHeaderFault(load.fault, 1, "cvl", first);
                return load;
            }
        }
    });
}
