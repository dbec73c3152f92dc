// The two ends of a CSV definition row that both layouts treat alike: the
// record started by the first row of a definition, and the closing item that
// repeats the definition number.
#pragma once

#include <cstddef>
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

// Reserves the table's list for as many definitions as a file of this size
// can hold at most (each starts a row of at least minRowBytes), up to about a
// million: the list then never moves while it is filled, and the part never
// used is never touched.
inline void ReserveCsvDefinitions(DefinitionTable& table, std::size_t fileSize,
                                  std::size_t minRowBytes) {
    constexpr std::size_t kMost = std::size_t{1} << 20;
    std::size_t most = fileSize / minRowBytes + 1;
    table.definitions.reserve(most < kMost ? most : kMost);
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
