// The program's settings file through a whole start and exit: what is read
// at start, what Cancel still writes, and what a normal exit writes.
#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include "gui/common/ui_text.h"
#include "gui/common/window_placement.h"
#include "gui/main/def_source_dialog.h"
#include "gui/main/main_frame.h"
#include "gui/main/vexorin_app.h"
#include "gui/main/vexorin_view.h"
#include "platform/profile.h"
#include "session/profile_settings_store.h"
#include "tests/session/fake_platform.h"
#include "tests/support/test_profile.h"
#include "ui_test_support.h"

namespace {

// Runs the application against a settings file in a temporary directory and compares the file's
// values before and after. A test writes the file, builds the app state, store and app on a fake
// platform whose current directory is that directory, and queues an answer to the source dialog,
// which opens inside InitInstance. After ExitInstance it reads the file back through this
// function, where "<missing>" stands for a key that was not written. The tests differ in how far
// the program gets: cancelled at the source dialog, used and closed, or closed with the message
// windows never shown.
std::string Value(const std::string& ini, const char* section, const std::string& key) {
    return TestProfileStore().GetString(section, key, "<missing>", ini, 1100);
}

}  // namespace

class SettingsAtExitTest : public QObject {
    Q_OBJECT

private slots:
    // Cancel ends the start before there is a main window, but the display and action column
    // settings are still written, with values corrected or filled in.
    void cancelStillWritesTheDisplaySettings() {
        QTemporaryDir dir;
        FakePlatform platform;
        platform.currentDirectory = dir.path().toStdString();
        const std::string ini = dir.filePath(QStringLiteral("vexorin.ini")).toStdString();
        // The 5000 is too large on purpose, while entry 3 has acceptable values that must come
        // through unchanged.
        WriteFile(QString::fromStdString(ini),
                  "[DISP_DATA]\r\ng_swr=0\r\noutwidth03=5000\r\n[ACTCOL_DISPDATA]\r\n"
                  "actcol_fdisp3=1\r\nactcol_width3=71\r\n");
        AppStartOptions options;
        options.languageMode = 0;
        options.codePage = 65001;
        CVexorinAppState appState(platform, options);
        ProfileSettingsStore store(appState, DesktopWorkArea);
        FakeReaders readers;
        RecordingSink sink;
        bool directoryChosen = false;
        {
            // The app lives in its own block, so it is already destroyed when the file is
            // examined.
            CVexorinApp app(store, UiText(), sink, readers.Readers());
            WhenDialogOpens<CDefSourceDlg>([&directoryChosen](CDefSourceDlg& d) {
                // Reads the choice through Qt's property system, so the test needs no button class
                // for 3201; a control without a "checked" property would give false.
                directoryChosen = Control<QWidget>(d, "3201")->property("checked").toBool();
                Control<QPushButton>(d, "2")->click();
            });
            // Cancel makes InitInstance return false. ExitInstance is called all the same, as part
            // of the run whose writing is tested.
            QVERIFY(!app.InitInstance());
            app.ExitInstance();
        }
        QVERIFY(directoryChosen);
        // The file said 0, but the dialog came up with 3201 checked, and 1 is what gets written.
        QCOMPARE(Value(ini, "DISP_DATA", "g_swr"), std::string("1"));
        // Widths are limited to 2048, so the 5000 from the file comes back as 2048.
        QCOMPARE(Value(ini, "DISP_DATA", "outwidth03"), std::string("2048"));
        // This key and g_logout were not in the file: the exit writes their defaults, 50 and 0.
        QCOMPARE(Value(ini, "DISP_DATA", "outwidth01"), std::string("50"));
        QCOMPARE(Value(ini, "DISP_DATA", "g_logout"), std::string("0"));
        QCOMPARE(Value(ini, "ACTCOL_DISPDATA", "actcol_fdisp3"), std::string("1"));
        QCOMPARE(Value(ini, "ACTCOL_DISPDATA", "actcol_width3"), std::string("71"));
        QCOMPARE(Value(ini, "ACTCOL_DISPDATA", "actcol_fdisp9"), std::string("0"));
        // No main window: no geometry or bars written.
        QCOMPARE(Value(ini, "SCREEN_POS", "QELTToolBar"), std::string("<missing>"));
    }

    // Changes one thing of each kind during the run, so that a value in the file can be traced to
    // the action that caused it.
    void exitWritesWindowColumnsBarsAndHistory() {
        QTemporaryDir dir;
        const QString defs = dir.filePath(QStringLiteral("defs"));
        QDir().mkpath(defs);
        WriteFile(defs + QStringLiteral("/abevtact"));
        FakePlatform platform;
        platform.currentDirectory = dir.path().toStdString();
        const std::string ini = dir.filePath(QStringLiteral("vexorin.ini")).toStdString();
        // The status bar starts switched off and the history holds one quoted path, which the
        // dialog must offer without its quotes.
        WriteFile(QString::fromStdString(ini),
                  "[DISP_DATA]\r\ng_swr=1\r\n[SCREEN_POS]\r\nQELTStatusBar=0\r\n"
                  "[DEF_DIRPATH]\r\nr_1=\"/older\"\r\n");
        AppStartOptions options;
        options.languageMode = 0;
        options.codePage = 65001;
        CVexorinAppState appState(platform, options);
        ProfileSettingsStore store(appState, DesktopWorkArea);
        FakeReaders readers;
        RecordingSink sink;
        CVexorinApp app(store, UiText(), sink, readers.Readers());
        QString offered;
        WhenDialogOpens<CDefSourceDlg>([&defs, &offered](CDefSourceDlg& d) {
            offered = Control<QComboBox>(d, "3203")->currentText();
            Control<QComboBox>(d, "3203")->setEditText(defs);
            Control<QPushButton>(d, "1")->click();
        });
        QVERIFY(app.InitInstance());
        QCOMPARE(offered, QStringLiteral("/older"));
        QVERIFY(!app.Frame()->statusBar()->isVisible());
        // Columns count from 0 in the view and from 1 in the file, so column 4 is saved as
        // outwidth05.
        app.View()->setColumnWidth(4, 140);
        // Both commands toggle: the status bar goes from the saved 0 to 1, and the toolbar, which
        // has no saved value and starts on, goes to 0.
        app.Frame()->Action(CMD_STATUS_BAR)->trigger();
        app.Frame()->Action(CMD_TOOLBAR)->trigger();
        // The size is set before closing, and the file must hold exactly this 640 by 420.
        app.Frame()->resize(640, 420);
        app.Frame()->close();
        app.ExitInstance();
        QCOMPARE(Value(ini, "DISP_DATA", "outwidth05"), std::string("140"));
        QCOMPARE(Value(ini, "DISP_DATA", "g_swr"), std::string("1"));
        QCOMPARE(Value(ini, "SCREEN_POS", "QELTStatusBar"), std::string("1"));
        QCOMPARE(Value(ini, "SCREEN_POS", "QELTToolBar"), std::string("0"));
        QCOMPARE(Value(ini, "SCREEN_POS", "MainWidth"), std::string("640"));
        QCOMPARE(Value(ini, "SCREEN_POS", "MainHeight"), std::string("420"));
        // The directory just used goes to the front of the history and moves "/older" from r_1 to
        // r_2.
        QCOMPARE(Value(ini, "DEF_DIRPATH", "r_1"), defs.toStdString());
        QCOMPARE(Value(ini, "DEF_DIRPATH", "r_2"), std::string("/older"));
        // The position depends on the desktop, so the test asks only that one was written.
        QVERIFY(Value(ini, "SCREEN_POS", "DefSetLeft") != "<missing>");
    }

    // The message windows exist from the start but are not shown in this
    // run: the places saved by an earlier run stay as they were.
    void windowsNeverShownKeepTheirSavedPlaces() {
        QTemporaryDir dir;
        const QString defs = dir.filePath(QStringLiteral("defs"));
        QDir().mkpath(defs);
        WriteFile(defs + QStringLiteral("/abevtact"));
        FakePlatform platform;
        platform.currentDirectory = dir.path().toStdString();
        const std::string ini = dir.filePath(QStringLiteral("vexorin.ini")).toStdString();
        // The four numbers all differ, so a place saved under the wrong key would show up too.
        WriteFile(QString::fromStdString(ini),
                  "[SCREEN_POS]\r\nMsgSetMonLeft=31\r\nMsgSetMonTop=32\r\n"
                  "MsgSetWinLeft=41\r\nMsgSetWinTop=42\r\n");
        AppStartOptions options;
        options.languageMode = 0;
        options.codePage = 65001;
        CVexorinAppState appState(platform, options);
        ProfileSettingsStore store(appState, DesktopWorkArea);
        FakeReaders readers;
        RecordingSink sink;
        CVexorinApp app(store, UiText(), sink, readers.Readers());
        WhenDialogOpens<CDefSourceDlg>([&defs](CDefSourceDlg& d) {
            Control<QComboBox>(d, "3203")->setEditText(defs);
            Control<QPushButton>(d, "1")->click();
        });
        QVERIFY(app.InitInstance());
        app.Frame()->close();
        app.ExitInstance();
        // Keys that were in the file keep their values, and those that were not stay missing: a
        // window that was never shown must not add a place of its own.
        const struct {
            const char* key;
            const char* value;
        } kept[] = {{"MsgSetMonLeft", "31"},         {"MsgSetMonTop", "32"},
                    {"MsgSetWinLeft", "41"},         {"MsgSetWinTop", "42"},
                    {"MsgSetLisgLeft", "<missing>"}, {"MsgSetListTop", "<missing>"},
                    {"AttriLeft", "<missing>"},      {"LogDefLeft", "<missing>"}};
        for (const auto& k : kept) {
            QCOMPARE(Value(ini, "SCREEN_POS", k.key), std::string(k.value));
        }
    }
};

QTEST_MAIN(SettingsAtExitTest)
#include "settings_at_exit_qtest.moc"
