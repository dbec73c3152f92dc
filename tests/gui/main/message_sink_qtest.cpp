// Where the desktop program's message boxes go: to the sink the application
// object was given, handed down through the view to its commands and to the
// windows and dialogs they open. There is no default sink: a sink made after
// the program (as any later window's sink would be) sees none of them.
#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "gui/main/def_source_dialog.h"
#include "gui/main/log_settings_dialog.h"
#include "gui/main/main_frame.h"
#include "gui/main/message_windows.h"
#include "gui/main/table_model.h"
#include "gui/main/vexorin_app.h"
#include "gui/main/vexorin_view.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/ui_test_text.h"
#include "ui_test_support.h"

namespace {

// The program started on a table, its message boxes going to `given`;
// `later` is made after it and must stay empty.
struct Started {
    QTemporaryDir dir;
    MemorySettingsStore store;
    FakeReaders readers;
    RecordingSink given;
    std::unique_ptr<CVexorinApp> app;
    RecordingSink later;

    explicit Started(ViewExtensions extensions) {
        WriteFile(dir.filePath(QStringLiteral("abevtact")));
        store.saved.definitionSource = 1;
        app = std::make_unique<CVexorinApp>(store, UiText(), given, readers.Readers());
        app->viewExtensions = std::move(extensions);
        const QString path = dir.path();
        WhenDialogOpens<CDefSourceDlg>([path](CDefSourceDlg& d) {
            Control<QComboBox>(d, "3203")->setEditText(path);
            Control<QPushButton>(d, "1")->click();
        });
        if (!app->InitInstance()) {
            qFatal("the program did not start");
        }
    }
    ~Started() { app->ExitInstance(); }
};

}  // namespace

class MessageSinkTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseLanguage(UiLanguage::English); }

    // Each box comes from another level of the program: the application
    // object itself, the view's own command, and a dialog opened by a
    // window the view's extensions made.
    void everyBoxGoesToTheSinkTheProgramWasGiven() {
        struct Case {
            const char* name;
            ViewExtensions extensions;
            std::function<void(Started&)> act;
            int id;
        };
        const std::vector<Case> cases = {
            {"the application: a dropped path that is not there",
             {},
             [](Started& s) { s.app->OpenDropped(s.dir.filePath(QStringLiteral("gone.log"))); },
             32007},
            {"the view: a command whose window is not in this build",
             {},
             [](Started& s) { s.app->Frame()->Action(CMD_SEARCH)->trigger(); },
             128090},
            {"the frame: View > Findings in a program made without lint",
             {},
             [](Started& s) { s.app->Frame()->Action(CMD_FINDINGS)->trigger(); },
             128090},
            {"a dialog of a window the view made: Log Settings on without a file",
             {MessageWindowsExtension()},
             [](Started& s) {
                 WhenDialogOpens<CLogSettingsDlg>([](CLogSettingsDlg& d) {
                     Control<QAbstractButton>(&d, "1090")->click();
                     Control<QAbstractButton>(&d, "1")->click();
                     d.reject();
                 });
                 s.app->Frame()->Action(CMD_LOG)->trigger();
             },
             61462},
        };
        for (const Case& c : cases) {
            Started s(c.extensions);
            c.act(s);
            QVERIFY2(s.given.Ids() == std::vector<int>{c.id}, c.name);
            QVERIFY2(s.later.shown.empty(), c.name);
        }
    }
};

QTEST_MAIN(MessageSinkTest)
#include "message_sink_qtest.moc"
