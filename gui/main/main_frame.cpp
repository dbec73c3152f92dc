#include "gui/main/main_frame.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "gui/main/artwork.h"
#include "gui/main/status_bar.h"
#include "gui/main/ui_text.h"
#include "gui/main/vexorin_view.h"

namespace {
constexpr int kMinimumWidth = 450;
}  // namespace

CMainFrame::CMainFrame(ShellState& state, CVexorinView* view, QWidget* parent)
    : QMainWindow(parent), state_(state), view_(view) {
    setObjectName(QStringLiteral("mainframe"));
    setWindowTitle(ResText(62010).trimmed());
    setWindowIcon(AppIcon());
    setMinimumWidth(kMinimumWidth);

    statusBar_ = new CLogoStatusBar(this);
    setStatusBar(statusBar_);
    statusBar_->setVisible(state_.statusBarShown != 0);

    BuildMenus();
    BuildToolBar();
    toolBar_->setVisible(state_.toolBarShown != 0);

    view_->setParent(this);
    setCentralWidget(view_);
    connect(view_, &CVexorinView::focusedCellChanged, this, &CMainFrame::UpdateCommandUi);
    UpdateCommandUi();
}

QAction* CMainFrame::MakeAction(int command, int menuTextId, const QKeySequence& key) {
    auto* action = new QAction(MenuText(menuTextId), this);
    action->setObjectName(QString::number(command));
    const CommandPrompt prompt = PromptOf(command);
    action->setStatusTip(prompt.status);
    // The tooltip is the prompt's second part; a prompt without one falls
    // back to the menu text.
    action->setToolTip(prompt.tooltip.isEmpty() ? MenuText(menuTextId).remove(QLatin1Char('&'))
                                                : prompt.tooltip);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    const QIcon icon = ToolbarIcon(command);
    if (!icon.isNull()) {
        action->setIcon(icon);
        action->setIconVisibleInMenu(false);
    }
    actions_[command] = action;
    connect(action, &QAction::triggered, this, [this, command] {
        if (command == CMD_EXIT) {
            close();
        } else if (command == CMD_TOOLBAR) {
            ToggleToolBar();
        } else if (command == CMD_STATUS_BAR) {
            ToggleStatusBar();
        } else {
            view_->OnCommand(command);
        }
        UpdateCommandUi();
    });
    return action;
}

void CMainFrame::BuildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(MenuText(128001));
    file->addAction(MakeAction(CMD_SPECIFY_DEFINITION, 128002));
    file->addAction(MakeAction(CMD_RELOAD_DEFINITION, 128003, QKeySequence(Qt::CTRL | Qt::Key_R)));
    file->addSeparator();
    file->addAction(MakeAction(CMD_EXIT, 128004));

    QMenu* operation = bar->addMenu(MenuText(128005));
    QMenu* settings = operation->addMenu(MenuText(128006));
    settings->addAction(MakeAction(CMD_EVENT_LOG, 128007, QKeySequence(Qt::CTRL | Qt::Key_W)));
    settings->addAction(
        MakeAction(CMD_MONITOR_MESSAGE, 128008, QKeySequence(Qt::CTRL | Qt::Key_M)));
    operation->addAction(MakeAction(CMD_READ_MESSAGES, 128009, QKeySequence(Qt::CTRL | Qt::Key_E)));
    operation->addSeparator();
    operation->addAction(MakeAction(CMD_SEARCH, 128010));

    QMenu* view = bar->addMenu(MenuText(128011));
    view->addAction(MakeAction(CMD_ACTION_SCHEDULE, 128012));
    view->addAction(MakeAction(CMD_ACTION, 128013));
    view->addSeparator();
    view->addAction(MakeAction(CMD_SELECT_COLUMN, 128014));
    view->addSeparator();
    QAction* toolbar = MakeAction(CMD_TOOLBAR, 128015);
    toolbar->setCheckable(true);
    view->addAction(toolbar);
    QAction* status = MakeAction(CMD_STATUS_BAR, 128016);
    status->setCheckable(true);
    view->addAction(status);

    QMenu* setup = bar->addMenu(MenuText(128017));
    setup->addAction(MakeAction(CMD_LOG, 128018));

    QMenu* help = bar->addMenu(MenuText(128019));
    help->addAction(MakeAction(CMD_HELP_TOPIC, 128020));
    help->addAction(MakeAction(CMD_ABOUT, 128021));

    // F1 in the main window: help on the view.
    QAction* contextHelp = new QAction(this);
    contextHelp->setObjectName(QString::number(CMD_CONTEXT_HELP));
    contextHelp->setShortcut(QKeySequence(Qt::Key_F1));
    contextHelp->setShortcutContext(Qt::WindowShortcut);
    connect(contextHelp, &QAction::triggered, this, [this] { view_->OnCommand(CMD_CONTEXT_HELP); });
    addAction(contextHelp);
    actions_[CMD_CONTEXT_HELP] = contextHelp;
}

void CMainFrame::BuildToolBar() {
    toolBar_ = new QToolBar(this);
    // The framework's toolbar and status bar ids (0xE800, 0xE801).
    toolBar_->setObjectName(QStringLiteral("59392"));
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    const int layout[] = {CMD_SPECIFY_DEFINITION,
                          CMD_RELOAD_DEFINITION,
                          0,
                          CMD_EVENT_LOG,
                          CMD_MONITOR_MESSAGE,
                          CMD_READ_MESSAGES,
                          0,
                          CMD_SEARCH,
                          0,
                          CMD_ACTION_SCHEDULE,
                          CMD_ACTION,
                          0,
                          CMD_HELP_TOPIC};
    for (int command : layout) {
        if (command == 0) {
            toolBar_->addSeparator();
        } else {
            toolBar_->addAction(actions_.at(command));
        }
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
}

QAction* CMainFrame::Action(int command) const {
    auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::ToggleToolBar() {
    state_.toolBarShown = state_.toolBarShown == 0 ? 1 : 0;
    toolBar_->setVisible(state_.toolBarShown != 0);
    UpdateCommandUi();
}

void CMainFrame::ToggleStatusBar() {
    state_.statusBarShown = state_.statusBarShown == 0 ? 1 : 0;
    statusBar_->setVisible(state_.statusBarShown != 0);
    UpdateCommandUi();
}

void CMainFrame::UpdateCommandUi() {
    actions_.at(CMD_TOOLBAR)->setChecked(state_.toolBarShown != 0);
    actions_.at(CMD_STATUS_BAR)->setChecked(state_.statusBarShown != 0);
    for (int command : {CMD_ACTION_SCHEDULE, CMD_ACTION}) {
        actions_.at(command)->setEnabled(view_->IsCommandEnabled(command));
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (onClose) {
        onClose();
    }
    event->accept();
}
