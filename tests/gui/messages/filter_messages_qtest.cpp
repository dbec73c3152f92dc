// Filter Messages from Select Message: each condition alone, the validations,
// the controls a source kind switches off, Cancel Filtering, and filters that
// always start again from the whole list.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "gui/common/attribute_list.h"
#include "gui/messages/filter_messages_dialog.h"
#include "gui/messages/select_message_dialog.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/ui_test_text.h"
#include "tests/support/window_test_support.h"

namespace {

// One message in short form, from which List builds a CCheckMessage.
struct Item {
    const char* text;
    const char* host;  // null: unknown
    int day;           // of December; 0: no time
    int hour;
};

// Builds the list a window would get from a source. Lists without years use 2000 as a fixed year
// for their dates, the others 2026, so date filters in the tests have to name the same year.
std::unique_ptr<ReadMsgList> List(const std::vector<Item>& items,
                                  MsgSourceKind kind = MSGSOURCE_SYSLOG,
                                  MsgTimePrecision precision = MSGTIME_MONTH_DAY) {
    auto list = std::make_unique<ReadMsgList>(kind, "messages", precision);
    for (const Item& item : items) {
        auto m = std::make_unique<CCheckMessage>();
        // For day 0 this object stays as constructed, which is how a message without a time is
        // made.
        COccurredTime time;
        if (item.day > 0) {
            time.value = CivilTime{
                precision == MSGTIME_MONTH_DAY ? 2000 : 2026, 12, item.day, item.hour, 0, 0};
            time.status = COccurredTime::Status::Valid;
            time.withYear = precision == MSGTIME_MONTH_DAY ? 0 : 1;
            // Called last, once value, status and withYear are set.
            time.Format(UiText().language);
        }
        m->SetMonitorMessage(UiText(), std::string_view(item.text), &time,
                             item.host != nullptr ? item.host : "", 0, MSGSET_ALL);
        list->Append(std::move(m));
    }
    return list;
}

// The window is built from the members above it, so it must stay declared after them; it is then
// also destroyed first.
struct Fixture {
    MemoryWindowSettings settings;
    RecordingSink sink;
    CheckSteps steps;
    int helpContext = 0;
    CSelectMsgDlg window{steps, settings, sink, UiText()};

    Fixture() {
        UseCodePage(CODEPAGE_WINDOWS_1252);
        UseLanguage(UiLanguage::English);
    }
    // Takes over the list and fills the window before showing it. An inactive window brings a
    // warning but does not end the test.
    void Show(std::unique_ptr<ReadMsgList> list) {
        window.ShowList(std::move(list));
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) {
            qWarning("the window did not become active");
        }
    }
    // Runs Filter... with `action` working Filter Messages while it is open.
    template <typename Action>
    void Filter(Action action) {
        // The handler has to be in place before the click, which returns when the dialog has
        // closed. Code after Filter can therefore look at the result right away. The action is
        // copied into the handler.
        WhenModalOpens([action](QWidget* d) {
            action(d);
            // A failed check returns early: close the dialog all the same.
            if (d->isVisible()) {
                // Without this the modal dialog would stay open and the click below would not
                // return, so one failed check would hang the run.
                static_cast<QDialog*>(d)->reject();
            }
        });
        Control<QPushButton>(&window, "3401")->click();
    }
    // Reads the rows from the list box itself, top to bottom, so a comparison covers the order as
    // well as the choice of messages.
    QStringList Listed() const {
        QStringList texts;
        const QListWidget* box = Control<QListWidget>(&window, "3400");
        for (int i = 0; i < box->count(); ++i) {
            texts << box->item(i)->text();
        }
        return texts;
    }
};

// A click toggles the box and also sends the signal a user's click would, which setChecked does
// not. It is therefore done just when the state differs.
void Check(QWidget* d, const char* id, bool on) {
    auto* box = Control<QCheckBox>(d, id);
    if (box->isChecked() != on) {
        box->click();
    }
}
// The id of the control that has (or will have) the focus inside `d`.
QString FocusIn(QWidget* d) {
    // The focus may lie on an inner edit of a combo box or date picker, whose name is not a
    // number. Walking up the parents finds the numbered control, such as "3508"; if there is none,
    // the result is empty.
    for (QWidget* w = d->focusWidget(); w != nullptr && w != d; w = w->parentWidget()) {
        bool number = false;
        w->objectName().toInt(&number);
        if (number) {
            return w->objectName();
        }
    }
    return QString();
}
// A refused condition leaves the dialog open, so a test that expects one must still call Cancel.
void Ok(QWidget* d) { Control<QPushButton>(d, "1")->click(); }
void Cancel(QWidget* d) { Control<QPushButton>(d, "2")->click(); }

// Chosen so that the filters pick different rows: "web" is in the hosts of rows 1, 2 and 5, "disk"
// in the texts of rows 2, 3 and 5. On day 21, rows 2 and 4 lie exactly at 09:00 and 17:00.
const std::vector<Item> kFive = {
    {"alpha start", "web1", 20, 8},   {"beta disk", "myweb", 21, 9},
    {"gamma disk", nullptr, 21, 12},  {"delta", "db01", 21, 17},
    {"epsilon disk", "web2", 22, 10},
};

}  // namespace

class FilterMessagesTest : public QObject {
    Q_OBJECT
private slots:
    void hostFilterKeepsNamesContainingTheText() {
        Fixture f;
        f.Show(List(kFive));
        f.Filter([](QWidget* d) {
            Check(d, "3506", true);
            Control<QComboBox>(d, "3508")->setEditText("web");
            Ok(d);
        });
        // "myweb" shows that the text may stand anywhere in the name. The row without a host drops
        // out, as an unknown host cannot contain it.
        QCOMPARE(f.Listed(), (QStringList{"alpha start", "beta disk", "epsilon disk"}));
        QVERIFY(Control<QWidget>(&f.window, "3402")->isEnabled());
        QCOMPARE(f.window.FilterSettings().host, std::string("web"));
        QCOMPARE(f.settings.histories["FOCUS_HOST"].front(), std::string("web"));
        // "Line #" counts in the whole list.
        Control<QPushButton>(&f.window, "3408")->click();
        // Two steps lead from the first row to the third, "epsilon disk". It is third of the
        // filtered rows but fifth in kFive, hence the 5.
        Control<QPushButton>(&f.window, "3408")->click();
        QCOMPARE(f.window.AttributeList()->Description(0), QString("5"));
    }

    void stringFilterStartsAgainFromTheWholeList() {
        Fixture f;
        f.Show(List(kFive));
        f.Filter([](QWidget* d) {
            Check(d, "3509", true);
            Control<QComboBox>(d, "3511")->setEditText("disk");
            Ok(d);
        });
        QCOMPARE(f.Listed(), (QStringList{"beta disk", "gamma disk", "epsilon disk"}));
        f.Filter([](QWidget* d) {
            // The last string is shown checked again.
            QVERIFY(Control<QCheckBox>(d, "3509")->isChecked());
            QCOMPARE(Control<QComboBox>(d, "3511")->currentText(), QString("disk"));
            // "start" occurs just in "alpha start", a row the "disk" filter had removed. Finding
            // it shows that the second filter did not search the filtered rows.
            Control<QComboBox>(d, "3511")->setEditText("start");
            Ok(d);
        });
        QCOMPARE(f.Listed(), (QStringList{"alpha start"}));
        // Case matters.
        f.Filter([](QWidget* d) {
            Control<QComboBox>(d, "3511")->setEditText("DISK");
            Ok(d);
        });
        QVERIFY(f.Listed().isEmpty());
        // With no row left there is nothing to step through, so these buttons go off, while 3402
        // stays on as the way back to the whole list.
        for (const char* id : {"3405", "3406", "3407", "3408"}) {
            QVERIFY(!Control<QWidget>(&f.window, id)->isEnabled());
        }
        QVERIFY(Control<QWidget>(&f.window, "3402")->isEnabled());
        QCOMPARE(f.window.AttributeList()->Description(0), QString());
    }

    void dateFilterOfAYearlessListIncludesBothEnds() {
        Fixture f;
        f.Show(List(kFive));
        f.Filter([](QWidget* d) {
            auto* start = Control<QDateTimeEdit>(d, "3503");
            auto* end = Control<QDateTimeEdit>(d, "3505");
            // No year is shown; the pickers hold 2000 and today at 09:00 and 17:00.
            QCOMPARE(start->displayFormat(), QString("   MM / dd           HH : mm : ss"));
            QCOMPARE(start->dateTime().date().year(), 2000);
            QCOMPARE(start->dateTime().time(), QTime(9, 0, 0));
            QCOMPARE(end->dateTime().time(), QTime(17, 0, 0));
            QVERIFY(!Control<QCheckBox>(d, "3500")->isChecked());
            // The picker can be used after its check box is ticked, not before.
            QVERIFY(!Control<QWidget>(d, "3503")->isEnabled());
            Check(d, "3500", true);
            QVERIFY(Control<QWidget>(d, "3503")->isEnabled());
            start->setDateTime(QDateTime(QDate(2000, 12, 21), QTime(9, 0, 0), Qt::UTC));
            end->setDateTime(QDateTime(QDate(2000, 12, 21), QTime(17, 0, 0), Qt::UTC));
            Ok(d);
        });
        // The range runs from 09:00 to 17:00, and the messages at exactly those times are kept, so
        // both ends belong to it.
        QCOMPARE(f.Listed(), (QStringList{"beta disk", "gamma disk", "delta"}));
    }

    void dateFilterWithYearsDropsMessagesWithoutTime() {
        Fixture f;
        // The list has one message inside the range, one without a time and one after its end. The
        // untimed one must go too, since it cannot be shown to lie inside.
        f.Show(List({{"timed", "h", 21, 10}, {"untimed", "h", 0, 0}, {"late", "h", 23, 10}},
                    MSGSOURCE_MSGSEARCH, MSGTIME_WITH_YEAR));
        f.Filter([](QWidget* d) {
            auto* start = Control<QDateTimeEdit>(d, "3503");
            QCOMPARE(start->displayFormat(), QString("   MM / dd / yyyy  HH : mm : ss"));
            // The picker starts at the current year, but List dates its messages in 2026, so the
            // test sets the year in both pickers.
            QCOMPARE(start->dateTime().date().year(), QDate::currentDate().year());
            Check(d, "3500", true);
            start->setDateTime(QDateTime(QDate(2026, 12, 1), QTime(0, 0, 0), Qt::UTC));
            Control<QDateTimeEdit>(d, "3505")->setDateTime(
                QDateTime(QDate(2026, 12, 22), QTime(0, 0, 0), Qt::UTC));
            Ok(d);
        });
        QCOMPARE(f.Listed(), (QStringList{"timed"}));
    }

    // The Filter dialog that Select Message opens shows its boxes on the sink
    // of that window, not on any sink made after it.
    void theFilterDialogUsesTheSinkOfItsWindow() {
        Fixture f;
        RecordingSink bystander;  // made later, as another window's sink would be
        f.Show(List(kFive));
        f.Filter([](QWidget* d) {
            // Leaves the host as the one active condition, with an empty text, so that exactly one
            // box comes up.
            Check(d, "3500", false);
            Check(d, "3506", true);
            Check(d, "3509", false);
            Control<QComboBox>(d, "3508")->setEditText("");
            Ok(d);
            // The refusal kept the dialog open, so Cancel has to end it before Filter can return.
            Cancel(d);
        });
        QCOMPARE(f.sink.Ids(), std::vector<int>{32014});
        QVERIFY(bystander.shown.empty());
        QCOMPARE(f.Listed().size(), 5);
    }

    void validationsKeepTheDialogOpenAndTheListUnchanged() {
        struct Case {
            const char* name;
            bool byTime, byHost, byText;
            int message;
            const char* focus;
        } cases[] = {
            {"start equal to end", true, false, false, 32013, "3503"},
            {"empty host", false, true, false, 32014, "3508"},
            {"empty string", false, false, true, 32014, "3511"},
        };
        // Every case gets equal times, an empty host and an empty string, and ticks just one
        // condition. A single message with the matching focus shows that unticked conditions are
        // not checked.
        for (const Case& c : cases) {
            Fixture f;
            f.Show(List(kFive));
            bool stayed = false;
            QString focus;
            // The two results can be captured by reference because the handler runs before Filter
            // returns, while both are still alive.
            f.Filter([c, &stayed, &focus](QWidget* d) {
                Check(d, "3500", c.byTime);
                Check(d, "3506", c.byHost);
                Check(d, "3509", c.byText);
                const QDateTime when(QDate(2000, 12, 21), QTime(10, 0, 0), Qt::UTC);
                Control<QDateTimeEdit>(d, "3503")->setDateTime(when);
                Control<QDateTimeEdit>(d, "3505")->setDateTime(when);
                Control<QComboBox>(d, "3508")->setEditText("");
                Control<QComboBox>(d, "3511")->setEditText("");
                Ok(d);
                // Both values must be read before Cancel, which closes the dialog.
                stayed = d->isVisible();
                focus = FocusIn(d);
                Cancel(d);
            });
            QCOMPARE(f.sink.Ids(), std::vector<int>{c.message});
            QCOMPARE(f.sink.shown[0].icon, MsgIcon::Information);
            QCOMPARE(focus, QString(c.focus));
            QVERIFY2(stayed, c.name);
            QCOMPARE(f.Listed().size(), 5);
            // A refused filter must not count as active, so there is nothing to cancel.
            QVERIFY(!Control<QWidget>(&f.window, "3402")->isEnabled());
        }
    }

    void monitoringLogListsHaveNoDateOrHostFilter() {
        Fixture f;
        f.Show(List({{"one", nullptr, 0, 0}, {"two", nullptr, 0, 0}}, MSGSOURCE_MONITORLOG,
                    MSGTIME_NONE));
        f.Filter([](QWidget* d) {
            // Messages of this source have neither time nor host here. The boxes must be unticked
            // as well as disabled, as a ticked one could still take part in the filter.
            QVERIFY(!Control<QWidget>(d, "3500")->isEnabled());
            QVERIFY(!Control<QCheckBox>(d, "3500")->isChecked());
            QVERIFY(!Control<QWidget>(d, "3506")->isEnabled());
            QVERIFY(!Control<QCheckBox>(d, "3506")->isChecked());
            QVERIFY(!Control<QWidget>(d, "3508")->isEnabled());
            QVERIFY(Control<QWidget>(d, "3509")->isEnabled());
            Check(d, "3509", true);
            Control<QComboBox>(d, "3511")->setEditText("two");
            Ok(d);
        });
        QCOMPARE(f.Listed(), (QStringList{"two"}));
    }

    void cancelFilteringShowsTheWholeListAndClearsTheSettings() {
        Fixture f;
        f.Show(List(kFive));
        f.Filter([](QWidget* d) {
            Check(d, "3506", true);
            Control<QComboBox>(d, "3508")->setEditText("db");
            Ok(d);
        });
        QCOMPARE(f.Listed(), (QStringList{"delta"}));
        Control<QPushButton>(&f.window, "3402")->click();
        // Cancel Filtering brings back all five rows, turns itself off, empties the settings and
        // puts the selection on the first row.
        QCOMPARE(f.Listed().size(), 5);
        QVERIFY(!Control<QWidget>(&f.window, "3402")->isEnabled());
        QVERIFY(f.window.FilterSettings().host.empty());
        QVERIFY(!f.window.FilterSettings().start.has_value());
        QCOMPARE(Control<QListWidget>(&f.window, "3400")->currentRow(), 0);
        // The next Filter... opens with the host filter clear, its history first.
        f.Filter([](QWidget* d) {
            QVERIFY(!Control<QCheckBox>(d, "3506")->isChecked());
            // The last host is offered again from the history, but with its box unticked it
            // filters nothing.
            QCOMPARE(Control<QComboBox>(d, "3508")->currentText(), QString("db"));
            Cancel(d);
        });
        QCOMPARE(f.Listed().size(), 5);
    }

    void cancelOfTheDialogChangesNothing() {
        Fixture f;
        f.Show(List(kFive));
        f.Filter([](QWidget* d) {
            Check(d, "3509", true);
            Control<QComboBox>(d, "3511")->setEditText("disk");
            Cancel(d);
        });
        QCOMPARE(f.Listed().size(), 5);
        // Neither the filter settings nor the history may take up a string that was typed and then
        // cancelled.
        QVERIFY(f.window.FilterSettings().text.empty());
        QVERIFY(f.settings.histories["FOCUS_STR"].empty());
    }

    void filterTestsEachConditionOnTheMessage() {
        // PassesFilter is called here without a window. The message gets no time, and its host is
        // "web1".
        CCheckMessage m;
        m.SetMonitorMessage(UiText(), std::string_view("Disk full"), nullptr, "web1", 0,
                            MSGSET_ALL);
        // "eb" matches inside "web1", "Web" fails on case, and "k f" matches across the space in
        // "Disk full". The last filter spans almost a whole year and still refuses the message,
        // because it has no time.
        struct Case {
            MessageFilter filter;
            bool kept;
        } cases[] = {
            {{false, {}, {}, true, "eb", false, ""}, true},
            {{false, {}, {}, true, "Web", false, ""}, false},
            {{false, {}, {}, false, "", true, "k f"}, true},
            {{true, {2000, 1, 1, 0, 0, 0}, {2000, 12, 31, 0, 0, 0}, false, "", false, ""}, false},
        };
        for (const Case& c : cases) {
            QCOMPARE(PassesFilter(m, c.filter), c.kept);
        }
    }
};

QTEST_MAIN(FilterMessagesTest)
#include "filter_messages_qtest.moc"
