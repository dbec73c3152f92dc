/*
 * Turns the result rows of one message into lists of DEFNUMs. Rows and numbers are paired by index
 * alone, so both must come from the same table.
 */
#include "tabletools/line_outcome.h"

#include "definitions/definition_table.h"

std::vector<uint32_t> MonitorLineNumbers(const DefinitionTable* table) {
    std::vector<uint32_t> defnums;
    if (table != nullptr) {
        for (const EvntActDef& def : table->definitions) {
            if (def.EVNTTYPE == 1) defnums.push_back(def.DEFNUM);
        }
    }
    return defnums;
}

LineOutcome OutcomeOf(const std::vector<LineResult>& results,
                      const std::vector<uint32_t>& defnums) {
    LineOutcome outcome;
    // Rows without a number, or numbers without a row, are left out.
    const std::size_t n = std::min(results.size(), defnums.size());
    for (std::size_t k = 0; k < n; ++k) {
        const int32_t verdict = results[k][CELL_LINE];
        if (verdict == LINE_MATCHED) {
            outcome.matched.push_back(defnums[k]);
            if (!outcome.catchingRow) {
                outcome.catchingRow = k;
                outcome.catches = defnums[k];
            }
        } else if (verdict == LINE_UNKNOWN) {
            outcome.undecided.push_back(defnums[k]);
            // Verdicts unknown, matched, unknown set catchingRow to 1 and put only the first line
            // here.
            if (!outcome.catchingRow) outcome.undecidedBefore.push_back(defnums[k]);
        }
    }
    return outcome;
}
