// View > Replay... in the main window: without messages read it says how to
// get some; after Read Messages it shows the Replay window for them against
// the loaded table, and a bar's messages are listed in Select Message.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "gui/main/main_frame.h"
#include "gui/main/message_windows.h"
#include "gui/main/read_messages.h"
#include "gui/main/replay_command.h"
#include "gui/main/vexorin_view.h"
#include "gui/messages/select_message_dialog.h"
#include "gui/replay/replay_window.h"
#include "platform/string_table.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/window_test_support.h"
#include "tests/support/ui_test_text.h"

namespace {

// Runs the Replay command in a real main frame whose view carries the message windows, Read
// Messages and Replay extensions. The fixture supplies a table, a syslog file of three messages
// and a way to read it through the modal dialog. Replay takes the messages from the list held by
// Select Message, so a test must read them first to get a window. Choosing a bar sends the flow
// back the other way, narrowing Select Message to the messages of that bar.
struct Fixture {
    SessionState state;
    MemorySettingsStore store;
    RecordingSink sink;
    QTemporaryDir dir;
    CVexorinView* view = nullptr;
    std::unique_ptr<CMainFrame> frame;
    QString syslog;

    Fixture() {
        UseLanguage(UiLanguage::English);
        ::setenv("VEXORIN_REGISTRY", (dir.path() + "/none.reg").toLocal8Bit().constData(), 1);
        // 1: errors, a pager; 2: every other message, no actions.
        EvntActDef errors;
        errors.DEFNUM = 1;
        errors.EVNTTYPE = 1;
        LuMsg errorCondition;
        errorCondition.ERRKIND = 3;
        errors.condition = errorCondition;
        // Only the error definition has an action, so the number of actions run equals the number
        // of error messages.
        errors.actions.push_back(MakeAction(ACTKIND_PKBELL));
        EvntActDef all;
        all.DEFNUM = 2;
        all.EVNTTYPE = 1;
        all.condition = LuMsg{};
        auto table = std::make_unique<DefinitionTable>();
        table->definitions = {errors, all};
        state.table = std::move(table);
        // The state already holds its table here, and the frame takes the finished view next;
        // InitialUpdate needs both.
        view = new CVexorinView(
            state, store, UiText(), sink,
            {MessageWindowsExtension(), ReadMessagesExtension(), ReplayExtension()});
        frame = std::make_unique<CMainFrame>(state, view);
        view->InitialUpdate(frame.get());
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get())) {
            qWarning("frame not exposed");
        }
        QFile file(dir.path() + "/messages");
        if (!file.open(QIODevice::WriteOnly)) {
            qFatal("cannot write the syslog file");
        }
        // The times set the periods: two messages fall in the hour from 10:00 and one in the hour
        // from 11:00. Changing an hour or a kind changes the counts expected below.
        file.write(
            "Dec 21 10:15:30 web1 APL01: ERROR: disk full\n"
            "Dec 21 10:15:31 web1 APL01: INFO: all well\n"
            "Dec 21 11:00:00 web1 APL01: ERROR: disk full again\n");
        syslog = file.fileName();
    }
    CSelectMsgDlg* Select() const {
        return qobject_cast<CSelectMsgDlg*>(view->Hooks().messageWindows[SELECT_MESSAGE_WINDOW]);
    }
    // Null until the command has made a window, which is how a test sees that none was opened.
    CReplayWindow* Replay() const { return frame->findChild<CReplayWindow*>(); }
    void ReadSyslog() {
        const QString path = syslog;
        // Armed before the command is triggered, because the trigger does not return until the
        // dialog is answered.
        WhenModalOpens([path](QWidget* d) {
            Control<QRadioButton>(d, "3302")->click();
            Control<QComboBox>(d, "3317")->setEditText(path);
            Control<QPushButton>(d, "1")->click();
        });
        frame->Action(CMD_READ_MESSAGES)->trigger();
    }
};

}  // namespace

class ReplayViewTest : public QObject {
    Q_OBJECT
private slots:
    void theCommandIsInTheViewMenu() {
        Fixture f;
        QAction* replay = f.frame->Action(CMD_REPLAY);
        QVERIFY(replay != nullptr);
        QCOMPARE(replay->text(), QStringLiteral("Re&play..."));
        bool inView = false;
        for (QAction* menu : f.frame->menuBar()->actions()) {
            // The menu must hold the very same action object, so an entry that merely has the same
            // text would not pass.
            if (menu->text() == QStringLiteral("&View") && menu->menu() != nullptr) {
                inView = menu->menu()->actions().contains(replay);
            }
        }
        QVERIFY(inView);
    }

    void withoutMessagesItSaysHowToGetThem() {
        Fixture f;
        f.frame->Action(CMD_REPLAY)->trigger();
        // One message goes to the recording sink in place of a box, and no window is made.
        QCOMPARE(f.sink.shown.size(), std::size_t{1});
        QCOMPARE(f.sink.shown[0].id, 172027);
        QVERIFY(f.Replay() == nullptr);
    }

    void afterReadMessagesABarListsItsMessages() {
        Fixture f;
        f.ReadSyslog();
        QVERIFY(f.Select()->isVisible());
        f.frame->Action(CMD_REPLAY)->trigger();
        CReplayWindow* replay = f.Replay();
        QVERIFY(replay != nullptr);
        QVERIFY(replay->isVisible());
        // All three messages are caught, the two errors by definition 1 and the other by
        // definition 2. Only the errors have an action, hence 2 run.
        QCOMPARE(Control<QLabel>(replay, "4113")->text(),
                 QStringLiteral("3 messages, 3 caught. Actions: 2 run, 0 held back, 0 unknown."));
        QCOMPARE(replay->Periods().size(), std::size_t{2});
        // The pager bar of 10:00 holds the first message only.
        replay->ShowBar(0, 0);
        QVERIFY(f.Select()->isVisible());
        QCOMPARE(Control<QListWidget>(f.Select(), "3400")->count(), 1);
        // Compares addresses: the filtered view points at the items of the full list, which stays
        // whole behind the filter.
        QCOMPARE(f.Select()->Shown()[0], f.Select()->List()->items[0].get());
        // Cancel Filtering shows all of them again.
        Control<QPushButton>(f.Select(), "3402")->click();
        QCOMPARE(Control<QListWidget>(f.Select(), "3400")->count(), 3);
        // The command again shows the same window, replayed anew.
        f.frame->Action(CMD_REPLAY)->trigger();
        // A second window would make this 2, so the command has to reuse the one it made.
        QCOMPARE(f.frame->findChildren<CReplayWindow*>().size(), 1);
    }
};

QTEST_MAIN(ReplayViewTest)
#include "replay_view_qtest.moc"
