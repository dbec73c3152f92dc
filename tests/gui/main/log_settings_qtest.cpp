// Log Settings: enabling, validation, what OK keeps, Browse and the history.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "gui/common/ui_text.h"
#include "gui/main/file_chooser.h"
#include "gui/main/log_settings_dialog.h"
#include "tests/support/window_test_support.h"

namespace {

// Drives the Log Settings dialog through its controls, found by object name: 1090 switches the log
// on, 1 is OK, 2 is Cancel. Every test opens the dialog from a Fixture, which stands in for the
// stored settings, the message display and the help, and then looks at the dialog's Values(), the
// recorded messages or the saved histories and numbers. Browse is answered by a Chooser instead of
// a real file dialog. The ids in this array are the controls that are enabled only while 1090 is
// checked.
const char* const kAdvancedIds[] = {"1091", "1092", "1093", "1094", "1095",
                                    "1096", "1097", "1098", "1099"};

// Must outlive the dialog it opens: the help callback captures this, and the dialog writes its
// position to settings when it is destroyed. The tests declare the fixture before the dialog, so
// the dialog goes first.
struct Fixture {
    MemoryWindowSettings settings;
    RecordingSink sink;
    int helpContext = 0;

    std::unique_ptr<CLogSettingsDlg> Open(const LogSettings& values) {
        auto dialog = std::make_unique<CLogSettingsDlg>(values, settings, sink, UiText(),
                                                        [this](int id) { helpContext = id; });
        dialog->show();
        dialog->activateWindow();
        // Only a warning, because the tests work with click() and setEditText(), which do not need
        // an active window.
        if (!QTest::qWaitForWindowActive(dialog.get())) {
            qWarning("dialog not active");
        }
        return dialog;
    }
};

// Stands in for the file-open dialog.
struct Chooser final : FileChooser {
    // What ChooseFile() returns; left empty it stands for a cancelled choice.
    QString answer;
    QString started;
    QString filter;
    // Starts as true, so finding it false afterwards proves that the dialog called ChooseFile()
    // and asked for a file that need not exist.
    bool mustExist = true;
    // Registers itself for as long as it lives, and the destructor clears the pointer again, so
    // that no later Browse reaches a destroyed object.
    Chooser() { SetDefaultFileChooser(this); }
    ~Chooser() override { SetDefaultFileChooser(nullptr); }
    QString ChooseDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    QString ChooseFile(QWidget*, const QString& start, const QString& f, bool exist) override {
        started = start;
        filter = f;
        mustExist = exist;
        return answer;
    }
};

QComboBox* File(QWidget* d) { return Control<QComboBox>(d, "1093"); }
// click() does nothing on a disabled button, just as with a user's mouse; the cases with the log
// switched off depend on that.
void Click(QWidget* d, const char* id) { Control<QAbstractButton>(d, id)->click(); }

}  // namespace

class LogSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheSettingsAndEnablesByTheCheckBox() {
        Fixture f;
        f.settings.histories["LOG_LOGFILE"] = {"/tmp/a.log", "/tmp/b.log"};
        auto d = f.Open(LogSettings{0, "/var/log/current.log", LOGMODE_MATCHED_ONLY});
        QVERIFY(!Control<QCheckBox>(d.get(), "1090")->isChecked());
        QCOMPARE(File(d.get())->currentText(), QString("/var/log/current.log"));
        // The current path is in neither history entry: it appears as the box's text but is not
        // added to its list.
        QCOMPARE(File(d.get())->count(), 2);
        QVERIFY(Control<QRadioButton>(d.get(), "1098")->isChecked());
        for (const char* id : kAdvancedIds) {
            QVERIFY2(!Control<QWidget>(d.get(), id)->isEnabled(), id);
        }
        Click(d.get(), "1090");
        for (const char* id : kAdvancedIds) {
            QVERIFY2(Control<QWidget>(d.get(), id)->isEnabled(), id);
        }
        Click(d.get(), "1200");
        // 8413 is the same context number that opens the log settings topic in the help window.
        QCOMPARE(f.helpContext, 8413);
    }

    void okValidatesAndKeepsTheSettings() {
        struct Case {
            const char* name;
            int output;
            QString file;
            const char* mode;
            int message;  // 0: accepted
            LogSettings expected;
        } cases[] = {
            {"on without a file", 1, "", "1096", 61462, {}},
            {"file longer than 260 bytes", 1, "/" + QString(270, 'a'), "1096", 61715, {}},
            {"on with a file", 1, "/tmp/x.log", "1097", 0, {1, "/tmp/x.log", LOGMODE_UP_TO_MATCH}},
            // The name stays in the settings while the log is off (the
            // radio buttons are disabled then, so the click does nothing).
            {"off keeps the name",
             0,
             "/tmp/y.log",
             "1098",
             0,
             {0, "/tmp/y.log", LOGMODE_ALL_LINES}},
            {"off without a file", 0, "", "1096", 0, {0, "", LOGMODE_ALL_LINES}},
        };
        for (const Case& c : cases) {
            Fixture f;
            auto d = f.Open(LogSettings{});
            // Default settings open with the log off, so the box is clicked only for the cases
            // that want it on.
            if (c.output != 0) {
                Click(d.get(), "1090");
            }
            Click(d.get(), c.mode);
            // Longer than typing allows: as if pasted past the box's limit.
            File(d.get())->lineEdit()->setMaxLength(1000);
            // With the limit raised to 1000 the long name arrives uncut: a slash and 270 letters
            // make 271 bytes, more than the 260 that OK accepts.
            File(d.get())->setEditText(c.file);
            Click(d.get(), "1");
            if (c.message != 0) {
                // A refused OK shows one message, points the focus at the file box and leaves the
                // dialog open, with Values() still holding what it was opened with.
                QVERIFY2(f.sink.Ids() == std::vector<int>{c.message}, c.name);
                QCOMPARE(f.sink.shown[0].focus, QString("1093"));
                QVERIFY2(d->isVisible() && d->result() != QDialog::Accepted, c.name);
                QCOMPARE(d->Values().path, std::string());
                continue;
            }
            QVERIFY2(f.sink.shown.empty(), c.name);
            QCOMPARE(d->result(), int(QDialog::Accepted));
            QCOMPARE(d->Values().output, c.expected.output);
            QCOMPARE(d->Values().path, c.expected.path);
            QCOMPARE(d->Values().mode, c.expected.mode);
            // An accepted name enters the history even while the log is off; an empty one adds
            // nothing.
            const std::vector<std::string> history =
                c.file.isEmpty() ? std::vector<std::string>{}
                                 : std::vector<std::string>{c.file.toStdString()};
            QCOMPARE(f.settings.histories["LOG_LOGFILE"], history);
        }
    }

    void cancelChangesNothing() {
        Fixture f;
        const LogSettings before{1, "/tmp/keep.log", LOGMODE_UP_TO_MATCH};
        auto d = f.Open(before);
        // The dialog opened with the log on, so this click turns it off. Both the switch and the
        // name now differ from before, and neither change may survive Cancel.
        Click(d.get(), "1090");
        File(d.get())->setEditText("/tmp/other.log");
        Click(d.get(), "2");
        QCOMPARE(d->Values().output, 1);
        QCOMPARE(d->Values().path, std::string("/tmp/keep.log"));
        QVERIFY(f.settings.histories["LOG_LOGFILE"].empty());
    }

    void browseStartsInTheFolderOfTheTextAndTakesThePick() {
        QTemporaryDir dir;
        const QString root = dir.path();
        QVERIFY(QDir(root).mkpath("logs"));
        QFile plain(root + "/logs/old.log");
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // In the second case the folder gone does not exist, so Browse starts in root, the folder
        // above it. In the third the text is itself a folder and serves as the start, and
        // cancelling leaves the text alone.
        struct Case {
            QString text;
            QString picked;  // "" cancels
            QString start;
            QString after;
        } cases[] = {
            // A plain file and a name that does not exist yet start in their folder.
            {root + "/logs/old.log", root + "/logs/new.log", root + "/logs",
             root + "/logs/new.log"},
            {root + "/gone/x.log", root + "/logs/a.log", root, root + "/logs/a.log"},
            {root + "/logs", "", root + "/logs", root + "/logs"},
        };
        for (const Case& c : cases) {
            Fixture f;
            // Made before the dialog and once per case, so started, filter and mustExist tell of
            // this case's Browse only.
            Chooser chooser;
            chooser.answer = c.picked;
            auto d = f.Open(LogSettings{1, c.text.toStdString(), 0});
            Click(d.get(), "1094");
            QCOMPARE(chooser.started, c.start);
            QVERIFY(!chooser.mustExist);
            QVERIFY(chooser.filter.startsWith("Log file(*.log)"));
            QCOMPARE(File(d.get())->currentText(), c.after);
        }
    }

    void positionIsSavedWhenTheDialogGoes() {
        Fixture f;
        f.settings.numbers["LogDefLeft"] = 20;
        f.settings.numbers["LogDefTop"] = 25;
        auto d = f.Open(LogSettings{});
        QCOMPARE(d->frameGeometry().topLeft(), QPoint(20, 25));
        d->show();
        d->move(70, 80);
        // Destroying the dialog is what saves the position; neither OK nor Cancel is pressed. The
        // stored 20 and 25 must give way to the place it was moved to, 70 and 80.
        d.reset();
        QCOMPARE(f.settings.numbers["LogDefLeft"], 70);
        QCOMPARE(f.settings.numbers["LogDefTop"], 80);
    }
};

QTEST_MAIN(LogSettingsTest)
#include "log_settings_qtest.moc"
