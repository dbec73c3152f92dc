// The Search window in the main view: Find walks the matched and undecided
// lines in either direction from the top or the current line, asks at the
// ends, says when nothing matched, and goes back to "Top" after every check
// and load.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "gui/main/main_frame.h"
#include "gui/main/message_windows.h"
#include "gui/main/search_commands.h"
#include "gui/main/search_dialog.h"
#include "gui/main/vexorin_view.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/ui_test_text.h"
#include "ui_test_support.h"

namespace {

LineResult Verdict(int32_t value) {
    LineResult result{};
    result[0] = value;
    return result;
}

// A main view over `rows` monitor-message lines, with the Search commands
// and the message windows plugged in.
struct Fixture {
    SessionState state;
    MemorySettingsStore store;
    RecordingSink sink;
    CVexorinView* view = nullptr;
    std::unique_ptr<CMainFrame> frame;
    std::vector<int> helped;

    explicit Fixture(std::vector<EvntActDef> defs) {
        for (int i = 0; i < kActionColumns; ++i) {
            state.actionColumns[i].name = UiText().Text(30101 + i);
        }
        state.table = TableOf(std::move(defs));
        view = new CVexorinView(state, store, UiText(), sink,
                                {MessageWindowsExtension(), SearchCommandsExtension()});
        view->Hooks().help = [this](int context) { helped.push_back(context); };
        frame = std::make_unique<CMainFrame>(state, view);
        view->InitialUpdate(frame.get());
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get())) {
            qWarning("frame not exposed");
        }
    }
    static std::vector<EvntActDef> Lines(int count) {
        std::vector<EvntActDef> defs;
        for (int i = 0; i < count; ++i) {
            defs.push_back(MonitorLine(static_cast<uint32_t>(10 * (i + 1))));
        }
        return defs;
    }
    // Sets the verdict of each row as a check would.
    void SetVerdicts(const std::vector<int32_t>& verdicts) {
        for (std::size_t i = 0; i < verdicts.size(); ++i) {
            state.results.at(i) = Verdict(verdicts[i]);
        }
    }
    CSearchDlg* Open() {
        frame->Action(CMD_SEARCH)->trigger();
        return SearchWindowOf(*view);
    }
    void Choose(const char* id) { Control<QRadioButton>(SearchWindowOf(*view), id)->click(); }
    // Presses Find; the row the view's focus is on afterwards.
    int FindOnce() {
        Control<QPushButton>(SearchWindowOf(*view), "4005")->click();
        return state.focusedRow;
    }
    bool Checked(const char* id) const {
        return Control<QRadioButton>(SearchWindowOf(*view), id)->isChecked();
    }
    int SelectionMark() const {
        return view->currentIndex().isValid() ? view->currentIndex().row() : -1;
    }
};

// Qualifying rows 3 and 7 of ten.
std::vector<int32_t> ThreeAndSeven() {
    std::vector<int32_t> verdicts(10, LINE_NOT_MATCHED);
    verdicts[3] = LINE_MATCHED;
    verdicts[7] = LINE_UNKNOWN;
    return verdicts;
}

}  // namespace

class SearchTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        UseCodePage(CODEPAGE_UTF8);
        UseLanguage(UiLanguage::English);
    }

    void findWalksTheQualifyingRowsAndWrapsOnYes() {
        struct Case {
            const char* direction;
            std::vector<int> rows;  // rows found by successive Finds
            int endMessage;         // asked before the last one
        } cases[] = {
            {"4003", {3, 7, 3}, 32018},
            {"4004", {7, 3, 7}, 32019},
        };
        for (const Case& c : cases) {
            Fixture f(Fixture::Lines(10));
            f.SetVerdicts(ThreeAndSeven());
            f.sink.answer = MsgAnswer::Yes;
            CSearchDlg* window = f.Open();
            QVERIFY(window != nullptr && window->isVisible());
            QVERIFY(f.Checked("4001") && f.Checked("4003"));
            f.Choose(c.direction);
            QCOMPARE(f.FindOnce(), c.rows[0]);
            // The first hit switches the start to "Current line" and selects
            // the row with its first cell focused.
            QVERIFY(f.Checked("4002"));
            QCOMPARE(f.state.focusedColumn, 0);
            QCOMPARE(f.SelectionMark(), c.rows[0]);
            QVERIFY(f.sink.shown.empty());
            QCOMPARE(f.FindOnce(), c.rows[1]);
            QVERIFY(f.sink.shown.empty());
            QCOMPARE(f.FindOnce(), c.rows[2]);
            QCOMPARE(f.sink.Ids(), std::vector<int>{c.endMessage});
            QCOMPARE(f.sink.shown[0].request.icon, MsgIcon::Question);
            QCOMPARE(f.sink.shown[0].request.buttons, MsgButtons::YesNo);
            QCOMPARE(window->Choices().lastFound, c.rows[2]);
        }
    }

    void noAtTheEndStopsWhereTheSearchWas() {
        Fixture f(Fixture::Lines(10));
        f.SetVerdicts(ThreeAndSeven());
        f.sink.answer = MsgAnswer::No;
        f.Open();
        QCOMPARE(f.FindOnce(), 3);
        QCOMPARE(f.FindOnce(), 7);
        QCOMPARE(f.FindOnce(), 7);
        QCOMPARE(f.FindOnce(), 7);
        QCOMPARE(f.sink.Ids(), (std::vector<int>{32018, 32018}));
    }

    void nothingQualifiesGivesNoLineMatchedAtOnce() {
        struct Case {
            const char* name;
            int rows;
            std::vector<int32_t> verdicts;
            const char* start;
            const char* direction;
        } cases[] = {
            {"all lines unmatched, forward from top", 10, {}, "4001", "4003"},
            {"all lines unmatched, backward from top", 10, {}, "4001", "4004"},
            {"switched-off lines",
             3,
             {RESULT_NOT_COMPARED, RESULT_NOT_COMPARED, 0},
             "4001",
             "4003"},
            {"no lines at all, forward", 0, {}, "4001", "4003"},
            {"no lines at all, backward from the current line", 0, {}, "4002", "4004"},
        };
        for (const Case& c : cases) {
            Fixture f(Fixture::Lines(c.rows));
            f.SetVerdicts(c.verdicts);
            f.sink.answer = MsgAnswer::Yes;
            f.Open();
            f.Choose(c.start);
            f.Choose(c.direction);
            QCOMPARE(f.FindOnce(), -1);
            QVERIFY2(f.sink.Ids() == std::vector<int>{32016}, c.name);
            QCOMPARE(f.sink.shown[0].request.icon, MsgIcon::Warning);
        }
    }

    void noResultTableIsSearchedAsEmpty() {
        Fixture f(Fixture::Lines(4));
        f.state.results.clear();
        f.state.hasResults = false;
        f.Open();
        QCOMPARE(f.FindOnce(), -1);
        QCOMPARE(f.sink.Ids(), std::vector<int>{32016});
    }

    void currentLineStartsAtTheSelectedRow() {
        struct Case {
            const char* direction;
            int clicked;
            int found;
        } cases[] = {
            {"4003", 5, 7},  // forward from row 5
            {"4004", 5, 3},  // backward from row 5
            {"4003", 3, 3},  // the selected row itself qualifies
            {"4004", 7, 7},
        };
        for (const Case& c : cases) {
            Fixture f(Fixture::Lines(10));
            f.SetVerdicts(ThreeAndSeven());
            QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {},
                              f.view->visualRect(f.view->model()->index(c.clicked, 2)).center());
            QCOMPARE(f.SelectionMark(), c.clicked);
            f.Open();
            f.Choose("4002");
            f.Choose(c.direction);
            QCOMPARE(f.FindOnce(), c.found);
            QCOMPARE(f.state.focusedColumn, 0);
            QVERIFY(f.sink.shown.empty());
        }
    }

    void passingTheEndFromTheLastRowAsksThenSearchesAll() {
        // The last row is found; the next Find starts beyond it.
        Fixture f(Fixture::Lines(5));
        f.SetVerdicts({0, 0, 0, 0, LINE_MATCHED});
        f.sink.answer = MsgAnswer::Yes;
        f.Open();
        QCOMPARE(f.FindOnce(), 4);
        QCOMPARE(f.FindOnce(), 4);
        QCOMPARE(f.sink.Ids(), std::vector<int>{32018});
        // Backward from the first row found the same way.
        Fixture g(Fixture::Lines(5));
        g.SetVerdicts({RESULT_UNKNOWN, 0, 0, 0, 0});
        g.sink.answer = MsgAnswer::Yes;
        g.Open();
        g.Choose("4004");
        QCOMPARE(g.FindOnce(), 0);
        QCOMPARE(g.FindOnce(), 0);
        QCOMPARE(g.sink.Ids(), std::vector<int>{32019});
    }

    void currentLineWithoutSelectionExaminesOnlyTheTable() {
        Fixture f(Fixture::Lines(10));
        f.SetVerdicts(ThreeAndSeven());
        QCOMPARE(f.SelectionMark(), -1);
        f.sink.answer = MsgAnswer::Yes;
        f.Open();
        f.Choose("4002");
        f.Choose("4004");
        // Nothing lies before "no row": the search offers the rest.
        QCOMPARE(f.FindOnce(), 7);
        QCOMPARE(f.sink.Ids(), std::vector<int>{32019});
        // Forward from no row starts at the first one.
        Fixture g(Fixture::Lines(10));
        g.SetVerdicts(ThreeAndSeven());
        g.Open();
        g.Choose("4002");
        QCOMPARE(g.FindOnce(), 3);
        QVERIFY(g.sink.shown.empty());
    }

    void aCheckAndALoadSetTheStartBackToTop() {
        LuMsg error;
        error.ERRKIND = 3;
        LuMsg remote;
        remote.HOSTSPC = 1;
        remote.HOST = "web01";
        std::vector<EvntActDef> defs = {MonitorLine(1), MonitorLine(2), MonitorLine(3),
                                        MonitorLine(4)};
        defs[1].condition = remote;  // the typed message's host is not known: undecided
        defs[2].DEFFLAG = 1;         // switched off: never found
        defs[3].condition = error;   // the message is a warning: not matched
        Fixture f(std::move(defs));
        f.sink.answer = MsgAnswer::Yes;
        CSearchDlg* window = f.Open();
        f.Choose("4004");
        // Before any check every line shows "not matched".
        QCOMPARE(f.FindOnce(), -1);
        QCOMPARE(f.sink.Ids(), std::vector<int>{32016});
        f.sink.shown.clear();

        f.frame->Action(CMD_MONITOR_MESSAGE)->trigger();
        QWidget* monitor = f.view->Hooks().messageWindows[MONITOR_MESSAGE_WINDOW].data();
        QTest::keyClicks(Control<QComboBox>(monitor, "3001")->lineEdit(), "APL01: WARNING: x");
        Control<QPushButton>(monitor, "3004")->click();
        QCOMPARE(f.state.results[1][0], LINE_UNKNOWN);
        QCOMPARE(f.state.results[2][0], RESULT_NOT_COMPARED);
        // The check does not bring the window back, and keeps the direction.
        QVERIFY(f.Checked("4001") && f.Checked("4004"));
        QCOMPARE(f.FindOnce(), 1);
        QCOMPARE(f.FindOnce(), 0);
        QCOMPARE(f.FindOnce(), 1);
        QCOMPARE(f.sink.Ids(), std::vector<int>{32019});
        QVERIFY(f.Checked("4002"));

        // Another check: back to "Top".
        Control<QPushButton>(monitor, "3004")->click();
        QVERIFY(f.Checked("4001"));
        QCOMPARE(f.FindOnce(), 1);

        // A reload refills the rows (all "not matched" again) and resets.
        f.view->onReload = [] { return true; };
        window->hide();
        f.frame->Action(CMD_RELOAD_DEFINITION)->trigger();
        QVERIFY(!window->isVisible());
        QVERIFY(f.Checked("4001"));
        QCOMPARE(window->Choices().start, SEARCH_FROM_TOP);
    }

    void cancelHidesAndShowingAgainStartsAfresh() {
        Fixture f(Fixture::Lines(10));
        f.SetVerdicts(ThreeAndSeven());
        CSearchDlg* window = f.Open();
        f.Choose("4004");
        QCOMPARE(f.FindOnce(), 7);
        Control<QPushButton>(window, "4006")->click();
        QVERIFY(!window->isVisible());
        // Hidden, the choices stay.
        QVERIFY(f.Checked("4002") && f.Checked("4004"));
        QCOMPARE(f.Open(), window);
        QVERIFY(window->isVisible());
        QVERIFY(f.Checked("4001") && f.Checked("4003"));
        QCOMPARE(window->Choices().lastFound, -1);
        QCOMPARE(f.FindOnce(), 3);
    }

    void keysFindHideAndHelp() {
        Fixture f(Fixture::Lines(10));
        f.SetVerdicts(ThreeAndSeven());
        CSearchDlg* window = f.Open();
        // The command makes it the active window.
        QVERIFY(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
        QCOMPARE(window->focusWidget(), Control<QWidget>(window, "4001"));
        QVERIFY(Control<QPushButton>(window, "4005")->isDefault());
        // The controls in template order (Tab stops at the checked radio button of a
        // group, as the arrow keys move within it).
        QStringList chain;
        QWidget* w = Control<QWidget>(window, "4001");
        do {
            if (w != window && !w->objectName().isEmpty()) {
                chain << w->objectName();
            }
            w = w->nextInFocusChain();
        } while (w != Control<QWidget>(window, "4001"));
        QCOMPARE(chain, (QStringList{"4001", "4002", "4003", "4004", "4005", "4006", "1200"}));
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(f.state.focusedRow, 3);
        QTest::keyClick(window, Qt::Key_F1);
        Control<QPushButton>(window, "1200")->click();
        QCOMPARE(f.helped, (std::vector<int>{8430, 8430}));
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QCOMPARE(f.state.focusedRow, 3);
        // Without a help window the program says so.
        f.view->Hooks().help = nullptr;
        Control<QPushButton>(window, "1200")->click();
        QCOMPARE(f.sink.Ids(), std::vector<int>{128090});
    }

    void theWindowGoesWithTheView() {
        auto f = std::make_unique<Fixture>(Fixture::Lines(2));
        QPointer<CSearchDlg> window = f->Open();
        QVERIFY(window != nullptr);
        f->frame.reset();
        QVERIFY(window == nullptr);
    }

    void japaneseTexts() {
        UseLanguage(UiLanguage::Japanese);
        Fixture f(Fixture::Lines(1));
        CSearchDlg* window = f.Open();
        QCOMPARE(window->windowTitle(), QString::fromUtf8("検索"));
        const std::pair<const char*, const char*> texts[] = {
            {"4001", "先頭"},     {"4002", "現在の行"},   {"4003", "下へ"},       {"4004", "上へ"},
            {"4005", "検索(&F)"}, {"4006", "キャンセル"}, {"1200", "ヘルプ(&H)"},
        };
        for (const auto& [id, text] : texts) {
            QCOMPARE(Control<QAbstractButton>(window, id)->text(), QString::fromUtf8(text));
        }
        f.SetVerdicts({0});
        f.FindOnce();
        QCOMPARE(f.sink.Ids(), std::vector<int>{32016});
        QCOMPARE(QString::fromStdString(ResStringUtf8(UiLanguage::Japanese, 32016)),
                 QString::fromUtf8("該当する行はありません。"));
    }
};

QTEST_MAIN(SearchTest)
#include "search_qtest.moc"
