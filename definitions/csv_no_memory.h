// What both CSV layouts report when an allocation fails while a file is read.
#pragma once

#include <new>

#include "definitions/csv_row_reader.h"
#include "definitions/table_load.h"

// Drops everything read so far and leaves the memory code with its one detail
// line; when even that line cannot be stored the details stay empty.
inline void ReportCsvNoMemory(TableLoad& load) {
    load.table.reset();
    load.details.clear();
    load.details.shrink_to_fit();
    load.code = LOAD_NO_MEMORY;
    try {
        load.details.push_back(kCsvNoMemoryText);
    } catch (const std::bad_alloc&) {
    }
}
