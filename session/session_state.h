// The state the windows of the desktop program share: the table, the line
// results, the display settings and the action columns. One SessionState
// lives for the whole run (the application state is one); dialogs and the
// view read and change it through a reference.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "checking/match_definitions.h"
#include "definitions/definition_table.h"
#include "report/result_log.h"
#include "report/table_texts.h"

// Definition sources (the settings file's "g_swr").
namespace defsource {
inline constexpr int kProduct = 0;    // the product's installed definition
inline constexpr int kDirectory = 1;  // the definition file in a directory
inline constexpr int kCsv = 2;        // a CSV definition file
}  // namespace defsource

inline constexpr int kActionColumns = 10;
inline constexpr int kColumnFormatCentred = 2;  // the format of every action column
inline constexpr std::size_t kActionColumnNameBytes = 31;

// One optional action column of the view: entry 0 is the action schedule,
// entries 1 to 9 the action kinds 1 to 9.
struct ActionColumn {
    std::uint8_t shown = 0;
    std::string name;  // header text, active code page, at most 31 bytes
    int width = 0;
    int format = kColumnFormatCentred;
    int columnIndex = -1;  // the view column it occupies, -1 when not shown
};

struct SessionState {
    int historyLength = 5;
    DefinitionTablePtr table;
    std::string definitionPath;  // directory (source 1) or CSV file (source 2)
    int definitionSource = defsource::kProduct;
    // One entry per row of the view; `hasResults` is false when the
    // allocation failed and there is nowhere to write results.
    std::vector<LineResult> results;
    bool hasResults = false;
    LogSettings log;  // the result log: on/off, file, output mode
    int mainWidth = 705;
    int mainHeight = 480;
    int mainTop = -1;
    int mainLeft = -1;
    // Whether the settings file held the main window's size; without (a
    // first start) the window takes its size from the screen.
    bool mainWindowSaved = false;
    std::array<int, kFixedColumns> fixedColumnWidths{50, 80, 80, 80, 80, 80, 80, 80, 80};
    // Whether the settings file held column widths; without, the desktop
    // program fits the columns to their contents and the window.
    bool columnWidthsSaved = false;
    int productDefinitionAvailable = 0;
    int statusBarShown = 1;
    int toolBarShown = 1;
    std::array<ActionColumn, kActionColumns> actionColumns;
    int focusedRow = -1;
    int focusedColumn = 0;  // negative: ~column, no column focused, that one remembered
    int languageMode = 0;   // 1 Japanese interface

    SessionState();
    // Recomputes the column indexes from the shown flags.
    void NumberActionColumns();
};
