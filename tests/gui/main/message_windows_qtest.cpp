// The message windows in the main view: the commands show them by the
// window rule, Check compares over the loaded table and writes the result
// log, Log Settings edits the settings, and the windows keep their places.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "gui/common/window_placement.h"
#include "gui/main/log_settings_dialog.h"
#include "gui/main/main_frame.h"
#include "gui/main/message_windows.h"
#include "gui/main/status_bar.h"
#include "gui/main/vexorin_view.h"
#include "gui/main/view_state_saver.h"
#include "gui/messages/monitor_message_dialog.h"
#include "platform/string_table.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/ui_test_text.h"
#include "tests/support/window_test_support.h"

namespace {

// Runs the message windows inside a real main window: a command shows a window, the test types
// into its controls by their numbers, and a Check writes its outcome to the shared session state,
// the log file and the main window. The fixture's table has two lines chosen so that an error
// message matches both and a warning only the second. Window places go through the settings store,
// which the windows read when they are made and write when SaveWindowState runs. Tests about a
// saved place therefore store it first and then build a second view and frame on the same fixture.
EvntActDef Line(uint32_t number, const LuMsg& condition) {
    EvntActDef def;
    def.DEFNUM = number;
    def.EVNTTYPE = 1;
    def.condition = condition;
    return def;
}

// Members are destroyed in reverse order, so the frame goes before the folder with the log file,
// the sink, the store and the state. The message windows come from the extension given to the
// view.
struct Fixture {
    SessionState state;
    MemorySettingsStore store;
    RecordingSink sink;
    QTemporaryDir dir;
    CVexorinView* view = nullptr;
    std::unique_ptr<CMainFrame> frame;
    int searchResets = 0;

    Fixture() {
        UseLanguage(UiLanguage::English);
        LuMsg errors;
        errors.ERRKIND = 3;
        auto table = std::make_unique<DefinitionTable>();
        table->definitions = {Line(1, errors), Line(2, LuMsg{})};
        state.table = std::move(table);
        // Log output starts switched on and goes to a file in the temporary folder, with lines
        // that do not match written too.
        state.log = LogSettings{1, (dir.path() + "/view.log").toStdString(), LOGMODE_ALL_LINES};
        view = new CVexorinView(state, store, UiText(), sink, {MessageWindowsExtension()});
        frame = std::make_unique<CMainFrame>(state, view);
        view->InitialUpdate(frame.get());
        // Counts how often the view reports changed results. The hook is set after InitialUpdate,
        // so the count covers only what a test does later.
        view->Hooks().resultsChanged = [this] { ++searchResets; };
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get())) {
            qWarning("frame not exposed");
        }
    }
    // Gives null once the window in that slot has been destroyed, which the last test relies on.
    QWidget* Window(int slot) const { return view->Hooks().messageWindows[slot].data(); }
    // Reads the file as raw bytes, without text mode, so the CR LF line ends stay visible to the
    // comparison. A file that cannot be opened gives an empty array.
    QByteArray Log() const {
        QFile file(QString::fromStdString(state.log.path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

}  // namespace

class MessageWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void commandsShowAtMostOneWindow() {
        Fixture f;
        QWidget* monitor = f.Window(MONITOR_MESSAGE_WINDOW);
        QWidget* eventLog = f.Window(EVENT_LOG_WINDOW);
        QVERIFY(monitor != nullptr && eventLog != nullptr);
        // Both windows exist from the start and are only hidden. The commands show and hide them
        // and do not create them.
        QVERIFY(!monitor->isVisible() && !eventLog->isVisible());
        f.frame->Action(CMD_MONITOR_MESSAGE)->trigger();
        QVERIFY(monitor->isVisible());
        f.frame->Action(CMD_EVENT_LOG)->trigger();
        QVERIFY(eventLog->isVisible());
        QVERIFY(!monitor->isVisible());
    }

    // A Check says its verdict in the window and in the main window's
    // status bar, the same words in both.
    void checkSaysItsVerdictInTheWindowAndTheStatusBar() {
        Fixture f;
        f.frame->Action(CMD_MONITOR_MESSAGE)->trigger();
        // The slot holds a plain QWidget pointer. The cast is valid because this slot is the one
        // for the Monitor Message window.
        auto* monitor = static_cast<CMonitorMessageDlg*>(f.Window(MONITOR_MESSAGE_WINDOW));
        QVERIFY(!monitor->VerdictLabel()->isVisible());
        auto* edit = Control<QComboBox>(monitor, "3001")->lineEdit();
        QTest::keyClicks(edit, "APL01: ERROR: disk full");
        Control<QPushButton>(monitor, "3004")->click();
        const QString caught =
            QStringLiteral("Line 1 catches the message. Matched: 2, undecided: 0.");
        QCOMPARE(monitor->VerdictLabel()->text(), caught);
        QVERIFY(monitor->VerdictLabel()->isVisible());
        QCOMPARE(f.frame->StatusBar()->VerdictLabel()->text(), caught);
        QCOMPARE(f.view->RowOfCatchingLine(), 0);
        // keyClicks types into the text already there, so the first message has to be cleared
        // before the second is typed.
        edit->clear();
        QTest::keyClicks(edit, "APL01: WARNING: x");
        Control<QPushButton>(monitor, "3004")->click();
        QCOMPARE(monitor->VerdictLabel()->text(),
                 QStringLiteral("Line 2 catches the message. Matched: 1, undecided: 0."));
        QCOMPARE(f.view->RowOfCatchingLine(), 1);
    }

    // The "why" tooltip of a cell shows while the Monitor Message window is
    // the active one, not only once the main window is clicked.
    void theTooltipShowsWhileAMessageWindowIsActive() {
        Fixture f;
        f.frame->Action(CMD_MONITOR_MESSAGE)->trigger();
        QWidget* monitor = f.Window(MONITOR_MESSAGE_WINDOW);
        QTest::keyClicks(Control<QComboBox>(monitor, "3001")->lineEdit(), "APL01: ERROR: x");
        Control<QPushButton>(monitor, "3004")->click();
        monitor->activateWindow();
        // The window system activates windows with a delay. Without this wait the check that the
        // main window is not active could run too early.
        QVERIFY(QTest::qWaitForWindowActive(monitor));
        QVERIFY(!f.frame->isActiveWindow());
        const QPoint cell = f.view->visualRect(f.view->model()->index(0, 1)).center();
        QTest::mouseMove(f.view->viewport(), cell);
        // A tooltip appears only after the mouse has rested for a while, so the test polls for up
        // to three seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 3000);
        QVERIFY2(QToolTip::text().contains(QStringLiteral("Line 1 asks")),
                 qPrintable(QToolTip::text()));
        // The tooltip must not have been bought by activating the main window: the message window
        // is still the active one.
        QVERIFY(QApplication::activeWindow() == monitor);
    }

    void checkComparesOverTheTableAndWritesTheLog() {
        Fixture f;
        f.frame->Action(CMD_MONITOR_MESSAGE)->trigger();
        QWidget* monitor = f.Window(MONITOR_MESSAGE_WINDOW);
        QTest::keyClicks(Control<QComboBox>(monitor, "3001")->lineEdit(), "APL01: WARNING: x");
        Control<QPushButton>(monitor, "3004")->click();
        QCOMPARE(f.state.results.size(), std::size_t(2));
        QCOMPARE(f.state.results[0][0], LINE_NOT_MATCHED);
        QCOMPARE(f.state.results[1][0], LINE_MATCHED);
        // One Check reports changed results exactly once, not once for each line.
        QCOMPARE(f.searchResets, 1);
        QCOMPARE(f.view->ShadeOf(1, 1), CellShade::Matched);
        // After the header and the message itself comes one row for each table line. In row 1 the
        // x under FILTER is the verdict on the line and the x under ERRTYPE the reason for it; the
        // other conditions are met. An empty line closes the entry.
        QCOMPARE(f.Log(),
                 QByteArray("LINE,FILTER,LABEL,ERRTYPE,MSGTEXT,HOST,CATEGORY,DISPLAYMODE,MSGTYPE,"
                            "NUMBER\r\n"
                            "MSG,-,\"APL01\",Warning,\"x\",?,System,WARN,NORM,0\r\n"
                            "1,x,o,x,o,o,o,o,o,o\r\n"
                            "2,o,o,o,o,o,o,o,o,o\r\n\r\n"));
        QCOMPARE(f.store.LoadHistory("EVTLOG_SYSLOGMSG", 5),
                 std::vector<std::string>{"APL01: WARNING: x"});
    }

    void logSettingsCommandEditsTheSettings() {
        Fixture f;
        // The handler has to be set up before the command is triggered, because the modal dialog
        // holds up trigger() until it is closed.
        WhenModalOpens([](QWidget* dialog) {
            Control<QCheckBox>(dialog, "1090")->click();  // off
            Control<QPushButton>(dialog, "1")->click();
        });
        f.frame->Action(CMD_LOG)->trigger();
        QCOMPARE(f.state.log.output, 0);
        // Switching the output off keeps the path, so it is still there when logging is switched
        // on again.
        QVERIFY(!f.state.log.path.empty());

        // Output on with an empty path is refused: message 61462 appears and the dialog stays
        // open, so the handler leaves it with the button "2". Nothing of this attempt reaches the
        // settings, and the output stays 0.
        WhenModalOpens([](QWidget* dialog) {
            Control<QCheckBox>(dialog, "1090")->click();  // on again
            Control<QComboBox>(dialog, "1093")->setEditText("");
            Control<QPushButton>(dialog, "1")->click();  // refused: 61462
            Control<QPushButton>(dialog, "2")->click();
        });
        f.frame->Action(CMD_LOG)->trigger();
        QCOMPARE(f.sink.Ids(), std::vector<int>{61462});
        QCOMPARE(f.state.log.output, 0);
    }

    // Check must not hide its result: a window without a saved place opens
    // beside the main window's rows; one the user moved stays where it was
    // put, also when it is shown again.
    void windowsOpenBesideTheRows() {
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        Fixture f;
        // A small main window in the corner of the work area leaves room beside its rows for the
        // message windows.
        f.frame->setGeometry(work.x(), work.y(), 450, 260);
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        const QWidget* rows = f.view->viewport();
        // The rows are mapped to screen coordinates, because frameGeometry() of the top-level
        // windows is in those as well.
        const QRect rowsRect(rows->mapToGlobal(QPoint(0, 0)), rows->size());
        for (int slot : {MONITOR_MESSAGE_WINDOW, EVENT_LOG_WINDOW}) {
            f.frame->Action(slot == MONITOR_MESSAGE_WINDOW ? CMD_MONITOR_MESSAGE : CMD_EVENT_LOG)
                ->trigger();
            QWidget* window = f.Window(slot);
            QVERIFY(window->isVisible());
            const QRect placed = window->frameGeometry();
            // The expected corner is worked out from the frame size the window really has, borders
            // included. The intersection check below then tests the aim itself, that no row is
            // covered.
            QCOMPARE(placed.topLeft(), BesideMainWindow(work, f.frame->frameGeometry(), rowsRect,
                                                        window->frameGeometry().size()));
            QVERIFY2(!placed.intersects(rowsRect), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                  .arg(placed.x())
                                                                  .arg(placed.y())
                                                                  .arg(placed.width())
                                                                  .arg(placed.height())));
        }
        // Shown again after the main window moved: it stays where it was
        // (or where the user put it); only the first showing is placed.
        QWidget* eventLog = f.Window(EVENT_LOG_WINDOW);
        // Lets waiting move and show events arrive before the position is noted, so that `before`
        // is the place where the window came to rest.
        QCoreApplication::processEvents();
        const QPoint before = eventLog->pos();
        f.frame->Action(CMD_MONITOR_MESSAGE)->trigger();
        QVERIFY(!eventLog->isVisible());
        // With the main window moved, placing the window by the rule again would give another
        // spot. An unchanged position shows that the rule was not applied a second time.
        f.frame->move(work.topLeft() + QPoint(200, 150));
        QCoreApplication::processEvents();
        f.frame->Action(CMD_EVENT_LOG)->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(eventLog->pos(), before);
        // Hidden when the view goes, it still saves where it was.
        const QPoint corner = eventLog->frameGeometry().topLeft();
        f.frame->Action(CMD_MONITOR_MESSAGE)->trigger();
        QVERIFY(!eventLog->isVisible());
        // The corner was read before this call, since saving the window state also takes the
        // message windows away.
        f.frame->StateSaver().SaveWindowState();
        int x = 0;
        int y = 0;
        QVERIFY(f.store.RestorePosition("MsgSetWinLeft", "MsgSetWinTop", x, y));
        QCOMPARE(QPoint(x, y), corner);
    }

    // A place saved by an earlier run wins over the rule.
    void aSavedPlaceIsKept() {
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint saved = work.topLeft() + QPoint(30, 40);
        Fixture f;
        f.store.SavePosition("MsgSetMonLeft", saved.x(), "MsgSetMonTop", saved.y());
        // The windows read their places when they are made: a fresh view.
        CVexorinView* view =
            new CVexorinView(f.state, f.store, UiText(), f.sink, {MessageWindowsExtension()});
        // Declared after the fixture, so this frame is destroyed before the state, store and sink
        // it shares with it.
        CMainFrame frame(f.state, view);
        view->InitialUpdate(&frame);
        frame.setGeometry(work.x(), work.y(), 450, 260);
        frame.show();
        frame.Action(CMD_MONITOR_MESSAGE)->trigger();
        QWidget* monitor = view->Hooks().messageWindows[MONITOR_MESSAGE_WINDOW].data();
        QVERIFY(monitor->isVisible());
        QCOMPARE(monitor->frameGeometry().topLeft(), saved);
    }

    // A window whose saved place would put it past the bottom or right
    // edge of its screen is moved onto it when it shows.
    void aWindowStaysOnItsScreen() {
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        Fixture f;
        // Only a strip of 41 by 31 pixels at the corner would lie on the screen: right() and
        // bottom() are the last pixels inside the work area, and the window starts 40 and 30
        // before them.
        f.store.SavePosition("MsgSetWinLeft", work.right() - 40, "MsgSetWinTop", work.bottom() - 30);
        CVexorinView* view =
            new CVexorinView(f.state, f.store, UiText(), f.sink, {MessageWindowsExtension()});
        CMainFrame frame(f.state, view);
        view->InitialUpdate(&frame);
        frame.show();
        frame.Action(CMD_EVENT_LOG)->trigger();
        QWidget* eventLog = view->Hooks().messageWindows[EVENT_LOG_WINDOW].data();
        QVERIFY(eventLog->isVisible());
        // Polled, because the window may be moved onto the screen only after it has been shown.
        QTRY_VERIFY(work.contains(eventLog->frameGeometry()));
    }

    void windowsSaveTheirPlacesWhenTheViewGoes() {
        Fixture f;
        f.frame->Action(CMD_EVENT_LOG)->trigger();
        QWidget* eventLog = f.Window(EVENT_LOG_WINDOW);
        Control<QComboBox>(eventLog, "3050")->setCurrentIndex(1);
        Control<QComboBox>(eventLog, "3054")->setEditText("src");
        Control<QComboBox>(eventLog, "3051")->setEditText("7");
        Control<QPushButton>(eventLog, "3058")->click();
        // The window is moved after its first showing, so the place to be saved is the one put
        // here and not the one chosen by the placement rule.
        eventLog->move(33, 44);
        f.frame->StateSaver().SaveWindowState();
        // SaveWindowState has also destroyed the window, so eventLog must not be used from here
        // on; what it saved is read from the store.
        QVERIFY(f.Window(EVENT_LOG_WINDOW) == nullptr);
        // The default of -1 differs from the chosen index 1, so a value that was never written
        // would be noticed.
        QCOMPARE(f.store.ReadInt("QELT_MSETEVTLOG", "logtype", -1), 1);
        int x = 0;
        int y = 0;
        QVERIFY(f.store.RestorePosition("MsgSetWinLeft", "MsgSetWinTop", x, y));
        QCOMPARE(QPoint(x, y), QPoint(33, 44));
    }
};

QTEST_MAIN(MessageWindowsTest)
#include "message_windows_qtest.moc"
