/*
 * Turns the numeric cells of a line's result into words: cell 0 through the line's verdict, the
 * schedule cell by a zero test, the rest through the attribute words, where unlisted codes read as
 * not-compared.
 */
#include "report/result_words.h"

#include "checking/compiled_table.h"

std::string_view AttributeResultWord(int32_t cell) {
    switch (cell) {
        case RESULT_MATCH:
            return "matched";
        case RESULT_NO_MATCH:
            return "not-matched";
        case RESULT_UNKNOWN:
            return "unknown";
        default:
            return "not-compared";
    }
}

std::string_view CellWord(int cell, const LineResult& result) {
    if (cell == CELL_LINE) {
        return VerdictWord(result);
    }
    if (cell == CELL_SCHEDULE) {
        return result[cell] != 0 ? "scheduled" : "not-scheduled";
    }
    return AttributeResultWord(result[cell]);
}
