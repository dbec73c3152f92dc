// The result cells' tooltips: after a check they explain the line with the
// same words as the explanation of the table tools, mark the matched part and
// the hovered condition, and follow the interface language.
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

#include "definitions/text_reader.h"
#include "gui/main/main_frame.h"
#include "gui/main/message_windows.h"
#include "gui/main/result_tooltip.h"
#include "gui/main/table_model.h"
#include "gui/main/vexorin_view.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tabletools/explain.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/ui_test_text.h"
#include "ui_test_support.h"

namespace {

// Checks messages against a table file in a real view and reads the tooltips its result cells
// would show. A test builds a message, passes it through the view's compare step and then asks for
// the tip of a definition's line. The expected wording comes from a separate run of the
// explanation over the same table and message, or from fixed Japanese texts. Code page and
// language are global settings, so they are reset before each test and can be changed between the
// check and the tip.
std::unique_ptr<CCheckMessage> Message(const std::string& text) {
    auto m = std::make_unique<CCheckMessage>();
    m->SetMonitorMessage(UiText(), std::string_view(text), nullptr, "", 0, MSGSET_ALL);
    // Leaves the host unknown on purpose; the Japanese test expects the word for unknown in the
    // host's value cell.
    m->m_host.Set(CHostValue::STATE_UNKNOWN, "", 0);
    return m;
}

// Holds a loaded table, its view and the steps that check a message. The steps are made last, from
// a view that has had its InitialUpdate, and they use this struct's own hooks object.
struct Viewed {
    SessionState state;
    MemorySettingsStore store;
    RecordingSink sink;
    CVexorinView* view = nullptr;
    std::unique_ptr<CMainFrame> frame;
    ViewHooks hooks;
    CheckSteps steps;

    Viewed() {
        TableLoad load = ReadTextDefinitionFile(std::string(VEXORIN_SOURCE_DIR) +
                                                "/tests/tabletools/data/abevtact");
        state.table = std::move(load.table);
        view = new CVexorinView(state, store, UiText(), sink);
        frame = std::make_unique<CMainFrame>(state, view);
        view->InitialUpdate(frame.get());
        frame->show();
        steps = ViewCheckSteps(*view, hooks);
    }
    // Tests name lines by definition number while tooltips are asked for by row, so this searches
    // the table model. A number that is not in the table gives -1.
    int RowOf(uint32_t defnum) const {
        for (int row = 0; row < view->TableModel()->rowCount(); ++row) {
            if (view->TableModel()->RowDefinition(row)->DEFNUM == defnum) {
                return row;
            }
        }
        return -1;
    }
    QString Tip(uint32_t defnum, int column) const {
        return ResultTooltipsOf(*view)->TooltipFor(RowOf(defnum), column);
    }
};

// The cells of the tooltip's table rows after the heading: attribute,
// condition, value, result.
QList<QStringList> Rows(const QString& tip) {
    QList<QStringList> rows;
    // A row counts only if a td follows its tr directly, which leaves out the heading row. The
    // lazy match stops at the first closing tr, so rows do not run together.
    static const QRegularExpression row(QStringLiteral("<tr><td.*?</tr>"));
    // Allows attributes in the opening tag, since the cells of the hovered row carry a background
    // colour.
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
    for (auto r = row.globalMatch(tip); r.hasNext();) {
        QStringList cells;
        const QString text = r.next().captured(0);
        for (auto c = cell.globalMatch(text); c.hasNext();) {
            cells << c.next().captured(1);
        }
        rows << cells;
    }
    return rows;
}

// Stands in for "contains English": digits, signs and Japanese characters pass, so "3 (エラー)"
// counts as free of English.
bool HasAsciiLetter(const QString& text) {
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    return text.contains(letter);
}

}  // namespace

class ResultTooltipTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, which undoes the Japanese settings an earlier
    // one left behind.
    void init() {
        UseCodePage(CODEPAGE_WINDOWS_1252);
        UseLanguage(UiLanguage::English);
    }

    void beforeACheckTheTooltipSaysSo() {
        Viewed v;
        QCOMPARE(v.Tip(10, 3), QStringLiteral("No message has been checked yet."));
        // A row beyond the table gives an empty tip, unlike a real row that has not been checked
        // yet.
        QCOMPARE(ResultTooltipsOf(*v.view)->TooltipFor(9999, 3), QString());
    }

    void aMatchedPatternIsMarkedAndTheVerdictSaid() {
        Viewed v;
        const auto message = Message("AGNT: ERROR: disk C full");
        v.steps.compare(*message);
        LineExplanation why;
        QuietSink quiet;
        // Explains the same message apart from the view, so the tip is compared with the
        // explanation's own result.
        QVERIFY(ExplainLine(*v.state.table, *message, 10, UiText(), quiet, why));
        QCOMPARE(why.verdict, std::string("matched"));
        const QString tip = v.Tip(10, 3);
        QVERIFY2(tip.contains(QStringLiteral("Verdict: matched")), qPrintable(tip));
        // The text condition's matched span, as the explanation found it.
        const AttributeExplanation& text = why.attributes[2];
        QVERIFY(text.span.has_value());
        // The span is a pair of start and end offsets with the end left out, so the length is
        // second minus first.
        const QString part = QString::fromStdString(
            text.value.substr(text.span->first, text.span->second - text.span->first));
        QVERIFY2(tip.contains(QStringLiteral("<b><u>") + part + QStringLiteral("</u></b>")),
                 qPrintable(tip));
        QVERIFY(tip.contains(QStringLiteral("disk .* full")));
        // The hovered condition's row is the shaded one.
        QVERIFY2(tip.contains(QStringLiteral("<td bgcolor=\"#e8e8ff\">Message Text</td>")),
                 qPrintable(tip));
        // One shaded row has four cells: attribute, condition, value and result. A count of 8
        // would mean that two rows were shaded.
        QCOMPARE(tip.count(QStringLiteral("bgcolor")), 4);
        // Column 0 belongs to no condition, so nothing is shaded there.
        QVERIFY(v.Tip(10, 0).indexOf(QStringLiteral("bgcolor")) < 0);
    }

    void everyLineSaysItsOwnVerdict() {
        Viewed v;
        const auto message = Message("plain");
        v.steps.compare(*message);
        QuietSink quiet;
        // Maps the explanation's verdict codes to the words shown. A code missing from the map
        // makes at() throw, so a new verdict needs an entry here.
        const std::map<std::string, QString> words{{"matched", "matched"},
                                                   {"not-matched", "not matched"},
                                                   {"undecided", "undecided"},
                                                   {"off", "switched off"}};
        for (int row = 0; row < v.view->TableModel()->rowCount(); ++row) {
            const uint32_t defnum = v.view->TableModel()->RowDefinition(row)->DEFNUM;
            LineExplanation why;
            QVERIFY(ExplainLine(*v.state.table, *message, defnum, UiText(), quiet, why));
            const QString tip = v.Tip(defnum, 1);
            QVERIFY2(tip.contains(QStringLiteral("Verdict: ") + words.at(why.verdict)),
                     qPrintable(tip));
        }
    }

    void theTooltipFollowsTheLanguage() {
        Viewed v;
        // The message is a temporary that is gone after this statement, so the tip below cannot
        // depend on that object still existing.
        v.steps.compare(*Message("AGNT: ERROR: disk C full"));
        UseCodePage(CODEPAGE_SHIFT_JIS);
        // The language changes after the check, so the tip has to be worded when it is asked for
        // and not when the message is compared.
        UseLanguage(UiLanguage::Japanese);
        const QString tip = v.Tip(10, 3);
        QVERIFY2(tip.contains(QStringLiteral("判定: 一致")), qPrintable(tip));
    }

    // Everything but the table's own patterns and the message's own texts is
    // in the interface language: verdict, results, coded conditions and
    // values, the words for "any", "unknown" and "none", and the note.
    void theJapaneseTooltipHasNoEnglishWords() {
        Viewed v;
        auto message = Message("AGNT: ERROR: disk C full");
        // Gives the message a coded value, so the tip has a number with a word beside it to
        // translate.
        message->m_errorType.Set(3);
        v.steps.compare(*message);
        UseCodePage(CODEPAGE_SHIFT_JIS);
        UseLanguage(UiLanguage::Japanese);
        for (int row = 0; row < v.view->TableModel()->rowCount(); ++row) {
            const uint32_t defnum = v.view->TableModel()->RowDefinition(row)->DEFNUM;
            const QString tip = v.Tip(defnum, 1);
            // Takes the part before the table and strips its tags, whose names would otherwise
            // count as English letters.
            QString heading = tip.left(tip.indexOf(QStringLiteral("<table")));
            QVERIFY2(!HasAsciiLetter(heading.remove(QRegularExpression(QStringLiteral("<[^>]*>")))),
                     qPrintable(tip));
            const QList<QStringList> rows = Rows(tip);
            // Fixes the shape first, eight attributes of four cells each, so the indexes used
            // below are in range.
            QCOMPARE(rows.size(), 8);
            for (int i = 0; i < rows.size(); ++i) {
                QCOMPARE(rows[i].size(), 4);
                // The result column is checked in every row, even those whose condition and value
                // are exempt.
                QVERIFY2(!HasAsciiLetter(rows[i][3]), qPrintable(tip));
                // Label, text and host conditions and values are the table's
                // and the message's own; the rest are words or numbers.
                if (i != 0 && i != 2 && i != 3 && i != 4) {
                    QVERIFY2(!HasAsciiLetter(rows[i][1]), qPrintable(tip));
                    QVERIFY2(!HasAsciiLetter(rows[i][2]), qPrintable(tip));
                }
            }
        }
        // The row and column count from 0 within the tip's table. For example, {10, 1, 2} is
        // definition 10, error kind, value: "3 (エラー)".
        struct Cell {
            uint32_t defnum;
            int row, column;
            QString text;
        } cells[] = {
            {10, 1, 1, QStringLiteral("エラー")},                // ERRKIND 3
            {10, 1, 2, QStringLiteral("3 (エラー)")},
            {10, 3, 1, QStringLiteral("任意")},
            {10, 3, 2, QStringLiteral("不明")},                  // the host is unknown
            {10, 0, 1, QStringLiteral("^AGNT")},                 // a pattern stays as it is
            {10, 0, 3, QStringLiteral("一致")},
            {20, 3, 3, QStringLiteral("不明")},
        };
        for (const Cell& c : cells) {
            const QList<QStringList> rows = Rows(v.Tip(c.defnum, 1));
            // value() gives an empty text for an index out of range, so a missing cell fails the
            // comparison instead of crashing.
            QCOMPARE(rows.value(c.row).value(c.column), c.text);
        }
        // A line whose text pattern does not compile says so in Japanese.
        const QString broken = v.Tip(60, 3);
        QVERIFY2(broken.contains(QStringLiteral(
                     "<p>メッセージテキストのパターンをコンパイルできないため、"
                     "この行は不一致です。</p>")),
                 qPrintable(broken));
    }

    void hoveringACellShowsIt() {
        Viewed v;
        v.steps.compare(*Message("AGNT: ERROR: disk C full"));
        // The cell's rectangle is taken from a window that is on screen, so the position used
        // below is a real one.
        QVERIFY(QTest::qWaitForWindowExposed(v.frame.get()));
        const QRect cell = v.view->visualRect(v.view->model()->index(v.RowOf(10), 3));
        // The event carries the same point twice, in viewport and in screen coordinates; the first
        // finds the cell and the second places the tip.
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        v.view->viewport()->mapToGlobal(cell.center()));
        // sendEvent delivers at once, so the tooltip's text can be read on the next line without
        // waiting.
        QApplication::sendEvent(v.view->viewport(), &help);
        QCOMPARE(QToolTip::text(), v.Tip(10, 3));
    }
};

QTEST_MAIN(ResultTooltipTest)
#include "result_tooltip_qtest.moc"
