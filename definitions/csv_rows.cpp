/*
 * Tells a file's layout by its first line and loads the current layout: a version line, then rows
 * up to an empty first item. Neighbouring rows with the same number build up one definition. Each
 * row gives its number at both ends, so a row with a column too many or too few is usually caught
 * at its own end. The first failing code stops the loop, and the table is handed over only when
 * the code is 0.
 */
#include "definitions/csv_rows.h"

#include <new>
#include <string_view>

#include "definitions/csv_file_open.h"
#include "definitions/csv_layout_current.h"
#include "definitions/csv_no_memory.h"
#include "definitions/csv_row_ends.h"
#include "definitions/csv_row_reader.h"
#include "definitions/csv_tokenizer.h"

namespace {

constexpr int kUnusedFirst = 72;
constexpr int kUnusedLast = 80;
constexpr int kNumberAgain = 81;

// Reads a header line; false when it cannot be read.
bool ReadHeader(CsvInput& in, std::string& line) {
    char buffer[kCsvHeaderCapacity];
    // A line that lacks its closing line break or does not fit the buffer counts as unreadable.
    int n = ReadHeaderLine(in, buffer, kCsvHeaderCapacity);
    if (n < 0) {
        return false;
    }
    line.assign(buffer, static_cast<std::size_t>(n));
    return true;
}

// Reads the rows after the header lines; 0 or the first failing code.
int ReadRows(CsvRowReader& r, DefinitionTable& table, int& count) {
    long previous = 0;
    for (;;) {
        r.NextLine();
        CSV_TRY(r.Read(1));
        if (r.empty()) {
            return 0;  // an empty first item ends the definitions
        }
        // Done after the test for the end: a pair of quotes is not an empty item, so it does not
        // end the rows. It unquotes to nothing, gives the number 0 and is refused below.
        r.Unquote();
        if (!r.empty() && r.text()[0] == '#') {
            continue;  // a comment is one item; the next item starts a row
        }
        // For ";12" the number is 12 and the definition is stored with flag 1. On a continuation
        // row the mark is accepted but changes nothing, as the flag is set by the first row.
        bool switchedOff = !r.empty() && r.text()[0] == ';';
        std::string_view digits = r.text().substr(switchedOff ? 1 : 0);
        long number = 0;
        if (!ReadLenientNumber(digits, number) || number < 1) {
            return r.Invalid(1);
        }
        bool continuation = number == previous;
        if (!continuation) {
            StartCsvDefinition(table, number, switchedOff ? 1 : 0, count);
            previous = number;
        }
        // Fetched again for each row, since an append can move the records.
        EvntActDef& def = table.definitions.back();
        if (!continuation) {
            r.LendActionRoom(def);
        }
        CSV_TRY(csv_current::ReadRowColumns(r, def, continuation));
        if (!continuation) {
            r.FitActions(def);
        }
        CSV_TRY(item_skip(r, kUnusedFirst, kUnusedLast));
        // The number again, as written: neither unquoted nor without ";".
        CSV_TRY(ReadNumberAgain(r, kNumberAgain, number));
    }
}

}  // namespace

// "cvl=6.0" gives CMDVERSION_60, "cvl=6.1" gives CMDVERSION_OTHER and "V2.00" gives
// CMDVERSION_NONE. A line shorter than four bytes is no problem for substr and falls in the last
// group.
int CmdVersionOf(std::string_view firstLine) {
    if (firstLine.substr(0, 4) != "cvl=") {
        return CMDVERSION_NONE;
    }
    return firstLine == "cvl=6.0" ? CMDVERSION_60 : CMDVERSION_OTHER;
}

// Works on an input of its own, which is closed on return, so a load that follows starts at the
// first byte again.
int check_cmdversion(const std::string& path) {
    try {
        CsvInput in;
        if (!in.Open(path)) {
            return LOAD_CANNOT_OPEN;
        }
        std::string line;
        if (!ReadHeader(in, line)) {
            return LOAD_READ_ERROR;
        }
        return CmdVersionOf(line);
    } catch (const std::bad_alloc&) {
        return LOAD_NO_MEMORY;
    }
}

TableLoad ReadCurrentCsvLayout(CsvInput& in) {
    TableLoad load;
    try {
        std::string line;
        if (!ReadHeader(in, line)) {
            load.code = LOAD_READ_ERROR;
            // Row 2, because the command-version line was row 1.
            NoteCsvHeaderFault(load.fault, 2, "header", "");
            return load;
        }
        load.versionCode = CsvVersionCode(line);
        if (load.versionCode == 0) {
            load.details.push_back(kCsvVersionText);
            load.code = LOAD_CORRUPTED;
            NoteCsvHeaderFault(load.fault, 2, "", line);
            return load;
        }
        auto table = std::make_unique<DefinitionTable>();
        // A row: 80 commas, the number and the number again.
        ReserveCsvDefinitions(*table, in.size(), 82);
        CsvRowReader reader(in, load.versionCode, load.details, &load.fault);
        load.code = ReadRows(reader, *table, load.definitionCount);
        if (load.code == 0) {
            load.table = std::move(table);
        }
    } catch (const std::bad_alloc&) {
        ReportCsvNoMemory(load);
    }
    return load;
}

TableLoad read_csv_v60l10(const std::string& path) {
    // The command-version line is not looked at again.
    return ReadCsvFile(path,
                       [](CsvInput& in, std::string_view) { return ReadCurrentCsvLayout(in); });
}
