// The Specify Definition File dialog as a real widget: enabling, every
// refusal with its message and focus, load failures keeping the old table,
// histories, browsing and the position it keeps.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <optional>

#include "gui/common/ui_text.h"
#include "gui/main/def_source_dialog.h"
#include "gui/main/vexorin_app.h"
#include "platform/string_table.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/ui_test_text.h"
#include "ui_test_support.h"

// Runs the dialog as a user would: a `Fixture` holds the state, an in-memory store, fake readers
// and a sink that records messages, and the tests set boxes and click buttons by their object
// names. The fixture must be prepared before its `Open`, since the dialog takes its choice,
// histories and offered folder from there. After OK, a successful load replaces the table and
// updates state and histories, while a refusal or failure leaves one message in the sink and the
// old table in place. The old table is recognised by its line number, 77.
class DefSourceDialogTest : public QObject {
    Q_OBJECT

    struct Fixture {
        SessionState state;
        MemorySettingsStore store;
        FakeReaders readers;
        RecordingSink sink;
        // Declared after the objects it works on, so it is destroyed before them. Empty until
        // `Open` is called.
        std::unique_ptr<CDefSourceDlg> dialog;
        int titleUpdates = 0;
        int resultChanges = 0;
        std::vector<int> helpContexts;
        // Stays empty unless a test sets it before `Open`; empty means no examples' folder is
        // offered.
        std::optional<std::string> examples;

        explicit Fixture(bool productAvailable = true) {
            state.productDefinitionAvailable = productAvailable;
            store.productBaseDirectory = "/nonexistent-product/base/etc";
            state.table = TableOf({MonitorLine(77)});
        }
        // Builds a new dialog and connects its callbacks and the examples' folder before opening
        // it, since opening already uses them. The wait is there because keys and focus need an
        // active window; if that fails, a warning is printed and the test goes on.
        CDefSourceDlg& Open() {
            dialog =
                std::make_unique<CDefSourceDlg>(state, store, sink, UiText(), readers.Readers());
            dialog->onUpdateTitle = [this] { ++titleUpdates; };
            dialog->onResultsChanged = [this] { ++resultChanges; };
            dialog->onHelp = [this](int id) { helpContexts.push_back(id); };
            dialog->examplesDirectory = examples;
            dialog->Open();
            dialog->show();
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog.get())) {
                qWarning("dialog did not become active");
            }
            return *dialog;
        }
        template <typename T>
        T* Control(const char* id) {
            // The `::` picks the free function. Without it the name would find this member itself.
            return ::Control<T>(dialog.get(), id);
        }
        // The index has the same meaning as `definitionSource`: 0 the product, 1 a directory, 2 a
        // CSV file.
        void Choose(int choice) {
            const char* ids[] = {"3200", "3201", "3202"};
            Control<QRadioButton>(ids[choice])->click();
        }
        void ClickOk() { QTest::mouseClick(Control<QPushButton>("1"), Qt::LeftButton); }
        uint32_t CurrentFirstNumber() const {
            return state.table && !state.table->definitions.empty()
                       ? state.table->definitions.front().DEFNUM
                       : 0;
        }
    };

private slots:
    void initTestCase() { UseLanguage(UiLanguage::English); }

    // The product's button depends on whether a product is available; the boxes and their browse
    // buttons depend on the choice. In the last case the dialog opens on CSV, 1 is clicked, and
    // the directory box must take over while the CSV box is disabled.
    void enablingFollowsChoiceAndAvailability() {
        struct Case {
            bool available;
            int source;
            int click;  // radio clicked after opening, -1 none
            bool product, directory, csv;
        } cases[] = {
            {true, 0, -1, true, false, false}, {true, 1, -1, true, true, false},
            {true, 2, -1, true, false, true},  {false, 1, -1, false, true, false},
            {true, 1, 2, true, false, true},   {false, 2, 1, false, true, false},
        };
        for (const Case& c : cases) {
            Fixture f(c.available);
            // Set before opening, because the dialog takes its first choice from the state.
            f.state.definitionSource = c.source;
            f.Open();
            if (c.click >= 0) {
                f.Choose(c.click);
            }
            QCOMPARE(f.Control<QRadioButton>("3200")->isEnabled(), c.product);
            QCOMPARE(f.Control<QComboBox>("3203")->isEnabled(), c.directory);
            QCOMPARE(f.Control<QPushButton>("3204")->isEnabled(), c.directory);
            QCOMPARE(f.Control<QComboBox>("3205")->isEnabled(), c.csv);
            QCOMPARE(f.Control<QPushButton>("3206")->isEnabled(), c.csv);
        }
    }

    void limitsOfTheTwoBoxes() {
        Fixture f;
        f.Open();
        QCOMPARE(f.Control<QComboBox>("3203")->lineEdit()->maxLength(), 256);
        QCOMPARE(f.Control<QComboBox>("3205")->lineEdit()->maxLength(), 260);
    }

    // These inputs are turned down before a reader is called: an empty box, a missing directory, a
    // file in place of a directory, a directory without the definition file, and a missing CSV
    // file.
    void refusalsKeepTheDialogOpenWithTheirFocus() {
        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("empty"));
        QDir().mkpath(empty);
        const QString plainFile = WriteFile(dir.filePath(QStringLiteral("plain.txt")));
        struct Case {
            int choice;
            QString directory;
            QString csv;
            int message;
            const char* focus;
        } cases[] = {
            {1, QString(), QString(), 61447, "3203"},
            {1, dir.filePath(QStringLiteral("missing")), QString(), 32008, "3203"},
            {1, plainFile, QString(), 32008, "3203"},
            {1, empty, QString(), 32009, "3203"},
            {2, QString(), QString(), 61447, "3205"},
            {2, QString(), dir.filePath(QStringLiteral("missing.csv")), 32007, "3205"},
        };
        for (const Case& c : cases) {
            Fixture f;
            f.state.definitionSource = c.choice;
            f.Open();
            f.Control<QComboBox>("3203")->setEditText(c.directory);
            f.Control<QComboBox>("3205")->setEditText(c.csv);
            f.ClickOk();
            // The whole list of messages is compared, so a second message would fail the test as
            // well.
            QCOMPARE(f.sink.Ids(), std::vector<int>{c.message});
            QCOMPARE(f.sink.shown[0].focus, QString::fromLatin1(c.focus));
            QCOMPARE(f.sink.shown[0].request.buttons, MsgButtons::Ok);
            QVERIFY(f.dialog->isVisible());
            // No path reached a reader, which shows that the refusal came from the checks made
            // beforehand.
            QVERIFY(f.readers.textPaths.empty() && f.readers.csvPaths.empty());
            QCOMPARE(f.CurrentFirstNumber(), 77u);
            QCOMPARE(f.titleUpdates, 0);
        }
    }

    void loadFailuresShowOneMessageAndKeepTheTable() {
        QTemporaryDir dir;
        // The files must exist, or the dialog would refuse them before reading. Their contents
        // don't matter here, as the fake readers return the codes set below.
        WriteFile(dir.filePath(QStringLiteral("abevtact")));
        const QString csv = WriteFile(dir.filePath(QStringLiteral("table.csv")));
        // The message depends on the choice as well as on the code: the same LOAD_CORRUPTED gives
        // 61472 for a CSV file and 61452 for a directory. The last case clears the product's
        // directory, so it fails without a reader's code.
        struct Case {
            int choice;
            int code;
            bool productDirectory;
            int message;
            const char* focus;
        } cases[] = {
            {2, LOAD_CORRUPTED, true, 61472, "3200"},   {2, LOAD_NO_MEMORY, true, 61473, "3200"},
            {2, LOAD_CANNOT_OPEN, true, 61449, "3205"}, {2, LOAD_READ_ERROR, true, 61449, "3205"},
            {1, LOAD_CORRUPTED, true, 61452, "3200"},   {1, LOAD_CANNOT_OPEN, true, 61451, "3200"},
            {1, LOAD_NO_MEMORY, true, 61450, "3200"},   {1, LOAD_READ_ERROR, true, 61453, "3200"},
            {0, LOAD_CANNOT_OPEN, true, 61451, "3200"}, {0, 0, false, 61448, "3200"},
        };
        for (const Case& c : cases) {
            Fixture f;
            if (!c.productDirectory) {
                f.store.productBaseDirectory.clear();
            }
            // Both readers get the same code, so the choice alone decides which one is used.
            f.readers.textCode = c.code;
            f.readers.csvCode = c.code;
            f.readers.csvDetails = {"line 3, column 2: bad value", "line 4: short row"};
            f.state.definitionSource = c.choice;
            f.Open();
            f.Control<QComboBox>("3203")->setEditText(dir.path());
            f.Control<QComboBox>("3205")->setEditText(csv);
            f.ClickOk();
            QCOMPARE(f.sink.Ids(), std::vector<int>{c.message});
            QCOMPARE(f.sink.shown[0].focus, QString::fromLatin1(c.focus));
            QVERIFY(f.dialog->isVisible());
            QCOMPARE(f.CurrentFirstNumber(), 77u);
            QCOMPARE(f.state.definitionSource, c.choice);
            // A path that failed to load must not enter the history, or it would be offered again
            // next time.
            QVERIFY(f.store.histories.empty());
            // The details: the reader's code, then its own texts.
            const std::string& details = f.sink.shown[0].request.details;
            // The CSV path is known, so the details are compared in full, with the reader's own
            // texts on lines of their own. For the text reader the end is compared, which leaves
            // the path in front open.
            if (c.choice == 2) {
                QCOMPARE(details, csv.toStdString() + ": " + UiText().Text(c.message) +
                                      " (reader code " + std::to_string(c.code) +
                                      ")\nline 3, column 2: bad value\nline 4: short row");
            } else if (c.code < 0) {
                QVERIFY(details.ends_with(": " + UiText().Text(c.message) + " (reader code " +
                                          std::to_string(c.code) + ")"));
            } else {
                QVERIFY(details.empty());
            }
        }
    }

    // The box names the file and line and says what was wrong, under the
    // program's message.
    void loadFailureNamesTheFileAndLine() {
        QTemporaryDir dir;
        WriteFile(dir.filePath(QStringLiteral("abevtact")));
        Fixture f;
        f.readers.textCode = LOAD_CORRUPTED;
        f.readers.textFault.kind = FaultKind::BadValue;
        f.readers.textFault.line = 12;
        f.readers.textFault.keyword = "DEFFLAG";
        f.readers.textFault.found = "7";
        f.state.definitionSource = 1;
        f.Open();
        f.Control<QComboBox>("3203")->setEditText(dir.path());
        f.ClickOk();
        QCOMPARE(f.sink.Ids(), std::vector<int>{61452});
        // The program's own message comes first, then a blank line, then the fault as path, line
        // and reason.
        QCOMPARE(f.sink.shown[0].request.text,
                 UiText().Text(61452) + "\n\n" + dir.path().toStdString() +
                     "/abevtact:12: DEFFLAG on the definition level: expected a number from 0 to "
                     "1; found \"7\"");
    }

    void readersRunningOutOfMemoryKeepTheTable() {
        QTemporaryDir dir;
        WriteFile(dir.filePath(QStringLiteral("abevtact")));
        const QString csv = WriteFile(dir.filePath(QStringLiteral("t.csv")));
        for (int choice : {1, 2}) {
            Fixture f;
            DefinitionReaders throwing;
            // The return type has to be written out: a lambda that only throws would otherwise be
            // taken to return nothing and would not fit the reader's type.
            throwing.readText = [](const std::string&) -> TableLoad { throw std::bad_alloc(); };
            throwing.readCsv = throwing.readText;
            // Built here and not by the fixture's `Open`, which would pass in the fake readers.
            // The controls can still be used without the dialog being shown.
            f.dialog =
                std::make_unique<CDefSourceDlg>(f.state, f.store, f.sink, UiText(), throwing);
            f.state.definitionSource = choice;
            f.dialog->Open();
            f.Control<QComboBox>("3203")->setEditText(dir.path());
            f.Control<QComboBox>("3205")->setEditText(csv);
            f.ClickOk();
            // An exception from the reader must end in the same messages as the code
            // LOAD_NO_MEMORY does: 61450 for a directory and 61473 for a CSV file.
            QCOMPARE(f.sink.Ids(), std::vector<int>{choice == 1 ? 61450 : 61473});
            QCOMPARE(f.CurrentFirstNumber(), 77u);
        }
    }

    void directoryChoiceLoadsAndSavesBothHistories() {
        QTemporaryDir dir;
        WriteFile(dir.filePath(QStringLiteral("abevtact")));
        Fixture f;
        f.store.histories = {{"DEF_DIRPATH", {"/old/a", "/old/b"}}, {"DEF_CSVFILE", {"/c.csv"}}};
        f.readers.numbers = {5, 6, 7};
        f.state.definitionSource = 1;
        f.Open();
        // The newest entry of the history is filled in when the dialog opens.
        QCOMPARE(f.Control<QComboBox>("3203")->currentText(), QStringLiteral("/old/a"));
        f.Control<QComboBox>("3203")->setEditText(dir.path());
        f.ClickOk();
        QVERIFY(f.sink.shown.empty());
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QVERIFY(!f.dialog->isVisible());
        // The user names a directory; the dialog adds the file name "abevtact" before it calls the
        // reader.
        QCOMPARE(f.readers.textPaths,
                 std::vector<std::string>{dir.path().toStdString() + "/abevtact"});
        QCOMPARE(f.CurrentFirstNumber(), 5u);
        QCOMPARE(f.state.definitionSource, 1);
        QCOMPARE(f.state.definitionPath, dir.path().toStdString());
        // The title and the results are updated once per load, not once per changed value.
        QCOMPARE(f.titleUpdates, 1);
        QCOMPARE(f.resultChanges, 1);
        // The new directory goes to the front and the older ones move back. The CSV history is
        // checked as well, since it must keep its entry although that box was not used.
        QCOMPARE(f.store.LoadHistory("DEF_DIRPATH", 5),
                 (std::vector<std::string>{dir.path().toStdString(), "/old/a", "/old/b"}));
        QCOMPARE(f.store.LoadHistory("DEF_CSVFILE", 5), std::vector<std::string>{"/c.csv"});
    }

    // The product's table has its own fixed place, so loading it must leave the path and the
    // histories of the other two choices alone.
    void productChoiceKeepsPathAndHistories() {
        Fixture f;
        f.store.histories = {{"DEF_DIRPATH", {"/old/a"}}, {"DEF_CSVFILE", {"/c.csv"}}};
        f.state.definitionSource = 0;
        f.state.definitionPath = "/earlier/path";
        f.Open();
        f.ClickOk();
        QVERIFY(f.sink.shown.empty());
        QCOMPARE(f.readers.textPaths,
                 std::vector<std::string>{"/nonexistent-product/base/etc/abevtact"});
        QCOMPARE(f.state.definitionSource, 0);
        // The earlier path stays in the state, yet the title for source 0 below leaves it out.
        QCOMPARE(f.state.definitionPath, std::string("/earlier/path"));
        QCOMPARE(f.store.LoadHistory("DEF_DIRPATH", 5), std::vector<std::string>{"/old/a"});
        QCOMPARE(f.store.LoadHistory("DEF_CSVFILE", 5), std::vector<std::string>{"/c.csv"});
        QCOMPARE(MainTitle(0, f.state.definitionPath),
                 QStringLiteral("Simple Check Tool - Monitored Event Table "));
        QCOMPARE(MainTitle(2, "/d/t.csv"),
                 QStringLiteral("Simple Check Tool - Monitored Event Table [/d/t.csv]"));
    }

    void csvChoiceKeepsItsTextForTheNextOpening() {
        QTemporaryDir dir;
        const QString csv = WriteFile(dir.filePath(QStringLiteral("t.csv")));
        Fixture f;
        f.store.histories = {};
        f.state.historyLength = 0;  // histories off: the kept text is what comes back
        f.state.definitionSource = 2;
        f.Open();
        f.Control<QComboBox>("3205")->setEditText(csv);
        f.ClickOk();
        QCOMPARE(f.readers.csvPaths, std::vector<std::string>{csv.toStdString()});
        // A length of 0 switches off saving too, not just the offering of old entries.
        QVERIFY(f.store.histories.empty());
        // The same dialog object is opened a second time, as when the user calls the command again
        // in one run.
        f.dialog->Open();
        QCOMPARE(f.Control<QComboBox>("3205")->currentText(), csv);
        QVERIFY(f.Control<QRadioButton>("3202")->isChecked());
    }

    // Typing a valid directory and then cancelling must reach neither the reader nor the state nor
    // the history. The directory is loadable, so nothing but Cancel prevents the load.
    void cancelChangesNothing() {
        QTemporaryDir dir;
        WriteFile(dir.filePath(QStringLiteral("abevtact")));
        Fixture f;
        f.state.definitionSource = 1;
        f.Open();
        f.Control<QComboBox>("3203")->setEditText(dir.path());
        QTest::mouseClick(f.Control<QPushButton>("2"), Qt::LeftButton);
        QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
        QVERIFY(f.readers.textPaths.empty());
        QCOMPARE(f.CurrentFirstNumber(), 77u);
        QVERIFY(f.state.definitionPath.empty());
        QVERIFY(f.store.histories.empty());
    }

    void helpOpensItsContext() {
        Fixture f;
        f.Open();
        QTest::mouseClick(f.Control<QPushButton>("1200"), Qt::LeftButton);
        QTest::keyClick(f.dialog.get(), Qt::Key_F1);
        // The button and F1 lead to the same context, so two equal entries are expected, one for
        // each.
        QCOMPARE(f.helpContexts, (std::vector<int>{8410, 8410}));
    }

    void browseStartsWhereTheTextLeadsAndTakesThePick() {
        QTemporaryDir dir;
        const QString sub = dir.filePath(QStringLiteral("sub"));
        QDir().mkpath(sub);
        const QString file = WriteFile(dir.filePath(QStringLiteral("sub/t.csv")));
        // A path that doesn't exist is cut back to its nearest existing parent:
        // "sub/missing/deeper" starts in "sub". An existing file is kept for the directory
        // browser, while the file browser starts in its folder. Empty or relative missing text
        // leads to the current directory.
        struct Case {
            QString text;
            QString directoryStart;
            QString fileStart;
        } cases[] = {
            {sub, sub, sub},
            {sub + QStringLiteral("/missing/deeper"), sub, sub},
            {file, file, sub},
            {QString(), QDir::currentPath(), QDir::currentPath()},
            {QStringLiteral("/no-such-top-level-dir"), QStringLiteral("/"), QStringLiteral("/")},
            {QStringLiteral("relative-missing"), QDir::currentPath(), QDir::currentPath()},
        };
        for (const Case& c : cases) {
            QCOMPARE(DirectoryBrowseStart(c.text), c.directoryStart);
            QCOMPARE(FileBrowseStart(c.text), c.fileStart);
        }

        Fixture f;
        FakeChooser chooser;
        f.state.definitionSource = 1;
        f.Open();
        // "gone" doesn't exist, so the browser must start one level up, in `sub`.
        f.Control<QComboBox>("3203")->setEditText(sub + QStringLiteral("/gone"));
        chooser.answer = dir.path();
        QTest::mouseClick(f.Control<QPushButton>("3204"), Qt::LeftButton);
        QCOMPARE(chooser.lastStart, sub);
        QCOMPARE(chooser.lastTitle, QStringLiteral("Specify the folder."));
        QCOMPARE(f.Control<QComboBox>("3203")->currentText(), dir.path());
        // Cancelling the browser leaves the text.
        chooser.answer.clear();
        QTest::mouseClick(f.Control<QPushButton>("3204"), Qt::LeftButton);
        QCOMPARE(f.Control<QComboBox>("3203")->currentText(), dir.path());

        // The CSV choice has to be made first, because its box and browse button are disabled
        // under the directory choice and a click would do nothing.
        f.Choose(2);
        f.Control<QComboBox>("3205")->setEditText(file);
        chooser.answer = file;
        QTest::mouseClick(f.Control<QPushButton>("3206"), Qt::LeftButton);
        QCOMPARE(chooser.lastStart, sub);
        QCOMPARE(chooser.lastFilter, QStringLiteral("CSV file(*.csv);;All files(*)"));
        QVERIFY(chooser.lastMustExist);
        QCOMPARE(f.Control<QComboBox>("3205")->currentText(), file);
    }

    // A first start (no product, no table chosen before) gets the examples'
    // folder in the directory box and that choice selected, so Enter loads
    // it; any saved history or an installed product keeps the dialog as it
    // was.
    void firstStartOffersTheExamples() {
        const std::string examples = std::string(VEXORIN_SOURCE_DIR) + "/examples";
        using Histories = std::vector<std::pair<std::string, std::vector<std::string>>>;
        // The second case shows that the offer also overrides a saved CSV choice: source 2 without
        // histories ends on "3201". The last case has the same source with a saved file, and there
        // the choice stays on "3202".
        struct Case {
            const char* what;
            bool product;
            int source;
            Histories histories;
            QString directoryText;
            const char* checked;
        } cases[] = {
            {"first start", false, 1, {}, QString::fromStdString(examples), "3201"},
            {"first start, saved CSV source",
             false,
             2,
             {},
             QString::fromStdString(examples),
             "3201"},
            {"product installed", true, 0, {}, QString(), "3200"},
            {"a directory saved", false, 1, {{"DEF_DIRPATH", {"/old/a"}}}, "/old/a", "3201"},
            {"a CSV file saved", false, 2, {{"DEF_CSVFILE", {"/c.csv"}}}, QString(), "3202"},
        };
        for (const Case& c : cases) {
            Fixture f(c.product);
            f.examples = examples;
            f.state.definitionSource = c.source;
            f.store.histories = c.histories;
            f.Open();
            // `what` is given as the failure text, since the cases share one line and could not be
            // told apart otherwise.
            QVERIFY2(f.Control<QComboBox>("3203")->currentText() == c.directoryText, c.what);
            QVERIFY2(f.Control<QRadioButton>(c.checked)->isChecked(), c.what);
        }

        // Enter on the offered folder loads its table and remembers it.
        Fixture f(false);
        f.examples = examples;
        f.state.definitionSource = 1;
        f.readers.numbers = {10};
        f.Open();
        // No control is touched before this key, so the folder filled in by the dialog must be
        // enough to load the table.
        QTest::keyClick(f.dialog.get(), Qt::Key_Return);
        QVERIFY(f.sink.shown.empty());
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(f.readers.textPaths, std::vector<std::string>{examples + "/abevtact"});
        QCOMPARE(f.state.definitionPath, examples);
        QCOMPARE(f.store.LoadHistory("DEF_DIRPATH", 5), std::vector<std::string>{examples});
        // Opened again (the same run), the history now leads.
        f.dialog->Open();
        // The folder now comes from the history that the load has just written; the text is the
        // same as the one offered before.
        QCOMPARE(f.Control<QComboBox>("3203")->currentText(), QString::fromStdString(examples));
    }

    // Without an examples' folder the first start is as before: an empty box.
    void firstStartWithoutExamplesLeavesTheBoxEmpty() {
        // `examples` is left unset, which is the difference from the first case above. The
        // directory choice stays selected, with nothing filled in.
        Fixture f(false);
        f.state.definitionSource = 1;
        f.Open();
        QCOMPARE(f.Control<QComboBox>("3203")->currentText(), QString());
        QVERIFY(f.Control<QRadioButton>("3201")->isChecked());
    }

    void positionIsSavedOnCloseAndRestoredOnOpen() {
        Fixture f;
        f.Open();
        f.dialog->move(40, 30);
        // Read back from the window instead of assuming 40,30, since the window manager may place
        // it elsewhere.
        const QPoint saved = f.dialog->frameGeometry().topLeft();
        // Closing by cancel must save the position too, although cancel changes nothing else.
        f.dialog->reject();
        int x = -1, y = -1;
        QVERIFY(f.store.RestorePosition("DefSetLeft", "DefSetTop", x, y));
        QCOMPARE(QPoint(x, y), saved);
        f.dialog->Open();
        // `pos()` is the frame's corner, the same point that was saved; comparing with the inner
        // geometry would be off by the title bar.
        QCOMPARE(f.dialog->pos(), saved);
    }
};

QTEST_MAIN(DefSourceDialogTest)
#include "def_source_dialog_qtest.moc"
