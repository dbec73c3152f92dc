// The action displays opened from the main view: a double click or Enter on
// an action column, and the Action and Action Schedule commands.
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>
#include <memory>

#include "gui/actions/act_def_sheet.h"
#include "gui/actions/action_schedule_dialog.h"
#include "gui/main/action_displays.h"
#include "gui/main/main_frame.h"
#include "gui/main/table_model.h"
#include "gui/main/vexorin_view.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/gui/actions/action_test_support.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/ui_test_text.h"

namespace {

// Column of each shown entry: 9 the schedule, 10 message, 11 mail, 12 SNMP.
constexpr int kScheduleColumn = 9;
constexpr int kMessageColumn = 10;
constexpr int kMailColumn = 11;
constexpr int kSnmpColumn = 12;

// What one run of `Open` saw. The defaults matter: `current` stays -1 and the lists stay empty
// when the window is not of the matching kind.
struct Opened {
    QString kind;  // "sheet", "schedule" or empty
    QString title;
    QStringList tabs;
    int current = -1;
    std::vector<std::pair<QString, QString>> rows;
};

// A main window over a two-line table. The members are destroyed in reverse order, so the frame
// goes before the state, store and sink that it and the view were given by reference.
struct ViewWithActions {
    SessionState state;
    MemorySettingsStore store;
    RecordingSink sink;
    CVexorinView* view = nullptr;
    std::unique_ptr<CMainFrame> frame;
    std::vector<int> helps;

    ViewWithActions() {
        for (int i = 0; i < kActionColumns; ++i) {
            state.actionColumns[i].name = UiText().Text(30101 + i);
        }
        // The shown entries take consecutive columns from 9 on: entry 0 gets 9, entry 1 gets 10,
        // entry 3 gets 11 and entry 9 gets 12. Changing this list means changing the column
        // constants above.
        for (int entry : {0, 1, 3, 9}) {
            state.actionColumns[entry].shown = true;
        }
        // Has to come after the `shown` flags are set, since the numbering depends on them.
        state.NumberActionColumns();
        ActMail mail;
        mail.TITLE = "Disk full";
        EvntActDef first = LineWith(7, {ActionOf(mail, 1), MakeAction(ACTKIND_MSG)});
        first.actCond.ACTRANGE = 1;
        first.actCond.ACTDAY = 2;
        first.actCond.CALENDAR = "HOL";
        first.actCond.ACTTIME = 1;
        auto table = std::make_unique<DefinitionTable>();
        table->definitions = {first, LineWith(9)};
        state.table = std::move(table);
        view = new CVexorinView(state, store, UiText(), sink, {ActionDisplaysExtension()});
        // The hook captures `this`, so the fixture must stay at the address where it was built.
        view->Hooks().help = [this](int context) { helps.push_back(context); };
        frame = std::make_unique<CMainFrame>(state, view);
        view->InitialUpdate(frame.get());
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get())) {
            qWarning("frame not exposed");
        }
    }
    // `visualRect` gives viewport coordinates, which is why the mouse events are sent to
    // `viewport()` and not to the view itself.
    QPoint CellCentre(int row, int column) const {
        return view->visualRect(view->TableModel()->index(row, column)).center();
    }
    // Runs `trigger`, records what opened and closes it with OK.
    Opened Open(const std::function<void()>& trigger,
                const std::function<void(QWidget*)>& alsoDo = {}) {
        Opened opened;
        // Set up before the trigger runs, because a modal window holds the trigger until it is
        // closed. The handler fills `opened` by reference, which works since `opened` lives until
        // `Open` returns.
        WhenModal([&opened, alsoDo](QWidget* modal) {
            opened.title = modal->windowTitle();
            if (auto* sheet = qobject_cast<CActDefPSheet*>(modal)) {
                opened.kind = "sheet";
                for (int i = 0; i < sheet->Tabs()->count(); ++i) {
                    opened.tabs << sheet->Tabs()->tabText(i);
                }
                opened.current = sheet->Tabs()->currentIndex();
            } else if (auto* schedule = qobject_cast<CActScheduleDlg*>(modal)) {
                opened.kind = "schedule";
                opened.rows = ListTexts(schedule->ListControl());
            }
            // Runs while the window is still open, after its contents were recorded and before the
            // closing click.
            if (alsoDo) {
                alsoDo(modal);
            }
            QTest::mouseClick(modal->findChild<QPushButton*>("1"), Qt::LeftButton);
        });
        trigger();
        return opened;
    }
    // Sends a single click first, as a user's double click would begin, then the double click on
    // the same cell.
    void DoubleClick(int row, int column) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(row, column));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, CellCentre(row, column));
    }
};

}  // namespace

// Drives the main view by mouse, keyboard and menu commands, and checks which action window comes
// up. Each test builds its own `ViewWithActions` and wraps the input in `Open`, which records the
// window and closes it, so the input call can return. The tests then compare the recorded title,
// tabs or rows with the two lines the fixture set up.
class ActionViewTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        UseCodePage(CODEPAGE_UTF8);
        UseLanguage(UiLanguage::English);
    }

    // The displays find their line from the focused row and name it in
    // their titles.
    void theDisplaysNameTheRowsLine() {
        ViewWithActions f;
        f.view->MoveFocus(CLICK, 1, kMailColumn);
        Opened sheet = f.Open([&f] { f.frame->Action(CMD_ACTION)->trigger(); });
        QCOMPARE(sheet.kind, QStringLiteral("sheet"));
        QCOMPARE(sheet.title, QStringLiteral("Action Definition - Line 9"));
        QVERIFY(sheet.tabs.isEmpty());  // line 9 has no actions
        f.view->MoveFocus(CLICK, 0, kMailColumn);
        Opened first = f.Open([&f] { f.frame->Action(CMD_ACTION)->trigger(); });
        QCOMPARE(first.title, QStringLiteral("Action Definition - Line 7"));
        QCOMPARE(first.tabs.size(), 2);
        Opened schedule = f.Open([&f] { f.frame->Action(CMD_ACTION_SCHEDULE)->trigger(); });
        QCOMPARE(schedule.title, QStringLiteral("Action Schedule - Line 7"));
        QVERIFY(!schedule.rows.empty());
    }

    void aDoubleClickOpensThePageOfItsColumn() {
        ViewWithActions f;
        struct Case {
            int row;
            int column;
            QStringList tabs;
            int current;
        } cases[] = {
            {0, kMailColumn, {"Mail", "Message"}, 0},
            {0, kMessageColumn, {"Mail", "Message"}, 1},
            {0, kSnmpColumn, {"Mail", "Message"}, 0},  // no SNMP action: the first page
            {1, kMailColumn, {}, -1},                  // a line without actions
        };
        // One fixture serves all the cases in turn, so a page chosen in one case must not carry
        // over to the next.
        for (const Case& c : cases) {
            const Opened opened = f.Open([&] { f.DoubleClick(c.row, c.column); });
            QCOMPARE(opened.kind, QStringLiteral("sheet"));
            QCOMPARE(opened.tabs, c.tabs);
            QCOMPARE(opened.current, c.current);
        }
    }

    void enterAndTheCommands() {
        ViewWithActions f;
        f.view->MoveFocus(CLICK, 0, kMessageColumn);
        Opened opened = f.Open([&] { QTest::keyClick(f.view, Qt::Key_Return); });
        QCOMPARE(opened.kind, QStringLiteral("sheet"));
        // The message page is the second tab, so index 1 shows that Enter follows the focused
        // column.
        QCOMPARE(opened.current, 1);
        // The Action command always opens on the first page.
        opened = f.Open([&] { f.frame->Action(CMD_ACTION)->trigger(); });
        QCOMPARE(opened.kind, QStringLiteral("sheet"));
        QCOMPARE(opened.current, 0);

        const auto schedule = Rows({{"Schedule", "Execute the action in the schedule below"},
                                    {"Days", "Holidays"},
                                    {"Calendar Name", "HOL"},
                                    {"Time Period", "24 hours"}});
        opened = f.Open([&] { f.frame->Action(CMD_ACTION_SCHEDULE)->trigger(); });
        QCOMPARE(opened.kind, QStringLiteral("schedule"));
        QVERIFY(opened.rows == schedule);
        opened = f.Open([&] { f.DoubleClick(0, kScheduleColumn); });
        QCOMPARE(opened.kind, QStringLiteral("schedule"));
        QVERIFY(opened.rows == schedule);
        f.view->MoveFocus(CLICK, 1, kScheduleColumn);
        // `Key_Enter` is the keypad's key and `Key_Return`, used above, the main one. Qt reports
        // them as different keys, so both are tried.
        opened = f.Open([&] { QTest::keyClick(f.view, Qt::Key_Enter); });
        QCOMPARE(opened.kind, QStringLiteral("schedule"));
        QCOMPARE(opened.rows[0].second, QStringLiteral("Not Specified"));
    }

    void aDoubleClickOnAFixedColumnOpensNothing() {
        ViewWithActions f;
        bool opened = false;
        // Here the handler is expected not to run; it only raises a flag that the test checks at
        // the end.
        QPointer<QTimer> guard = WhenModal([&opened](QWidget*) { opened = true; });
        // These columns lie before the first action column, 9. Each is tried with a double click
        // and then with Return.
        for (int column : {0, 3, 8}) {
            f.DoubleClick(0, column);
            f.view->MoveFocus(CLICK, 0, column);
            QTest::keyClick(f.view, Qt::Key_Return);
        }
        QVERIFY(!opened);
        // The handler refers to the local `opened`, so a timer still waiting must be removed
        // before the function ends. The QPointer is null if the timer is already gone, and
        // deleting null does nothing.
        delete guard.data();
    }

    void helpAndPositionGoThroughTheView() {
        ViewWithActions f;
        f.view->MoveFocus(CLICK, 0, kMailColumn);
        f.Open([&] { f.frame->Action(CMD_ACTION)->trigger(); },
               [](QWidget* modal) {
                   QTest::mouseClick(modal->findChild<QPushButton*>("9"), Qt::LeftButton);
               });
        f.Open([&] { f.frame->Action(CMD_ACTION_SCHEDULE)->trigger(); },
               [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_F1); });
        // The order shows the source: the sheet's help button comes first, then F1 in the schedule
        // window.
        QVERIFY(f.helps == std::vector<int>({8422, 8419}));
        int x = -1;
        int y = -1;
        // The return values are what counts: a position must have been stored for both windows
        // when they closed.
        QVERIFY(f.store.RestorePosition("ActDefLeft", "ActDefTop", x, y));
        QVERIFY(f.store.RestorePosition("ActCondLeft", "ActCondTop", x, y));
    }
};

QTEST_MAIN(ActionViewTest)
#include "action_view_qtest.moc"
