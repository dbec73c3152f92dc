// The start shared by the CSV definition-file readers: one open of the file
// and its first line.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <string_view>

#include "definitions/csv_no_memory.h"
#include "definitions/csv_tokenizer.h"
#include "definitions/table_load.h"

// Opens the file at path, reads its first line and hands both to
// readLayout(in, firstLine), which reads the rest and gives the load. The
// same open serves the layout check and the rows, so that a file replaced
// meanwhile cannot be judged by one file and read from another.
template <class ReadLayout>
TableLoad ReadCsvFile(const std::string& path, ReadLayout&& readLayout) {
    TableLoad load;
    try {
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
        return readLayout(in, std::string_view(line, static_cast<std::size_t>(n)));
    } catch (const std::bad_alloc&) {
        ReportCsvNoMemory(load);
    }
    return load;
}
