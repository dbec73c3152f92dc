// The start-up and exit sequence of the application object: the definition
// dialog before any main window, Cancel ending the start with the settings
// still saved, the title, Reload keeping the old table on failure, and what
// is written at exit.
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "gui/common/ui_text.h"
#include "gui/main/def_source_dialog.h"
#include "gui/main/main_frame.h"
#include "gui/main/status_bar.h"
#include "gui/main/table_model.h"
#include "gui/main/vexorin_app.h"
#include "gui/main/vexorin_view.h"
#include "platform/string_table.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/ui_test_text.h"
#include "ui_test_support.h"

namespace {

// What the definition dialog showed while it was open, kept as plain values. The dialog is read
// inside a callback and the checks run after InitInstance has returned, so nothing here may point
// into the dialog.
struct Seen {
    bool productEnabled = false;
    // Index of the checked choice. It stays -1 when no choice is checked or the callback never
    // ran, so a later compare with 0 or 1 also proves that the dialog opened.
    int checked = -1;
};

// Must be called before the callback clicks anything, as it reports the state the dialog itself
// chose.
Seen Look(CDefSourceDlg& d) {
    Seen seen;
    seen.productEnabled = Control<QRadioButton>(d, "3200")->isEnabled();
    // The order follows the values of definitionSource: 0 is the product's table, 1 a directory, 2
    // a CSV file. The index can therefore be compared with the saved setting.
    const char* ids[] = {"3200", "3201", "3202"};
    for (int i = 0; i < 3; ++i) {
        if (Control<QRadioButton>(d, ids[i])->isChecked()) {
            seen.checked = i;
        }
    }
    return seen;
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. The titles and message texts compared below are the English
    // ones.
    void initTestCase() { UseLanguage(UiLanguage::English); }

    // A saved source of 0 without the product makes the dialog fall back to choice 1. Cancel then
    // has to end the start without a frame and without a read, and the exit still has to write the
    // settings.
    void cancelEndsTheStartAndStillSavesTheSettings() {
        MemorySettingsStore store;
        store.saved.definitionSource = 0;  // saved, but the product is not there
        store.saved.fixedColumnWidths[3] = 123;
        FakeReaders readers;
        RecordingSink sink;
        // Declared outside the inner block so that the values outlive the application object.
        Seen seen;
        {
            // The application object is gone before the counts are compared, so they would also
            // include a save made by its destructor.
            CVexorinApp app(store, UiText(), sink, readers.Readers());
            // Registered before InitInstance, because the dialog opens and is answered inside that
            // call.
            WhenDialogOpens<CDefSourceDlg>([&seen](CDefSourceDlg& d) {
                seen = Look(d);
                // Button "2" is Cancel; the other tests press "1", which is OK.
                Control<QPushButton>(d, "2")->click();
            });
            QVERIFY(!app.InitInstance());
            QVERIFY(app.Frame() == nullptr);
            // Called after the refused start as well. The save counts below cover InitInstance and
            // ExitInstance together.
            app.ExitInstance();
        }
        QVERIFY(!seen.productEnabled);
        QCOMPARE(seen.checked, 1);
        QCOMPARE(store.settingsSaves, 1);
        // Without a main window there is no position or size to write.
        QCOMPARE(store.windowStateSaves, 0);
        // An untouched setting has to survive the round trip: 123 is loaded at the start and
        // written back at exit, not replaced by a default.
        QCOMPARE(store.saved.fixedColumnWidths[3], 123);
        // The fallback choice is what gets stored: 0 went in and 1 comes out, although the dialog
        // was cancelled.
        QCOMPARE(store.saved.definitionSource, 1);
        // Cancel comes before any loading, so neither reader may have been asked for a path.
        QVERIFY(readers.textPaths.empty() && readers.csvPaths.empty());
        QVERIFY(sink.shown.empty());
    }

    void productDefinitionOpensTheMainWindow() {
        MemorySettingsStore store;
        // The product's choice in the dialog is enabled from this, and the table path is built
        // from the base directory below.
        store.productAvailable = true;
        store.productBaseDirectory = "/opt/product/base/etc";
        store.saved.statusBarShown = 0;
        FakeReaders readers;
        // The fake reader returns a line for each of these numbers, which gives the three rows
        // checked below.
        readers.numbers = {3, 4, 9};
        RecordingSink sink;
        Seen seen;
        CVexorinApp app(store, UiText(), sink, readers.Readers());
        WhenDialogOpens<CDefSourceDlg>([&seen](CDefSourceDlg& d) {
            seen = Look(d);
            Control<QPushButton>(d, "1")->click();
        });
        QVERIFY(app.InitInstance());
        QVERIFY(seen.productEnabled);
        QCOMPARE(seen.checked, 0);
        // The file name abevtact is appended to the product's base directory, and the table is
        // read exactly once.
        QCOMPARE(readers.textPaths, std::vector<std::string>{"/opt/product/base/etc/abevtact"});
        QVERIFY(app.Frame()->isVisible());
        // The product's table adds no bracketed path, so the title ends in the blank that
        // otherwise stands before the bracket.
        QCOMPARE(app.Frame()->windowTitle(),
                 QStringLiteral("Simple Check Tool - Monitored Event Table "));
        QCOMPARE(app.View()->TableModel()->rowCount(), 3);
        QVERIFY(!app.Frame()->StatusBar()->isVisible());
        QVERIFY(sink.shown.empty());
    }

    void directoryTableNamedInTheTitleAndReloadKeepsItOnFailure() {
        QTemporaryDir dir;
        WriteFile(dir.filePath(QStringLiteral("abevtact")));
        MemorySettingsStore store;
        store.saved.definitionSource = 1;
        FakeReaders readers;
        // The rows come from these numbers and not from the content of the file written above.
        readers.numbers = {1, 2};
        RecordingSink sink;
        CVexorinApp app(store, UiText(), sink, readers.Readers());
        WhenDialogOpens<CDefSourceDlg>([&dir](CDefSourceDlg& d) {
            // No radio button is clicked: the saved source 1 already selects the directory choice,
            // so filling in its path is enough.
            Control<QComboBox>(d, "3203")->setEditText(dir.path());
            Control<QPushButton>(d, "1")->click();
        });
        QVERIFY(app.InitInstance());
        const QString title =
            QStringLiteral("Simple Check Tool - Monitored Event Table [") + dir.path() + "]";
        QCOMPARE(app.Frame()->windowTitle(), title);
        CVexorinView* view = app.View();
        // Gives the session a focused row, so that the failed reload has something to keep and the
        // successful one something to clear.
        view->MoveFocus(CLICK, 1, 2);

        // Reload fails: one message, the old rows, focus and title stay.
        readers.textCode = LOAD_CORRUPTED;
        app.Frame()->activateWindow();
        // A window's keyboard shortcuts work only while it is active, so Ctrl+R must wait for the
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(app.Frame()));
        QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(sink.Ids(), std::vector<int>{61452});
        QCOMPARE(view->TableModel()->rowCount(), 2);
        // Still the row set by MoveFocus: a failed read must not reach the code that refills the
        // view.
        QCOMPARE(app.State().focusedRow, 1);
        QCOMPARE(app.Frame()->windowTitle(), title);

        // Reload succeeds: the new rows, no focused row, the same title.
        sink.shown.clear();
        readers.textCode = 0;
        readers.numbers = {1, 2, 3, 4};
        // The same command through its menu action, so that both the shortcut and the action are
        // covered.
        app.Frame()->Action(CMD_RELOAD_DEFINITION)->trigger();
        QVERIFY(sink.shown.empty());
        QCOMPARE(view->TableModel()->rowCount(), 4);
        // A row index belongs to the table it was set in, so a new table starts with no focused
        // row.
        QCOMPARE(app.State().focusedRow, -1);
        QCOMPARE(app.Frame()->windowTitle(), title);
        // One read at the start, one for the failed reload and one for the successful reload.
        QCOMPARE(readers.textPaths.size(), std::size_t(3));
        QCOMPARE(readers.textPaths.back(), dir.path().toStdString() + "/abevtact");
    }

    void csvReloadFailureShowsTheReadersDetails() {
        QTemporaryDir dir;
        const QString csv = WriteFile(dir.filePath(QStringLiteral("t.csv")));
        MemorySettingsStore store;
        store.saved.definitionSource = 2;
        FakeReaders readers;
        RecordingSink sink;
        CVexorinApp app(store, UiText(), sink, readers.Readers());
        WhenDialogOpens<CDefSourceDlg>([&csv](CDefSourceDlg& d) {
            Control<QComboBox>(d, "3205")->setEditText(csv);
            Control<QPushButton>(d, "1")->click();
        });
        QVERIFY(app.InitInstance());
        // The file goes; the reader cannot open it.
        QFile::remove(csv);
        // The fake reader does not look at the disk, so the failure that matches the removed file
        // is set by hand.
        readers.csvCode = LOAD_CANNOT_OPEN;
        readers.csvDetails = {"cannot open the file"};
        app.Frame()->Action(CMD_RELOAD_DEFINITION)->trigger();
        QCOMPARE(sink.Ids(), std::vector<int>{61449});
        // The details are built from the path, the text of message 61449, the numeric reader code
        // and then the reader's own lines. LOAD_CANNOT_OPEN appears as -2.
        QCOMPARE(sink.shown[0].request.details, csv.toStdString() + ": " + UiText().Text(61449) +
                                                    " (reader code -2)\ncannot open the file");
        // The two rows are those of the fake reader's default numbers, loaded at the start and
        // kept through the failure.
        QCOMPARE(app.View()->TableModel()->rowCount(), 2);
        QCOMPARE(readers.csvPaths.back(), csv.toStdString());
    }

    void specifyCommandRefillsOnOkOnly() {
        QTemporaryDir dir;
        WriteFile(dir.filePath(QStringLiteral("abevtact")));
        const QString csv = WriteFile(dir.filePath(QStringLiteral("t.csv")));
        MemorySettingsStore store;
        store.saved.definitionSource = 1;
        FakeReaders readers;
        RecordingSink sink;
        CVexorinApp app(store, UiText(), sink, readers.Readers());
        WhenDialogOpens<CDefSourceDlg>([&dir](CDefSourceDlg& d) {
            Control<QComboBox>(d, "3203")->setEditText(dir.path());
            Control<QPushButton>(d, "1")->click();
        });
        QVERIFY(app.InitInstance());
        // A focused row tells the two outcomes apart: Cancel leaves it at 0, OK resets it to -1.
        app.View()->MoveFocus(CLICK, 0, 1);
        // Cancel: nothing changes.
        WhenDialogOpens<CDefSourceDlg>(
            [](CDefSourceDlg& d) { Control<QPushButton>(d, "2")->click(); });
        app.Frame()->Action(CMD_SPECIFY_DEFINITION)->trigger();
        QCOMPARE(app.State().focusedRow, 0);
        // OK with the CSV choice: new rows, new title, the directory kept in
        // its history.
        readers.numbers = {10, 11, 12};
        Seen seen;
        WhenDialogOpens<CDefSourceDlg>([&csv, &seen](CDefSourceDlg& d) {
            // Read before the clicks, to show that the dialog opens on the source in use, the
            // directory, after the cancelled attempt.
            seen = Look(d);
            // Needed here, unlike at the start, because the dialog still has the directory choice
            // checked.
            Control<QRadioButton>(d, "3202")->click();
            Control<QComboBox>(d, "3205")->setEditText(csv);
            Control<QPushButton>(d, "1")->click();
        });
        app.Frame()->Action(CMD_SPECIFY_DEFINITION)->trigger();
        QCOMPARE(seen.checked, 1);
        QCOMPARE(app.View()->TableModel()->rowCount(), 3);
        QCOMPARE(app.State().focusedRow, -1);
        QCOMPARE(app.Frame()->windowTitle(),
                 QStringLiteral("Simple Check Tool - Monitored Event Table [") + csv + "]");
        // The two kinds of path have separate histories. The directory was stored by the OK at the
        // start, and choosing a CSV file later neither removes it nor mixes the two.
        QCOMPARE(store.LoadHistory("DEF_DIRPATH", 5),
                 std::vector<std::string>{dir.path().toStdString()});
        QCOMPARE(store.LoadHistory("DEF_CSVFILE", 5), std::vector<std::string>{csv.toStdString()});
        QVERIFY(sink.shown.empty());
    }

    // The same sequence with files on disk. Both are copied to a temporary directory, because the
    // test damages one and deletes the other.
    void realReadersLoadAndKeepTheTableOnFailure() {
        const QString data = QStringLiteral(VEXORIN_SOURCE_DIR "/tests/definitions/data/");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("abevtact"));
        QVERIFY(QFile::copy(data + QStringLiteral("all_kinds.abevtact"), file));
        const QString csv = dir.filePath(QStringLiteral("t.csv"));
        QVERIFY(QFile::copy(data + QStringLiteral("csv/current_all_kinds.csv"), csv));
        MemorySettingsStore store;
        store.saved.definitionSource = 1;
        RecordingSink sink;
        // Without the fourth argument the application uses its real readers.
        CVexorinApp app(store, UiText(), sink);
        WhenDialogOpens<CDefSourceDlg>([&dir](CDefSourceDlg& d) {
            Control<QComboBox>(d, "3203")->setEditText(dir.path());
            Control<QPushButton>(d, "1")->click();
        });
        QVERIFY(app.InitInstance());
        QVERIFY(sink.shown.empty());
        // The count is remembered and not written out, so the data file may grow. It must be above
        // zero, or "the rows stay" would prove nothing.
        const int rows = app.View()->TableModel()->rowCount();
        QVERIFY(rows > 0);
        QCOMPARE(app.View()->TableModel()->CellText(0, 4), std::string("host0[1-3]"));

        // The file is damaged: Reload reports it and the rows stay.
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The text begins like a table, but its DEFNUM carries "x" where a number belongs, and
        // nothing follows.
        damaged.write("@@@ EVNTACTDEF @@@ V3.00\n[DEFSTART]\nDEFNUM x\n");
        // QFile buffers what is written; closing puts it on disk before the reader opens the file.
        damaged.close();
        app.Frame()->Action(CMD_RELOAD_DEFINITION)->trigger();
        QCOMPARE(sink.shown.size(), std::size_t(1));
        // Two messages are accepted, so the test does not fix which of them the reader's result
        // leads to.
        QVERIFY(sink.shown[0].request.stringId == 61452 || sink.shown[0].request.stringId == 61453);
        QCOMPARE(app.View()->TableModel()->rowCount(), rows);

        // The CSV file loads; deleted, its reload fails with 61449.
        sink.shown.clear();
        WhenDialogOpens<CDefSourceDlg>([&csv](CDefSourceDlg& d) {
            Control<QRadioButton>(d, "3202")->click();
            Control<QComboBox>(d, "3205")->setEditText(csv);
            Control<QPushButton>(d, "1")->click();
        });
        app.Frame()->Action(CMD_SPECIFY_DEFINITION)->trigger();
        QVERIFY(sink.shown.empty());
        const int csvRows = app.View()->TableModel()->rowCount();
        QVERIFY(csvRows > 0);
        QVERIFY(QFile::remove(csv));
        app.Frame()->Action(CMD_RELOAD_DEFINITION)->trigger();
        QCOMPARE(sink.Ids(), std::vector<int>{61449});
        QCOMPARE(app.View()->TableModel()->rowCount(), csvRows);
    }

    void exitWritesColumnsBarsAndGeometry() {
        QTemporaryDir dir;
        WriteFile(dir.filePath(QStringLiteral("abevtact")));
        MemorySettingsStore store;
        store.saved.definitionSource = 1;
        // Entry 3 is the one action column set as shown here, so it takes column 9, right after
        // the nine fixed ones. Its width is therefore expected in widths[3] and not in widths[9].
        store.saved.shown[3] = true;
        FakeReaders readers;
        RecordingSink sink;
        CVexorinApp app(store, UiText(), sink, readers.Readers());
        WhenDialogOpens<CDefSourceDlg>([&dir](CDefSourceDlg& d) {
            Control<QComboBox>(d, "3203")->setEditText(dir.path());
            Control<QPushButton>(d, "1")->click();
        });
        QVERIFY(app.InitInstance());
        app.View()->setColumnWidth(2, 111);
        app.View()->setColumnWidth(9, 44);
        // Toggles the tool bar, which is visible at this point, so 0 is expected at exit.
        app.Frame()->Action(CMD_TOOLBAR)->trigger();
        app.Frame()->resize(600, 400);
        app.Frame()->move(20, 30);
        // Lets the resize and the move take effect before the frame's corner is read.
        QCoreApplication::processEvents();
        // Taken from the window and not assumed to be 20, 30, since a window manager may place it
        // elsewhere. It is read before the exit command closes the window.
        const QPoint corner = app.Frame()->frameGeometry().topLeft();
        app.Frame()->Action(CMD_EXIT)->trigger();
        // Closing the window and leaving the application are separate steps; together they must
        // write the window state once and the settings once.
        app.ExitInstance();
        QCOMPARE(store.windowStateSaves, 1);
        QCOMPARE(store.settingsSaves, 1);
        QCOMPARE(store.saved.toolBarShown, 0);
        QCOMPARE(store.saved.statusBarShown, 1);
        QCOMPARE(store.saved.mainWidth, 600);
        QCOMPARE(store.saved.mainHeight, 400);
        QCOMPARE(QPoint(store.saved.mainLeft, store.saved.mainTop), corner);
        QCOMPARE(store.saved.fixedColumnWidths[2], 111);
        QCOMPARE(store.saved.widths[3], 44);
        QCOMPARE(store.saved.definitionSource, 1);
        // The session lets go of its table at exit.
        QVERIFY(!app.State().table);
    }
};

QTEST_MAIN(StartupTest)
#include "startup_qtest.moc"
