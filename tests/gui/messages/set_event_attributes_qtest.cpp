// Set Event Attributes: what it shows of a message, its enabling rules
// (including those of the source kinds), its validations and the copy back.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "gui/messages/set_event_attributes_dialog.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/plain_message_sinks.h"
#include "tests/support/ui_test_text.h"
#include "tests/support/window_test_support.h"

namespace {

// A message as the Monitor Message window holds it after a show.
CCheckMessage TypedMessage() {
    // Label and error type come from the text, and the empty host name leaves the host unknown.
    // Tests therefore start with the host controls off.
    CCheckMessage m;
    m.SetMonitorMessage(UiText(), std::string_view("APL01: ERROR: disk full"), nullptr,
                        std::string(), 0, MSGSET_ALL);
    // The event type is set separately so that its radio button starts on "specified" and its box
    // has a text to show.
    m.m_eventType.Set(CEventTypeValue::STATE_SPECIFIED, "System");
    return m;
}

// The dialog is the last member because it is built with the settings and the sink, which must
// exist before it and outlive it. Its help callback captures `this`, so the fixture must not be
// moved.
struct Fixture {
    MemoryWindowSettings settings;
    RecordingSink sink;
    int helpContext = 0;
    CSetEventAttributesDlg dialog{settings, sink, UiText(), [this](int id) { helpContext = id; }};

    // Runs the dialog on `message`; `action` works the controls while it is open.
    template <typename Action>
    bool Run(CCheckMessage& message, int sourceKind, Action action) {
        // Registered before Run, which blocks until the dialog closes. The action has to end with
        // OK ("1") or Cancel ("2"), since nothing else here closes the dialog. The result is true
        // after OK and false after Cancel.
        WhenModalOpens([action](QWidget* d) { action(d); });
        return dialog.Run(message, sourceKind);
    }
};

bool Enabled(QWidget* d, const char* id) { return Control<QWidget>(d, id)->isEnabled(); }
// Going through the common base class lets one helper press radio buttons, check boxes and push
// buttons alike.
void Click(QWidget* d, const char* id) { Control<QAbstractButton>(d, id)->click(); }

}  // namespace

class SetEventAttributesTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheMessage() {
        Fixture f;
        CCheckMessage m = TypedMessage();
        // Host and number are given values so that each of the five groups opens with its
        // "specified" radio button chosen.
        m.m_host.Set(CHostValue::STATE_SPECIFIED, "srv01", 1);
        m.m_messageNumber.SetMessageNumber(42);
        f.Run(m, 0, [](QWidget* d) {
            QVERIFY(Control<QRadioButton>(d, "3601")->isChecked());
            QCOMPARE(Control<QComboBox>(d, "3602")->currentText(), QString("srv01"));
            QVERIFY(Control<QCheckBox>(d, "3603")->isChecked());
            QVERIFY(Control<QRadioButton>(d, "3606")->isChecked());
            QCOMPARE(Control<QComboBox>(d, "3607")->currentText(), QString("System"));
            QVERIFY(Control<QRadioButton>(d, "3609")->isChecked());
            QCOMPARE(Control<QComboBox>(d, "3610")->currentIndex(), 2);  // Normal Message
            QVERIFY(Control<QRadioButton>(d, "3612")->isChecked());
            QCOMPARE(Control<QComboBox>(d, "3613")->currentIndex(), 1);  // Important
            QVERIFY(Control<QRadioButton>(d, "3615")->isChecked());
            QCOMPARE(Control<QLineEdit>(d, "3616")->text(), QString("42"));
            Click(d, "2");
        });
    }

    void enablingRulesFollowTheRadiosAndTheSourceKind() {
        // Two controls depend on the source: kind 5 locks the host name, and kind 6 locks the
        // message type as well. Kinds 0 and 3 lock neither.
        struct Case {
            int sourceKind;
            bool hostName;
            bool messageType;
        } cases[] = {{0, true, true}, {3, true, true}, {5, false, true}, {6, false, false}};
        for (const Case& c : cases) {
            Fixture f;
            CCheckMessage m = TypedMessage();
            f.Run(m, c.sourceKind, [c](QWidget* d) {
                // The host is unknown: its controls are off whatever the kind.
                QVERIFY(!Enabled(d, "3602"));
                QVERIFY(!Enabled(d, "3603"));
                // Choosing a specified host enables the local check box for each kind, but the
                // name box only where the source permits it.
                Click(d, "3601");
                QCOMPARE(Enabled(d, "3602"), c.hostName);
                QVERIFY(Enabled(d, "3603"));
                QCOMPARE(Enabled(d, "3610"), c.messageType);
                Click(d, "3608");
                QVERIFY(!Enabled(d, "3610"));
                // Turning the group off and on again must apply the source rule once more. For
                // kind 6 the list stays disabled even though its radio button is chosen.
                Click(d, "3609");
                QCOMPARE(Enabled(d, "3610"), c.messageType);

                QVERIFY(Enabled(d, "3607"));
                Click(d, "3605");
                QVERIFY(!Enabled(d, "3607"));
                Click(d, "3611");
                QVERIFY(!Enabled(d, "3613"));
                Click(d, "3614");
                // The number field and its spin buttons are two controls that have to change state
                // together.
                QVERIFY(!Enabled(d, "3616"));
                QVERIFY(!Enabled(d, "3617"));
                Click(d, "3615");
                QVERIFY(Enabled(d, "3616"));
                QVERIFY(Enabled(d, "3617"));
                Click(d, "2");
            });
        }
    }

    void okCopiesTheWholeWorkingCopyBack() {
        Fixture f;
        CCheckMessage m = TypedMessage();
        const bool changed = f.Run(m, 0, [](QWidget* d) {
            Click(d, "3601");
            Control<QComboBox>(d, "3602")->setEditText("web1");
            Click(d, "3603");
            Click(d, "3605");
            Click(d, "3608");
            // The display mode was already specified, so choosing another entry is enough and no
            // radio button is needed.
            Control<QComboBox>(d, "3613")->setCurrentIndex(3);  // Normal
            Click(d, "3615");
            // The number starts at 0, and seven steps of the spin control bring it to 7, which is
            // read back from the message below.
            Control<QSpinBox>(d, "3617")->stepBy(7);
            Click(d, "1");
        });
        QVERIFY(changed);
        // The local check box supplies the "(Localhost)" part; the name typed was only "web1".
        QCOMPARE(m.m_host.DisplayText(UiText().Strings()), std::string("web1(Localhost)"));
        QVERIFY(m.m_eventType.IsNone());
        // Code 5 is what the message type holds once it is set to unknown.
        QCOMPARE(m.m_messageType.Code(), 5);
        QCOMPARE(m.m_displayMode.Code(), 3);
        QCOMPARE(m.m_messageNumber.Code(), 7);
        // What the text carries is untouched.
        QCOMPARE(m.m_label, std::string("APL01"));
        QCOMPARE(m.m_errorType.Kind(), 3);
        // The history receives the bare name without the location, so it can be offered again for
        // either setting.
        QCOMPARE(f.settings.histories["ATTRI_HOST"], std::vector<std::string>{"web1"});
    }

    void specifiedHostWithoutANameIsKept() {
        Fixture f;
        CCheckMessage m = TypedMessage();
        f.Run(m, 0, [](QWidget* d) {
            Click(d, "3601");
            Control<QComboBox>(d, "3602")->setEditText("");
            Click(d, "1");
        });
        // An empty name is accepted and is not the same as unknown: the host stays specified and
        // displays only its location. The empty text is not added to the history.
        QVERIFY(m.m_host.IsSpecified());
        QCOMPARE(m.m_host.DisplayText(UiText().Strings()), std::string("(Any Host)"));
        QVERIFY(f.settings.histories["ATTRI_HOST"].empty());
    }

    void cancelChangesNothing() {
        Fixture f;
        CCheckMessage m = TypedMessage();
        const bool changed = f.Run(m, 0, [](QWidget* d) {
            // These three clicks would make host, event type and number unknown. The dialog edits
            // a working copy, so none of it reaches the message when Cancel is chosen.
            Click(d, "3600");
            Click(d, "3604");
            Click(d, "3614");
            Click(d, "2");
        });
        QVERIFY(!changed);
        QCOMPARE(m.m_eventType.Text(), std::string("System"));
        QCOMPARE(m.m_messageNumber.Code(), 0);
    }

    void validations() {
        // Each case leaves exactly one field empty and fills the other, so the message expected
        // can only come from that field.
        struct Case {
            const char* name;
            const char* eventText;
            const char* numberText;
            int message;
            const char* focus;
        } cases[] = {
            {"event type without text", "", "5", 61464, "3607"},
            {"number without text", "Sys", "", 61467, "3616"},
        };
        for (const Case& c : cases) {
            Fixture f;
            CCheckMessage m = TypedMessage();
            const CCheckMessage before = m;
            bool stayedOpen = false;
            f.Run(m, 0, [&f, &c, &stayedOpen](QWidget* d) {
                Control<QComboBox>(d, "3607")->setEditText(c.eventText);
                Click(d, "3615");
                Control<QLineEdit>(d, "3616")->setText(c.numberText);
                Click(d, "1");
                // Noted before Cancel is clicked, because the dialog is closed by then in either
                // case. A refused OK must leave it open for correction.
                stayedOpen = d->isVisible();
                Click(d, "2");
            });
            QVERIFY2(stayedOpen, c.name);
            // Comparing the whole list of ids also proves that only one message appeared.
            QVERIFY2(f.sink.Ids() == std::vector<int>{c.message}, c.name);
            QCOMPARE(f.sink.shown[0].icon, MsgIcon::Information);
            // The request names the control to return to, which is the field that was left empty.
            QCOMPARE(f.sink.shown[0].focus, QString(c.focus));
            QCOMPARE(m.m_messageNumber.Code(), before.m_messageNumber.Code());
        }
    }

    void unknownListsKeepTheirPositionBetweenRuns() {
        Fixture f;
        CCheckMessage m = TypedMessage();
        f.Run(m, 0, [](QWidget* d) {
            // The entry is chosen first and then the type is set to unknown, so the position is no
            // longer backed by a value in the message.
            Control<QComboBox>(d, "3610")->setCurrentIndex(1);
            Click(d, "3608");
            Click(d, "1");
        });
        QCOMPARE(m.m_messageType.Code(), 5);
        // The same dialog object runs again. The message cannot tell which entry was chosen, so
        // index 1 can only come from the list itself.
        f.Run(m, 0, [](QWidget* d) {
            QVERIFY(Control<QRadioButton>(d, "3608")->isChecked());
            QCOMPARE(Control<QComboBox>(d, "3610")->currentIndex(), 1);
            Click(d, "3609");
            Click(d, "1");
        });
        // Position and code differ in this list: the entry at index 1 has code 3.
        QCOMPARE(m.m_messageType.Code(), 3);  // Highlighted Message
    }

    void japaneseInterfaceShowsTheJapaneseTexts() {
        // The language is chosen before the dialog is built, and the dialog is gone again before
        // English is restored.
        UseCodePage(CODEPAGE_SHIFT_JIS);
        UseLanguage(UiLanguage::Japanese);
        {
            MemoryWindowSettings settings;
            QuietSink sink;
            // No help callback is given, as this test reads the texts without running the dialog
            // or pressing Help.
            CSetEventAttributesDlg dialog(settings, sink, UiText(), nullptr);
            QCOMPARE(dialog.windowTitle(), QString::fromUtf8("イベント属性の設定"));
            QCOMPARE(Control<QComboBox>(&dialog, "3613")->itemText(0), QString::fromUtf8("最重要"));
            QCOMPARE(Control<QRadioButton>(&dialog, "3600")->text(), QString::fromUtf8("不明"));
        }
        UseCodePage(CODEPAGE_WINDOWS_1252);
        UseLanguage(UiLanguage::English);
    }

    void historiesFillTheBoxesAndHelpOpensItsTopic() {
        Fixture f;
        f.settings.histories["ATTRI_HOST"] = {"h1", "h2"};
        f.settings.histories["ATTRI_EVT"] = {"Ev1"};
        CCheckMessage m = TypedMessage();  // host unknown, event type specified
        f.Run(m, 0, [](QWidget* d) {
            // The host is unknown and has no text of its own, so the box falls back on the first
            // history entry, "h1". The event type has a value, and "System" is shown in preference
            // to "Ev1".
            QCOMPARE(Control<QComboBox>(d, "3602")->count(), 2);
            QCOMPARE(Control<QComboBox>(d, "3602")->currentText(), QString("h1"));
            QCOMPARE(Control<QComboBox>(d, "3607")->currentText(), QString("System"));
            // Help leaves the dialog open, so it still has to be closed with Cancel.
            Click(d, "1200");
            Click(d, "2");
        });
        QCOMPARE(f.helpContext, 8412);
    }
};

QTEST_MAIN(SetEventAttributesTest)
#include "set_event_attributes_qtest.moc"
