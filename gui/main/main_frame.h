// The main window of the program: menu, toolbar, status bar with the logo
// pane, and the table view as its client. It owns the commands: each action
// of the menu, toolbar and accelerators runs its own part of the view or one
// of the view's hooks.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>

#include "gui/main/table_files.h"
#include "session/session_state.h"

class CColourLegend;
class CLogoStatusBar;
class CMessageWindowManager;
class CViewStateSaver;
class CVexorinView;
class QAction;
class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(SessionState& state, CVexorinView* view, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The action of a command (its objectName is the command number).
    QAction* Action(int command) const;
    QToolBar* ToolBar() const { return toolBar_; }
    CLogoStatusBar* StatusBar() const { return statusBar_; }
    CColourLegend* Legend() const { return legend_; }
    // The rule of the message windows, run by their commands.
    CMessageWindowManager& MessageWindows() const { return *windows_; }
    // What is saved of the view and the window when the program ends.
    CViewStateSaver& StateSaver() const { return *saver_; }

    // The toggle commands of the two bars.
    void ToggleToolBar();
    void ToggleStatusBar();
    // Sets enabling and check marks from the state.
    void UpdateCommandUi();
    // The context menu of a row: Action, Action Schedule, Explain (why the
    // line gave the last checked message its verdict) and Copy as Case (the
    // last checked message as a case that this line catches).
    QMenu* MakeRowMenu(int row);
    void ExplainRow(int row);

    // Set by the application: runs when the window is closed.
    std::function<void()> onClose;
    // Set by the application: a file or folder dropped on the window; the
    // tables File > Recent Tables lists, and what choosing one does.
    std::function<void(const QString& path)> onDropPath;
    std::function<std::vector<RecentTable>()> recentTables;
    std::function<void(const RecentTable& table)> onOpenRecent;

    // The Recent Tables submenu (filled each time it opens).
    QMenu* RecentMenu() const { return recentMenu_; }
    void FillRecentMenu();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // An action of the menu and toolbar that runs `run`.
    QAction* MakeAction(int command, int menuTextId, std::function<void()> run,
                        const QKeySequence& key = QKeySequence());
    // Runs a hook of the view, or tells that the command is not available.
    void RunHook(const std::function<void()>& hook) const;
    // The two commands on the focused action cell's line; nothing without one.
    void ActionSchedule();
    void ActionSheet();
    void BuildMenus();
    void BuildToolBar();
    void BuildLegendBar();
    void RowMenu(const QPoint& at);

    SessionState& state_;
    CVexorinView* view_;
    QToolBar* toolBar_ = nullptr;
    CLogoStatusBar* statusBar_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QToolBar* legendBar_ = nullptr;
    CColourLegend* legend_ = nullptr;
    std::map<int, QAction*> actions_;
    std::unique_ptr<CMessageWindowManager> windows_;
    std::unique_ptr<CViewStateSaver> saver_;
};
