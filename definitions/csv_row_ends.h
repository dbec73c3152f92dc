// The two ends of a CSV definition row that both layouts treat alike: the
// record started by the first row of a definition, and the closing item that
// repeats the definition number.
#pragma once

#include <cstdint>
#include <utility>

#include "definitions/csv_row_reader.h"
#include "definitions/csv_tokenizer.h"
#include "definitions/definition_table.h"

// Appends the record of a new definition read from a CSV file and counts it.
inline void StartCsvDefinition(DefinitionTable& table, long number, uint8_t flag, int& count) {
    EvntActDef def;
    def.DEFNUM = static_cast<uint32_t>(number);
    def.DEFFROM = 240;
    def.DEFFLAG = flag;
    table.definitions.push_back(std::move(def));
    ++count;
}

// Reads the item at col, which must give the row's definition number again.
inline int ReadNumberAgain(CsvRowReader& r, int col, long number) {
    CSV_TRY(r.Read(col));
    long again = 0;
    if (!ReadLenientNumber(r.text(), again) || again != number) {
        return r.Invalid(col);
    }
    return 0;
}
