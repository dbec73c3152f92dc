// The application object: works on the store's shared state for the whole run, runs the
// start-up sequence (settings, the Specify Definition File dialog, then the
// main window) and the exit sequence.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "gui/main/definition_loader.h"
#include "gui/main/view_hooks.h"
#include "platform/text_context.h"
#include "session/settings_store.h"

class CDefSourceDlg;
class CMainFrame;
class MessageSink;
class CVexorinView;

class CVexorinApp {
public:
    // `text` is the program's text context, settled once from the start-up
    // options; the application keeps it for the whole run and hands it,
    // with `sink` (where every message box of the program goes; it must
    // outlive the application), to the view, its commands and the dialogs.
    CVexorinApp(SettingsStore& store, const TextContext& text, MessageSink& sink,
                DefinitionReaders readers = DefinitionReaders::Default());
    ~CVexorinApp();
    CVexorinApp(const CVexorinApp&) = delete;
    CVexorinApp& operator=(const CVexorinApp&) = delete;

    // The start-up sequence; false when the user cancelled the definition
    // dialog (no main window exists then).
    bool InitInstance();
    // The exit sequence: what the view saves when it goes, then the table
    // is freed and the display settings are saved. Runs once.
    void ExitInstance();

    // Sets the main window's title from the definition source.
    void UpdateTitle();
    // Loads the current source again; on failure shows the message and
    // keeps the table. True on success.
    bool Reload();
    // Loads the table of a folder (source 1) or a CSV file (source 2) and
    // shows it, as the Specify Definition File dialog would; the path
    // joins that dialog's history. On failure shows why and keeps the
    // table; a cancelled load shows nothing. True on success.
    bool LoadTable(int source, const QString& path);
    // A file or folder dropped on the main window: a table is loaded, a
    // file of messages read as Read Messages would (asking when it is not
    // clear which).
    void OpenDropped(const QString& path);

    SessionState& State() { return state_; }
    const TextContext& Text() const { return text_; }
    MessageSink& Sink() const { return sink_; }
    CDefSourceDlg& DefinitionDialog();
    CMainFrame* Frame() const { return frame_.get(); }
    CVexorinView* View() const { return view_; }

    // Help for the dialogs shown while there is no view (the start-up
    // Specify Definition File dialog); the view's own hook comes first.
    std::function<void(int context)> help;
    // The examples' folder the start-up dialog may offer (main sets it).
    std::optional<std::string> examplesDirectory;
    // What the main view is made of: the windows and dialogs that fill in its
    // hooks, in order.
    ViewExtensions viewExtensions;

private:
    void CloseView();

    SettingsStore& store_;
    const TextContext text_;
    MessageSink& sink_;
    DefinitionReaders readers_;
    SessionState& state_;  // the store's
    std::unique_ptr<CDefSourceDlg> dialog_;
    std::unique_ptr<CMainFrame> frame_;
    CVexorinView* view_ = nullptr;  // owned by the frame
    bool viewClosed_ = false;
    bool exited_ = false;
};

// The title for a definition source and path (UTF-8 for the window).
QString MainTitle(int source, const std::string& path);
