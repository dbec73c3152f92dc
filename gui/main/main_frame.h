// The main window of the program: menu, toolbar, status bar with the logo
// pane, and the table view as its client.
#pragma once

#include <QMainWindow>
#include <map>

#include "gui/main/shell_state.h"

class CLogoStatusBar;
class CVexorinView;
class QAction;
class QToolBar;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(ShellState& state, CVexorinView* view, QWidget* parent = nullptr);

    // The action of a command (its objectName is the command number).
    QAction* Action(int command) const;
    QToolBar* ToolBar() const { return toolBar_; }
    CLogoStatusBar* StatusBar() const { return statusBar_; }

    // The toggle commands of the two bars.
    void ToggleToolBar();
    void ToggleStatusBar();
    // Sets enabling and check marks from the state.
    void UpdateCommandUi();

    // Set by the application: runs when the window is closed.
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* MakeAction(int command, int menuTextId, const QKeySequence& key = QKeySequence());
    void BuildMenus();
    void BuildToolBar();

    ShellState& state_;
    CVexorinView* view_;
    QToolBar* toolBar_ = nullptr;
    CLogoStatusBar* statusBar_ = nullptr;
    std::map<int, QAction*> actions_;
};
