// The start shared by the CSV definition-file readers: one open of the file
// and its first line.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <string_view>

#include "definitions/csv_no_memory.h"
#include "definitions/csv_tokenizer.h"
#include "definitions/load_message.h"
#include "definitions/table_load.h"

// Notes a fault of a header line (line 1 or 2): `what` is "header" for a line
// that cannot be read, "cvl" for an unknown command version, "" for a
// version line that is not accepted.
inline void NoteCsvHeaderFault(LoadFault& fault, int line, std::string_view what,
                               std::string_view found) {
    fault.kind = FaultKind::CsvVersion;
    fault.line = line;
    fault.keyword = std::string(what);
    fault.found = std::string(found);
}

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
            load.fault.kind = FileFaultOf(path);
            return load;
        }
        char line[kCsvHeaderCapacity];
        int n = ReadHeaderLine(in, line, kCsvHeaderCapacity);
        if (n < 0) {
            load.code = LOAD_READ_ERROR;
            if (in.size() == 0) {
                load.fault.kind = FaultKind::EmptyFile;
            } else {
                NoteCsvHeaderFault(load.fault, 1, "header", "");
            }
            return load;
        }
        load = readLayout(in, std::string_view(line, static_cast<std::size_t>(n)));
        if (load.code < 0) {
            LocateCsvFault(path, load.fault);
        }
        return load;
    } catch (const std::bad_alloc&) {
        ReportCsvNoMemory(load);
    }
    return load;
}
