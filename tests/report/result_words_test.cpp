/*
 * Checks the word CellWord picks for a cell's value, which depends on the column as well as the
 * number: RESULT_NOT_COMPARED reads "off" in CELL_LINE but "not-compared" in CELL_NUMBER.
 */
#include "report/result_words.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ResultWords, EveryCellHasItsWord) {
    struct Case {
        int cell;
        int32_t value;
        const char* word;
    } cases[] = {
        {CELL_LINE, LINE_MATCHED, "matched"},
        {CELL_LINE, LINE_NOT_MATCHED, "not-matched"},
        {CELL_LINE, LINE_UNKNOWN, "undecided"},
        {CELL_LINE, RESULT_NOT_COMPARED, "off"},
        {CELL_LABEL, RESULT_MATCH, "matched"},
        {CELL_HOST, RESULT_UNKNOWN, "unknown"},
        {CELL_MSGTEXT, RESULT_NO_MATCH, "not-matched"},
        {CELL_NUMBER, RESULT_NOT_COMPARED, "not-compared"},
        {CELL_SCHEDULE, 1, "scheduled"},
        {CELL_SCHEDULE, 0, "not-scheduled"},
    };
    for (const Case& c : cases) {
        // A fresh value-initialised row for each case, so no value from an earlier case remains in
        // it.
        LineResult row{};
        row[c.cell] = c.value;
        EXPECT_EQ(std::string(CellWord(c.cell, row)), c.word) << c.cell << " " << c.value;
    }
}

}  // namespace
