// The Action Schedule dialog: the four rows of a line's action condition for
// every combination of its coded values, the lookup of the line, help and
// the dialog's position.
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QtTest>

#include "action_test_support.h"
#include "gui/actions/action_schedule_dialog.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/ui_test_text.h"

namespace {

// Puts lines with chosen action conditions into a definition table, opens the Action Schedule
// dialog on one of them and compares its four rows with the expected words. LineOf finds the line
// from a number given as text, and the dialog fills its list while it is constructed, so most
// tests never run it. FakeServices stands in for stored settings and help; the position test
// writes keys to it before the dialog opens and reads them back after it has closed. The language
// and code page are global and must be set before the dialog is built.
EvntActDef Scheduled(uint32_t number, uint8_t range, uint8_t day, uint8_t time,
                     std::string calendar = "CAL", std::string start = "0900",
                     std::string end = "1730") {
    EvntActDef def = LineWith(number);
    def.actCond.ACTRANGE = range;
    def.actCond.ACTDAY = day;
    def.actCond.ACTTIME = time;
    def.actCond.CALENDAR = std::move(calendar);
    def.actCond.STARTTIME = std::move(start);
    def.actCond.ENDTIME = std::move(end);
    return def;
}

// Returns the texts by value, because the dialog and its services end with this call. A number
// beyond the last line gives an empty vector, so callers that index the result must use a number
// that is found.
std::vector<std::pair<QString, QString>> Shown(const DefinitionTable& table, const char* number) {
    FakeServices services;
    CActScheduleDlg dialog(LineOf(&table, number), UiText(), services.Services());
    return ListTexts(dialog.ListControl());
}

}  // namespace

class ActionScheduleTest : public QObject {
    Q_OBJECT

private slots:
    // A failed check leaves its test function at once, so the Japanese test cannot be relied on to
    // restore these settings itself.
    void init() {
        UseCodePage(CODEPAGE_UTF8);
        UseLanguage(UiLanguage::English);
    }

    // Runs all 64 combinations of the values 0 to 3. Only range 0 blanks the other rows; range 3
    // has no word of its own but still shows days, calendar and time. For example 2/1/2 gives the
    // "outside" text, "Work Week", "CAL" and "09:00-17:30 ".
    void everyCombinationOfTheCodedValues() {
        // Each value's word, and the empty text for a value without one.
        const char* ranges[] = {"Not Specified", "Execute the action in the schedule below",
                                "Execute the action outside of the schedule below", ""};
        const char* days[] = {"Everyday", "Work Week", "Holidays", ""};
        // The period ends with a blank, which is part of the expected text. Values 0 and 3 both
        // have no word.
        const char* times[] = {"", "24 hours", "09:00-17:30 ", ""};
        for (uint8_t range = 0; range < 4; ++range) {
            for (uint8_t day = 0; day < 4; ++day) {
                for (uint8_t time = 0; time < 4; ++time) {
                    const DefinitionTable table = TableWith({Scheduled(1, range, day, time)});
                    // Without a schedule the other rows stay empty.
                    const bool none = range == 0;
                    const auto expected = Rows({{"Schedule", ranges[range]},
                                                {"Days", none ? "" : days[day]},
                                                {"Calendar Name", none ? "" : "CAL"},
                                                {"Time Period", none ? "" : times[time]}});
                    // Names the failing combination as range/day/time, such as "2/1/3".
                    const QByteArray what = QByteArray::number(range) + "/" +
                                            QByteArray::number(day) + "/" +
                                            QByteArray::number(time);
                    QVERIFY2(Shown(table, "1") == expected, what);
                }
            }
        }
        // ACTRANGE 255, a value the readers never give, is treated like 3.
        const DefinitionTable odd = TableWith({Scheduled(1, 255, 1, 1)});
        QCOMPARE(Shown(odd, "1")[0].second, QString());
        QCOMPARE(Shown(odd, "1")[1].second, QStringLiteral("Work Week"));
    }

    // The time text is the first two characters, a colon and the rest, for start and end alike,
    // with a hyphen between and a blank after. So "123456" and "12" become "12:3456-12: ", and "9"
    // with an empty end becomes "9:-: ".
    void timesAndCalendars() {
        struct Case {
            EvntActDef def;
            const char* days;
            const char* calendar;
            const char* period;
        } cases[] = {
            // 24 hours whatever the times hold.
            {Scheduled(1, 1, 1, 1, "CAL", "0900", "1730"), "Work Week", "CAL", "24 hours"},
            // Every day with the stored (normally empty) calendar name.
            {Scheduled(1, 2, 0, 2, "", "0000", "2359"), "Everyday", "", "00:00-23:59 "},
            {Scheduled(1, 1, 0, 2, "OLD", "0800", "1200"), "Everyday", "OLD", "08:00-12:00 "},
            {Scheduled(1, 2, 2, 2, "HOL", "0900", "1730"), "Holidays", "HOL", "09:00-17:30 "},
            // Times that are not four digits are cut after two characters all the same.
            {Scheduled(1, 1, 1, 2, "CAL", "9", ""), "Work Week", "CAL", "9:-: "},
            {Scheduled(1, 1, 1, 2, "CAL", "123456", "12"), "Work Week", "CAL", "12:3456-12: "},
        };
        for (const Case& c : cases) {
            const DefinitionTable table = TableWith({c.def});
            const auto rows = Shown(table, "1");
            // Rows 1 to 3 are days, calendar name and time period; row 0 holds the schedule.
            QCOMPARE(rows[1].second, QString::fromUtf8(c.days));
            QCOMPARE(rows[2].second, QString::fromUtf8(c.calendar));
            QCOMPARE(rows[3].second, QString::fromUtf8(c.period));
        }
    }

    void theLineIsFoundByItsShownNumber() {
        const DefinitionTable table = TableWith({
            Scheduled(3, 1, 1, 1, "FIRST"),
            Scheduled(3, 1, 1, 1, "SECOND"),
            Scheduled(20, 2, 2, 1, "LATER"),
        });
        QCOMPARE(Shown(table, "3")[2].second, QStringLiteral("FIRST"));
        QCOMPARE(Shown(table, "1")[2].second, QStringLiteral("FIRST"));
        QCOMPARE(Shown(table, "4")[2].second, QStringLiteral("LATER"));
        // A number beyond every line leaves the list empty.
        QVERIFY(Shown(table, "21").empty());
        FakeServices services;
        // Without a table there is no line either, and the dialog must still open with an empty
        // list.
        CActScheduleDlg none(LineOf(nullptr, "1"), UiText(), services.Services());
        QCOMPARE(none.ListControl()->rowCount(), 0);
    }

    void controlsHelpAndPosition() {
        const DefinitionTable table = TableWith({Scheduled(1, 1, 1, 2)});
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        FakeServices services;
        // Positions are offsets from the available screen area, so the test does not depend on
        // screen size or task bars.
        services.keys["ActCondLeft"] = work.left() + 25;
        services.keys["ActCondTop"] = work.top() + 35;
        {
            // The inner block ends the dialog's life before the stored position is read further
            // down.
            CActScheduleDlg dialog(LineOf(&table, "1"), UiText(), services.Services());
            QCOMPARE(dialog.objectName(), QStringLiteral("153"));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Action Schedule - Line 1"));
            const QTableWidget* list = dialog.ListControl();
            QCOMPARE(list->objectName(), QStringLiteral("3900"));
            QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Item"));
            QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("Description"));
            QCOMPARE(list->columnWidth(0), 120);
            // 124 is the first column's 120 plus 4 pixels.
            QCOMPARE(list->columnWidth(1), list->width() - 124);
            QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
            bool label = false;
            for (const QLabel* l : dialog.findChildren<QLabel*>()) {
                label = label || (l->text() == QStringLiteral("&Execution condition:") &&
                                  l->buddy() == list);
            }
            QVERIFY(label);
            // Buttons are found by object name, which holds their control number.
            QCOMPARE(dialog.findChild<QPushButton*>("1")->text(), QStringLiteral("OK"));
            QCOMPARE(dialog.findChild<QPushButton*>("1200")->text(), QStringLiteral("&Help"));

            // Has to be set up before exec, which blocks until the dialog closes. The steps run
            // inside the modal loop, and the final click on OK ends it.
            WhenModal([&work](QWidget* modal) {
                QCOMPARE(modal->frameGeometry().topLeft(),
                         QPoint(work.left() + 25, work.top() + 35));
                QTest::mouseClick(modal->findChild<QPushButton*>("1200"), Qt::LeftButton);
                QTest::keyClick(modal, Qt::Key_F1);
                modal->move(work.left() + 60, work.top() + 45);
                // A window system may carry out a move with some delay, so the test waits for it
                // before closing; otherwise the old position could be stored.
                QTRY_COMPARE(modal->frameGeometry().topLeft(),
                             QPoint(work.left() + 60, work.top() + 45));
                QTest::mouseClick(modal->findChild<QPushButton*>("1"), Qt::LeftButton);
            });
            QCOMPARE(dialog.exec(), static_cast<int>(QDialog::Accepted));
        }
        // One entry from the Help button and one from F1, both with the same number.
        QVERIFY(services.helps == std::vector<int>({8419, 8419}));
        QCOMPARE(services.keys["ActCondLeft"], work.left() + 60);
        QCOMPARE(services.keys["ActCondTop"], work.top() + 45);

        // Only the top lies off the screen; the left is still the valid value stored above. Qt
        // sets WA_Moved once a widget has been given a position, so its absence shows that the
        // stored pair was not used.
        services.keys["ActCondTop"] = work.bottom() + 400;
        CActScheduleDlg outside(LineOf(&table, "1"), UiText(), services.Services());
        QVERIFY(!outside.testAttribute(Qt::WA_Moved));
    }

    // Each full-width digit takes two bytes, so cutting after two bytes would leave one digit
    // before the colon. The expected "０９:００" proves that the cut counts characters.
    void japaneseTextsWithShiftJisValues() {
        UseCodePage(CODEPAGE_SHIFT_JIS);
        UseLanguage(UiLanguage::Japanese);
        // Calendar "監視" and full-width times "０９００" and "１７３０" in
        // Shift-JIS: a double-byte character is never split.
        const DefinitionTable table =
            TableWith({Scheduled(1, 2, 1, 2, "\x8a\xc4\x8e\x8b", "\x82\x4f\x82\x58\x82\x4f\x82\x4f",
                                 "\x82\x50\x82\x56\x82\x52\x82\x4f")});
        FakeServices services;
        CActScheduleDlg dialog(LineOf(&table, "1"), UiText(), services.Services());
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("実行スケジュール - 行 1"));
        QVERIFY(ListTexts(dialog.ListControl()) ==
                Rows({{"スケジュール", "下記のスケジュール外でアクションを実行する"},
                      {"曜日", "稼働日"},
                      {"カレンダー名", "監視"},
                      {"時間帯", "０９:００-１７:３０ "}}));
        // With range 0 only the first row has a text, which must be the Japanese "not specified".
        const DefinitionTable none = TableWith({Scheduled(1, 0, 1, 2)});
        QCOMPARE(Shown(none, "1")[0].second, QString::fromUtf8("指定なし"));
        UseLanguage(UiLanguage::English);
        UseCodePage(CODEPAGE_UTF8);
    }
};

// The tests need a QApplication, which this macro creates in the main it generates.
QTEST_MAIN(ActionScheduleTest)
#include "action_schedule_qtest.moc"
