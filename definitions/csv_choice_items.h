// The two choice items every action of both CSV layouts starts with: the
// processing method and the recipient kind.
#pragma once

#include "definitions/csv_row_reader.h"

// The processing-method column: 0 when empty (no action), else the digit 1
// or 2. Columns taken as read (asRead) keep their quotes, so a quoted digit
// is wrong there.
inline int ReadMethod(CsvRowReader& r, int col, bool asRead, int& method) {
    CSV_TRY(asRead ? r.Read(col) : r.ReadUnquoted(col));
    if (r.empty()) {
        method = 0;
        return 0;
    }
    method = r.OneDigit();
    if (method != 1 && method != 2) {
        return r.Invalid(col);
    }
    return 0;
}

// A recipient kind column: 0 when empty, else a digit 1..maxKind; asRead as
// for the method.
inline int ReadKind(CsvRowReader& r, int col, bool asRead, int maxKind, int& kind) {
    CSV_TRY(asRead ? r.Read(col) : r.ReadUnquoted(col));
    if (r.empty()) {
        kind = 0;
        return 0;
    }
    kind = r.OneDigit();
    if (kind < 1 || kind > maxKind) {
        return r.Invalid(col);
    }
    return 0;
}
