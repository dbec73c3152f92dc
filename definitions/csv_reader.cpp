#include "definitions/csv_reader.h"

#include <new>

#include "definitions/csv_layout_earlier.h"
#include "definitions/csv_row_reader.h"
#include "definitions/csv_rows.h"

TableLoad ReadCsvDefinitionFile(const std::string& path) {
    int layout = check_cmdversion(path);
    if (layout == CMDVERSION_60) {
        return read_csv_v60l10(path);
    }
    if (layout == CMDVERSION_NONE) {
        return ReadEarlierCsvDefinitionFile(path);
    }
    TableLoad load;
    if (layout == CMDVERSION_OTHER) {
        load.code = LOAD_CANNOT_OPEN;
        try {
            load.details.push_back(kCsvVersionText);
        } catch (const std::bad_alloc&) {
            load.code = LOAD_NO_MEMORY;
        }
    } else {
        load.code = layout;
    }
    return load;
}
