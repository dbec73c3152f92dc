// Read Messages: the logs it lists from the registry, its enabling rules,
// its validations per source kind, the settings it restores and saves, and
// real small files of every kind read into the list it hands over.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "gui/messages/read_messages_dialog.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/evt_builder.h"
#include "tests/support/evtx_builder.h"
#include "tests/support/ui_test_text.h"
#include "tests/support/window_test_support.h"

namespace {

// Stands in for everything the dialog reaches outside itself: saved settings, shown notices, the
// registry, the help window and the file chooser. A test builds a Fixture, seeds it, constructs a
// CReadMsgDlg on it, drives the controls by id, then checks the sink, the settings and
// TakeResult(). The dialog works on this object's settings and sink, and the callbacks from
// Services() keep its address, so a Fixture has to be declared before its dialog and outlive it.
struct Fixture {
    MemoryWindowSettings settings;
    RecordingSink sink;
    QTemporaryDir dir;
    int helpContext = 0;
    QString chosenFile;
    QString browseStart;
    QString browseFilter;

    explicit Fixture(const char* registry = nullptr) {
        // Some tests switch the code page or the language, and a failed check leaves a test at
        // once. Setting both here gives the next test a known start whatever happened before; a
        // test that wants other values must set them after building its Fixture.
        UseCodePage(CODEPAGE_WINDOWS_1252);
        UseLanguage(UiLanguage::English);
        // This machine's registry: the given export, or none at all.
        const QString path = dir.path() + "/registry.reg";
        // With a null pointer no file is written, yet the variable set below still names its path.
        // A test can therefore write "registry.reg" later, as long as it does so before
        // constructing the dialog.
        if (registry != nullptr) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly)) {
                qFatal("cannot write the registry file");
            }
            // The QFile closes when this block ends, so the text is on disk before any dialog can
            // read it.
            file.write(registry);
        }
        ::setenv("VEXORIN_REGISTRY", path.toLocal8Bit().constData(), 1);
    }
    // The lambdas capture this, so the returned services are valid only while the Fixture lives
    // and stays at the same address.
    ReadMsgServices Services() {
        ReadMsgServices services;
        services.showHelp = [this](int id) { helpContext = id; };
        // Replaces the modal file chooser, which would block the test. It records where browsing
        // would start and with which filter, then answers with chosenFile; an empty string plays
        // the part of a cancelled chooser.
        services.chooseFile = [this](QWidget*, const QString& start, const QString& filter) {
            browseStart = start;
            browseFilter = filter;
            return chosenFile;
        };
        return services;
    }
    // Creates or overwrites a file in the temporary directory and returns its full path. The file
    // is closed on return, so the dialog can open it straight away. A failure aborts the run
    // through qFatal, because checks on a file that is not there would mislead.
    QString Write(const QString& name, const QByteArray& content) {
        QFile file(dir.path() + "/" + name);
        if (!file.open(QIODevice::WriteOnly)) {
            qFatal("cannot write a fixture");
        }
        file.write(content);
        return file.fileName();
    }
};

// Four log keys without a "File" value. "Media Center" is there to be left out of the list, and
// "dns server" is in lower case to show that the listed name does not copy the key's spelling.
// Tests that need a readable log add a "File" value themselves.
const char kRegistry[] =
    "REGEDIT4\r\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application]\r\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\Media Center]\r\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\dns server]\r\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\System]\r\n";

// Clicks the radio button of a source choice. The ids form two runs: choices below kEvtxFile count
// up from 3300, so choice 3 is "3303", and the later ones count up from 3340, so kEvtxFile itself
// is "3340". A click on a disabled button does nothing, so choice 0 needs a registry that lists
// logs.
void Choose(QWidget* d, int choice) {
    const int id =
        choice < CReadMsgDlg::kEvtxFile ? 3300 + choice : 3340 + choice - CReadMsgDlg::kEvtxFile;
    // The byte array is a temporary that lives until the end of this whole statement, so the
    // pointer is valid for the lookup but must not be kept in a variable.
    Control<QRadioButton>(d, QString::number(id).toLatin1().constData())->click();
}
// Changes only the edit line of the combo box, as typing would; the entries in its list stay as
// they are.
void SetText(QWidget* d, const char* id, const QString& text) {
    Control<QComboBox>(d, id)->setEditText(text);
}
// Shows the dialog as the active window, so that focus moves can be seen.
void Open(QWidget& d) {
    d.show();
    d.activateWindow();
    // Inactivity is only a warning, since many tests do not depend on focus. Where focus matters,
    // look for this warning first when a focus check fails.
    if (!QTest::qWaitForWindowActive(&d)) {
        qWarning("the dialog did not become active");
    }
}
// "1" is the id of the OK button. Validation, saving and reading all run inside this click, so the
// results can be checked on the next line.
void ClickOk(QWidget* d) { Control<QPushButton>(d, "1")->click(); }
// isEnabled() is also false when a parent widget is disabled, so this tells what the user could
// really operate.
bool Enabled(QWidget* d, const char* id) { return Control<QWidget>(d, id)->isEnabled(); }

}  // namespace

// Qt Test runs each private slot as a test of its own. A failing QCOMPARE or QVERIFY returns from
// the slot at once, so cleanup written after a check is not reached; that is why the Fixture
// constructor sets its globals afresh.
class ReadMessagesTest : public QObject {
    Q_OBJECT
private slots:
    // Of the four registry keys three are listed, and "Media Center" is dropped. The combo box
    // shows display names, while LogMap() ties each list index to the upper-cased key name: index
    // 1 shows "DNS Server log" and maps to "DNS SERVER".
    void listsTheKnownLogsOfTheRegistryUpperCased() {
        Fixture f(kRegistry);
        CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
        QComboBox* logs = Control<QComboBox>(&dialog, "3307");
        QCOMPARE(logs->count(), 3);
        QCOMPARE(logs->itemText(0), QString("Application log"));
        QCOMPARE(logs->itemText(1), QString("DNS Server log"));
        QCOMPARE(logs->itemText(2), QString("System log"));
        const std::map<int, std::string> expected{
            {0, "APPLICATION"}, {1, "DNS SERVER"}, {2, "SYSTEM"}};
        QVERIFY(dialog.LogMap() == expected);
        QVERIFY(Enabled(&dialog, "3300"));
        QVERIFY(Control<QRadioButton>(&dialog, "3300")->isChecked());
        QCOMPARE(Control<QComboBox>(&dialog, "3309")->count(), 3);
    }

    // A saved choice of 0 cannot be honoured when no log is listed, because its radio button is
    // disabled. The dialog falls back to choice 1, and the fields belonging to that choice must be
    // enabled with it.
    void withoutLogsASavedEventLogChoiceOpensAsCsv() {
        Fixture f;  // no registry file
        f.settings.numbers["QELT_BASESELECT/radio"] = 0;
        CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
        QVERIFY(!Enabled(&dialog, "3300"));
        QVERIFY(Control<QRadioButton>(&dialog, "3301")->isChecked());
        QVERIFY(Enabled(&dialog, "3309"));
        QVERIFY(Enabled(&dialog, "3317"));
    }

    void eventLogChoiceReadsTheChosenLog() {
        std::string registry = kRegistry;
        // Names the Application key a second time, now with a "File" value, so the test also
        // relies on both sections counting as one key. The doubled backslashes are the escaping of
        // the .reg format within that of C++: the value read is C:\app.evt.
        registry +=
            "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\"
            "Application]\r\n\"File\"=\"C:\\\\app.evt\"\r\n";
        Fixture f(registry.c_str());
        testdata::EvtRecord record;
        record.timeWritten = 1700000000;
        record.eventId = 7;
        record.eventType = 1;  // error
        record.source = "Disk";
        record.computer = "PC1";
        // Written to the root of the temporary directory, because VEXORIN_DRIVE_C maps drive C: to
        // that directory and C:\app.evt is then looked up there.
        f.Write("app.evt", QByteArray::fromStdString(
                               testdata::BuildEvtFile({testdata::EncodeRecord(record)})));
        ::setenv("VEXORIN_DRIVE_C", f.dir.path().toLocal8Bit().constData(), 1);
        CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
        Open(dialog);
        Choose(&dialog, 0);
        Control<QComboBox>(&dialog, "3307")->setCurrentIndex(0);
        // The log is read during this click, so the drive variable has to be set until here. It is
        // removed before the first check, since a failing check would return and leave it set for
        // the tests that follow.
        ClickOk(&dialog);
        ::unsetenv("VEXORIN_DRIVE_C");
        QCOMPARE(f.sink.Ids(), std::vector<int>{});
        std::unique_ptr<ReadMsgList> list = dialog.TakeResult();
        QVERIFY(list != nullptr);
        QCOMPARE(list->kind, MSGSOURCE_EVENTLOG);
        QCOMPARE(list->name, std::string("Application log"));
        QCOMPARE(list->size(), std::size_t{1});
        QCOMPARE(list->items[0]->m_host.Name(), std::string("PC1"));
        QCOMPARE(f.settings.numbers["QELT_BASESELECT/radio"], 0);
    }

    // Index 2 is the System log, which is listed although its key names no file. The failed open
    // gives one notice and no result, and the dialog stays open for another choice.
    void eventLogThatCannotBeOpenedLeavesTheDialogOpen() {
        Fixture f(kRegistry);  // the logs have no files
        CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
        Open(dialog);
        Control<QComboBox>(&dialog, "3307")->setCurrentIndex(2);
        ClickOk(&dialog);
        QCOMPARE(f.sink.Ids(), std::vector<int>{32000});
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.TakeResult() == nullptr);
        // The settings were saved before the read.
        QCOMPARE(f.settings.numbers["QELT_BASESELECT/logtype1"], 2);
    }

    // The two records differ only in their event id, since newer is a copy of older, so their
    // times are equal. The expected order therefore comes from their position in the file: the
    // record written last, 12, is item 0, and 11 follows.
    void eventLogIsReadNewestFirstIntoTheResult() {
        Fixture f;
        testdata::EvtRecord older;
        older.eventId = 11;
        older.eventType = 1;
        older.source = "Disk";
        testdata::EvtRecord newer = older;
        newer.eventId = 12;
        const QString log = f.Write(
            "sys.evt", QByteArray::fromStdString(testdata::BuildEvtFile(
                           {testdata::EncodeRecord(older), testdata::EncodeRecord(newer)})));
        const std::string registry =
            "REGEDIT4\r\n"
            "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\System]\r\n"
            "\"File\"=\"" +
            log.toStdString() + "\"\r\n";
        // Puts a registry in the place the Fixture already announced. The log's path is known only
        // once the file is written, so the text could not be passed to the constructor.
        f.Write("registry.reg", QByteArray::fromStdString(registry));
        CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
        Open(dialog);
        Choose(&dialog, 0);
        Control<QComboBox>(&dialog, "3307")->setCurrentIndex(0);
        ClickOk(&dialog);
        QVERIFY(f.sink.shown.empty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        std::unique_ptr<ReadMsgList> list = dialog.TakeResult();
        QVERIFY(list != nullptr);
        QCOMPARE(list->kind, MSGSOURCE_EVENTLOG);
        QCOMPARE(list->name, std::string("System log"));
        QCOMPARE(list->size(), std::size_t{2});
        // The text is built from the log's short form, the source, the type and the event id:
        // "SY", "Disk", "Error", 12. Nothing follows the last colon, as the record was given no
        // strings.
        QCOMPARE(list->items[0]->m_message, std::string("SY:Disk: Error: 12:"));
        QCOMPARE(list->items[1]->m_message, std::string("SY:Disk: Error: 11:"));
    }

    void eventLogChoiceWithNoLogSelectedIsRefused() {
        Fixture f(kRegistry);
        // A saved index may be out of range when fewer logs are listed than before. 7 is past the
        // last valid index, 2, so the combo box ends up with no selection instead of a wrong log.
        f.settings.numbers["QELT_BASESELECT/logtype1"] = 7;  // beyond the three listed
        CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
        Open(dialog);
        QCOMPARE(Control<QComboBox>(&dialog, "3307")->currentIndex(), -1);
        ClickOk(&dialog);
        QCOMPARE(f.sink.Ids(), std::vector<int>{32000});
        QCOMPARE(f.sink.shown[0].focus, QString("3307"));
        QVERIFY(dialog.isVisible());
        // The one entry is the value seeded above. Keep this count ahead of any lookup with [] on
        // numbers, because looking up a missing key would insert it and change the size.
        QCOMPARE(f.settings.numbers.size(), std::size_t{1});  // nothing saved
    }

    // Each row gives a choice, the state of the check box and the control groups expected to be
    // enabled. The label fields need both choice 3 and a checked box; the row with choice 4 and a
    // checked box shows that the tick alone is not enough. The file fields are enabled for all
    // choices here but 0.
    void enablingRulesFollowTheChoiceAndTheCheckBox() {
        struct Case {
            int choice;
            bool addLabel;
            bool logs, csvLog, check, label, file;
        } cases[] = {
            {0, false, true, false, false, false, false},
            {1, false, false, true, false, false, true},
            {2, false, false, false, false, false, true},
            {3, false, false, false, true, false, true},
            {3, true, false, false, true, true, true},
            {4, true, false, false, false, false, true},
            {5, false, false, false, false, false, true},
        };
        for (const Case& c : cases) {
            Fixture f(kRegistry);
            CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
            Open(dialog);
            // The check box is enabled only under choice 3, and a click on a disabled box is
            // ignored. So the test goes to choice 3 first, sets the box, and only then moves to
            // the choice of the row.
            Choose(&dialog, 3);
            if (Control<QCheckBox>(&dialog, "3310")->isChecked() != c.addLabel) {
                Control<QCheckBox>(&dialog, "3310")->click();
            }
            Choose(&dialog, c.choice);
            QCOMPARE(Enabled(&dialog, "3306"), c.logs);
            QCOMPARE(Enabled(&dialog, "3307"), c.logs);
            QCOMPARE(Enabled(&dialog, "3308"), c.csvLog);
            QCOMPARE(Enabled(&dialog, "3309"), c.csvLog);
            QCOMPARE(Enabled(&dialog, "3310"), c.check);
            for (const char* id : {"3311", "3312", "3313", "3314"}) {
                QCOMPARE(Enabled(&dialog, id), c.label);
            }
            for (const char* id : {"3315", "3316", "3317", "3318"}) {
                QCOMPARE(Enabled(&dialog, id), c.file);
            }
        }
    }

    // Every row must end in exactly one notice, with the focus on the field to correct. The label
    // is checked before the file: with both empty the answer is 32005 on "3312", not 32006 on
    // "3317". 32006 means the file box is empty, 32007 that the named file does not exist. A box
    // holding only blanks counts as 32007, so the test for emptiness looks at the text before
    // trimming.
    void validationsPerSourceKind() {
        struct Case {
            const char* name;
            int choice;
            bool addLabel;
            const char* label;
            const char* file;  // "@" stands for the fixture directory
            int message;
            const char* focus;
        } cases[] = {
            {"label checked first", 3, true, "", "", 32005, "3312"},
            {"label empty, file real", 3, true, "", "@/real.log", 32005, "3312"},
            {"no label needed", 3, false, "", "", 32006, "3317"},
            {"csv without file", 1, false, "", "", 32006, "3317"},
            {"syslog without file", 2, false, "", "", 32006, "3317"},
            {"msgfind missing file", 4, false, "", "@/missing.txt", 32007, "3317"},
            {"evhistcsv blanks only", 5, false, "", "   ", 32007, "3317"},
            {"syslog missing file", 2, false, "", " @/gone.log ", 32007, "3317"},
        };
        for (const Case& c : cases) {
            Fixture f;
            f.Write("real.log", "line\n");
            CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
            Open(dialog);
            Choose(&dialog, c.choice);
            if (Control<QCheckBox>(&dialog, "3310")->isChecked() != c.addLabel) {
                Control<QCheckBox>(&dialog, "3310")->click();
            }
            SetText(&dialog, "3312", c.label);
            SetText(&dialog, "3317", QString(c.file).replace("@", f.dir.path()));
            ClickOk(&dialog);
            // Checked before shown[0] is used below, and it also proves that validation stops at
            // the first problem.
            QVERIFY2(f.sink.shown.size() == 1, c.name);
            QCOMPARE(f.sink.shown[0].id, c.message);
            QCOMPARE(f.sink.shown[0].icon, MsgIcon::Information);
            QCOMPARE(f.sink.shown[0].focus, QString(c.focus));
            QVERIFY2(dialog.isVisible(), c.name);
            // A refused OK saves nothing.
            QVERIFY2(f.settings.numbers.empty(), c.name);
            // A history section may exist as long as it holds no entries, so the entries are
            // checked and not the number of sections.
            for (const auto& [section, entries] : f.settings.histories) {
                QVERIFY2(entries.empty(), c.name);
            }
        }
    }

    // A notice about the file read names it: a folder where a syslog file
    // was expected, an .evtx choice on a file of another kind.
    void noticesNameTheFile() {
        struct Case {
            int choice;
            const char* name;
            QByteArray content;  // empty: a folder
        } cases[] = {
            {CReadMsgDlg::kSyslog, "folder", QByteArray()},
            {CReadMsgDlg::kEvtxFile, "plain.evtx", "not an event log\n"},
        };
        for (const Case& c : cases) {
            Fixture f;
            const QString path = f.dir.path() + "/" + c.name;
            if (c.content.isEmpty()) {
                QVERIFY(QDir().mkpath(path));
            } else {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(c.content);
            }
            CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
            // The dialog is not shown in this test. Clicks and edits reach the controls without
            // that, and neither focus nor visibility is checked.
            Choose(&dialog, c.choice);
            SetText(&dialog, "3317", path);
            ClickOk(&dialog);
            QVERIFY2(!f.sink.shown.empty(), c.name);
            const QString text = QString::fromStdString(f.sink.shown[0].request.text);
            // The path has to come last, after a blank line, so that the reason is read first and
            // a long path does not break up the sentence.
            QVERIFY2(text.endsWith(QStringLiteral("\n\n") + path), qPrintable(text));
        }
    }

    // One small file for each choice from 1 to 5, with the list it has to produce. The precision
    // follows from the time stamp of the format: a syslog line has no year, so it is
    // MSGTIME_MONTH_DAY, and a monitoring log has no time at all. In the history row the fourth
    // field, EVT01, becomes the event type and the ninth becomes the message. A null eventType
    // skips that check.
    void readsARealFileOfEveryKind() {
        struct Case {
            int choice;
            int csvLog;
            const char* fileName;
            QByteArray content;
            MsgSourceKind kind;
            MsgTimePrecision precision;
            std::vector<std::string> texts;
            const char* eventType;
        } cases[] = {
            {1,
             2,
             "sys.csv",
             "12/21/2026,10:15:30 AM,Disk,Error,None,11,N/A,SRV01,Bad block.\r\n"
             "12/21/2026,10:16:00 AM,Disk,Warning,None,12,N/A,SRV01,Slow.\r\n",
             MSGSOURCE_EVENTCSV,
             MSGTIME_WITH_YEAR,
             {"SY:Disk: Error: 11:Bad block.", "SY:Disk: Warning: 12:Slow."},
             "System"},
            {2,
             0,
             "messages",
             "Dec 21 10:15:30 web1 sshd[12]: accepted\nDec 21 10:15:31 web2 kernel: oops\n",
             MSGSOURCE_SYSLOG,
             MSGTIME_MONTH_DAY,
             {"sshd[12]: accepted", "kernel: oops"},
             "System"},
            {3,
             0,
             "app.log",
             "first line\r\nsecond line\r\n",
             MSGSOURCE_MONITORLOG,
             MSGTIME_NONE,
             {"first line", "second line"},
             "Logfile"},
            {4,
             0,
             "found.txt",
             "2026/12/21 10:15:30 host1 APP01: ERROR: disk full\n",
             MSGSOURCE_MSGSEARCH,
             MSGTIME_WITH_YEAR,
             {"APP01: ERROR: disk full"},
             nullptr},
            {5,
             0,
             "history.csv",
             "1,\"NORMALMSG\",\"a\",\"EVT01\",\"2026/12/21 10:15:30\",\"b\",\"c\","
             "\"host1/10.0.0.1\",\"APP01: ERROR: x\",\"d\",\"e\",\"f\",\"g\"\n",
             MSGSOURCE_EVENTHISTORY,
             MSGTIME_WITH_YEAR,
             {"APP01: ERROR: x"},
             "EVT01"},
        };
        for (const Case& c : cases) {
            Fixture f;
            const QString path = f.Write(c.fileName, c.content);
            CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
            Open(dialog);
            Choose(&dialog, c.choice);
            // Only choice 1 uses this value: the CSV lines do not say which log they came from, so
            // the user has to. Index 2 is System, which gives the "SY:" prefix and the event type
            // expected in the first row.
            Control<QComboBox>(&dialog, "3309")->setCurrentIndex(c.csvLog);
            // Blanks around the name are trimmed before it is used.
            SetText(&dialog, "3317", "  " + path + "\t");
            ClickOk(&dialog);
            // An unexpected notice fails here, before the result is used, and the row is named by
            // its file.
            QVERIFY2(f.sink.shown.empty(), c.fileName);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            std::unique_ptr<ReadMsgList> list = dialog.TakeResult();
            QVERIFY(list != nullptr);
            QCOMPARE(list->kind, c.kind);
            QCOMPARE(list->name, std::string(c.fileName));
            QCOMPARE(list->timePrecision, c.precision);
            // The sizes must agree before the loop below indexes items by the positions in texts.
            QCOMPARE(list->size(), c.texts.size());
            for (std::size_t i = 0; i < c.texts.size(); ++i) {
                QCOMPARE(list->items[i]->m_message, c.texts[i]);
                // The index counts from 0 in list order, so it has to match the position of the
                // item.
                QCOMPARE(list->items[i]->m_index, int(i));
            }
            if (c.eventType != nullptr) {
                QCOMPARE(list->items[0]->m_eventType.Text(), std::string(c.eventType));
            }
            QCOMPARE(f.settings.numbers["QELT_BASESELECT/radio"], c.choice);
            // The history keeps the text just as it was typed, blanks and tab included, while the
            // read used the trimmed path. The latest entry is at the front.
            QCOMPARE(f.settings.histories["BASE_FILE"].front(), ("  " + path + "\t").toStdString());
        }
    }

    // With the box checked, the label and the chosen severity go in front of each line: "APL01",
    // "ERROR" and "disk full" give "APL01: ERROR: disk full". Without it the line stays as it is,
    // but the label and the severity are saved all the same.
    void monitoringLogLabelOnlyWhenChecked() {
        struct Case {
            bool addLabel;
            std::string text;
        } cases[] = {{false, "disk full"}, {true, "APL01: ERROR: disk full"}};
        for (const Case& c : cases) {
            Fixture f;
            const QString path = f.Write("mon.log", "disk full\n");
            CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
            Open(dialog);
            Choose(&dialog, 3);
            if (c.addLabel) {
                // A click toggles, so this relies on the box starting unchecked, which the new,
                // empty settings of each pass provide.
                Control<QCheckBox>(&dialog, "3310")->click();
            }
            // These fields are disabled when the box is unchecked. Setting them from code works
            // even then, which lets the first case prove that their values are ignored in the
            // message.
            SetText(&dialog, "3312", "APL01");
            Control<QComboBox>(&dialog, "3314")->setCurrentIndex(2);  // ERROR
            SetText(&dialog, "3317", path);
            ClickOk(&dialog);
            std::unique_ptr<ReadMsgList> list = dialog.TakeResult();
            QVERIFY(list != nullptr);
            QCOMPARE(list->items[0]->m_message, c.text);
            QCOMPARE(f.settings.numbers["QELT_BASESELECT/monlog_chk"], c.addLabel ? 1 : 0);
            QCOMPARE(f.settings.numbers["QELT_BASESELECT/monlog_error"], 2);
            QCOMPARE(f.settings.histories["BASE_LABEL"].front(), std::string("APL01"));
        }
    }

    void encodingChoiceConvertsTheFileAndIsRemembered() {
        // A UTF-8 syslog under the Japanese interface (Shift-JIS): Automatic
        // and UTF-8 give the Shift-JIS text; Shift-JIS keeps the UTF-8 bytes.
        const QByteArray a = "\xe3\x81\x82";
        // The same character in Shift-JIS: the three UTF-8 bytes e3 81 82 become the two bytes 82
        // a0. Index 1 in the cases below is Shift-JIS, so nothing is converted and the three bytes
        // come through; index 2 is UTF-8.
        const std::string sjis = "APP\x82\xa0";
        struct Case {
            int encoding;
            std::string label;
        } cases[] = {{0, sjis}, {1, "APP\xe3\x81\x82"}, {2, sjis}};
        for (const Case& c : cases) {
            Fixture f;
            // Has to come after the Fixture, whose constructor selects Windows-1252, and before
            // the dialog is built and the file is read.
            UseCodePage(CODEPAGE_SHIFT_JIS);
            const QString path =
                f.Write("messages", "Dec 21 10:15:30 web01 APP" + a + ": WARNING: x\n");
            CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
            Open(dialog);
            Choose(&dialog, CReadMsgDlg::kSyslog);
            QComboBox* encoding = Control<QComboBox>(&dialog, "3342");
            QCOMPARE(encoding->count(), 4);
            encoding->setCurrentIndex(c.encoding);
            SetText(&dialog, "3317", path);
            ClickOk(&dialog);
            std::unique_ptr<ReadMsgList> list = dialog.TakeResult();
            QVERIFY(list != nullptr);
            // The label is the part of the message before its first colon, here "APP" and the
            // converted character. The "WARNING" after it gives the error type of kind 2.
            QCOMPARE(list->items[0]->m_label, c.label);
            QCOMPARE(list->items[0]->m_errorType.Kind(), 2);
            QCOMPARE(f.settings.numbers["QELT_BASESELECT/encoding"], c.encoding);
            UseCodePage(CODEPAGE_WINDOWS_1252);

            // The next dialog starts with the saved choice.
            CReadMsgDlg again(f.settings, f.sink, UiText(), f.Services());
            QCOMPARE(Control<QComboBox>(&again, "3342")->currentIndex(), c.encoding);
        }
    }

    void encodingOnlyForTextFilesAndSavedValuesOutsideFallBack() {
        Fixture f(kRegistry);
        // The list has four entries, so a saved 9 matches none of them and the dialog has to start
        // with entry 0.
        f.settings.numbers["QELT_BASESELECT/encoding"] = 9;
        CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
        QCOMPARE(Control<QComboBox>(&dialog, "3342")->currentIndex(), 0);
        // One flag for each choice in index order. The bound is kChoiceCount, so a choice added at
        // the end would silently get false here; extend the list along with the enum. The registry
        // in this Fixture matters too, as choice 0 could not be clicked without logs.
        const bool expected[CReadMsgDlg::kChoiceCount] = {false, true, true,  true,
                                                          true,  true, false, false};
        for (int choice = 0; choice < CReadMsgDlg::kChoiceCount; ++choice) {
            Choose(&dialog, choice);
            QCOMPARE(Enabled(&dialog, "3342"), expected[choice]);
            QCOMPARE(Enabled(&dialog, "3343"), expected[choice]);
        }
    }

    // An empty file exists and passes validation, so the settings are saved before the read finds
    // nothing. That sets 32004 apart from a refused OK, which saves nothing.
    void aFileWithoutMessagesStaysOpen() {
        Fixture f;
        const QString path = f.Write("empty.log", "");
        CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
        Open(dialog);
        Choose(&dialog, 2);
        SetText(&dialog, "3317", path);
        ClickOk(&dialog);
        QCOMPARE(f.sink.Ids(), std::vector<int>{32004});
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.TakeResult() == nullptr);
        QCOMPARE(f.settings.numbers["QELT_BASESELECT/radio"], 2);  // saved even so
    }

    void aReaderThatFailsLeavesTheDialogOpen() {
        // A directory exists, so it passes the check; the reader cannot open it.
        Fixture f;
        CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
        Open(dialog);
        Choose(&dialog, 4);
        SetText(&dialog, "3317", f.dir.path());
        ClickOk(&dialog);
        QCOMPARE(f.sink.Ids(), std::vector<int>{32001});
        QVERIFY(dialog.isVisible());
    }

    // The saved values differ from 0 so that a setting which was not restored shows up. Index 1
    // for the first log list is valid only because the registry gives three logs. Index 5 of the
    // severities is "Warning", and the first history entry fills the edit line while the others
    // wait in the list.
    void restoresTheSavedChoices() {
        Fixture f(kRegistry);
        f.settings.numbers = {{"QELT_BASESELECT/radio", 3},
                              {"QELT_BASESELECT/logtype1", 1},
                              {"QELT_BASESELECT/logtype2", 2},
                              {"QELT_BASESELECT/monlog_error", 5},
                              {"QELT_BASESELECT/monlog_chk", 1}};
        f.settings.histories["BASE_LABEL"] = {"LBL2", "LBL1"};
        f.settings.histories["BASE_FILE"] = {"/var/log/a.log", "/var/log/b.log"};
        CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
        QVERIFY(Control<QRadioButton>(&dialog, "3303")->isChecked());
        QCOMPARE(Control<QComboBox>(&dialog, "3307")->currentIndex(), 1);
        QCOMPARE(Control<QComboBox>(&dialog, "3309")->currentIndex(), 2);
        QCOMPARE(Control<QComboBox>(&dialog, "3314")->currentText(), QString("Warning"));
        QVERIFY(Control<QCheckBox>(&dialog, "3310")->isChecked());
        QCOMPARE(Control<QComboBox>(&dialog, "3312")->currentText(), QString("LBL2"));
        QCOMPARE(Control<QComboBox>(&dialog, "3317")->currentText(), QString("/var/log/a.log"));
        QCOMPARE(Control<QComboBox>(&dialog, "3317")->count(), 2);
        // Needs two restored values at once, choice 3 and the checked box, so the enabling rules
        // must have run after both were set.
        QVERIFY(Enabled(&dialog, "3312"));
    }

    void browseStartsInTheDirectoryOfTheTextAndTakesThePick() {
        Fixture f;
        const QString path = f.Write("pick.log", "x\n");
        CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
        Open(dialog);
        Choose(&dialog, 2);
        SetText(&dialog, "3317", path);
        // This file is never created: Browse puts the pick into the box as it is, and whether it
        // exists is looked at on OK.
        f.chosenFile = f.dir.path() + "/other.log";
        Control<QPushButton>(&dialog, "3318")->click();
        QCOMPARE(f.browseStart, f.dir.path());
        QCOMPARE(Control<QComboBox>(&dialog, "3317")->currentText(), f.chosenFile);
        // Cancelled: the text stays.
        f.chosenFile.clear();
        // None of the directories below the temporary one exist. The start climbs from the file's
        // path to the nearest directory that does, which is the temporary directory itself.
        SetText(&dialog, "3317", f.dir.path() + "/no/such/dir/file.log");
        Control<QPushButton>(&dialog, "3318")->click();
        QCOMPARE(f.browseStart, f.dir.path());
        QCOMPARE(Control<QComboBox>(&dialog, "3317")->currentText(),
                 f.dir.path() + "/no/such/dir/file.log");
        // A relative name with no existing part leaves nothing to climb to, so the current
        // directory is used.
        QCOMPARE(ReadMsgBrowseStart("relative-name-that-does-not-exist"), QDir::currentPath());
    }

    // With a fallback (the examples' folder while their table is loaded), a
    // box that names no existing place starts there; one that does keeps its
    // own start.
    void browseFallbackStandsInForTheCurrentDirectory() {
        Fixture f;
        const QString path = f.Write("pick.log", "x\n");
        ReadMsgServices services = f.Services();
        const QString fallback = f.dir.path() + "/examples";
        // Captures the string by reference, so fallback has to stay declared ahead of the dialog.
        // The folder is never created; the check shows that the fallback is handed on without
        // testing that it exists.
        services.browseFallback = [&fallback] { return fallback; };
        CReadMsgDlg dialog(f.settings, f.sink, UiText(), services);
        Open(dialog);
        Choose(&dialog, 2);
        struct Case {
            QString text;
            QString start;
        } cases[] = {
            {QString(), fallback},
            {QStringLiteral("relative-name-that-does-not-exist"), fallback},
            {path, f.dir.path()},
        };
        for (const Case& c : cases) {
            SetText(&dialog, "3317", c.text);
            Control<QPushButton>(&dialog, "3318")->click();
            QCOMPARE(f.browseStart, c.start);
        }
        // An empty fallback counts as none, and the current directory is used again.
        QCOMPARE(ReadMsgBrowseStart(QString(), QString()), QDir::currentPath());
    }

    // Every source choice has an access key of its own, none taken by
    // another control, in both languages; the focus starts on the checked
    // choice.
    void choicesHaveAccessKeysAndTheFocusStartsOnTheCheckedOne() {
        for (UiLanguage language : {UiLanguage::English, UiLanguage::Japanese}) {
            Fixture f;
            // Follows the Fixture because its constructor selects English, and comes before the
            // dialog, which takes its texts while it is built.
            UseLanguage(language);
            f.settings.numbers["QELT_BASESELECT/radio"] = 3;
            CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
            Open(dialog);
            QSet<QChar> keys;
            for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
                const QString text = b->text();
                const qsizetype at = text.indexOf(QLatin1Char('&'));
                if (qobject_cast<QRadioButton*>(b) != nullptr) {
                    // Only the radio buttons are obliged to have a key. Other buttons may go
                    // without, but a key they do have goes into the same set and must not clash.
                    QVERIFY2(at >= 0 && at + 1 < text.size(), qPrintable(text));
                }
                if (at >= 0 && at + 1 < text.size()) {
                    // Compared in upper case, since Alt with a letter does not tell "&u" from
                    // "&U".
                    const QChar key = text.at(at + 1).toUpper();
                    QVERIFY2(!keys.contains(key), qPrintable(text));
                    keys.insert(key);
                }
            }
            QCOMPARE(FocusedControlId(&dialog), QStringLiteral("3303"));
            // Alt and a choice's key checks it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
            QTRY_VERIFY2(Control<QRadioButton>(&dialog, "3302")->isChecked(),
                         qPrintable(Control<QRadioButton>(&dialog, "3302")->text()));
            UseLanguage(UiLanguage::English);
        }
    }

    void evtxFileAndJournalAreChoicesOfTheirOwn() {
        Fixture f;
        CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
        Open(dialog);
        QCOMPARE(Control<QRadioButton>(&dialog, "3340")->text(),
                 QString("Even&t log file (*.evtx)"));
        QVERIFY(Control<QRadioButton>(&dialog, "3341")->text().startsWith("systemd &journal"));
        // Both choices read a file picked by the user, so the file fields are on while the
        // registry log, the CSV log and the monitoring label fields are off.
        for (int choice : {CReadMsgDlg::kEvtxFile, CReadMsgDlg::kJournal}) {
            Choose(&dialog, choice);
            for (const char* id : {"3306", "3308", "3310", "3312"}) QVERIFY(!Enabled(&dialog, id));
            for (const char* id : {"3315", "3316", "3317", "3318"}) QVERIFY(Enabled(&dialog, id));
        }
        // Browse offers .evtx files for the .evtx choice, the usual files else.
        Choose(&dialog, CReadMsgDlg::kEvtxFile);
        f.chosenFile = f.dir.path() + "/picked.evtx";
        // The filter depends on the choice selected at the moment of the click, so the same button
        // is pressed again below after the choice has changed.
        Control<QPushButton>(&dialog, "3318")->click();
        QCOMPARE(f.browseFilter, QString("Event log file(*.evtx);;All files(*)"));
        QCOMPARE(Control<QComboBox>(&dialog, "3317")->currentText(), f.chosenFile);
        Choose(&dialog, CReadMsgDlg::kSyslog);
        Control<QPushButton>(&dialog, "3318")->click();
        QVERIFY(f.browseFilter.startsWith("All files"));
    }

    void theNewChoicesInJapanese() {
        Fixture f;
        UseCodePage(CODEPAGE_SHIFT_JIS);
        UseLanguage(UiLanguage::Japanese);
        {
            // The inner block destroys the dialog before the code page and the language are set
            // back, so it never lives under settings other than those it was built with.
            CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
            QCOMPARE(Control<QRadioButton>(&dialog, "3340")->text(),
                     QString::fromUtf8("イベントログファイル (*.ev&tx)"));
            QVERIFY(Control<QRadioButton>(&dialog, "3341")
                        ->text()
                        .startsWith(QString::fromUtf8("systemd ジャーナル")));
        }
        UseCodePage(CODEPAGE_WINDOWS_1252);
        UseLanguage(UiLanguage::English);
    }

    void readsAnEvtxFileNewestFirst() {
        Fixture f;
        // A sample kept in the source tree; VEXORIN_SOURCE_DIR is set by the build, so the test
        // does not depend on the directory it is started from.
        const QString sample =
            QString(VEXORIN_SOURCE_DIR) + "/tests/data/evtx/new-user-security.evtx";
        CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
        Open(dialog);
        Choose(&dialog, CReadMsgDlg::kEvtxFile);
        SetText(&dialog, "3317", sample);
        ClickOk(&dialog);
        QVERIFY(f.sink.shown.empty());
        std::unique_ptr<ReadMsgList> list = dialog.TakeResult();
        QVERIFY(list != nullptr);
        QCOMPARE(list->size(), std::size_t{4});
        QCOMPARE(list->kind, MSGSOURCE_EVENTLOG);
        QCOMPARE(list->name, std::string("new-user-security.evtx"));
        // Only the first 47 characters are compared, which covers the log's short form, the source
        // and the start of the type. The rest of the message is left out of the test.
        QCOMPARE(list->items[0]->m_message.substr(0, 47),
                 std::string("SE:Microsoft-Windows-Security-Auditing: Informa"));
        QCOMPARE(list->items[3]->m_host.Name(), std::string("IE8Win7"));
        // The choice is kept for the next time.
        CReadMsgDlg again(f.settings, f.sink, UiText(), f.Services());
        QVERIFY(Control<QRadioButton>(&again, "3340")->isChecked());
    }

    void skippedRecordsAreForTheStatusBarNotABox() {
        Fixture f;
        std::vector<testdata::EvtxRecordPlace> places;
        testdata::EvtxTestEvent event;
        event.strings = {"kept"};
        // Three equal events are built, and places receives the position of each record within the
        // bytes.
        std::string bytes = testdata::BuildEvtx({event, event, event}, {}, &places);
        // Spoils one byte inside the second record only. The first and the third stay readable, so
        // 3 - 1 = 2 messages are expected and one record is reported as skipped.
        bytes[places[1].offset + 28] = 0x77;
        const QString path =
            f.Write("damaged.evtx", QByteArray(bytes.data(), static_cast<int>(bytes.size())));
        CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
        Open(dialog);
        Choose(&dialog, CReadMsgDlg::kEvtxFile);
        SetText(&dialog, "3317", path);
        ClickOk(&dialog);
        QVERIFY(f.sink.shown.empty());
        // Skipping is no reason to hold up the user: the sink stays empty, OK succeeds, and the
        // count is left in SkippedText() for the caller to show.
        QCOMPARE(dialog.SkippedText(), QString("1 records that could not be read were skipped."));
        std::unique_ptr<ReadMsgList> list = dialog.TakeResult();
        QVERIFY(list != nullptr);
        QCOMPARE(list->size(), std::size_t{2});
    }

    // The file exists, so validation passes and the refusal comes from the read itself. Each
    // choice gives a single notice with its own id, and no partial list is left to take.
    void filesOfTheWrongKindLeaveTheDialogOpen() {
        struct Case {
            int choice;
            int message;
        } cases[] = {
            {CReadMsgDlg::kEvtxFile, 32400},
            {CReadMsgDlg::kJournal, 32001},
        };
        for (const Case& c : cases) {
            Fixture f;
            const QString path = f.Write("plain.txt", "not a log\n");
            CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
            Open(dialog);
            Choose(&dialog, c.choice);
            SetText(&dialog, "3317", path);
            ClickOk(&dialog);
            QCOMPARE(f.sink.shown.size(), std::size_t{1});
            QCOMPARE(f.sink.shown[0].id, c.message);
            QVERIFY(dialog.isVisible());
            QVERIFY(dialog.TakeResult() == nullptr);
        }
    }

    // The Help button has to go through the showHelp service. The Fixture starts helpContext at 0,
    // so 8416 can only have come from this click.
    void helpOpensItsContext() {
        Fixture f;
        CReadMsgDlg dialog(f.settings, f.sink, UiText(), f.Services());
        Open(dialog);
        Control<QPushButton>(&dialog, "1200")->click();
        QCOMPARE(f.helpContext, 8416);
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file, not in a header.
QTEST_MAIN(ReadMessagesTest)
#include "read_messages_qtest.moc"
