// The main window: menus, toolbar with its own icons, status bar with the
// prompt line and the logo pane, the two bar toggles and the minimum width.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QtTest>

#include "gui/main/artwork.h"
#include "gui/main/colour_legend.h"
#include "gui/main/find_line_dialog.h"
#include "gui/main/main_frame.h"
#include "gui/main/result_tooltip.h"
#include "gui/main/status_bar.h"
#include "gui/main/vexorin_view.h"
#include "gui/main/view_state_saver.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tabletools/case_file.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/ui_test_text.h"
#include "ui_test_support.h"

namespace {

// Each test builds its own real main window over a SessionState and an in-memory settings store,
// then triggers actions by command number and checks both the widgets and the shared state. The
// view and the frame work on the same SessionState, so a test can change the table or the results
// there and tell the view to catch up with Refill or RepaintResults. Menus and toolbar are read
// back through the numeric object names of their actions, which tie a button, a menu item and a
// prompt to one command. Several checks also guard the lines after them, because a failed QCOMPARE
// or QVERIFY returns from the test at once.
struct FrameFixture {
    SessionState state;
    MemorySettingsStore store;
    RecordingSink sink;
    CVexorinView* view = nullptr;
    // Declared last and so destroyed first: the window goes while the state, store and sink that
    // it and the view were built on still exist.
    std::unique_ptr<CMainFrame> frame;

    // The two bar flags go into the state before the view and the frame are built, because the
    // frame takes the first visibility of its bars from them. InitialUpdate comes after the frame
    // exists, since it needs the frame's pointer.
    explicit FrameFixture(int toolBar = 1, int statusBar = 1) {
        state.toolBarShown = toolBar;
        state.statusBarShown = statusBar;
        state.table = TableOf({MonitorLine(1)});
        view = new CVexorinView(state, store, UiText(), sink);
        frame = std::make_unique<CMainFrame>(state, view);
        view->InitialUpdate(frame.get());
        frame->show();
        // Many tests ask isVisible(), which is true for a child widget only when its window is
        // shown too. A window that is not exposed in time gives only a warning, and the test goes
        // on.
        if (!QTest::qWaitForWindowExposed(frame.get())) {
            qWarning("frame not exposed");
        }
    }
};

// The command numbers of a menu's items, 0 for a separator, -1 for a submenu.
std::vector<int> Items(QMenu* menu) {
    std::vector<int> items;
    for (QAction* a : menu->actions()) {
        // The object name holds the command number as text. toInt() gives 0 for a name that is not
        // a number, so such an item would look like a separator in the compared lists.
        items.push_back(a->isSeparator() ? 0 : a->menu() != nullptr ? -1 : a->objectName().toInt());
    }
    return items;
}

}  // namespace

// Qt Test runs the private slots as tests in the order of their declaration, with initTestCase
// once before them. A slot ending in _data supplies the rows for the test of the same name.
class MainFrameTest : public QObject {
    Q_OBJECT

private slots:
    // The language holds for the whole process, and nearly all expected texts below are English,
    // so it is set once before the first test.
    void initTestCase() { UseLanguage(UiLanguage::English); }

    void menusHoldTheCommandsInOrder() {
        FrameFixture f;
        const QList<QAction*> tops = f.frame->menuBar()->actions();
        QStringList titles;
        for (QAction* a : tops) {
            titles << a->text();
        }
        // The ampersands mark the mnemonic letters and are part of the compared text. This check
        // also proves that there are six menus, which the indexes 0 to 5 below rely on.
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "&Operation", "&View", "&Setup", "&Help"}));
        QCOMPARE(Items(tops[0]->menu()), (std::vector<int>{1201, 32771, -1, 0, 57665}));
        QCOMPARE(Items(tops[1]->menu()), (std::vector<int>{CMD_FIND, CMD_FIND_NEXT}));
        QCOMPARE(Items(tops[2]->menu()), (std::vector<int>{-1, 32780, CMD_CHECK_ALL, 0, 32791}));
        // The comparison above has shown that the first Operation item is a submenu (-1), so
        // menu() is not null here.
        QCOMPARE(Items(tops[2]->menu()->actions()[0]->menu()), (std::vector<int>{32778, 32777}));
        QCOMPARE(Items(tops[3]->menu()),
                 (std::vector<int>{32781, 32782, 172000, 0, 32779, CMD_FINDINGS, 0, 32790, 59393}));
        QCOMPARE(Items(tops[4]->menu()), (std::vector<int>{32773}));
        // F1 is listed in the Help menu, beside Help Topic.
        QCOMPARE(Items(tops[5]->menu()), (std::vector<int>{32776, 1200, 57664}));
        struct Key {
            int command;
            QKeySequence key;
            const char* text;
        } keys[] = {
            {32771, QKeySequence(QStringLiteral("Ctrl+R")), "&Reload Definition File"},
            {32778, QKeySequence(QStringLiteral("Ctrl+W")), "&Windows Event Log"},
            {32777, QKeySequence(QStringLiteral("Ctrl+M")), "&Monitor Message"},
            {32780, QKeySequence(QStringLiteral("Ctrl+E")), "&Read Messages..."},
            {1200, QKeySequence(QStringLiteral("F1")), "Help on This &Window"},
            {1201, QKeySequence(QStringLiteral("Ctrl+O")), "&Specify Definition File..."},
            {57665, QKeySequence(QStringLiteral("Ctrl+Q")), "E&xit"},
            {CMD_FIND, QKeySequence(QStringLiteral("Ctrl+F")), "&Find..."},
            {CMD_FIND_NEXT, QKeySequence(QStringLiteral("F3")), "Find &Next"},
        };
        for (const Key& k : keys) {
            // The shortcut sits on the same action that the menu lists, found by its number, so
            // the order of the rows in the table does not matter.
            QCOMPARE(f.frame->Action(k.command)->shortcut(), k.key);
            QCOMPARE(f.frame->Action(k.command)->text(), QString::fromLatin1(k.text));
        }
    }

    void toolbarButtonsWithIconsTooltipsAndPrompts() {
        FrameFixture f;
        std::vector<int> layout;
        // The same coding as in Items, without the submenu case: a command number for a button, 0
        // for a separator. The list is used again further down to go through the icons.
        for (QAction* a : f.frame->ToolBar()->actions()) {
            layout.push_back(a->isSeparator() ? 0 : a->objectName().toInt());
        }
        QCOMPARE(layout, (std::vector<int>{1201, 32771, 0, 32778, 32777, 32780, 0, 32791, 0, 32781,
                                           32782, 0, 32776}));
        QCOMPARE(f.frame->ToolBar()->iconSize(), QSize(16, 16));
        // Prompt text and tooltip are checked apart, as an action carries both. The last two rows
        // are commands that have no toolbar button, yet still need a prompt for the status bar
        // when their menu item is pointed at.
        struct Prompt {
            int command;
            const char* status;
            const char* tooltip;
        } prompts[] = {
            {1201, "Changes conditions in the monitored event table.", "Specify Definition File"},
            {32771, "Reload the monitored event table.", "Reload Definition File"},
            {32777, "Sets message format to Monitor message.", "Message Settings-Monitor Message"},
            // No tooltip part in its prompt: the menu text stands in.
            {32778, "Sets message format to Windows event log.", "Windows Event Log"},
            {32791, "Searches lines that match the conditions or are unknown.", "Search"},
            {32781, "Displays execution conditions of actions.", "Action Schedule"},
            {32782, "Displays action definition.", "Action"},
            {32776, "Displays help.", "Help Topic"},
            {57665, "Exits Simple Check Tool.", "Exit"},
            {59393, "Shows or hides the status bar.", "Status Bar"},
        };
        for (const Prompt& p : prompts) {
            QAction* a = f.frame->Action(p.command);
            QCOMPARE(a->statusTip(), QString::fromLatin1(p.status));
            QCOMPARE(a->toolTip(), QString::fromLatin1(p.tooltip));
        }
        // Every button has a picture of its own.
        std::vector<QImage> images;
        // Each picture is compared with the pictures before it, so every pair is covered once:
        // nine buttons make 36 comparisons. Separators have no action to look up and are skipped.
        for (int command : layout) {
            if (command == 0) {
                continue;
            }
            const QIcon icon = f.frame->Action(command)->icon();
            QVERIFY(!icon.isNull());
            // Rendered at the toolbar's icon size, so that two icons which differ only at some
            // larger size would still count as the same.
            const QImage image = icon.pixmap(16, 16).toImage();
            for (const QImage& other : images) {
                QVERIFY(image != other);
            }
            images.push_back(image);
        }
    }

    void statusBarShowsPromptsIdleTextAndLogo() {
        FrameFixture f;
        CLogoStatusBar* bar = f.frame->StatusBar();
        QCOMPARE(bar->IdleLabel()->text(),
                 QStringLiteral("Help will be displayed by pressing F1 key."));
        QVERIFY(bar->IdleLabel()->isVisible());
        // showStatusText sends the frame the status tip event that pointing at the menu item would
        // cause, so the whole way from action to status bar is tested without moving a mouse.
        f.frame->Action(32791)->showStatusText(f.frame.get());
        QCOMPARE(bar->currentMessage(),
                 QStringLiteral("Searches lines that match the conditions or are unknown."));
        // The prompt is a temporary message. It is taken away before the logo is measured and
        // grabbed, so that the bar is back in its idle look.
        bar->clearMessage();
        QCOMPARE(bar->LogoPane()->width(), 120);
        // The logo rectangle is in the coordinates of the status bar, not of the pane, which is
        // why the pane's x() and y() are brought into the checks.
        const QRect logo = bar->LogoRect();
        QCOMPARE(logo.left(), bar->LogoPane()->x());
        QCOMPARE(logo.height(), 20);
        const int paneHeight = bar->LogoPane()->height();
        // The 20 pixel high logo is centred in the pane and moved down by one pixel. A pane 24
        // high gives (24 - 20) / 2 + 1 = 3; one of 20 or less gives 1, so the offset never becomes
        // negative.
        QCOMPARE(logo.top() - bar->LogoPane()->y(),
                 paneHeight > 20 ? (paneHeight - 20) / 2 + 1 : 1);
        // The logo is painted: its pixels are not the bar's background.
        const QImage shot = bar->grab().toImage();
        const QImage art = LogoPixmap().toImage();
        const QPoint probe(30, 10);  // inside the painted band of the logo
        // The same offset is read in both pictures: from the logo's corner in the grabbed bar, and
        // from the corner of the artwork itself.
        QCOMPARE(shot.pixelColor(logo.topLeft() + probe), art.pixelColor(probe));
    }

    void barsStartFromTheSettingsAndToggle() {
        // Both flags are 0, so both bars must start hidden and both menu items unchecked.
        FrameFixture f(0, 0);
        QAction* toolbar = f.frame->Action(CMD_TOOLBAR);
        QAction* status = f.frame->Action(CMD_STATUS_BAR);
        QVERIFY(!f.frame->ToolBar()->isVisible() && !f.frame->StatusBar()->isVisible());
        QVERIFY(!toolbar->isChecked() && !status->isChecked());
        // Triggering must change three things together: the bar's visibility, the check mark and
        // the flag in the session state. The checks after it look at each of them.
        toolbar->trigger();
        status->trigger();
        QVERIFY(f.frame->ToolBar()->isVisible() && f.frame->StatusBar()->isVisible());
        QVERIFY(toolbar->isChecked() && status->isChecked());
        QCOMPARE(f.state.toolBarShown, 1);
        QCOMPARE(f.state.statusBarShown, 1);
        // Only the status bar is hidden again. This leaves toolBarShown at 1 and statusBarShown at
        // 0, two different values, so a mix-up of the two would show in the saved settings at the
        // end.
        status->trigger();
        QVERIFY(!f.frame->StatusBar()->isVisible() && !status->isChecked());
        // Any other saved value counts as shown and toggles to hidden.
        FrameFixture g(7, 1);
        QVERIFY(g.frame->ToolBar()->isVisible() && g.frame->Action(CMD_TOOLBAR)->isChecked());
        // From 7 the flag goes straight to 0: it is set from the shown state and not counted down
        // or inverted bit by bit.
        g.frame->Action(CMD_TOOLBAR)->trigger();
        QCOMPARE(g.state.toolBarShown, 0);
        // The flags are what the view saves when it goes.
        f.frame->StateSaver().SaveWindowState();
        QCOMPARE(f.store.saved.toolBarShown, 1);
        QCOMPARE(f.store.saved.statusBarShown, 0);
    }

    // The legend names each colour a line can take after a check, in the
    // colours the view paints, in both languages, with or without toolbar.
    void legendExplainsTheViewsColours_data() {
        // The language travels as a plain int and is cast back in the test. The type named in
        // QFETCH must be the type of the column.
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("English") << int(UiLanguage::English)
                                 << QStringList{"Matched", "Matched, with schedule", "Undecided",
                                                "Not matched", "Switched off"};
        QTest::newRow("Japanese") << int(UiLanguage::Japanese)
                                  << QStringList{QString::fromUtf8("一致"),
                                                 QString::fromUtf8("一致 (スケジュールあり)"),
                                                 QString::fromUtf8("未確定"),
                                                 QString::fromUtf8("不一致"),
                                                 QString::fromUtf8("無効")};
    }
    void legendExplainsTheViewsColours() {
        QFETCH(int, language);
        QFETCH(QStringList, names);
        // The code page is set to UTF-8 before the fixture is built, since the names of the
        // Japanese row are compared as Unicode text.
        UseCodePage(CODEPAGE_UTF8);
        UseLanguage(static_cast<UiLanguage>(language));
        FrameFixture f(0, 1);
        // English comes back as soon as the window is built and before any check can return early,
        // so a failure here does not leave Japanese to the tests that follow. The swatches keep
        // the names they were made with, which is what the row's texts are compared with.
        UseLanguage(UiLanguage::English);
        CColourLegend* legend = f.frame->Legend();
        QVERIFY(legend != nullptr);
        QVERIFY(legend->isVisible());
        const std::vector<CellShade>& shades = CColourLegend::Shades();
        // Equal lengths make names[i] valid in the loop, and a shade added without a name in the
        // rows above fails here. The order of Shades() must be the order of the names.
        QCOMPARE(int(shades.size()), int(names.size()));
        const QImage shot = legend->grab().toImage();
        for (std::size_t i = 0; i < shades.size(); ++i) {
            QLabel* swatch = legend->Swatch(shades[i]);
            QVERIFY(swatch != nullptr);
            QCOMPARE(swatch->text(), names[int(i)]);
            // The whole name fits.
            QVERIFY(swatch->width() >= swatch->fontMetrics().horizontalAdvance(swatch->text()));
            // The sample point lies three pixels in from the swatch's corner, so that it hits the
            // fill and not the outermost edge.
            const QPoint inside = swatch->geometry().topLeft() + QPoint(3, 3);
            // The expected colour is worked out with the view's palette, so the legend has to
            // follow the view's colours and not a palette of its own.
            QCOMPARE(shot.pixelColor(inside), ShadeColour(shades[i], f.view->palette()));
        }
        // The legend lies in the window's top area, under where the toolbar goes.
        QVERIFY(legend->mapTo(f.frame.get(), QPoint(0, 0)).y() < f.view->y());
    }

    // However often the toolbar is toggled, there is one legend.
    void oneLegendWhateverTheToolbarToggles() {
        FrameFixture f;
        QAction* toolbar = f.frame->Action(CMD_TOOLBAR);
        for (int i = 0; i < 5; ++i) {
            // The toolbar starts shown, so the first pass (i = 0) hides it and the second (i = 1)
            // shows it. It is therefore visible exactly after the odd passes, while the legend
            // stays visible after each one.
            toolbar->trigger();
            const QList<QToolBar*> legends =
                f.frame->findChildren<QToolBar*>(QStringLiteral("legendbar"));
            QCOMPARE(legends.size(), 1);
            QCOMPARE(f.frame->findChildren<CColourLegend*>().size(), 1);
            QVERIFY(legends[0]->isVisible());
            QCOMPARE(f.frame->ToolBar()->isVisible(), i % 2 == 1);
        }
    }

    // After a check the status bar says which line caught the message and
    // how many matched or stayed undecided; a reload brings the idle text
    // back.
    void theStatusBarSaysTheVerdict() {
        FrameFixture f;
        // The fixture's own table has one line. Four are needed here, and Refill must follow the
        // new table before result rows 0 to 3 are written below.
        f.state.table =
            TableOf({MonitorLine(10), MonitorLine(20), MonitorLine(30), MonitorLine(40)});
        f.view->Refill();
        CLogoStatusBar* bar = f.frame->StatusBar();
        struct Case {
            std::vector<int32_t> verdicts;
            QString text;
            int catchingRow;
        } cases[] = {
            {{LINE_NOT_MATCHED, LINE_MATCHED, LINE_UNKNOWN, LINE_MATCHED},
             QStringLiteral("Line 20 catches the message. Matched: 2, undecided: 1."),
             1},
            {{LINE_UNKNOWN, RESULT_UNKNOWN, LINE_NOT_MATCHED, RESULT_NOT_COMPARED},
             QStringLiteral("No line catches the message. Matched: 0, undecided: 2."),
             -1},
            {{LINE_MATCHED, LINE_NOT_MATCHED, LINE_NOT_MATCHED, LINE_NOT_MATCHED},
             QStringLiteral("Line 10 catches the message. Matched: 1, undecided: 0."),
             0},
        };
        for (const Case& c : cases) {
            for (std::size_t row = 0; row < c.verdicts.size(); ++row) {
                // Only the cell for the whole line is written. The verdict text and the catching
                // row are both worked out from that cell.
                f.state.results[row][CELL_LINE] = c.verdicts[row];
            }
            // Writing to the state does not tell anyone. This call makes the view look at the
            // results again and brings the new verdict to the status bar.
            f.view->RepaintResults();
            QCOMPARE(bar->VerdictLabel()->text(), c.text);
            QVERIFY(bar->VerdictLabel()->isVisible());
            QVERIFY(!bar->IdleLabel()->isVisible());
            QCOMPARE(f.view->RowOfCatchingLine(), c.catchingRow);
        }
        // In the last case row 0 caught the message, so the -1 below shows that the refill really
        // dropped the old results.
        f.view->Refill();
        QVERIFY(!bar->VerdictLabel()->isVisible());
        QVERIFY(bar->IdleLabel()->isVisible());
        QCOMPARE(f.view->RowOfCatchingLine(), -1);
    }

    // The row's context menu offers the action displays, Explain and Copy
    // as Case; a right click focuses the row first.
    void aRowHasAContextMenu() {
        FrameFixture f;
        f.state.table = TableOf({MonitorLine(10), MonitorLine(20)});
        f.view->Refill();
        // The caller owns the menu and deletes it. It is made for a row given by its index,
        // without a click, so its items can be checked while it is not on the screen.
        QMenu* menu = f.frame->MakeRowMenu(1);
        QStringList texts;
        for (QAction* a : menu->actions()) {
            texts << (a->isSeparator() ? QString() : a->text());
        }
        QCOMPARE(texts, (QStringList{"&Action...", "A&ction Schedule...", QString(), "&Explain",
                                     "Copy as Ca&se"}));
        // Before a check there is nothing to explain or copy.
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("explain"))->isEnabled());
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("copyCase"))->isEnabled());
        delete menu;
        const QPoint at = f.view->visualRect(f.view->model()->index(1, 2)).center();
        // The timer has to be set before the signal is sent: a popup menu that runs its own event
        // loop would hold up the emit until it is closed. The zero timer then fires inside that
        // loop and closes the menu.
        QTimer::singleShot(0, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
            }
        });
        // The position is relative to the view's viewport, as visualRect gives it, and stands for
        // a right click on row 1, column 2. Both numbers must arrive in the state.
        emit f.view->customContextMenuRequested(at);
        QCOMPARE(f.state.focusedRow, 1);
        QCOMPARE(f.state.focusedColumn, 2);
        QVERIFY(f.frame->Action(CMD_ACTION)->isEnabled());
    }

    // Copy as Case puts the message last checked on the clipboard as a case
    // that this row's line catches, one that the case reader reads back as
    // the same message, whatever its characters.
    void copyAsCaseGivesACaseTheReaderTakes() {
        // The last sample text is UTF-8, so the process has to work in that code page while the
        // messages are made and read back. The tests after this one get Windows-1252 again at the
        // end.
        SetTestCodePage(CODEPAGE_UTF8);
        FrameFixture f;
        f.state.table = TableOf({MonitorLine(10), MonitorLine(20)});
        f.view->Refill();
        // Each text is hard on the YAML writer in its own way: colons that could be taken for a
        // key, quotes and backslashes, line break, tab and control character, and characters of
        // several bytes.
        const std::string texts[] = {
            "AGNT: ERROR: disk C full",
            "quotes \" and \\ backslashes: \\d+",
            "two\nlines\tand a tab \x01",
            "\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF full",
        };
        for (const std::string& text : texts) {
            CCheckMessage message;
            message.SetMonitorMessage(UiText(), std::string_view(text), nullptr, "", 0, MSGSET_ALL);
            // The host is set apart from the message text, so the check of attributes.host at the
            // end shows that attributes are copied as well.
            message.m_host.Set(CHostValue::STATE_SPECIFIED, "web02", 0);
            // Copy as Case works on the message remembered here. The menu is made afresh after it
            // in every pass, as the item is disabled while no message is known.
            ResultTooltipsOf(*f.view)->Remember(message);
            QMenu* menu = f.frame->MakeRowMenu(1);
            QAction* copy = menu->findChild<QAction*>(QStringLiteral("copyCase"));
            QVERIFY(copy->isEnabled());
            copy->trigger();
            delete menu;
            const std::string yaml =
                "cases:\n" + QGuiApplication::clipboard()->text().toStdString();
            CaseFile file;
            std::string error;
            QVERIFY2(ParseCaseFile(UiText().codePage, "copied.yaml", yaml, file, error),
                     (error + "\n" + yaml).c_str());
            QCOMPARE(file.cases.size(), std::size_t(1));
            QVERIFY(file.cases[0].message.has_value());
            // Compared with the text the message object holds after parsing, not with the raw
            // input string.
            QCOMPARE(*file.cases[0].message, message.m_message);
            // The menu was made for row 1, whose line number is 20. The case names the line
            // number, not the row.
            QCOMPARE(file.cases[0].catches, std::optional<uint32_t>(20));
            QCOMPARE(file.cases[0].attributes.host, std::optional<std::string>("web02"));
        }
        SetTestCodePage(CODEPAGE_WINDOWS_1252);
    }

    // Edit > Find finds a line by its number, its label or its message text,
    // from the focused row on and round past the end; F3 repeats it.
    void findFindsALineByNumberLabelOrText() {
        FrameFixture f;
        // Builds a line with a label and a message text on top of MonitorLine. std::get throws if
        // the condition is not a LuMsg, so MonitorLine has to keep returning that kind.
        auto line = [](uint32_t number, const char* label, const char* text) {
            EvntActDef def = MonitorLine(number);
            LuMsg& cond = std::get<LuMsg>(def.condition);
            cond.LBLSPC = 1;
            cond.LABEL = label;
            cond.MSGTXTSPC = 1;
            cond.MSGTXT = text;
            return def;
        };
        f.state.table =
            TableOf({line(10, "WEBAP", "disk .* full"), line(20, "DBMS", "deadlock"),
                     line(100000, "WEBAP", "response time"), line(30, "MTA", "queue length")});
        f.view->Refill();
        // The search starts at the row behind `after` and goes round once; -1 starts at the top.
        // "webap" after row 0 finds row 2, and after row 2 it passes row 3 and wraps to row 0.
        // "DEADLOCK" and "  mta " show that case and outer blanks do not count. An empty text
        // finds nothing.
        struct Case {
            const char* text;
            int after;
            int row;
        } cases[] = {
            {"100000", -1, 2}, {"20", -1, 1},      {"webap", -1, 0},    {"webap", 0, 2},
            {"webap", 2, 0},   {"DEADLOCK", 3, 1}, {"nowhere", -1, -1}, {"", -1, -1},
            {"  mta ", -1, 3}, {"4", -1, -1},
        };
        for (const Case& c : cases) {
            QCOMPARE(f.view->FindRow(QString::fromLatin1(c.text), c.after), c.row);
        }
        // Through the menu: Find opens the window, Find Next moves the focus.
        f.frame->Action(CMD_FIND)->trigger();
        CFindLineDlg* window = f.view->FindWindow();
        QVERIFY(window != nullptr && window->isVisible());
        QTest::keyClicks(window->Edit(), QStringLiteral("webap"));
        QTest::mouseClick(Control<QPushButton>(window, "findNext"), Qt::LeftButton);
        QCOMPARE(f.state.focusedRow, 0);
        // Find Next goes on from the focused row with the text still in the window: from row 0 to
        // row 2, then past the end back to row 0.
        f.frame->Action(CMD_FIND_NEXT)->trigger();
        QCOMPARE(f.state.focusedRow, 2);
        f.frame->Action(CMD_FIND_NEXT)->trigger();
        QCOMPARE(f.state.focusedRow, 0);
        // Text that no line has is said in the status bar.
        window->Edit()->setText(QStringLiteral("nowhere"));
        // A search without a hit leaves the focus on row 0 and names the text in a temporary
        // status bar message.
        window->FindNext();
        QCOMPARE(f.state.focusedRow, 0);
        QCOMPARE(f.frame->StatusBar()->currentMessage(),
                 QStringLiteral("\"nowhere\" is not in the table."));
    }

    void cannotBeNarrowerThan450() {
        FrameFixture f;
        // resize() is held to the window's minimum size: the width of 300 becomes 450, while the
        // height of 200 is taken as it is.
        f.frame->resize(300, 200);
        QCOMPARE(f.frame->width(), 450);
        QCOMPARE(f.frame->height(), 200);
        QCOMPARE(f.frame->minimumWidth(), 450);
    }
};

// Supplies main() with a QApplication and runs the slots. The .moc file included after it holds
// the meta-object code, needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(MainFrameTest)
#include "main_frame_qtest.moc"
