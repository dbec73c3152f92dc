#include "definitions/text_reader.h"

TableLoad ReadTextDefinitionFile(const std::string& path) {
    (void)path;
    TableLoad load;
    load.code = LOAD_CANNOT_OPEN;
    return load;
}
