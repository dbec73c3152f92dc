// vexorin: the desktop program. Its command line is ignored.
#include <QApplication>

#include "app/main_frame.h"
#include "app/message_windows.h"
#include "app/qt_message_sink.h"
#include "app/startup_environment.h"
#include "app/vexorin_app.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ChooseStartupLanguage();
    QtMessageSink sink;
    SetDefaultMessageSink(&sink);
    int status = 0;
    {
        // Declared before the app that is built on it, so the app is destroyed first. The
        // enclosing block ends both while the message sink is still registered.
        std::unique_ptr<SettingsStore> store = MakeSettingsStore();
        RegisterMessageWindows();
        CVexorinApp app(*store);
        if (app.InitInstance()) {
            sink.SetOwner(app.Frame());
            status = QApplication::exec();
        }
        // Runs even when InitInstance() fails; status is then still 0.
        app.ExitInstance();
    }
    SetDefaultMessageSink(nullptr);
    return status;
}
