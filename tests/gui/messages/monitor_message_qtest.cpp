// The Monitor Message window driven as a user would: typing, Set..., Check.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "gui/common/attribute_list.h"
#include "gui/common/ui_text.h"
#include "gui/messages/monitor_message_dialog.h"
#include "gui/messages/set_event_attributes_dialog.h"
#include "tests/support/window_test_support.h"

namespace {

using Row = CAttributeList;

// Records what Check sets off, by name and in order, next to the texts that were compared. Tests
// fill the settings before Create and show the window themselves, so they can look at it in
// between.
struct Fixture {
    MemoryWindowSettings settings;
    RecordingSink sink;
    std::vector<std::string> steps;  // what Check did, in order
    std::vector<std::string> compared;
    CMonitorMessageDlg* window = nullptr;

    Fixture() {}
    // Each callback adds its own word to steps, so one comparison covers which steps ran, how
    // often and in what order. They capture this, so the Fixture must not be moved.
    void Create() {
        CheckSteps check;
        check.compare = [this](const CCheckMessage& m) {
            steps.push_back("compare");
            // Keeps a copy of the text, because the window's record changes with later typing.
            compared.push_back(m.m_message);
        };
        check.redrawMainWindow = [this] { steps.push_back("redraw"); };
        check.resetSearch = [this] { steps.push_back("search"); };
        check.writeResultLog = [this](const CCheckMessage&) { steps.push_back("log"); };
        window = new CMonitorMessageDlg(check, settings, sink, UiText());
    }
    // Also covers a test that has already destroyed its window, provided it set the pointer to
    // null.
    ~Fixture() { delete window; }
    QComboBox* Message() const { return Control<QComboBox>(window, "3001"); }
    QString Cell(int row) const { return window->AttributeList()->Description(row); }
    void Type(const QString& text) const { QTest::keyClicks(Message()->lineEdit(), text); }
    // With the old text selected, the first key replaces it; Type alone would add to it.
    void Retype(const QString& text) const {
        Message()->lineEdit()->selectAll();
        Type(text);
    }
};

}  // namespace

class MonitorMessageTest : public QObject {
    Q_OBJECT
private slots:
    void firstShowWithEmptyHistory() {
        Fixture f;
        f.Create();
        f.window->show();
        // One text for each row, in row order. The loop runs to kRowCount, so a new row in the
        // attribute list needs an entry here too.
        const QString expected[] = {"", "", "", "-", "-", "System", "Important", "Normal Message",
                                    "0"};
        for (int row = 0; row < Row::kRowCount; ++row) {
            QCOMPARE(f.Cell(row), expected[row]);
        }
        // Being the default button is what lets Enter start a check.
        QVERIFY(Control<QPushButton>(f.window, "3004")->isDefault());
    }

    void typingSplitsTheMessageAndTheErrorTypeDrivesTheDisplayMode() {
        Fixture f;
        f.Create();
        f.window->show();
        // The text is split at its colons into label, error type and the rest. "ERROR" shows as
        // "Error" in the list, while the record keeps the message as it was typed.
        f.Type("APL01: ERROR: disk full");
        QCOMPARE(f.Cell(Row::kLabel), QString("APL01"));
        QCOMPARE(f.Cell(Row::kErrorType), QString("Error"));
        QCOMPARE(f.Cell(Row::kText), QString("disk full"));
        QCOMPARE(f.Cell(Row::kDisplayMode), QString("Important"));
        QCOMPARE(f.window->Record().m_message, std::string("APL01: ERROR: disk full"));

        // The same message with another error type: the display mode must move from Important to
        // Warning along with it.
        f.Retype("APL01: WARNING: disk full");
        QCOMPARE(f.Cell(Row::kErrorType), QString("Warning"));
        QCOMPARE(f.Cell(Row::kDisplayMode), QString("Warning"));
        // Attributes that the text does not carry stay as the show set them.
        QCOMPARE(f.Cell(Row::kEventType), QString("System"));
        QCOMPARE(f.Cell(Row::kHost), QString("-"));
    }

    void setKeepsTheDisplayModeUntilTheErrorTypeChanges() {
        Fixture f;
        f.Create();
        f.window->show();
        f.Type("APL01: ERROR: disk full");
        // Set up before button 3003 is clicked, since that click waits for the dialog to close.
        WhenModalOpens([](QWidget* dialog) {
            Control<QRadioButton>(dialog, "3612")->click();
            Control<QComboBox>(dialog, "3613")->setCurrentIndex(0);  // Very Important
            Control<QPushButton>(dialog, "1")->click();
        });
        Control<QPushButton>(f.window, "3003")->click();
        QCOMPARE(f.Cell(Row::kDisplayMode), QString("Very Important"));

        // Added behind the existing text, so the text changes while the error type stays Error.
        // The mode chosen by hand must survive that.
        f.Type(" on /var");  // same error type
        QCOMPARE(f.Cell(Row::kText), QString("disk full on /var"));
        QCOMPARE(f.Cell(Row::kDisplayMode), QString("Very Important"));

        f.Retype("APL01: INFO: disk full");
        // The change from Error to Info ends the choice made by hand, and the mode follows the
        // error type again.
        QCOMPARE(f.Cell(Row::kDisplayMode), QString("Normal"));
    }

    void cancelOfSetChangesNothing() {
        Fixture f;
        f.Create();
        f.window->show();
        f.Type("x: ERROR: y");
        // Taken before the dialog opens, so the check compares with the real earlier value and not
        // with a fixed text.
        const std::string before = f.Cell(Row::kDisplayMode).toStdString();
        WhenModalOpens([](QWidget* dialog) {
            Control<QRadioButton>(dialog, "3611")->click();
            Control<QRadioButton>(dialog, "3614")->click();
            Control<QPushButton>(dialog, "2")->click();
        });
        Control<QPushButton>(f.window, "3003")->click();
        QCOMPARE(f.Cell(Row::kDisplayMode).toStdString(), before);
        QCOMPARE(f.Cell(Row::kMessageNumber), QString("0"));
    }

    void hidingTheWindowClosesAnOpenSetEventAttributes() {
        Fixture f;
        f.Create();
        f.window->show();
        f.Type("x: ERROR: y");
        CMonitorMessageDlg* window = f.window;
        WhenModalOpens([window](QWidget* dialog) {
            Control<QRadioButton>(dialog, "3611")->click();
            // Hiding the owner has to close the dialog too; otherwise the click on 3003 would not
            // return and the test would hang.
            window->hide();  // as the view does when it shows another message window
        });
        Control<QPushButton>(f.window, "3003")->click();
        QVERIFY(!f.window->SetAttributesDialog()->isVisible());
        // Closing in this way counts as a cancel: the option picked in the dialog is not taken
        // over.
        QCOMPARE(f.Cell(Row::kDisplayMode), QString("Important"));
    }

    void checkRunsItsStepsInOrderAndSavesTheHistory() {
        Fixture f;
        // The message checked below is already the second entry, so the test shows that it moves
        // to the front and is not stored twice.
        f.settings.histories["EVTLOG_SYSLOGMSG"] = {"older one", "APL01: ERROR: disk full"};
        f.Create();
        f.window->show();
        // The first history entry is the message when the window opens.
        QCOMPARE(f.Message()->currentText(), QString("older one"));
        f.Retype("APL01: ERROR: disk full");
        Control<QPushButton>(f.window, "3004")->click();

        // The comparison comes first and the log last, with the redraw and the reset of the search
        // between them.
        QCOMPARE(f.steps, (std::vector<std::string>{"compare", "redraw", "search", "log"}));
        QCOMPARE(f.compared, std::vector<std::string>{"APL01: ERROR: disk full"});
        QCOMPARE(f.settings.histories["EVTLOG_SYSLOGMSG"],
                 (std::vector<std::string>{"APL01: ERROR: disk full", "older one"}));
        // Filling the box again from the history must not lose the current text, nor the
        // attributes split from it.
        QCOMPARE(f.Message()->count(), 2);
        QCOMPARE(f.Message()->itemText(0), QString("APL01: ERROR: disk full"));
        QCOMPARE(f.Message()->currentText(), QString("APL01: ERROR: disk full"));
        QCOMPARE(f.Cell(Row::kLabel), QString("APL01"));
    }

    void enterInTheMessageBoxChecks() {
        Fixture f;
        f.Create();
        f.window->show();
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        f.Type("APL01: ERROR: disk full");
        // Enter in the edit has to reach the default button. The window must stay open after it,
        // as it does after a click.
        QTest::keyClick(f.Message()->lineEdit(), Qt::Key_Return);
        QCOMPARE(f.compared, std::vector<std::string>{"APL01: ERROR: disk full"});
        QVERIFY(f.window->isVisible());
    }

    void emptyMessageIsComparedButNotSaved() {
        Fixture f;
        f.Create();
        f.window->show();
        Control<QPushButton>(f.window, "3004")->click();
        // An empty message goes through the same four steps; it just leaves no entry in the
        // history.
        QCOMPARE(f.steps, (std::vector<std::string>{"compare", "redraw", "search", "log"}));
        QCOMPARE(f.compared, std::vector<std::string>{""});
        QVERIFY(f.settings.histories["EVTLOG_SYSLOGMSG"].empty());
    }

    void cancelHidesAndTheNextShowResetsTheAttributesTheTextCannotCarry() {
        Fixture f;
        f.Create();
        f.window->show();
        f.Type("web: ERROR: down");
        WhenModalOpens([](QWidget* dialog) {
            Control<QRadioButton>(dialog, "3601")->click();
            Control<QComboBox>(dialog, "3602")->setEditText("srv01");
            Control<QRadioButton>(dialog, "3605")->click();  // no monitored event type
            Control<QLineEdit>(dialog, "3616")->setText("12");
            Control<QPushButton>(dialog, "1")->click();
        });
        Control<QPushButton>(f.window, "3003")->click();
        QCOMPARE(f.Cell(Row::kHost), QString("srv01(Any Host)"));
        QCOMPARE(f.Cell(Row::kMessageNumber), QString("12"));

        // Cancel hides the window without destroying it, so the same object can be shown again
        // with its text.
        Control<QPushButton>(f.window, "2")->click();
        QVERIFY(!f.window->isVisible());
        f.window->show();
        QCOMPARE(f.Message()->currentText(), QString("web: ERROR: down"));
        // The label comes back from the text that was kept. Host, event type, message type and
        // number have no place in the text, so they return to their starting values.
        QCOMPARE(f.Cell(Row::kLabel), QString("web"));
        QCOMPARE(f.Cell(Row::kHost), QString("-"));
        QCOMPARE(f.Cell(Row::kEventType), QString("System"));
        QCOMPARE(f.Cell(Row::kMessageType), QString("Normal Message"));
        QCOMPARE(f.Cell(Row::kMessageNumber), QString("0"));
    }

    void positionIsRestoredInsideTheWorkAreaAndSavedOnDestruction() {
        Fixture f;
        f.settings.numbers["MsgSetMonLeft"] = 40;
        f.settings.numbers["MsgSetMonTop"] = 30;
        f.Create();
        // Compared before the window is shown, so the stored position must already be applied when
        // the window is created.
        QCOMPARE(f.window->pos(), QPoint(40, 30));
        f.window->show();
        f.window->move(60, 50);
        // Destroying the window is what saves the position, and it must be the one moved to, 60
        // and 50, not the one loaded.
        delete f.window;
        f.window = nullptr;
        QCOMPARE(f.settings.numbers["MsgSetMonLeft"], 60);
        QCOMPARE(f.settings.numbers["MsgSetMonTop"], 50);

        Fixture outside;
        outside.settings.numbers["MsgSetMonLeft"] = 100000;
        outside.settings.numbers["MsgSetMonTop"] = 30;
        outside.Create();
        // Where the window lands depends on the screen, so the test asks just that the far-off
        // stored position is not used.
        QVERIFY(outside.window->pos() != QPoint(100000, 30));
    }
};

QTEST_MAIN(MonitorMessageTest)
#include "monitor_message_qtest.moc"
