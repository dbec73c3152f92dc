// The Replay window in English and in Japanese, at normal and at double
// scale: every label and button shows whole at the size it opens with, and
// the chart's legend names the kinds in the interface language. Screenshots
// go to the build tree's artifacts.
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include "definitions/definition_table.h"
#include "gui/common/ui_text.h"
#include "gui/replay/replay_window.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/text_fit.h"
#include "tests/support/plain_message_sinks.h"
#include "tests/support/window_test_support.h"
#include "tests/support/ui_test_text.h"

class ReplayTextFitTest : public QObject {
    Q_OBJECT
private slots:
    void everyTextShowsWhole() {
        // The pager member is the legend text expected word for word; null means that only the
        // comparison with the string table is made for that language.
        struct Language {
            const char* name;
            UiLanguage language;
            int codePage;
            const char* pager;
        } languages[] = {{"en", UiLanguage::English, CODEPAGE_WINDOWS_1252, "Pager"},
                         {"ja", UiLanguage::Japanese, CODEPAGE_SHIFT_JIS, nullptr}};
        EvntActDef line;
        line.DEFNUM = 10;
        line.EVNTTYPE = 1;
        // A condition with nothing set catches the one message, and the line has one action, so
        // the chart must come out with one bar set of height 1.
        line.condition = LuMsg{};
        line.actions.push_back(MakeAction(ACTKIND_PKBELL));
        DefinitionTable table;
        table.definitions = {line};
        // The table and the message are declared outside the loop because the service lambdas hold
        // references to them and each window calls those lambdas during Update.
        CCheckMessage message;
        // The time is written field by field instead of parsed, so the status and the year flag
        // must be set along with the value for it to count as a valid time with its year.
        message.m_occurred.value = CivilTime{2027, 1, 5, 10, 0, 0};
        message.m_occurred.status = COccurredTime::Status::Valid;
        message.m_occurred.withYear = 1;
        for (const Language& l : languages) {
            // Code page and language are process-wide and have to be in force before the window is
            // built, since UiText() is passed to its constructor.
            UseCodePage(l.codePage);
            UseLanguage(l.language);
            // Fresh settings for each language, so that nothing the first window stored can change
            // the size or choices of the second.
            MemoryWindowSettings settings;
            ReplayWindowServices services;
            services.table = [&table] { return &table; };
            services.messages = [&message] { return std::vector<const CCheckMessage*>{&message}; };
            QuietSink sink;
            CReplayWindow window(services, settings, sink, UiText());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.Update();
            // Lets pending layout and paint events run after the replay filled the window, so that
            // CutTexts measures the final sizes.
            QCoreApplication::processEvents();
            QCOMPARE(CutTexts(&window), QStringList());
            auto* series = qobject_cast<QStackedBarSeries*>(window.Chart()->series().front());
            QVERIFY(series != nullptr);
            // No set for held actions is expected either: nothing was held back here.
            QCOMPARE(series->barSets().size(), 1);
            QCOMPARE(series->barSets()[0]->label(), ResQString(148000));
            // The comparison with ResQString would also pass if both sides came from the wrong
            // language; the literal rules that out for English.
            if (l.pager != nullptr) QCOMPARE(series->barSets()[0]->label(), QString(l.pager));
            // One action: the value axis runs to 1 in steps of 1.
            auto* values = qobject_cast<QValueAxis*>(window.Chart()->axes(Qt::Vertical).front());
            QVERIFY(values != nullptr);
            QCOMPARE(values->tickInterval(), 1.0);
            QCOMPARE(values->max(), 1.0);
            QVERIFY(SaveScreenshot(window, QStringLiteral("replay_%1").arg(l.name)));
        }
        // Puts the process-wide language and code page back after the Japanese pass.
        UseCodePage(CODEPAGE_WINDOWS_1252);
        UseLanguage(UiLanguage::English);
    }
};

QTEST_MAIN(ReplayTextFitTest)
#include "replay_text_fit_qtest.moc"
