// Lint findings in the main view: the number cell of each line a finding is
// about carries a mark of the finding's severity and the findings as its
// tooltip (also once a check has made the result tooltips), and View >
// Findings lists every finding and moves the focus to a finding's line.
#include <QAction>
#include <QHelpEvent>
#include <QListWidget>
#include <QToolTip>
#include <QtTest>

#include "definitions/text_reader.h"
#include "gui/main/lint_findings.h"
#include "gui/main/main_frame.h"
#include "gui/main/message_windows.h"
#include "gui/main/table_model.h"
#include "gui/main/vexorin_view.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/memory_settings_store.h"
#include "ui_test_support.h"
#include "tests/support/ui_test_text.h"

namespace {

// The table tools' test table: 50 stands behind 30, 60 has a pattern that
// does not compile, 70 is used twice and stands behind 40.
struct Viewed {
    SessionState state;
    MemorySettingsStore store;
    RecordingSink sink;
    CVexorinView* view = nullptr;
    std::unique_ptr<CMainFrame> frame;
    ViewHooks hooks;
    CheckSteps steps;

    Viewed() {
        UseCodePage(CODEPAGE_WINDOWS_1252);
        UseLanguage(UiLanguage::English);
        TableLoad load = ReadTextDefinitionFile(std::string(VEXORIN_SOURCE_DIR) +
                                                "/tests/tabletools/data/abevtact");
        state.table = std::move(load.table);
        view = new CVexorinView(state, store, UiText(), sink, {LintFindingsExtension()});
        frame = std::make_unique<CMainFrame>(state, view);
        view->InitialUpdate(frame.get());
        frame->show();
        steps = ViewCheckSteps(*view, hooks);
    }
    int RowOf(uint32_t defnum) const {
        for (int row = 0; row < view->TableModel()->rowCount(); ++row) {
            if (view->TableModel()->RowDefinition(row)->DEFNUM == defnum) return row;
        }
        return -1;
    }
    QString Hover(uint32_t defnum, int column) const {
        QToolTip::hideText();
        const QRect cell = view->visualRect(view->model()->index(RowOf(defnum), column));
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        view->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(view->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

}  // namespace

class LintFindingsTest : public QObject {
    Q_OBJECT
private slots:
    void eachLineWithAFindingIsMarkedBySeverity() {
        Viewed v;
        const CLintFindings* findings = LintFindingsOf(*v.view);
        QVERIFY(findings != nullptr);
        QCOMPARE(findings->SeverityOfRow(v.RowOf(60)), 2);  // bad pattern: error
        QCOMPARE(findings->SeverityOfRow(v.RowOf(50)), 1);  // shadowed: warning
        QCOMPARE(findings->SeverityOfRow(v.RowOf(10)), -1);
        QVERIFY(findings->TooltipFor(v.RowOf(50))
                    .startsWith(QStringLiteral("50: shadowed (warning): line 30")));
        // The mark is painted in the number cell only.
        QVERIFY(QTest::qWaitForWindowExposed(v.frame.get()));
        const QImage shot = v.view->viewport()->grab().toImage();
        const QRect marked = v.view->visualRect(v.view->model()->index(v.RowOf(60), 0));
        const QRect plain = v.view->visualRect(v.view->model()->index(v.RowOf(10), 0));
        QCOMPARE(shot.pixelColor(marked.topRight() + QPoint(-1, 1)), QColor(0xd0, 0x20, 0x20));
        QVERIFY(shot.pixelColor(plain.topRight() + QPoint(-1, 1)) != QColor(0xd0, 0x20, 0x20));
        QVERIFY(shot.pixelColor(marked.topLeft() + QPoint(1, 1)) != QColor(0xd0, 0x20, 0x20));
    }

    void theNumberCellTellsTheFindingsBeforeAndAfterACheck() {
        Viewed v;
        QVERIFY(QTest::qWaitForWindowExposed(v.frame.get()));
        QVERIFY(v.Hover(60, 0).contains(QStringLiteral("60: bad-pattern (error)")));
        QVERIFY(!v.Hover(10, 0).contains(QStringLiteral("10: ")));  // no finding about line 10
        auto m = std::make_unique<CCheckMessage>();
        m->SetMonitorMessage(UiText(), std::string_view("AGNT: ERROR: disk C full"), nullptr, "", 0, MSGSET_ALL);
        v.steps.compare(*m);
        QVERIFY(v.Hover(50, 0).contains(QStringLiteral("50: shadowed (warning)")));
        // The other cells still explain the result.
        QVERIFY(!v.Hover(10, 3).isEmpty());
    }

    void reloadingAnotherTableLintsItAgain() {
        Viewed v;
        v.state.table = TableOf({MonitorLine(1), MonitorLine(2)});  // two lines without conditions
        v.view->Refill();
        const CLintFindings* findings = LintFindingsOf(*v.view);
        QCOMPARE(findings->Findings().size(), std::size_t{1});
        QCOMPARE(findings->Findings()[0].code, std::string("shadowed"));
        QCOMPARE(findings->SeverityOfRow(1), 1);
    }

    void aLargeTableIsLintedRightAfterItShows() {
        Viewed v;
        std::vector<EvntActDef> lines;
        for (uint32_t n = 1; n <= 6000; ++n) lines.push_back(MonitorLine(n));
        v.state.table = TableOf(std::move(lines));
        v.view->Refill();
        const CLintFindings* findings = LintFindingsOf(*v.view);
        QVERIFY(findings->Findings().empty());  // not yet: the view shows first
        QTRY_VERIFY(!findings->Findings().empty());
        QCOMPARE(findings->Findings().front().code, std::string("shadowed"));
        QCOMPARE(findings->SeverityOfRow(1), 1);
        // Bounded in the view: the rest of the table is one note.
        QCOMPARE(findings->Findings().back().code, std::string("not-decided"));
    }

    void viewFindingsListsThemAndGoesToALine() {
        Viewed v;
        QAction* action = v.frame->findChild<QAction*>(QString::number(CMD_FINDINGS));
        QVERIFY(action != nullptr);
        QCOMPARE(action->text(), QStringLiteral("&Findings..."));
        const std::size_t count = LintFindingsOf(*v.view)->Findings().size();
        int listed = -1;
        WhenModalOpens([&](QWidget* dialog) {
            auto* list = Control<QListWidget>(dialog, "findings");
            listed = list->count();
            for (int i = 0; i < list->count(); ++i) {
                if (list->item(i)->text().startsWith(QStringLiteral("60: "))) {
                    emit list->itemActivated(list->item(i));
                    break;
                }
            }
            static_cast<QDialog*>(dialog)->accept();
        });
        action->trigger();
        QCOMPARE(listed, static_cast<int>(count));
        QCOMPARE(v.state.focusedRow, v.RowOf(60));
    }
};

QTEST_MAIN(LintFindingsTest)
#include "lint_findings_qtest.moc"
