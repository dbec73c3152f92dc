// The Read Messages command of the main view: the dialog runs, the list read
// goes to the Select Message window, which shares the one-visible-window rule
// with the other message windows, checks over the loaded table and keeps its
// place when the view goes.
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "gui/main/main_frame.h"
#include "gui/main/message_windows.h"
#include "gui/main/read_messages.h"
#include "gui/main/vexorin_view.h"
#include "gui/main/view_state_saver.h"
#include "gui/messages/select_message_dialog.h"
#include "platform/string_table.h"
#include "tests/support/evtx_builder.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/ui_test_text.h"
#include "tests/support/window_test_support.h"

namespace {

// Runs the Read Messages command in a real main frame over a table of two lines, the first
// catching errors and the second with an empty condition. The fixture writes a small syslog file,
// answers the modal dialog by control number and gives the tests the resulting window, results and
// log. Dialog answers are armed before the command is triggered, since the command holds the
// caller while the dialog is open. The tests then follow the list from reading through checking,
// hiding and replacing to the window's end.
EvntActDef Line(uint32_t number, const LuMsg& condition) {
    EvntActDef def;
    def.DEFNUM = number;
    def.EVNTTYPE = 1;
    def.condition = condition;
    return def;
}

// Members are destroyed in reverse order, so the frame goes first, while the state, store and sink
// that the view was built on still exist. The fixture does not delete the view itself.
struct Fixture {
    SessionState state;
    MemorySettingsStore store;
    RecordingSink sink;
    QTemporaryDir dir;
    CVexorinView* view = nullptr;
    std::unique_ptr<CMainFrame> frame;
    int searchResets = 0;
    QString syslog;

    // The table and log settings are in the state before the view is built on it, and
    // InitialUpdate runs once the frame exists. An unexposed frame only warns, but a syslog file
    // that cannot be written ends the run, since nearly every test reads it.
    Fixture() {
        UseLanguage(UiLanguage::English);
        ::setenv("VEXORIN_REGISTRY", (dir.path() + "/none.reg").toLocal8Bit().constData(), 1);
        LuMsg errors;
        // Kind 3 is the one the ERROR line of the syslog file gets, so definition 1 matches that
        // message and not the INFO one.
        errors.ERRKIND = 3;
        auto table = std::make_unique<DefinitionTable>();
        table->definitions = {Line(1, errors), Line(2, LuMsg{})};
        state.table = std::move(table);
        state.log = LogSettings{1, (dir.path() + "/view.log").toStdString(), LOGMODE_ALL_LINES};
        view = new CVexorinView(state, store, UiText(), sink,
                                {MessageWindowsExtension(), ReadMessagesExtension()});
        frame = std::make_unique<CMainFrame>(state, view);
        view->InitialUpdate(frame.get());
        // Counts the notifications, so a test can tell one check from two.
        view->Hooks().resultsChanged = [this] { ++searchResets; };
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get())) {
            qWarning("frame not exposed");
        }
        QFile file(dir.path() + "/messages");
        if (!file.open(QIODevice::WriteOnly)) {
            qFatal("cannot write the syslog file");
        }
        // The order matters: the first message matches definition 1 and the second does not, so
        // stepping through them turns the same result cell from matched to not matched.
        file.write(
            "Dec 21 10:15:30 web1 APL01: ERROR: disk full\n"
            "Dec 21 10:15:31 web1 APL01: INFO: all well\n");
        // The local file object closes when the constructor ends, so the text is on disk before a
        // dialog opens it.
        syslog = file.fileName();
    }
    // Gives null once the window is gone, which the last test relies on.
    CSelectMsgDlg* Select() const {
        return qobject_cast<CSelectMsgDlg*>(view->Hooks().messageWindows[SELECT_MESSAGE_WINDOW]);
    }
    // Runs Read Messages, reading the syslog file (or cancelling).
    void ReadSyslog(bool confirm = true) {
        // The handler takes its own copies of the path and the choice, so it depends on nothing in
        // this frame. Button 1 confirms the dialog and button 2 cancels it.
        const QString path = syslog;
        WhenModalOpens([path, confirm](QWidget* d) {
            Control<QRadioButton>(d, "3302")->click();
            Control<QComboBox>(d, "3317")->setEditText(path);
            Control<QPushButton>(d, confirm ? "1" : "2")->click();
        });
        frame->Action(CMD_READ_MESSAGES)->trigger();
    }
    // An unreadable log comes back empty, so a search for a logged line fails instead of passing
    // by accident.
    QByteArray Log() const {
        QFile file(QString::fromStdString(state.log.path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

}  // namespace

class ReadMessagesViewTest : public QObject {
    Q_OBJECT
private slots:
    void readMessagesShowsTheSelectMessageWindowAndChecks() {
        Fixture f;
        QVERIFY(f.Select() != nullptr);
        QVERIFY(!f.Select()->isVisible());
        // Opening another message window first gives the one-visible-window rule something to
        // hide.
        f.frame->Action(CMD_MONITOR_MESSAGE)->trigger();
        QWidget* monitor = f.view->Hooks().messageWindows[MONITOR_MESSAGE_WINDOW];
        QVERIFY(monitor->isVisible());
        f.ReadSyslog();
        QVERIFY(f.Select()->isVisible());
        QVERIFY(!monitor->isVisible());
        QCOMPARE(f.Select()->windowTitle(), QString("Select Message - messages"));
        QCOMPARE(Control<QListWidget>(f.Select(), "3400")->count(), 2);
        // Checks the first message, the error, so definition 1 matches and its cell is shaded.
        Control<QPushButton>(f.Select(), "3407")->click();
        QCOMPARE(f.state.results[0][0], LINE_MATCHED);
        QCOMPARE(f.view->ShadeOf(0, 1), CellShade::Matched);
        QCOMPARE(f.searchResets, 1);
        // Goes on to the second message, whose kind is Information, so the same cell turns to not
        // matched and a second change is reported.
        Control<QPushButton>(f.Select(), "3408")->click();
        QCOMPARE(f.state.results[0][0], LINE_NOT_MATCHED);
        QCOMPARE(f.searchResets, 2);
        const QByteArray log = f.Log();
        // The syslog text is split before logging: "APL01: ERROR: disk full" becomes the label
        // APL01, the kind Error and the text "disk full".
        QVERIFY2(log.contains("MSG,-,\"APL01\",Error,\"disk full\""), log.constData());
        QVERIFY2(log.contains("MSG,-,\"APL01\",Information,\"all well\""), log.constData());
        // The history holds just the one path typed into the dialog.
        QCOMPARE(f.store.LoadHistory("BASE_FILE", 5),
                 std::vector<std::string>{f.syslog.toStdString()});
    }

    void aVisibleSelectMessageWindowIsOnlyActivated() {
        Fixture f;
        f.ReadSyslog();
        QVERIFY(f.Select()->isVisible());
        // Kept to compare by address: an unchanged pointer shows that the list was not read again.
        const ReadMsgList* list = f.Select()->List();
        bool modalOpened = false;
        // If a dialog did open, this notes it and rejects it, so the trigger below could return
        // and the test would fail instead of hanging.
        QTimer::singleShot(0, [&modalOpened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modalOpened = true;
                static_cast<QDialog*>(modal)->reject();
            }
        });
        f.frame->Action(CMD_READ_MESSAGES)->trigger();
        // Without a dialog no nested event loop runs, so the timer needs this wait to fire. It
        // also has to fire before modalOpened goes out of scope.
        QTest::qWait(20);
        QVERIFY(!modalOpened);
        QVERIFY(f.Select()->isVisible());
        QCOMPARE(f.Select()->List(), list);
    }

    void cancelledReadShowsNothing() {
        Fixture f;
        f.ReadSyslog(false);
        QVERIFY(!f.Select()->isVisible());
        QVERIFY(f.Select()->List() == nullptr);
    }

    void anotherMessageWindowHidesSelectMessageAndTheListStays() {
        Fixture f;
        f.ReadSyslog();
        f.frame->Action(CMD_EVENT_LOG)->trigger();
        QVERIFY(!f.Select()->isVisible());
        QVERIFY(f.view->Hooks().messageWindows[EVENT_LOG_WINDOW]->isVisible());
        // Hiding the window leaves its list in place.
        QVERIFY(f.Select()->List() != nullptr);
        // Reading again replaces the list.
        f.ReadSyslog();
        QVERIFY(f.Select()->isVisible());
        QCOMPARE(f.Select()->List()->size(), std::size_t{2});
        // The rule works in both directions: showing Select Message hides the event log window in
        // turn.
        QVERIFY(!f.view->Hooks().messageWindows[EVENT_LOG_WINDOW]->isVisible());
    }

    void skippedRecordsOfAnEvtxFileAreSaidInTheStatusBar() {
        Fixture f;
        std::vector<testdata::EvtxRecordPlace> places;
        testdata::EvtxTestEvent event;
        event.strings = {"kept"};
        // The builder reports where each record lies, so one of the three equal records can be
        // damaged without touching the others.
        std::string bytes = testdata::BuildEvtx({event, event, event}, {}, &places);
        // Spoils only the first record, so 3 - 1 = 2 messages are listed and the status bar counts
        // 1 skipped.
        bytes[places[0].offset + 28] = 0x77;
        QFile file(f.dir.path() + "/damaged.evtx");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        // Closed by hand because the object stays in scope while the dialog reads the file.
        file.close();
        const QString path = file.fileName();
        WhenModalOpens([path](QWidget* d) {
            Control<QRadioButton>(d, "3340")->click();
            Control<QComboBox>(d, "3317")->setEditText(path);
            Control<QPushButton>(d, "1")->click();
        });
        f.frame->Action(CMD_READ_MESSAGES)->trigger();
        QVERIFY(f.Select()->isVisible());
        QCOMPARE(f.Select()->List()->size(), std::size_t{2});
        QCOMPARE(f.frame->statusBar()->currentMessage(),
                 QString("1 records that could not be read were skipped."));
    }

    void theWindowSavesItsPlaceWhenTheViewGoes() {
        Fixture f;
        f.ReadSyslog();
        f.Select()->move(71, 52);
        // Saving the state also ends the window, so its position must be stored before it goes;
        // afterwards Select() finds nothing.
        f.frame->StateSaver().SaveWindowState();
        QVERIFY(f.Select() == nullptr);
        int x = 0;
        int y = 0;
        // The names must be spelled just as the window stores them. The zeros above differ from
        // the expected place, so a restore that wrote nothing would show up.
        QVERIFY(f.store.RestorePosition("MsgSetLisgLeft", "MsgSetListTop", x, y));
        QCOMPARE(QPoint(x, y), QPoint(71, 52));
    }
};

QTEST_MAIN(ReadMessagesViewTest)
#include "read_messages_view_qtest.moc"
