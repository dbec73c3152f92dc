/*
 * Builds the main window around the table view and connects commands to the view, to its hooks and
 * to the message windows. BuildMenus creates the actions and files them in actions_ by command
 * number; the toolbar and the row menu then reuse those same objects, so enabling or checking one
 * shows wherever it appears. Hooks are looked up when a command runs, and an empty one leads to a
 * notice or a fallback. The session state holds the visibility of the bars and the focused row,
 * and UpdateCommandUi copies it to the actions after commands and focus changes.
 */
#include "gui/main/main_frame.h"

#include "gui/main/lint_findings.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QToolBar>

#include "gui/common/ui_text.h"
#include "gui/main/about_box.h"
#include "gui/main/artwork.h"
#include "gui/main/colour_legend.h"
#include "gui/main/message_window_manager.h"
#include "gui/main/replay_command.h"
#include "gui/main/result_tooltip.h"
#include "gui/main/status_bar.h"
#include "gui/main/table_model.h"
#include "gui/main/vexorin_view.h"
#include "gui/main/view_state_saver.h"
#include "message/check_message.h"
#include "platform/message_box.h"
#include "report/table_texts.h"
#include "session/app_state.h"

namespace {
constexpr int kMinimumWidth = 450;
// How long a notice stays in the status bar.
constexpr int kNoticeMs = 8000;
constexpr int kExplainText = 166040;
constexpr int kCopyCaseText = 166041;
constexpr int kExplainTitle = 166042;
// Menu texts of the commands this program adds to the menus.
constexpr int kEditMenuText = 166001;
constexpr int kFindText = 166002;
constexpr int kFindNextText = 166003;
constexpr int kCheckAllText = 166006;
constexpr int kViewHelpText = 166008;
}  // namespace

// The view must not be null: it is dereferenced in the initializer list. The message window
// manager and the state saver receive this frame while it is still being constructed, before any
// menu or bar exists.
CMainFrame::CMainFrame(SessionState& state, CVexorinView* view, QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      view_(view),
      windows_(std::make_unique<CMessageWindowManager>(*view, *this)),
      saver_(std::make_unique<CViewStateSaver>(*view, *this, state, view->Store())) {
    setObjectName(QStringLiteral("mainframe"));
    setWindowTitle(ResQString(62010).trimmed());
    setWindowIcon(AppIcon());
    setMinimumWidth(kMinimumWidth);
    setAcceptDrops(true);
    // The tooltips of the view explain the last check; they must show while
    // the user works in a message window too, not only once this window is
    // active again.
    setAttribute(Qt::WA_AlwaysShowToolTips);

    statusBar_ = new CLogoStatusBar(this);
    setStatusBar(statusBar_);

    statusBar_->setVisible(state_.statusBarShown != 0);

    // The menus come first because BuildToolBar fetches its actions with actions_.at(), which
    // throws for a command not yet made. The legend bar comes after the toolbar so that its break
    // puts it on the row below.
    BuildMenus();
    BuildToolBar();
    toolBar_->setVisible(state_.toolBarShown != 0);
    BuildLegendBar();

    // The frame becomes the view's parent and so deletes it along with its other children.
    view_->setParent(this);
    setCentralWidget(view_);
    connect(view_, &CVexorinView::focusedCellChanged, this, &CMainFrame::UpdateCommandUi);
    connect(view_, &CVexorinView::verdictChanged, statusBar_, &CLogoStatusBar::SetVerdict);
    connect(view_, &CVexorinView::notice, this,
            [this](const QString& text) { statusBar_->showMessage(text, kNoticeMs); });
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, &CMainFrame::RowMenu);
    // Sets the first check marks and enabling; it needs the actions from BuildMenus and would
    // throw without them.
    UpdateCommandUi();
}

CMainFrame::~CMainFrame() = default;

// Creates an action owned by the frame and files it in actions_ under its command number, which is
// how the toolbar, the row menu and UpdateCommandUi find it. A second call with the same number
// would replace the entry, so a command is made once and then shared.
QAction* CMainFrame::MakeAction(int command, int menuTextId, std::function<void()> run,
                                const QKeySequence& key) {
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
        // The icon is meant for the toolbar; in the menus the action shows its text alone.
        action->setIconVisibleInMenu(false);
    }
    actions_[command] = action;
    // The refresh after the command also settles check marks: a checkable action flips its own
    // mark when clicked, and UpdateCommandUi then sets it again from the session state.
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        run();
        UpdateCommandUi();
    });
    return action;
}

void CMainFrame::RunHook(const std::function<void()>& hook) const {
    if (hook) {
        hook();
    } else {
        view_->ShowNotAvailable();
    }
}

// The row comes from the session state and is used only while an action cell has the focus. The
// test is repeated here although UpdateCommandUi disables the action, because enabling is only as
// recent as the last refresh.
void CMainFrame::ActionSchedule() {
    if (!view_->IsCellFocused()) {
        return;
    }
    const ViewHooks& hooks = view_->Hooks();
    if (hooks.actionSchedule) {
        hooks.actionSchedule(state_.focusedRow);
    } else {
        view_->ShowNotAvailable();
    }
}

void CMainFrame::ActionSheet() {
    if (!view_->IsCellFocused()) {
        return;
    }
    const ViewHooks& hooks = view_->Hooks();
    if (hooks.actionSheet) {
        // Opened on its first page.
        hooks.actionSheet(state_.focusedRow, 0);
    } else {
        view_->ShowNotAvailable();
    }
}

// The caller decides when the menu goes; until then it is a child of the frame. The first two
// entries are the frame's shared actions, which outlive the menu and work on the focused row, not
// on the row passed in. Explain and Copy as Case belong to the menu and use that row.
QMenu* CMainFrame::MakeRowMenu(int row) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("rowMenu"));
    menu->addAction(actions_.at(CMD_ACTION));
    menu->addAction(actions_.at(CMD_ACTION_SCHEDULE));
    menu->addSeparator();
    CResultTooltips* tips = ResultTooltipsOf(*view_);
    QAction* explain = menu->addAction(ResQString(kExplainText));
    explain->setObjectName(QStringLiteral("explain"));
    explain->setEnabled(tips->LastMessage() != nullptr);
    connect(explain, &QAction::triggered, this, [this, row] { ExplainRow(row); });
    QAction* copy = menu->addAction(ResQString(kCopyCaseText));
    copy->setObjectName(QStringLiteral("copyCase"));
    copy->setEnabled(tips->LastMessage() != nullptr);
    // The definition and the message are looked up again when the entry is chosen, since either
    // may have changed while the menu was open. If one of them is gone, the clipboard is left as
    // it was.
    connect(copy, &QAction::triggered, this, [this, row] {
        const EvntActDef* def = view_->TableModel()->RowDefinition(row);
        const CCheckMessage* message = ResultTooltipsOf(*view_)->LastMessage();
        if (def != nullptr && message != nullptr) {
            // An unknown host is passed on as an empty string. Message and host are converted to
            // UTF-8 for CaseText, and its result is read back as UTF-8.
            const std::string host = message->m_host.IsUnknown()
                                         ? std::string()
                                         : ToQString(message->m_host.Name()).toStdString();
            QGuiApplication::clipboard()->setText(QString::fromStdString(
                CaseText(ToQString(message->m_message).toStdString(), host, def->DEFNUM)));
        }
    });
    return menu;
}

// The position is in viewport coordinates, as rowAt() and columnAt() expect. Below the last row
// rowAt() gives -1, and no menu opens.
void CMainFrame::RowMenu(const QPoint& at) {
    const int row = view_->rowAt(at.y());
    if (row < 0) {
        return;
    }
    // The row under the pointer becomes the focused one, as a click makes it.
    view_->MoveFocus(CLICK, row, view_->columnAt(at.x()));
    // The focus has just moved, so the shared Action and Action Schedule entries must be enabled
    // for the new cell before the menu shows them.
    UpdateCommandUi();
    QMenu* menu = MakeRowMenu(row);
    // popup() returns at once, so the menu has to delete itself on closing; otherwise one menu per
    // right click would stay with the frame.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(view_->viewport()->mapToGlobal(at));
}

// Shows the row's tooltip, as asked for column 0, in a modal box. The text is set as rich text so
// that the tooltip's markup is rendered. A row without a definition opens nothing.
void CMainFrame::ExplainRow(int row) {
    const EvntActDef* def = view_->TableModel()->RowDefinition(row);
    if (def == nullptr) {
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, ResFormat(kExplainTitle, {QString::number(def->DEFNUM)}),
                    ResultTooltipsOf(*view_)->TooltipFor(row, 0), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("explainBox"));
    box.setTextFormat(Qt::RichText);
    box.exec();
}

void CMainFrame::BuildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(MenuText(128001));
    CVexorinView* v = view_;
    // The lambdas below keep a reference to the view's hooks, not copies of them, so a hook
    // installed after the menus are built is still found when its command runs. This needs Hooks()
    // to return an object that the view itself keeps.
    const ViewHooks& hooks = view_->Hooks();
    file->addAction(MakeAction(
        CMD_SPECIFY_DEFINITION, 128002, [v] { v->SpecifyDefinition(); },
        QKeySequence(Qt::CTRL | Qt::Key_O)));
    file->addAction(MakeAction(
        CMD_RELOAD_DEFINITION, 128003, [v] { v->ReloadDefinition(); },
        QKeySequence(Qt::CTRL | Qt::Key_R)));
    recentMenu_ = file->addMenu(MenuText(165010));
    recentMenu_->setObjectName(QStringLiteral("recentTables"));
    // The submenu is rebuilt just before it opens, so a table added to the list since the last
    // time appears without further notice to the frame.
    connect(recentMenu_, &QMenu::aboutToShow, this, &CMainFrame::FillRecentMenu);
    file->addSeparator();
    file->addAction(MakeAction(
        CMD_EXIT, 128004, [this] { close(); }, QKeySequence(Qt::CTRL | Qt::Key_Q)));

    // Finding a line by its number, label or text (Search steps through the
    // lines the last check marked).
    QMenu* edit = bar->addMenu(MenuText(kEditMenuText));
    edit->setObjectName(QStringLiteral("editMenu"));
    edit->addAction(MakeAction(
        CMD_FIND, kFindText, [v] { v->FindLine(); }, QKeySequence(Qt::CTRL | Qt::Key_F)));
    edit->addAction(MakeAction(
        CMD_FIND_NEXT, kFindNextText, [v] { v->FindNext(); }, QKeySequence(Qt::Key_F3)));

    QMenu* operation = bar->addMenu(MenuText(128005));
    QMenu* settings = operation->addMenu(MenuText(128006));
    settings->addAction(MakeAction(
        CMD_EVENT_LOG, 128007, [this] { windows_->Show(EVENT_LOG_WINDOW); },
        QKeySequence(Qt::CTRL | Qt::Key_W)));
    settings->addAction(MakeAction(
        CMD_MONITOR_MESSAGE, 128008, [this] { windows_->Show(MONITOR_MESSAGE_WINDOW); },
        QKeySequence(Qt::CTRL | Qt::Key_M)));
    operation->addAction(MakeAction(
        CMD_READ_MESSAGES, 128009, [this] { windows_->Show(SELECT_MESSAGE_WINDOW); },
        QKeySequence(Qt::CTRL | Qt::Key_E)));
    operation->addAction(MakeAction(CMD_CHECK_ALL, kCheckAllText, [this, &hooks] {
        if (hooks.checkAll) {
            hooks.checkAll();
        } else {
            view_->ShowNotAvailable();
        }
    }));
    operation->addSeparator();
    operation->addAction(MakeAction(CMD_SEARCH, 128010, [this, &hooks] { RunHook(hooks.search); }));

    QMenu* view = bar->addMenu(MenuText(128011));
    view->addAction(MakeAction(CMD_ACTION_SCHEDULE, 128012, [this] { ActionSchedule(); }));
    view->addAction(MakeAction(CMD_ACTION, 128013, [this] { ActionSheet(); }));
    view->addAction(MakeAction(CMD_REPLAY, 172001, [this, &hooks] { RunHook(hooks.replay); }));
    view->addSeparator();
    view->addAction(MakeAction(CMD_SELECT_COLUMN, 128014, [v] { v->SelectColumn(); }));
    // The dialog is modal and lives on the stack, so it is gone before the command returns. It
    // refers to the view's findings directly rather than copying them.
    view->addAction(MakeAction(CMD_FINDINGS, 174030, [this, v] {
        if (const CLintFindings* findings = LintFindingsOf(*v)) {
            CFindingsDlg dialog(*v, *findings, this);
            dialog.exec();
        } else {
            v->ShowNotAvailable();
        }
    }));
    view->addSeparator();
    QAction* toolbar = MakeAction(CMD_TOOLBAR, 128015, [this] { ToggleToolBar(); });
    toolbar->setCheckable(true);
    view->addAction(toolbar);
    QAction* status = MakeAction(CMD_STATUS_BAR, 128016, [this] { ToggleStatusBar(); });
    status->setCheckable(true);
    view->addAction(status);

    QMenu* setup = bar->addMenu(MenuText(128017));
    setup->addAction(MakeAction(CMD_LOG, 128018, [this, &hooks] { RunHook(hooks.logSettings); }));

    QMenu* help = bar->addMenu(MenuText(128019));
    help->addAction(MakeAction(CMD_HELP_TOPIC, 128020, [this, &hooks] {
        if (hooks.help) {
            hooks.help(HELP_CONTENTS);
        } else {
            view_->ShowNotAvailable();
        }
    }));
    help->addAction(MakeAction(CMD_ABOUT, 128021, [&hooks] {
        if (hooks.about) {
            hooks.about();
        } else {
            CAboutBox box(QApplication::activeWindow());
            box.exec();
        }
    }));

    // F1 in the main window: help on the view, listed in the Help menu so
    // that the key can be found.
    QAction* contextHelp = new QAction(MenuText(kViewHelpText), this);
    contextHelp->setObjectName(QString::number(CMD_CONTEXT_HELP));
    contextHelp->setShortcut(QKeySequence(Qt::Key_F1));
    contextHelp->setShortcutContext(Qt::WindowShortcut);
    // Index 1 is the About entry at this point, so the F1 entry lands between the help topics and
    // About. If there were no such entry, value(1) would give null and insertAction() would
    // append.
    help->insertAction(help->actions().value(1), contextHelp);
    connect(contextHelp, &QAction::triggered, this, [this, &hooks] {
        if (hooks.help) {
            hooks.help(HELP_MAIN_VIEW);
        } else {
            view_->ShowNotAvailable();
        }
    });
    addAction(contextHelp);
    // This action is not made by MakeAction, so it has to be filed by hand for Action() to find
    // it.
    actions_[CMD_CONTEXT_HELP] = contextHelp;
}

void CMainFrame::BuildLegendBar() {
    // A small bar of its own under the toolbar, shown whether or not the
    // toolbar is; on a narrow window its end folds into the bar's menu.
    addToolBarBreak();
    legendBar_ = new QToolBar(this);
    legendBar_->setObjectName(QStringLiteral("legendbar"));
    legendBar_->setMovable(false);
    legendBar_->setFloatable(false);
    legendBar_->toggleViewAction()->setVisible(false);
    legend_ = new CColourLegend(legendBar_);
    legendBar_->addWidget(legend_);
    addToolBar(Qt::TopToolBarArea, legendBar_);
}

void CMainFrame::BuildToolBar() {
    toolBar_ = new QToolBar(this);
    // The framework's toolbar and status bar ids (0xE800, 0xE801).
    toolBar_->setObjectName(QStringLiteral("59392"));
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    // Hiding the bar's own toggle action and switching off the frame's context menu leave the View
    // command as the user's way to hide the toolbar. That command also updates toolBarShown; a bar
    // hidden by other means would no longer match the saved state.
    toolBar_->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Commands from left to right, with 0 for a separator. A command listed here must have been
    // made in BuildMenus, or at() throws.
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

// Gives null for an unknown command, unlike the at() calls elsewhere, so callers have to test the
// result.
QAction* CMainFrame::Action(int command) const {
    auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

// The state changes first, and the bar and the check mark are then derived from it. Any value
// other than 0 counts as shown, so a stored 2 becomes 0 and the next toggle makes it 1. The
// refresh is needed here too, because this can be called without going through the action.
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
    // setChecked() emits toggled() but not triggered(), so setting the marks does not run the
    // toggle commands again.
    actions_.at(CMD_TOOLBAR)->setChecked(state_.toolBarShown != 0);
    actions_.at(CMD_STATUS_BAR)->setChecked(state_.statusBarShown != 0);
    // The action commands work on the focused action cell's line.
    for (int command : {CMD_ACTION_SCHEDULE, CMD_ACTION}) {
        actions_.at(command)->setEnabled(view_->IsCellFocused());
    }
}

// File > Exit ends up here as well, through close(). The callback runs before the event is
// accepted, while the window and its view still exist, and it has no means of refusing the close.
void CMainFrame::closeEvent(QCloseEvent* event) {
    if (onClose) {
        onClose();
    }
    event->accept();
}

namespace {

// The first local file or folder of a drag, empty when it holds none.
QString DroppedPath(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) {
        return QString();
    }
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return QString();
}

}  // namespace

// Qt delivers a drop only if the drag was accepted on entering. Without a handler or a local file
// the event stays unaccepted, and the pointer shows that nothing can be dropped.
void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (onDropPath && !DroppedPath(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QString path = DroppedPath(event->mimeData());
    if (path.isEmpty() || !onDropPath) {
        return;
    }
    event->acceptProposedAction();
    onDropPath(path);
    UpdateCommandUi();
}

void CMainFrame::FillRecentMenu() {
    // clear() also deletes the entries made at the last opening, since the menu owns them, so they
    // do not pile up.
    recentMenu_->clear();
    const std::vector<RecentTable> tables =
        recentTables ? recentTables() : std::vector<RecentTable>{};
    if (tables.empty()) {
        recentMenu_->addAction(ResQString(165011))->setEnabled(false);
        return;
    }
    int number = 1;
    for (const RecentTable& table : tables) {
        // A number as the mnemonic; an "&" in the path is no mnemonic.
        QString text = QString(table.path).replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Only the first nine entries get a number. The third table "a&b.txt" becomes "&3
        // a&&b.txt" and is shown as "3 a&b.txt" with the 3 as its key. The path is filled in last,
        // so a "%1" inside it is not taken for a placeholder.
        if (number < 10) {
            text = QStringLiteral("&%1 %2").arg(number).arg(text);
        }
        ++number;
        QAction* action = recentMenu_->addAction(text);
        action->setData(table.path);
        // The table is captured by value, because the list it comes from is gone when this
        // function returns, long before an entry is chosen.
        connect(action, &QAction::triggered, this, [this, table] {
            if (onOpenRecent) {
                onOpenRecent(table);
            }
            UpdateCommandUi();
        });
    }
}
