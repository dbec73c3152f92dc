// The main view: the monitor-message lines of the loaded table with their
// condition and action columns, coloured by the results of the last check,
// with a focused cell moved by mouse and keyboard. The commands of the menu,
// toolbar and accelerators are the frame's actions; they call the view.
#pragma once

#include <QTableView>
#include <functional>

#include "gui/main/view_hooks.h"
#include "gui/main/view_rules.h"
#include "session/settings_store.h"

class CDefinitionTableModel;
class CFindLineDlg;
class MessageSink;
struct TextContext;
class QMainWindow;

// The commands of the menu, toolbar and accelerators: the ids of the frame's
// actions (their object names) and of their prompts.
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
    // Commands of this program's own (their prompts have the same numbers).
    CMD_FIND = 166010,
    CMD_FIND_NEXT = 166011,
    CMD_CHECK_ALL = 166012,
    CMD_FINDINGS = 174031,
};

class CVexorinView : public QTableView {
    Q_OBJECT
public:
    // `extensions` plug the program's windows and dialogs into the view's
    // hooks. The view, its commands and the windows they open word their
    // texts in `text` and show their message boxes on `sink`: both the
    // application's, and both outlive the view.
    CVexorinView(SessionState& state, SettingsStore& store, const TextContext& text,
                 MessageSink& sink, const ViewExtensions& extensions = {},
                 QWidget* parent = nullptr);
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
    // Repaints the cells after a check filled the result table, marks the
    // line that catches the message, scrolls to it and says the verdict
    // (verdictChanged).
    void RepaintResults();
    // The row of the line that caught the last checked message (the first
    // matched line), -1 for none or before a check.
    int RowOfCatchingLine() const { return catchingRow_; }
    // The verdict of the last check in words; empty before a check.
    const QString& VerdictText() const { return verdict_; }

    // Edit > Find and F3: finds a line by its number, label or message text.
    void FindLine();
    void FindNext();
    // The first row after `after` (round past the end, `after` itself last)
    // whose number is `text` or whose label or message text holds it (case
    // is ignored); -1 when none does.
    int FindRow(const QString& text, int after) const;
    // Finds `text` from the focused row on and focuses the row found; says
    // so (notice) when no line has it.
    bool FindAndFocus(const QString& text);
    CFindLineDlg* FindWindow() const { return find_; }

    // Fits the columns to their texts and shares the width `available`
    // among them (used at a first start, when no widths were saved).
    void FitColumns(int available);
    // Whether the columns are fitted to the window (until the user sizes
    // one); Refit measures them again, for columns that came or went.
    bool ColumnsFitted() const { return fitted_; }
    void Refit();

    // What the view does for the frame's commands: Specify Definition File
    // and Reload (listing the table again after a load) and Select Column
    // (keeping the widths the user changed). The message windows and what
    // is saved at the end are the frame's (CMessageWindowManager,
    // CViewStateSaver).
    void SpecifyDefinition();
    void ReloadDefinition();
    void SelectColumn();

    CellShade ShadeOf(int row, int column) const;
    bool IsCellFocused() const;
    CDefinitionTableModel* TableModel() const { return model_; }
    ViewHooks& Hooks() { return hooks_; }
    SessionState& State() { return state_; }
    SettingsStore& Store() { return store_; }
    const TextContext& Text() const { return text_; }
    MessageSink& Sink() const { return sink_; }

    // The notice that a command is not available in this build.
    void ShowNotAvailable() const;

    // Set by the application: the Specify Definition File dialog (true on
    // OK, after the table was loaded) and Reload (true on success).
    std::function<bool()> onSpecifyDefinition;
    std::function<bool()> onReload;

    // The width in which a cell's text is drawn whole.
    int CellTextWidth(const QModelIndex& index, const QFont& font) const;
    // Draws one cell (the delegate calls it).
    void PaintCell(QPainter* painter, const QRect& rect, const QModelIndex& index,
                   const QFont& font) const;

signals:
    void focusedCellChanged();
    // The verdict of a check, for the status bar (empty: none).
    void verdictChanged(const QString& text);
    // A short notice for the status bar.
    void notice(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // Until the user sizes a column, fitted columns follow the window.
    void resizeEvent(QResizeEvent* event) override;
    // The first showing measures the fitted columns again, in the font the
    // style gave the view.
    void showEvent(QShowEvent* event) override;

private:
    void OpenFocusedCell();
    void ScrollToFocus();
    void ApplyFixedColumnWidths();
    // Widens the Number column so that the largest number of the table
    // shows whole; a wider column stays as it is.
    void FitNumberColumn();

    SessionState& state_;
    SettingsStore& store_;
    const TextContext& text_;
    MessageSink& sink_;
    CDefinitionTableModel* model_ = nullptr;
    ViewHooks hooks_;
    int catchingRow_ = -1;
    QString verdict_;
    QString lastFind_;
    CFindLineDlg* find_ = nullptr;
    // Whether the columns are fitted to the window (no saved widths, none
    // sized by the user yet), and whether a fit is under way.
    bool fitted_ = false;
    bool fitting_ = false;
    bool shownOnce_ = false;
    std::vector<int> fitWanted_;  // what each column wants, and its least
    std::vector<int> fitLeast_;
    void ApplyFit(int available);
};

// The verdict of one check over the view's result table: the row of the
// first matched line (-1 none) and how many lines matched or stayed
// undecided.
struct CheckSummary {
    int catchingRow = -1;
    int matched = 0;
    int undecided = 0;
};
CheckSummary SummariseCheck(const std::vector<LineResult>& results);

// The colour of a shade (the system colours from the view's palette).
QColor ShadeColour(CellShade shade, const QPalette& palette);
// The Caught cell of a line that caught none of the messages of Check All.
QColor CaughtNothingColour();
