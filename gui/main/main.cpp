// vexorin: the desktop program. Its command line is ignored.
#include <QApplication>

#include "gui/common/ui_text.h"
#include "gui/common/window_placement.h"
#include "gui/main/about_box.h"
#include "gui/main/action_displays.h"
#include "gui/main/check_all.h"
#include "gui/main/help_window.h"
#include "gui/main/lint_findings.h"
#include "gui/main/main_frame.h"
#include "gui/main/message_windows.h"
#include "gui/main/qt_message_sink.h"
#include "gui/main/read_messages.h"
#include "gui/main/replay_command.h"
#include "gui/main/search_commands.h"
#include "gui/main/vexorin_app.h"
#include "gui/main/vexorin_view.h"
#include "platform/message_box.h"
#include "session/app_state.h"
#include "session/profile_settings_store.h"
#include "session/resource_places.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Every message box of the program goes here: the application hands it
    // down to the windows it opens.
    QtMessageSink sink;
    int status = 0;
    {
        // The language and code page first: every text read later depends on
        // them. Then the application state finds the product and the settings
        // file and reads what is read at start.
        const StartChoice start = ChooseStartOptions(SystemAppPlatform(), AppStartOptions());
        const TextContext text = start.Context();
        // The widget texts (string resources, the code page of the
        // controls) are read in the same context.
        SetUiText(text);
        CVexorinAppState appState(SystemAppPlatform(), start.Settled());
        ProfileSettingsStore store(appState, DesktopWorkArea);
        // The help window, created at the first request, goes before the
        // application object's windows are gone.
        CHelpService help(appState.languageMode);
        const ViewExtension about = [&appState](CVexorinView& view, ViewHooks& hooks) {
            if (hooks.about) {
                return;
            }
            hooks.about = [&appState, &view] {
                // The product's version dialog, else our own box.
                void* owner = reinterpret_cast<void*>(view.window()->winId());
                if (!appState.ShowAbout(owner)) {
                    CAboutBox box(view.window());
                    box.exec();
                }
            };
        };
        CVexorinApp app(store, text, sink);
        app.help = [&help](int context) { help.Show(context); };
        app.examplesDirectory = FindExamplesDirectory();
        app.viewExtensions = {
            HelpExtension(help),       MessageWindowsExtension(), ReadMessagesExtension(),
            ActionDisplaysExtension(), SearchCommandsExtension(), CheckAllExtension(),
            ReplayExtension(),         LintFindingsExtension(),   about};
        if (app.InitInstance()) {
            sink.SetOwner(app.Frame());
            // Closing the main window ends the program, also while a
            // modeless message window is open.
            QApplication::setQuitOnLastWindowClosed(false);
            app.Frame()->onClose = [close = app.Frame()->onClose] {
                if (close) {
                    close();
                }
                QCoreApplication::quit();
            };
            status = QApplication::exec();
        }
        app.ExitInstance();
    }
    return status;
}
