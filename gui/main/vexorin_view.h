// The main view: the monitor-message lines of the loaded table with their
// condition and action columns, coloured by the results of the last check,
// with a focused cell moved by mouse and keyboard. It also carries the
// commands of the menu, toolbar and accelerators.
#pragma once

#include <QTableView>
#include <functional>

#include "gui/main/shell_state.h"
#include "gui/main/view_hooks.h"

class CDefinitionTableModel;
class QMainWindow;

// How MoveFocus moves the focused cell.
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

// The commands of the menu, toolbar and accelerators, by number.
enum Command : int {
    CMD_SPECIFY_DEFINITION = 1201,
    CMD_RELOAD_DEFINITION = 32771,
    CMD_EXIT = 57665,
    CMD_EVENT_LOG = 32778,
    CMD_MONITOR_MESSAGE = 32777,
    CMD_READ_MESSAGES = 32780,
    CMD_SEARCH = 32791,
    CMD_ACTION_SCHEDULE = 32781,
    CMD_ACTION = 32782,
    CMD_SELECT_COLUMN = 32779,
    CMD_TOOLBAR = 32790,
    CMD_STATUS_BAR = 59393,
    CMD_LOG = 32773,
    CMD_HELP_TOPIC = 32776,
    CMD_ABOUT = 57664,
    CMD_CONTEXT_HELP = 1200,
};

class CVexorinView : public QTableView {
    Q_OBJECT
public:
    CVexorinView(ShellState& state, SettingsStore& store, QWidget* parent = nullptr);
    ~CVexorinView() override;

    // Once, when the frame and view exist: places the frame, sets up the
    // columns and lists the table.
    void InitialUpdate(QMainWindow* frame);

    // Deletes all rows, lists the current table again with a new zeroed
    // result table and clears the focused row (after a load or reload).
    void Refill();
    void BuildActionColumns();
    void FillActionTexts();
    void MoveFocus(int how, int row = -1, int column = -1);
    // Repaints the cells after a check filled the result table.
    void RepaintResults();

    // Runs a command of the menu, toolbar or accelerators.
    void OnCommand(int command);
    // Whether a command is enabled now.
    bool IsCommandEnabled(int command) const;
    // Shows a message window by the rule that at most one is visible.
    void ShowMessageWindow(int slot);

    // What the program does when the view goes: column widths into the
    // state, then the bar flags and the main window geometry into the
    // settings.
    void SaveColumnWidths();
    void SaveWindowState();

    CellShade ShadeOf(int row, int column) const;
    bool IsCellFocused() const;
    CDefinitionTableModel* TableModel() const { return model_; }
    ViewHooks& Hooks() { return hooks_; }
    ShellState& State() { return state_; }
    SettingsStore& Store() { return store_; }

    // Set by the application: the Specify Definition File dialog (true on
    // OK, after the table was loaded) and Reload (true on success).
    std::function<bool()> onSpecifyDefinition;
    std::function<bool()> onReload;

    // Draws one cell (the delegate calls it).
    void PaintCell(QPainter* painter, const QRect& rect, const QModelIndex& index,
                   const QFont& font) const;

signals:
    void focusedCellChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void OpenFocusedCell();
    void ScrollToFocus();
    void Placeholder();
    void ApplyFixedColumnWidths();

    ShellState& state_;
    SettingsStore& store_;
    CDefinitionTableModel* model_ = nullptr;
    QMainWindow* frame_ = nullptr;
    ViewHooks hooks_;
    bool widthsSaved_ = false;
};

// The colour of a shade (the system colours from the view's palette).
QColor ShadeColour(CellShade shade, const QPalette& palette);
