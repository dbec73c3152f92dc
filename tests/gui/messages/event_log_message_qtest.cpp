// The Windows Event Log window: building the message from its parts, the
// event-ID checks while typing, the validations of Check and what it keeps.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "gui/common/attribute_list.h"
#include "gui/common/ui_text.h"
#include "gui/messages/event_log_message_dialog.h"
#include "tests/support/window_test_support.h"

namespace {

using Row = CAttributeList;

// Positions of the two drop-down lists.
enum LogType { kApplication, kSystem, kSecurity };
// Choose passes these values straight to setCurrentIndex, so their order has to follow the entries
// of box 3052. kAuditFailure, for example, picks position 4.
enum Type { kError, kWarning, kInformation, kAuditSuccess, kAuditFailure, kNone };

// Holds what the window works on and counts what Check sets off. The window is a pointer so that a
// test can fill the settings before Show, and destroy the window early to look at what it saved.
struct Fixture {
    MemoryWindowSettings settings;
    RecordingSink sink;
    int compares = 0;
    int logs = 0;
    CEventLogMessageDlg* window = nullptr;

    // The callbacks capture this, so a Fixture must stay where it was built. Just the compare and
    // log steps are set here; the others keep their default.
    void Create() {
        CheckSteps check;
        check.compare = [this](const CCheckMessage&) { ++compares; };
        check.writeResultLog = [this](const CCheckMessage&) { ++logs; };
        window = new CEventLogMessageDlg(check, settings, sink, UiText());
    }
    // Waiting for activation matters because the tests send keys to the edits and look at focus.
    // The QVERIFY leaves Show, not the test that called it.
    void Show() {
        Create();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // Deleting a null pointer does nothing, so a test that destroys the window itself must set the
    // pointer to null afterwards.
    ~Fixture() { delete window; }
    QComboBox* Box(const char* id) const { return Control<QComboBox>(window, id); }
    // Sends the keys one by one, so the window reacts to each text on the way, unlike setEditText,
    // which puts in the whole text at once. Text that is already there is not cleared.
    void Type(const char* id, const QString& text) const {
        QTest::keyClicks(Box(id)->lineEdit(), text);
    }
    void Choose(const char* id, int position) const { Box(id)->setCurrentIndex(position); }
    // QPushButton::click does nothing on a disabled button, so the counters would stay at 0 in
    // that case.
    void Check() const { Control<QPushButton>(window, "3058")->click(); }
    QString Cell(int row) const { return window->AttributeList()->Description(row); }
};

}  // namespace

class EventLogMessageTest : public QObject {
    Q_OBJECT
private slots:
    void securityExample() {
        Fixture f;
        f.Show();
        f.Choose("3050", kSecurity);
        f.Type("3054", "Security");
        f.Type("3051", "529");
        f.Choose("3052", kAuditFailure);
        // The security log gives the prefix "SE:", and the audit failure is written as "Error".
        // Splitting the message again yields the label "SE:Security" and the text "529:", whose
        // colon stays although no class or description follows.
        QCOMPARE(f.window->Record().m_message, std::string("SE:Security: Error: 529:"));
        QCOMPARE(f.Cell(Row::kLabel), QString("SE:Security"));
        QCOMPARE(f.Cell(Row::kText), QString("529:"));
        QCOMPARE(f.Cell(Row::kEventType), QString("Security"));
        f.Check();
        QVERIFY(f.sink.shown.empty());
        QCOMPARE(f.compares, 1);
        QCOMPARE(f.logs, 1);
    }

    void typeNoneGivesErrorAndVeryImportant() {
        Fixture f;
        f.Show();
        f.Type("3054", "svc");
        f.Choose("3052", kNone);
        QCOMPARE(f.Cell(Row::kErrorType), QString("Error"));
        // With no type chosen the message counts as an error of the highest display mode. Choosing
        // Warning afterwards shows that this mode does not stick to the next type.
        QCOMPARE(f.Cell(Row::kDisplayMode), QString("Very Important"));
        f.Choose("3052", kWarning);
        QCOMPARE(f.Cell(Row::kDisplayMode), QString("Warning"));
    }

    void eventIdTypedDigitByDigitTo70000() {
        Fixture f;
        f.Show();
        const QString digits = "70000";
        // The keys build 7, 70, 700 and 7000, which pass without a box. The fifth makes 70000,
        // above the limit of 65535, and brings up the one warning.
        for (int i = 0; i < digits.size(); ++i) {
            QTest::keyClick(f.Box("3051")->lineEdit(), digits[i].toLatin1());
            if (i < 4) {
                QVERIFY2(f.sink.shown.empty(), qPrintable(QString::number(i)));
                QCOMPARE(f.Box("3051")->currentText(), digits.left(i + 1));
            }
        }
        QCOMPARE(f.sink.Ids(), std::vector<int>{61470});
        QCOMPARE(f.sink.shown[0].icon, MsgIcon::Warning);
        QCOMPARE(f.sink.shown[0].focus, QString("3051"));
        // The refused number is removed whole, not cut back to 7000, so the box and the record
        // differ from here on.
        QCOMPARE(f.Box("3051")->currentText(), QString());
        // The last accepted value stays in the record.
        QCOMPARE(f.window->Record().m_message, std::string("AP: Error: 7000:"));
    }

    // The refusals of Check and of the event ID box go to the sink the window
    // was created with, not to any sink made after it.
    void boxesGoToTheSinkTheWindowWasGiven() {
        Fixture f;
        RecordingSink bystander;  // made later, as another window's sink would be
        f.Show();
        // With a source but no event ID, Check stops at the missing ID with 61460. The keys typed
        // next add 61470, which gives the order of the two ids compared below.
        f.Box("3054")->setEditText("src");
        f.Check();
        QTest::keyClicks(f.Box("3051")->lineEdit(), "70000");
        QCOMPARE(f.sink.Ids(), (std::vector<int>{61460, 61470}));
        QVERIFY(bystander.shown.empty());
        QCOMPARE(f.compares, 0);
    }

    void eventIdAcceptsDigitsOnly() {
        Fixture f;
        f.Show();
        // The letter is dropped and typing goes on behind it, so the keys "1a2" leave "12" without
        // clearing the box.
        f.Type("3051", "1a2");
        QCOMPARE(f.Box("3051")->currentText(), QString("12"));
    }

    void checkValidations() {
        // The cases pair each refusal with the control that must get the focus. The audit types
        // are refused for the system and application logs and accepted for security, and 65535 is
        // the highest ID that passes.
        struct Case {
            const char* name;
            QString eventId;
            QString source;
            int logType;
            int type;
            int message;  // 0: accepted
            const char* focus;
        } cases[] = {
            {"no event id", "", "src", kApplication, kError, 61460, "3051"},
            {"no source", "1", "", kApplication, kError, 61461, "3054"},
            {"audit success on system log", "1", "src", kSystem, kAuditSuccess, 61469, "3050"},
            {"audit failure on application log", "1", "src", kApplication, kAuditFailure, 61469,
             "3050"},
            {"audit on security log", "1", "src", kSecurity, kAuditSuccess, 0, ""},
            {"largest event id", "65535", "src", kSystem, kInformation, 0, ""},
        };
        for (const Case& c : cases) {
            // A new Fixture for each case starts with counters at 0 and empty histories, so the
            // checks below see the work of one Check alone.
            Fixture f;
            f.Show();
            f.Choose("3050", c.logType);
            f.Choose("3052", c.type);
            f.Box("3054")->setEditText(c.source);
            f.Box("3051")->setEditText(c.eventId);
            // Filling in the controls can reach the sink too; clearing it here leaves what Check
            // itself reports.
            f.sink.shown.clear();
            f.Check();
            if (c.message == 0) {
                QVERIFY2(f.sink.shown.empty(), c.name);
                QCOMPARE(f.compares, 1);
                continue;
            }
            QVERIFY2(f.sink.Ids() == std::vector<int>{c.message}, c.name);
            QCOMPARE(f.sink.shown[0].icon, MsgIcon::Warning);
            QVERIFY2(f.sink.shown[0].focus == c.focus, c.name);
            // A refused Check must stop before its first step: nothing is compared, nothing
            // logged, and the source is not added to the history.
            QVERIFY2(f.compares == 0 && f.logs == 0, c.name);
            QVERIFY2(f.settings.histories["EVTLOG_SOURCE"].empty(), c.name);
        }
    }

    void checkSavesTheHistoriesAndTheListPositions() {
        Fixture f;
        // Stored values have to be in place before Show, which creates the window that reads them.
        // The source box then starts with the first history entry, and the event type follows the
        // stored log type.
        f.settings.histories["EVTLOG_SOURCE"] = {"old source"};
        f.settings.numbers["QELT_MSETEVTLOG/logtype"] = kSystem;
        f.Show();
        QCOMPARE(f.Box("3054")->currentText(), QString("old source"));
        QCOMPARE(f.Box("3050")->currentIndex(), int(kSystem));
        QCOMPARE(f.Cell(Row::kEventType), QString("System"));

        f.Choose("3050", kApplication);
        f.Choose("3052", kWarning);
        f.Box("3054")->setEditText("MyService");
        f.Box("3051")->setEditText("1000");
        f.Box("3055")->setEditText("Disk");
        f.Box("3053")->setEditText("The disk is full.");
        // The parts are joined in the order log prefix, source, type, event ID, class and
        // description. Here that is "AP:", "MyService", "Warning", "1000", "Disk" and the
        // sentence.
        QCOMPARE(f.window->Record().m_message,
                 std::string("AP:MyService: Warning: 1000:Disk:The disk is full."));
        f.Check();
        QCOMPARE(f.compares, 1);
        QCOMPARE(f.settings.histories["ATTRI_EVTID"], std::vector<std::string>{"1000"});
        // The newest entry goes to the front and the older one moves back, so the box offers two
        // entries after Check.
        QCOMPARE(f.settings.histories["EVTLOG_SOURCE"],
                 (std::vector<std::string>{"MyService", "old source"}));
        QCOMPARE(f.settings.histories["EVTLOG_CLSTYPE"], std::vector<std::string>{"Disk"});
        QCOMPARE(f.settings.histories["EVTLOG_EXPLAIN"],
                 std::vector<std::string>{"The disk is full."});
        QCOMPARE(f.Box("3054")->currentText(), QString("MyService"));
        QCOMPARE(f.Box("3054")->count(), 2);

        // Hidden and shown again: the texts and lists stay, the attributes
        // a text cannot carry are set again from the lists.
        f.Choose("3052", kError);
        Control<QPushButton>(f.window, "3059")->click();
        f.window->show();
        // Error was chosen after the last Check, so it is dropped, and the list returns to
        // Warning, the type that Check ran with. The display mode follows it.
        QCOMPARE(f.Box("3052")->currentIndex(), int(kWarning));
        QCOMPARE(f.Cell(Row::kDisplayMode), QString("Warning"));

        // The list positions are looked up after the window is gone, so they must have been
        // written by then. The pointer is set to null to keep the Fixture from deleting the window
        // again.
        delete f.window;
        f.window = nullptr;
        QCOMPARE(f.settings.numbers["QELT_MSETEVTLOG/logtype"], int(kApplication));
        QCOMPARE(f.settings.numbers["QELT_MSETEVTLOG/type"], int(kWarning));
    }

    void storedPositionOutsideTheListLeavesNoSelection() {
        Fixture f;
        // The list ends at position 5, so 9 matches no entry, and the combo box reports -1 for
        // having no current one.
        f.settings.numbers["QELT_MSETEVTLOG/type"] = 9;
        f.Show();
        QCOMPARE(f.Box("3052")->currentIndex(), -1);
        // Treated as the first position: an error.
        f.Box("3054")->setEditText("src");
        QCOMPARE(f.Cell(Row::kErrorType), QString("Error"));
    }

    void storedEventIdAbove65535IsRefusedWhenShown() {
        Fixture f;
        f.settings.histories["ATTRI_EVTID"] = {"65536"};
        f.settings.histories["EVTLOG_SOURCE"] = {"src"};
        f.Show();
        // 65536 is one above the limit. The ID from the history meets the same check as a typed
        // one, so the box is already empty when Check runs, which then reports the missing ID with
        // 61460.
        QCOMPARE(f.sink.Ids(), std::vector<int>{61470});
        QCOMPARE(f.Box("3051")->currentText(), QString());
        f.Check();
        QCOMPARE(f.sink.Ids(), (std::vector<int>{61470, 61460}));
        QCOMPARE(f.compares, 0);
    }

    void setSurvivesEditsUntilTheListsChange() {
        Fixture f;
        f.Show();
        f.Box("3054")->setEditText("src");
        // The handler is set up before the button is clicked, because the click does not return
        // until the modal dialog has closed.
        WhenModalOpens([](QWidget* dialog) {
            Control<QRadioButton>(dialog, "3606")->click();
            Control<QComboBox>(dialog, "3607")->setEditText("Custom");
            Control<QRadioButton>(dialog, "3601")->click();
            Control<QComboBox>(dialog, "3602")->setEditText("web1");
            Control<QPushButton>(dialog, "1")->click();
        });
        Control<QPushButton>(f.window, "3057")->click();
        // Typing a description builds the message anew, yet the custom event type and the host
        // from the dialog stay.
        f.Type("3053", "more text");
        QCOMPARE(f.Cell(Row::kEventType), QString("Custom"));
        QCOMPARE(f.Cell(Row::kHost), QString("web1(Any Host)"));
        // A new log type sets the event type again and so replaces "Custom". The host does not
        // depend on the lists and is kept.
        f.Choose("3050", kSystem);
        QCOMPARE(f.Cell(Row::kEventType), QString("System"));
        QCOMPARE(f.Cell(Row::kHost), QString("web1(Any Host)"));
    }
};

QTEST_MAIN(EventLogMessageTest)
#include "event_log_message_qtest.moc"
