/*
 * Owns the definition dialog and the main frame and ties them to the view through callbacks.
 * Start-up loads the settings, lets the user choose a definition, and then builds the window; exit
 * saves the view's state, destroys the windows, frees the table and writes the settings. Dialog,
 * view and frame work on the one session state that belongs to the settings store, so the order of
 * these steps matters.
 */
#include "gui/main/vexorin_app.h"

#include <QString>

#include "gui/common/ui_text.h"
#include "gui/main/def_source_dialog.h"
#include "gui/main/file_chooser.h"
#include "gui/main/main_frame.h"
#include "gui/main/vexorin_view.h"
#include "gui/main/view_state_saver.h"
#include "platform/message_box.h"
#include "platform/string_table.h"

QString MainTitle(int source, const std::string& path) {
    QString title = ResQString(62010);
    if (source == defsource::kDirectory || source == defsource::kCsv) {
        title += QLatin1Char('[') + ToQString(path) + QLatin1Char(']');
    }
    return title;
}

CVexorinApp::CVexorinApp(SettingsStore& store, DefinitionReaders readers)
    : store_(store), readers_(std::move(readers)), state_(store.State()) {
    for (int i = 0; i < kActionColumns; ++i) {
        // Names are not taken from the settings but from consecutive resources: entry 0 is 30101,
        // entry 3 is 30104.
        state_.actionColumns[i].name = LoadResString(30101 + i);
    }
}

CVexorinApp::~CVexorinApp() { ExitInstance(); }

CDefSourceDlg& CVexorinApp::DefinitionDialog() {
    // Created on first use and then kept, so start-up and later calls from the view share one
    // dialog. Its callbacks test view_ when they run, since the dialog is first shown before a
    // view exists.
    if (!dialog_) {
        dialog_ = std::make_unique<CDefSourceDlg>(state_, store_, readers_);
        dialog_->examplesDirectory = examplesDirectory;
        dialog_->onUpdateTitle = [this] { UpdateTitle(); };
        dialog_->onResultsChanged = [this] {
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
                ShowMessage(DefaultMessageSink(), 128090, MsgIcon::Information);
            }
        };
    }
    return *dialog_;
}

bool CVexorinApp::InitInstance() {
    store_.LoadSettings(state_);
    state_.productDefinitionAvailable = store_.ProductDefinitionAvailability();
    // A stored choice of the product definition is replaced before the dialog opens if that
    // definition is not available.
    if (!state_.productDefinitionAvailable && state_.definitionSource == defsource::kProduct) {
        state_.definitionSource = defsource::kDirectory;
    }
    if (DefinitionDialog().Run() != QDialog::Accepted) {
        return false;
    }
    view_ = new CVexorinView(state_, store_, viewExtensions);
    frame_ = std::make_unique<CMainFrame>(state_, view_);
    view_->onSpecifyDefinition = [this] {
        CDefSourceDlg& dialog = DefinitionDialog();
        // The dialog first ran without a parent. Passing its window flags along matters, because
        // setParent with a parent alone would clear the window type and embed it in the frame.
        dialog.setParent(frame_.get(), dialog.windowFlags());
        return dialog.Run() == QDialog::Accepted;
    };
    view_->onReload = [this] { return Reload(); };
    frame_->onClose = [this] { CloseView(); };
    view_->InitialUpdate(frame_.get());
    frame_->show();
    frame_->repaint();
    UpdateTitle();
    return true;
}

void CVexorinApp::UpdateTitle() {
    if (frame_) {
        frame_->setWindowTitle(MainTitle(state_.definitionSource, state_.definitionPath));
    }
}

bool CVexorinApp::Reload() {
    const LoadOutcome outcome = LoadDefinition(state_, store_, readers_, state_.definitionSource,
                                               FileSystemPath(state_.definitionPath));
    if (!outcome.ok) {
        MessageRequest request;
        request.text = LoadResString(outcome.messageId);
        request.stringId = outcome.messageId;
        request.details = outcome.details;
        DefaultMessageSink().Show(request);
        return false;
    }
    return true;
}

void CVexorinApp::CloseView() {
    // Runs when the frame closes and again from ExitInstance; the flag keeps the second call from
    // saving once more.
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
    // The destructor also calls this function, so an explicit exit beforehand must turn that call
    // into a no-op.
    exited_ = true;
    // Column widths and window state are read through the frame, so this has to come before the
    // frame is destroyed.
    CloseView();
    // The dialog may be a child of the frame: it goes first, once.
    dialog_.reset();
    // The message windows and the view go with the frame.
    frame_.reset();
    view_ = nullptr;
    FreeDefinitionTable(state_.table);
    state_.results.clear();
    state_.hasResults = false;
    // Saved last, so that what CloseView stored in the session state can be included.
    store_.SaveSettings(state_);
}
