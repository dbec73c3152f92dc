#include "definitions/csv_reader.h"

#include <new>
#include <string_view>

#include "definitions/csv_layout_earlier.h"
#include "definitions/csv_no_memory.h"
#include "definitions/csv_row_reader.h"
#include "definitions/csv_rows.h"
#include "definitions/csv_tokenizer.h"

TableLoad ReadCsvDefinitionFile(const std::string& path) {
    TableLoad load;
    try {
        // One open for both the layout check and the rows, so that a file
        // replaced meanwhile cannot be judged by one file and read from
        // another.
        CsvInput in;
        if (!in.Open(path)) {
            load.code = LOAD_CANNOT_OPEN;
            return load;
        }
        char line[kCsvHeaderCapacity];
        int n = ReadHeaderLine(in, line, kCsvHeaderCapacity);
        if (n < 0) {
            load.code = LOAD_READ_ERROR;
            return load;
        }
        std::string_view first(line, static_cast<std::size_t>(n));
        switch (CmdVersionOf(first)) {
            case CMDVERSION_60:
                return ReadCurrentCsvLayout(in);
            case CMDVERSION_NONE:
                return ReadEarlierCsvLayout(in, first);
            default:
                load.code = LOAD_CANNOT_OPEN;
                load.details.push_back(kCsvVersionText);
                return load;
        }
    } catch (const std::bad_alloc&) {
        ReportCsvNoMemory(load);
    }
    return load;
}
