// The main window: menus, toolbar with its own icons, status bar with the
// prompt line and the logo pane, the two bar toggles and the minimum width.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QtTest>

#include "gui/main/artwork.h"
#include "gui/main/colour_legend.h"
#include "gui/main/main_frame.h"
#include "gui/main/status_bar.h"
#include "gui/main/vexorin_view.h"
#include "gui/main/view_state_saver.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/ui_test_text.h"
#include "ui_test_support.h"

namespace {

struct FrameFixture {
    SessionState state;
    MemorySettingsStore store;
    RecordingSink sink;
    CVexorinView* view = nullptr;
    std::unique_ptr<CMainFrame> frame;

    explicit FrameFixture(int toolBar = 1, int statusBar = 1) {
        state.toolBarShown = toolBar;
        state.statusBarShown = statusBar;
        state.table = TableOf({MonitorLine(1)});
        view = new CVexorinView(state, store);
        frame = std::make_unique<CMainFrame>(state, view);
        view->InitialUpdate(frame.get());
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get())) {
            qWarning("frame not exposed");
        }
    }
};

// The command numbers of a menu's items, 0 for a separator, -1 for a submenu.
std::vector<int> Items(QMenu* menu) {
    std::vector<int> items;
    for (QAction* a : menu->actions()) {
        items.push_back(a->isSeparator() ? 0 : a->menu() != nullptr ? -1 : a->objectName().toInt());
    }
    return items;
}

}  // namespace

class MainFrameTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseLanguage(UiLanguage::English); }

    void menusHoldTheCommandsInOrder() {
        FrameFixture f;
        const QList<QAction*> tops = f.frame->menuBar()->actions();
        QStringList titles;
        for (QAction* a : tops) {
            titles << a->text();
        }
        QCOMPARE(titles, (QStringList{"&File", "&Operation", "&View", "&Setup", "&Help"}));
        QCOMPARE(Items(tops[0]->menu()), (std::vector<int>{1201, 32771, -1, 0, 57665}));
        QCOMPARE(Items(tops[1]->menu()), (std::vector<int>{-1, 32780, 0, 32791}));
        QCOMPARE(Items(tops[1]->menu()->actions()[0]->menu()), (std::vector<int>{32778, 32777}));
        QCOMPARE(Items(tops[2]->menu()),
                 (std::vector<int>{32781, 32782, 0, 32779, 0, 32790, 59393}));
        QCOMPARE(Items(tops[3]->menu()), (std::vector<int>{32773}));
        QCOMPARE(Items(tops[4]->menu()), (std::vector<int>{32776, 57664}));
        struct Key {
            int command;
            QKeySequence key;
            const char* text;
        } keys[] = {
            {32771, QKeySequence(QStringLiteral("Ctrl+R")), "&Reload Definition File"},
            {32778, QKeySequence(QStringLiteral("Ctrl+W")), "&Windows Event Log"},
            {32777, QKeySequence(QStringLiteral("Ctrl+M")), "&Monitor Message"},
            {32780, QKeySequence(QStringLiteral("Ctrl+E")), "&Read Messages..."},
            {1200, QKeySequence(QStringLiteral("F1")), ""},
        };
        for (const Key& k : keys) {
            QCOMPARE(f.frame->Action(k.command)->shortcut(), k.key);
            QCOMPARE(f.frame->Action(k.command)->text(), QString::fromLatin1(k.text));
        }
    }

    void toolbarButtonsWithIconsTooltipsAndPrompts() {
        FrameFixture f;
        std::vector<int> layout;
        for (QAction* a : f.frame->ToolBar()->actions()) {
            layout.push_back(a->isSeparator() ? 0 : a->objectName().toInt());
        }
        QCOMPARE(layout, (std::vector<int>{1201, 32771, 0, 32778, 32777, 32780, 0, 32791, 0, 32781,
                                           32782, 0, 32776}));
        QCOMPARE(f.frame->ToolBar()->iconSize(), QSize(16, 16));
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
        for (int command : layout) {
            if (command == 0) {
                continue;
            }
            const QIcon icon = f.frame->Action(command)->icon();
            QVERIFY(!icon.isNull());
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
        f.frame->Action(32791)->showStatusText(f.frame.get());
        QCOMPARE(bar->currentMessage(),
                 QStringLiteral("Searches lines that match the conditions or are unknown."));
        bar->clearMessage();
        QCOMPARE(bar->LogoPane()->width(), 120);
        const QRect logo = bar->LogoRect();
        QCOMPARE(logo.left(), bar->LogoPane()->x());
        QCOMPARE(logo.height(), 20);
        const int paneHeight = bar->LogoPane()->height();
        QCOMPARE(logo.top() - bar->LogoPane()->y(),
                 paneHeight > 20 ? (paneHeight - 20) / 2 + 1 : 1);
        // The logo is painted: its pixels are not the bar's background.
        const QImage shot = bar->grab().toImage();
        const QImage art = LogoPixmap().toImage();
        const QPoint probe(30, 10);  // inside the painted band of the logo
        QCOMPARE(shot.pixelColor(logo.topLeft() + probe), art.pixelColor(probe));
    }

    void barsStartFromTheSettingsAndToggle() {
        FrameFixture f(0, 0);
        QAction* toolbar = f.frame->Action(CMD_TOOLBAR);
        QAction* status = f.frame->Action(CMD_STATUS_BAR);
        QVERIFY(!f.frame->ToolBar()->isVisible() && !f.frame->StatusBar()->isVisible());
        QVERIFY(!toolbar->isChecked() && !status->isChecked());
        toolbar->trigger();
        status->trigger();
        QVERIFY(f.frame->ToolBar()->isVisible() && f.frame->StatusBar()->isVisible());
        QVERIFY(toolbar->isChecked() && status->isChecked());
        QCOMPARE(f.state.toolBarShown, 1);
        QCOMPARE(f.state.statusBarShown, 1);
        status->trigger();
        QVERIFY(!f.frame->StatusBar()->isVisible() && !status->isChecked());
        // Any other saved value counts as shown and toggles to hidden.
        FrameFixture g(7, 1);
        QVERIFY(g.frame->ToolBar()->isVisible() && g.frame->Action(CMD_TOOLBAR)->isChecked());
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
        UseCodePage(CODEPAGE_UTF8);
        UseLanguage(static_cast<UiLanguage>(language));
        FrameFixture f(0, 1);
        UseLanguage(UiLanguage::English);
        CColourLegend* legend = f.frame->Legend();
        QVERIFY(legend != nullptr);
        QVERIFY(legend->isVisible());
        const std::vector<CellShade>& shades = CColourLegend::Shades();
        QCOMPARE(int(shades.size()), int(names.size()));
        const QImage shot = legend->grab().toImage();
        for (std::size_t i = 0; i < shades.size(); ++i) {
            QLabel* swatch = legend->Swatch(shades[i]);
            QVERIFY(swatch != nullptr);
            QCOMPARE(swatch->text(), names[int(i)]);
            // The whole name fits.
            QVERIFY(swatch->width() >= swatch->fontMetrics().horizontalAdvance(swatch->text()));
            const QPoint inside = swatch->geometry().topLeft() + QPoint(3, 3);
            QCOMPARE(shot.pixelColor(inside), ShadeColour(shades[i], f.view->palette()));
        }
        // The legend lies in the window's top area, under where the toolbar goes.
        QVERIFY(legend->mapTo(f.frame.get(), QPoint(0, 0)).y() < f.view->y());
    }

    void cannotBeNarrowerThan450() {
        FrameFixture f;
        f.frame->resize(300, 200);
        QCOMPARE(f.frame->width(), 450);
        QCOMPARE(f.frame->height(), 200);
        QCOMPARE(f.frame->minimumWidth(), 450);
    }
};

QTEST_MAIN(MainFrameTest)
#include "main_frame_qtest.moc"
