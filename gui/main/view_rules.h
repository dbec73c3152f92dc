// The main view's rules as plain functions: how a cell is shaded from the
// results of the last check, where the focused cell goes on a move, and how
// fitted columns share the view's width.
// They know no widget; the view applies them.
#pragma once

#include <optional>
#include <vector>

#include "checking/match_definitions.h"
#include "definitions/definition_table.h"

// How a focus move moves the focused cell.
enum FocusMove : int {
    CLICK = 0,
    SELECT_ROW = 1,
    ROW_UP = 2,
    ROW_DOWN = 3,
    COLUMN_LEFT = 4,
    COLUMN_RIGHT = 5,
};

// The background a cell is drawn with.
enum class CellShade {
    Blank,            // the row finds no definition: nothing is drawn
    Window,           // system window colour
    Matched,          // (0, 191, 255)
    MatchedSchedule,  // (0, 255, 0)
    Undecided,        // (255, 255, 0)
    Grey,             // (128, 128, 128)
    Highlight,        // the focused cell
};

// What the shade of one cell depends on.
struct CellFacts {
    const EvntActDef* def = nullptr;     // null: the row finds no definition
    const LineResult* result = nullptr;  // null: the row has no results
    int column = 0;
    int columnCount = 0;
    int actionEntry = -1;  // action columns: 0 the schedule, 1..9 a kind; -1 none
    bool focused = false;
};

// The shade of a cell: the line's verdict in column 0 (green instead of blue
// for a matched line with an action schedule), each condition's result in
// the other fixed columns, the line's verdict in an action column whose
// action the line has; the focused cell is highlighted, and a line that is
// switched off is grey.
CellShade ShadeOfCell(const CellFacts& cell);

// The focused cell: a row (-1 none) and a column; a negative column ~c means
// no column is focused and c is remembered.
struct FocusCell {
    int row = -1;
    int column = 0;
    bool operator==(const FocusCell&) const = default;
};

// Where a move takes the focus in a view of `rows` rows and `columns`
// columns; `row` and `column` are the clicked or selected cell. Nothing when
// the move leaves the focus as it is (and the view need not change).
std::optional<FocusCell> MovedFocus(FocusCell focus, int how, int row, int column, int rows,
                                    int columns);

// The widths of columns that want `wanted` pixels, none narrower than
// `least`, in `available` pixels: with room to spare every column gets what
// it wants and column `grow` takes the rest; without, the widest columns are
// narrowed first, to one common width, but never below their least.
std::vector<int> ShareColumnWidths(const std::vector<int>& wanted, const std::vector<int>& least,
                                   int available, int grow);
