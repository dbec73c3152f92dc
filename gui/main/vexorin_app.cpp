/*
 * Keeps one session of the program together, from start-up through loading definition tables to
 * exit. The state lives in the settings store and is handed on to the loader, the dialog, the view
 * and the frame, so they work on one table and one set of results. Until the dialog in
 * InitInstance is accepted there is no frame or view; afterwards both call back through the
 * function members set there. Recent tables and dropped tables meet in LoadTable, while Reload
 * leaves refilling to the view. ExitInstance takes everything down in a fixed order.
 */
#include "gui/main/vexorin_app.h"

#include <QFileInfo>
#include <QString>

#include "gui/common/ui_text.h"
#include "gui/main/def_source_dialog.h"
#include "gui/main/file_chooser.h"
#include "gui/main/main_frame.h"
#include "gui/main/message_window_manager.h"
#include "gui/main/table_files.h"
#include "gui/main/vexorin_view.h"
#include "gui/main/view_state_saver.h"
#include "platform/message_box.h"
#include "platform/string_table.h"

// Only a folder or CSV source puts its path in the title, in brackets and with no space added: the
// path C:\defs gives the base title followed by [C:\defs]. Other sources get the base title alone.
QString MainTitle(int source, const std::string& path) {
    QString title = ResQString(62010);
    if (source == defsource::kDirectory || source == defsource::kCsv) {
        title += QLatin1Char('[') + ToQString(path) + QLatin1Char(']');
    }
    return title;
}

CVexorinApp::CVexorinApp(SettingsStore& store, const TextContext& text, MessageSink& sink,
                         DefinitionReaders readers)
    : store_(store),
      text_(text),
      sink_(sink),
      readers_(BusyReaders(std::move(readers))),
      state_(store.State()) {
    // The names come from consecutive string ids, so the order of the strings must match the
    // columns: column 0 takes 30101, column 3 takes 30104.
    for (int i = 0; i < kActionColumns; ++i) {
        state_.actionColumns[i].name = text_.Text(30101 + i);
    }
}

CVexorinApp::~CVexorinApp() { ExitInstance(); }

// Builds the dialog on the first call and returns the same one afterwards. The examples folder is
// read at that moment, so it has to be set before InitInstance.
CDefSourceDlg& CVexorinApp::DefinitionDialog() {
    if (!dialog_) {
        dialog_ = std::make_unique<CDefSourceDlg>(state_, store_, sink_, text_, readers_);
        dialog_->examplesDirectory = examplesDirectory;
        dialog_->onUpdateTitle = [this] { UpdateTitle(); };
        dialog_->onResultsChanged = [this] {
            // The dialog first runs before the view exists, so the callbacks look at view_ when
            // called, not when they are set.
            if (view_ != nullptr && view_->Hooks().resultsChanged) {
                view_->Hooks().resultsChanged();
            }
        };
        dialog_->onHelp = [this](int context) {
            if (view_ != nullptr && view_->Hooks().help) {
                view_->Hooks().help(context);
            } else if (help) {
                help(context);
            } else {
                ShowMessage(sink_, text_.Strings(), 128090, MsgIcon::Information);
            }
        };
    }
    return *dialog_;
}

bool CVexorinApp::InitInstance() {
    store_.LoadSettings(state_);
    state_.productDefinitionAvailable = store_.ProductDefinitionAvailability();
    // Has to happen before the dialog runs, so that it never starts on a product source that is
    // not available.
    if (!state_.productDefinitionAvailable && state_.definitionSource == defsource::kProduct) {
        state_.definitionSource = defsource::kDirectory;
    }
    if (DefinitionDialog().Run() != QDialog::Accepted) {
        return false;
    }
    view_ = new CVexorinView(state_, store_, text_, sink_, viewExtensions);
    frame_ = std::make_unique<CMainFrame>(state_, view_);
    view_->onSpecifyDefinition = [this] {
        CDefSourceDlg& dialog = DefinitionDialog();
        // The dialog was built without a parent, before any window existed. The flags are passed
        // along because setParent without them would reset the window flags and turn the dialog
        // into an embedded child.
        dialog.setParent(frame_.get(), dialog.windowFlags());
        return dialog.Run() == QDialog::Accepted;
    };
    view_->onReload = [this] { return Reload(); };
    frame_->onClose = [this] { CloseView(); };
    frame_->onDropPath = [this](const QString& path) { OpenDropped(path); };
    frame_->recentTables = [this] { return RecentTables(store_, state_.historyLength); };
    frame_->onOpenRecent = [this](const RecentTable& table) {
        LoadTable(table.source, table.path);
    };
    // Placing and filling come before show(), so the window first appears at its final place with
    // its rows.
    view_->InitialUpdate(frame_.get());
    frame_->show();
    frame_->repaint();
    UpdateTitle();
    return true;
}

void CVexorinApp::UpdateTitle() {
    // The start-up dialog can ask for a title before there is a frame; InitInstance sets it at the
    // end.
    if (frame_) {
        frame_->setWindowTitle(MainTitle(state_.definitionSource, state_.definitionPath));
    }
}

// Touches neither the view nor the title. CVexorinView::ReloadDefinition, which gets here through
// onReload, refills the rows when this returns true.
bool CVexorinApp::Reload() {
    const LoadOutcome outcome =
        LoadDefinition(state_, store_, readers_, text_, state_.definitionSource,
                       FileSystemPath(state_.definitionPath));
    if (outcome.cancelled) {
        return false;
    }
    if (!outcome.ok) {
        MessageRequest request;
        request.text = LoadFailureText(text_, outcome);
        request.stringId = outcome.messageId;
        request.details = outcome.details;
        sink_.Show(request);
        return false;
    }
    return true;
}

bool CVexorinApp::LoadTable(int source, const QString& path) {
    if (view_ == nullptr) {
        return false;
    }
    const std::string bytes = ToCodePage(path);
    const LoadOutcome outcome =
        LoadDefinition(state_, store_, readers_, text_, source, FileSystemPath(bytes));
    if (outcome.cancelled) {
        return false;
    }
    if (!outcome.ok) {
        MessageRequest request;
        request.text = LoadFailureText(text_, outcome);
        request.icon = MsgIcon::Warning;
        request.stringId = outcome.messageId;
        request.details = outcome.details;
        sink_.Show(request);
        return false;
    }
    // Source and path change only after a successful load, so after a failure the title and Reload
    // still refer to the table on show.
    state_.definitionSource = source;
    state_.definitionPath = bytes;
    const std::string section = source == defsource::kCsv ? "DEF_CSVFILE" : "DEF_DIRPATH";
    store_.SaveHistory(section, bytes, store_.LoadHistory(section, state_.historyLength),
                       state_.historyLength);
    view_->Refill();
    if (view_->Hooks().resultsChanged) {
        view_->Hooks().resultsChanged();
    }
    UpdateTitle();
    return true;
}

void CVexorinApp::OpenDropped(const QString& path) {
    if (view_ == nullptr) {
        return;
    }
    DroppedFile dropped = ClassifyDroppedFile(path);
    if (dropped.kind == DroppedKind::kUnclear) {
        MessageRequest question;
        question.text = text_.Text(165030);
        question.icon = MsgIcon::Question;
        question.buttons = MsgButtons::YesNo;
        question.stringId = 165030;
        // Only Yes makes it a table; every other answer reads the file as messages.
        dropped.kind =
            sink_.Show(question) == MsgAnswer::Yes ? DroppedKind::kTableCsv : DroppedKind::kSource;
    }
    switch (dropped.kind) {
        case DroppedKind::kTableFolder:
            LoadTable(defsource::kDirectory, dropped.path);
            break;
        case DroppedKind::kTableCsv:
            LoadTable(defsource::kCsv, dropped.path);
            break;
        case DroppedKind::kSource: {
            ViewHooks& hooks = view_->Hooks();
            if (!hooks.readFile) {
                view_->ShowNotAvailable();
                break;
            }
            if (hooks.readFile(frame_.get(), dropped.path, dropped.choice)) {
                frame_->MessageWindows().ShowReadList();
            }
            break;
        }
        default: {
            const int id = QFileInfo(path).isDir() ? 32009 : 32007;
            MessageRequest request;
            request.text = text_.Text(id);
            request.icon = MsgIcon::Warning;
            request.stringId = id;
            sink_.Show(request);
            break;
        }
    }
}

void CVexorinApp::CloseView() {
    // Reached from the frame's onClose and again from ExitInstance, so the flag lets the saving
    // happen once. After a cancelled start view_ is null and nothing is saved.
    if (viewClosed_ || view_ == nullptr) {
        return;
    }
    viewClosed_ = true;
    CViewStateSaver& saver = frame_->StateSaver();
    saver.SaveColumnWidths();
    saver.SaveWindowState();
}

void CVexorinApp::ExitInstance() {
    if (exited_) {
        return;
    }
    exited_ = true;
    // Must precede frame_.reset(), because the saver belongs to the frame. The table is freed only
    // after the windows that read it are gone, and the settings are written last.
    CloseView();
    // The dialog may be a child of the frame: it goes first, once.
    dialog_.reset();
    // The message windows and the view go with the frame.
    frame_.reset();
    view_ = nullptr;
    FreeDefinitionTable(state_.table);
    state_.results.clear();
    state_.hasResults = false;
    store_.SaveSettings(state_);
}
