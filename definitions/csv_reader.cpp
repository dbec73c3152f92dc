#include "definitions/csv_reader.h"

TableLoad ReadCsvDefinitionFile(const std::string& path) {
    (void)path;
    TableLoad load;
    load.code = LOAD_CANNOT_OPEN;
    return load;
}
