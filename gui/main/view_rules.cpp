/*
 * Works out cell shades, focus moves and column widths from plain values and keeps no state
 * between calls. Shading turns a result value into a colour class, then lets the focus and the
 * switched-off flag override it. A focus move returns the new cell, or nothing when there is
 * nothing to change. Width sharing searches for a common cap when the wanted widths do not fit.
 */
#include "gui/main/view_rules.h"

#include <algorithm>
#include <cstddef>

#include "session/session_state.h"

namespace {

CellShade ResultShade(int32_t value) {
    if (value == RESULT_MATCH) {
        return CellShade::Matched;
    }
    if (value == LINE_UNKNOWN || value == RESULT_UNKNOWN) {
        return CellShade::Undecided;
    }
    if (value == RESULT_NOT_COMPARED) {
        return CellShade::Grey;
    }
    return CellShade::Window;
}

}  // namespace

CellShade ShadeOfCell(const CellFacts& cell) {
    const EvntActDef* def = cell.def;
    if (def == nullptr || cell.column < 0 || cell.column >= cell.columnCount) {
        return CellShade::Blank;
    }
    const LineResult* result = cell.result;
    // Entry 0 holds the line's verdict; the fixed columns after it use their own index. A row
    // without results is shaded as if every entry were 0.
    const int32_t verdict = result != nullptr ? (*result)[0] : 0;
    CellShade rowShade;
    if (verdict == RESULT_MATCH) {
        rowShade = def->actCond.ACTRANGE != 0 ? CellShade::MatchedSchedule : CellShade::Matched;
    } else {
        rowShade = ResultShade(verdict);
    }
    CellShade shade = CellShade::Window;
    if (cell.column == 0) {
        shade = rowShade;
    } else if (cell.column < kFixedColumns) {
        shade =
            ResultShade(result != nullptr ? (*result)[static_cast<std::size_t>(cell.column)] : 0);
    } else {
        const int entry = cell.actionEntry;
        const bool has =
            entry == 0 ? def->actCond.ACTRANGE != 0 : entry > 0 && HasActionOfKind(*def, entry);
        shade = has ? rowShade : CellShade::Window;
    }
    // The order decides: the focus beats the grey of a switched-off line, which beats the shade
    // from the results.
    if (cell.focused) {
        return CellShade::Highlight;
    }
    if (def->DEFFLAG == 1) {
        return CellShade::Grey;
    }
    return shade;
}

std::optional<FocusCell> MovedFocus(FocusCell focus, int how, int row, int column, int rows,
                                    int columns) {
    if (how == CLICK || how == SELECT_ROW || how == ROW_UP || how == ROW_DOWN) {
        // The caller passes the target row, for ROW_UP and ROW_DOWN too. A row outside the table
        // clears the focus row, and column moves then do nothing.
        focus.row = row >= 0 && row < rows ? row : -1;
    } else if (focus.row < 0) {
        return std::nullopt;
    }
    // Undoes the complement, so that a remembered column counts as the current one: -4 gives 3.
    const int current = focus.column >= 0 ? focus.column : ~focus.column;
    const int lastColumn = columns - 1;
    switch (how) {
        case CLICK:
            if (row < 0 || column < 0) {
                // With column 3 focused, a click outside the cells stores ~3 = -4, from which a
                // later row move returns to column 3.
                focus.column = focus.column > 0 ? ~focus.column : column;
            } else {
                focus.column = column;
            }
            break;
        case SELECT_ROW:
            focus.column = 0;
            break;
        case ROW_UP:
        case ROW_DOWN:
            focus.column = std::min(current, lastColumn);
            break;
        case COLUMN_LEFT:
            if (current <= 0) {
                return std::nullopt;
            }
            // The clamp brings a column beyond the end back to the last one: with 5 columns, 8
            // becomes min(8, 5) - 1 = 4, while 3 becomes 2.
            focus.column = std::min(current, lastColumn + 1) - 1;
            break;
        case COLUMN_RIGHT:
            if (current >= lastColumn) {
                return std::nullopt;
            }
            focus.column = current + 1;
            break;
        default:
            return std::nullopt;
    }
    return focus;
}

std::vector<int> ShareColumnWidths(const std::vector<int>& wanted, const std::vector<int>& least,
                                   int available, int grow) {
    const std::size_t n = wanted.size();
    auto leastOf = [&least](std::size_t c) { return c < least.size() ? least[c] : 0; };
    long total = 0;
    int widest = 0;
    for (std::size_t c = 0; c < n; ++c) {
        total += wanted[c];
        widest = std::max(widest, wanted[c]);
    }
    std::vector<int> widths = wanted;
    if (total <= available) {
        if (grow >= 0 && static_cast<std::size_t>(grow) < n) {
            widths[static_cast<std::size_t>(grow)] += static_cast<int>(available - total);
        }
        return widths;
    }
    // The largest common cap with which the columns fit.
    auto sumWith = [&](int cap) {
        long sum = 0;
        for (std::size_t c = 0; c < n; ++c) {
            sum += std::max(leastOf(c), std::min(wanted[c], cap));
        }
        return sum;
    };
    // Wanted 100, 300 and 50 in 300 pixels, with no least widths, gives the cap 150 and widths
    // 100, 150 and 50. If even the least widths do not fit, low stays 0 and each column gets its
    // least.
    int low = 0;
    int high = widest;
    while (low < high) {
        // Rounds up so that low = mid always advances; rounding down would loop forever once high
        // is low + 1.
        const int mid = low + (high - low + 1) / 2;
        if (sumWith(mid) <= available) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    for (std::size_t c = 0; c < n; ++c) {
        widths[c] = std::max(leastOf(c), std::min(wanted[c], low));
    }
    return widths;
}
