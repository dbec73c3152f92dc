// Modern desktop habits of the main window: a table or a file of messages
// dropped on it, Recent Tables in the File menu, the menus' mnemonics, the
// About box, and a long table load that the user cancels.
#include <QButtonGroup>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>
#include <atomic>

#include "gui/common/progress_work.h"
#include "gui/main/about_box.h"
#include "gui/main/def_source_dialog.h"
#include "gui/main/main_frame.h"
#include "gui/main/read_messages.h"
#include "gui/main/table_files.h"
#include "gui/main/table_model.h"
#include "gui/main/vexorin_app.h"
#include "gui/main/vexorin_view.h"
#include "gui/messages/read_messages_dialog.h"
#include "gui/messages/select_message_dialog.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/ui_test_text.h"
#include "ui_test_support.h"

namespace {

// Drops `path` on the main window as a file manager would.
void Drop(QWidget* target, const QString& path) {
    // The events keep only a pointer to this object, so it has to live until both have been
    // delivered.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // Qt would send a drop only after an accepted enter. Both events are sent by hand here, so
    // nothing but the check below ties the second to the first.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // On failure this returns from Drop alone; the calling test is marked failed but runs on.
    QVERIFY(enter.isAccepted());
    // sendEvent delivers synchronously, so whatever the window does in its handler, modal dialogs
    // included, is over when Drop returns. Tests must therefore set the sink's answer, the reader
    // results and the dialog handlers before they call Drop.
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

QString SyslogText(int lines) {
    QString text;
    for (int i = 0; i < lines; ++i) {
        text += QStringLiteral("Dec 22 09:00:%1 host prog: message %2\n")
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(i);
    }
    return text;
}

// Dialogs that exist but are hidden are passed over; the result is null while no progress is on
// screen.
QProgressDialog* VisibleProgress() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QProgressDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// An application started on the folder `dir` (holding "abevtact"), with
// the Read Messages command plugged in.
struct Started {
    QTemporaryDir dir;
    MemorySettingsStore store;
    FakeReaders readers;
    RecordingSink sink;
    // Declared last so that it is destroyed first, before the store, sink and readers it was built
    // with.
    std::unique_ptr<CVexorinApp> app;

    Started() {
        WriteFile(dir.filePath(QStringLiteral("abevtact")));
        store.saved.definitionSource = 1;
        // Two message numbers give the start-up table two rows. Tests that expect the old table to
        // survive compare Rows() with 2, so their new data has to give another count.
        readers.numbers = {1, 2};
        app = std::make_unique<CVexorinApp>(store, UiText(), sink, readers.Readers());
        app->viewExtensions = {ReadMessagesExtension()};
        const QString path = dir.path();
        // The source dialog opens inside InitInstance, so its handler must be set up before that
        // call, or nobody would answer it.
        WhenDialogOpens<CDefSourceDlg>([path](CDefSourceDlg& d) {
            Control<QComboBox>(d, "3203")->setEditText(path);
            Control<QPushButton>(d, "1")->click();
        });
        // A QVERIFY would merely leave the constructor and let the test go on with a half-started
        // program; qFatal ends the run.
        if (!app->InitInstance()) {
            qFatal("the program did not start");
        }
    }
    int Rows() const { return app->View()->TableModel()->rowCount(); }
    // The window exists before it is first shown, so tests may ask it for isVisible(). The cast
    // gives null if the slot holds no such window.
    CSelectMsgDlg* Select() const {
        return qobject_cast<CSelectMsgDlg*>(
            app->View()->Hooks().messageWindows[SELECT_MESSAGE_WINDOW].data());
    }
};

}  // namespace

// Most tests build their own Started and share no table or settings. Language, code page and the
// progress delay belong to the whole process, so a test that changes one has to put it back.
class DropAndRecentTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseLanguage(UiLanguage::English); }

    // For a folder, "content" is the name of a file to create in it, and empty means an empty
    // folder. Kind and choice travel as int, which needs no metatype registration; a choice of -1
    // means that no reading choice was made.
    void droppedPathsAreToldApart_data() {
        QTest::addColumn<QString>("name");  // "dir/" makes a folder
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("choice");
        const int folder = int(DroppedKind::kTableFolder);
        const int source = int(DroppedKind::kSource);
        QTest::newRow("folder with the definition file")
            << "table/" << QByteArray("abevtact") << folder << -1;
        QTest::newRow("the definition file itself")
            << "abevtact" << QByteArray("x") << folder << -1;
        QTest::newRow("folder without it")
            << "empty/" << QByteArray() << int(DroppedKind::kNothing) << -1;
        QTest::newRow("table CSV")
            << "t.csv" << QByteArray("cvl=6.0\r\n1,2\r\n") << int(DroppedKind::kTableCsv) << -1;
        // The literal is split after the byte order mark because a hex escape takes every hex
        // digit that follows: joined up, the "c" of "cvl" would become part of \xBF.
        QTest::newRow("table CSV with a byte order mark") << "t.txt"
                                                          << QByteArray(
                                                                 "\xEF\xBB\xBF"
                                                                 "cvl=6.0\n")
                                                          << int(DroppedKind::kTableCsv) << -1;
        QTest::newRow("other CSV asks")
            << "ev.csv" << QByteArray("Level,Date and Time\n") << int(DroppedKind::kUnclear)
            << int(CReadMsgDlg::kEventCsv);
        // The length is given because the one-argument constructor stops at the first NUL. Seven
        // letters, three written NULs and the literal's own terminator make 11.
        QTest::newRow("evtx by its signature") << "log.bin" << QByteArray("ElfFile\0\0\0", 11)
                                               << source << int(CReadMsgDlg::kEvtxFile);
        QTest::newRow("journal by its signature")
            << "system" << QByteArray("LPKSHHRH\0", 9) << source << int(CReadMsgDlg::kJournal);
        // The day is padded with a blank, "Dec  2", so the date has two blanks in a row that must
        // still be recognised.
        QTest::newRow("syslog without an extension")
            << "messages" << QByteArray("Dec  2 09:00:00 host prog: text\n") << source
            << int(CReadMsgDlg::kSyslog);
        QTest::newRow("syslog with ISO times")
            << "s.log" << QByteArray("2026-12-22T09:00:00.1+00:00 host prog: x\n") << source
            << int(CReadMsgDlg::kSyslog);
        // Two bytes are too few for the signature, so the extension alone has to decide.
        QTest::newRow("evtx by its extension")
            << "cut.evtx" << QByteArray("El") << source << int(CReadMsgDlg::kEvtxFile);
        QTest::newRow("anything else: the user chooses")
            << "out.txt" << QByteArray("KAVX0001-I text\n") << source << -1;
    }
    void droppedPathsAreToldApart() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, kind);
        QFETCH(int, choice);
        QTemporaryDir dir;
        QString path = dir.filePath(name);
        if (name.endsWith(QLatin1Char('/'))) {
            // Without its slash the path is in the form that the folder check below expects back.
            path.chop(1);
            QVERIFY(QDir().mkpath(path));
            if (!content.isEmpty()) {
                WriteFile(QDir(path).filePath(QString::fromLatin1(content)));
            }
        } else {
            WriteFile(path, content);
        }
        const DroppedFile dropped = ClassifyDroppedFile(path);
        QCOMPARE(int(dropped.kind), kind);
        QCOMPARE(dropped.choice, choice);
        // Dropping the definition file itself must give the folder around it, so that both ways of
        // dropping lead to the same load.
        if (kind == int(DroppedKind::kTableFolder)) {
            QCOMPARE(dropped.path, name == QLatin1String("abevtact") ? dir.path() : path);
        }
        // Checked again with each row: a path that does not exist is nothing to load, not an
        // error.
        QCOMPARE(int(ClassifyDroppedFile(dir.filePath("missing")).kind),
                 int(DroppedKind::kNothing));
    }

    void aDroppedFolderLoadsItsTable() {
        Started s;
        QTemporaryDir other;
        WriteFile(other.filePath(QStringLiteral("abevtact")));
        // Changed only after start-up, so three rows can come from the dropped folder alone.
        s.readers.numbers = {5, 6, 7};
        Drop(s.app->Frame(), other.path());
        QVERIFY(s.sink.shown.empty());
        QCOMPARE(s.Rows(), 3);
        QCOMPARE(s.readers.textPaths.back(), other.path().toStdString() + "/abevtact");
        QCOMPARE(s.app->State().definitionSource, 1);
        QVERIFY(s.app->Frame()->windowTitle().contains(other.path()));
        // It heads the folder history, so Recent Tables offers it first.
        QCOMPARE(s.store.LoadHistory("DEF_DIRPATH", 5).front(), other.path().toStdString());
    }

    void aDroppedFolderWithoutATableKeepsTheOldOne() {
        Started s;
        QTemporaryDir empty;
        Drop(s.app->Frame(), empty.path());
        QCOMPARE(s.sink.Ids(), std::vector<int>{32009});
        QCOMPARE(s.Rows(), 2);
        // The one read is that of start-up: the folder was refused before the reader was called.
        QCOMPARE(s.readers.textPaths.size(), std::size_t(1));
    }

    void aTableThatFailsToLoadKeepsTheOldOne() {
        Started s;
        // The "cvl=" line makes this a table CSV without a question, so the failure comes from the
        // reader and not from the classification.
        const QString csv = WriteFile(s.dir.filePath("t.csv"), "cvl=6.0\n");
        s.readers.csvCode = LOAD_CORRUPTED;
        Drop(s.app->Frame(), csv);
        QCOMPARE(s.sink.Ids(), std::vector<int>{61472});
        QCOMPARE(s.Rows(), 2);
        // Still the folder source. A failed load must not leave the state at 2, the CSV source,
        // while the old table is shown.
        QCOMPARE(s.app->State().definitionSource, 1);
    }

    void anUnclearCsvAsksWhatItIs() {
        Started s;
        // Without a "cvl=" line the CSV could be a table or messages, hence the question. Yes
        // takes it as a table.
        const QString csv = WriteFile(s.dir.filePath("t.csv"), "1,label,text\n");
        s.sink.answer = MsgAnswer::Yes;
        s.readers.numbers = {9};
        Drop(s.app->Frame(), csv);
        QCOMPARE(s.sink.Ids(), std::vector<int>{165030});
        QCOMPARE(s.readers.csvPaths, std::vector<std::string>{csv.toStdString()});
        QCOMPARE(s.Rows(), 1);
        QCOMPARE(s.app->State().definitionSource, 2);
        QCOMPARE(s.store.LoadHistory("DEF_CSVFILE", 5).front(), csv.toStdString());
    }

    void anUnclearCsvReadAsMessagesOpensReadMessagesOnTheCsvChoice() {
        Started s;
        const QString csv = WriteFile(s.dir.filePath("ev.csv"), "Level,Date and Time\n");
        s.sink.answer = MsgAnswer::No;
        QString file;
        int choice = -1;
        WhenDialogOpens<CReadMsgDlg>([&](CReadMsgDlg& d) {
            file = Control<QComboBox>(d, "3317")->currentText();
            choice = d.findChild<QButtonGroup*>()->checkedId();
            // Rejecting closes the dialog before anything is read, so the test sees just what was
            // filled in.
            d.reject();
        });
        Drop(s.app->Frame(), csv);
        QCOMPARE(s.sink.Ids(), std::vector<int>{165030});
        QCOMPARE(file, csv);
        QCOMPARE(choice, int(CReadMsgDlg::kEventCsv));
        // The table reader was not called, so answering No leaves the table alone.
        QVERIFY(s.readers.csvPaths.empty());
        QCOMPARE(s.Rows(), 2);
    }

    void aDroppedSyslogIsReadIntoSelectMessage() {
        Started s;
        const QString path = WriteFile(s.dir.filePath("messages"), SyslogText(3).toLatin1());
        Drop(s.app->Frame(), path);
        QVERIFY(s.sink.shown.empty());
        QVERIFY(s.Select()->isVisible());
        QVERIFY(s.Select()->List() != nullptr);
        QCOMPARE(s.Select()->List()->size(), std::size_t(3));
        // Reading messages does not touch the table.
        QCOMPARE(s.Rows(), 2);
    }

    void aFileOfUnknownKindOpensReadMessagesFilledIn() {
        Started s;
        const QString path = WriteFile(s.dir.filePath("out.txt"), "no syslog here\n");
        QString seen;
        WhenDialogOpens<CReadMsgDlg>([&seen](CReadMsgDlg& d) {
            seen = Control<QComboBox>(d, "3317")->currentText();
            d.reject();
        });
        Drop(s.app->Frame(), path);
        QCOMPARE(seen, path);
        QVERIFY(!s.Select()->isVisible());
    }

    void cancellingALongReadKeepsTheListShown() {
        Started s;
        Drop(s.app->Frame(), WriteFile(s.dir.filePath("messages"), SyslogText(2).toLatin1()));
        QCOMPARE(s.Select()->List()->size(), std::size_t(2));
        // Kept to compare identity: an equal list read anew would have the same size but not the
        // same address.
        const ReadMsgList* before = s.Select()->List();
        const QString big = WriteFile(s.dir.filePath("big"), SyslogText(20000).toLatin1());
        bool shown = false;
        // This hook clicks a widget, which is allowed only on the GUI thread, so it relies on the
        // read calling it there. Each call sleeps 10 ms until the progress dialog has appeared;
        // after the click it returns at once, so the rest is not slowed.
        SetProgressTestDelay([&shown] {
            if (shown) {
                return;
            }
            QThread::msleep(10);
            if (QProgressDialog* dialog = VisibleProgress()) {
                shown = true;
                dialog->findChild<QPushButton*>()->click();
            }
        });
        // Cancel leaves Read Messages open with the file filled in.
        QString left;
        // Drop does not return while Read Messages is open, so a timer firing in the dialog's own
        // event loop has to close it.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&left, &shown] {
            auto* dialog = qobject_cast<CReadMsgDlg*>(QApplication::activeModalWidget());
            // Until Cancel has been clicked the dialog is left alone, as closing it earlier would
            // end the test before the case it is about.
            if (shown && dialog != nullptr) {
                left = Control<QComboBox>(*dialog, "3317")->currentText();
                dialog->reject();
            }
        });
        poll.start(10);
        Drop(s.app->Frame(), big);
        poll.stop();
        // Taken out before the checks, because a failing check returns at once and the hook refers
        // to the local "shown".
        SetProgressTestDelay(nullptr);
        QCOMPARE(left, big);
        QVERIFY(shown);
        QCOMPARE(s.Select()->List(), before);
        QCOMPARE(s.Select()->List()->size(), std::size_t(2));
    }

    void cancellingALongTableLoadKeepsTheOldTable() {
        Started s;
        const QString title = s.app->Frame()->windowTitle();
        QTemporaryDir other;
        WriteFile(other.filePath(QStringLiteral("abevtact")));
        // The reader blocks until the test has cancelled.
        auto release = std::make_shared<std::atomic<bool>>(false);
        // Five rows instead of two would show that the cancelled load had replaced the table after
        // all.
        s.readers.numbers = {1, 2, 3, 4, 5};
        bool shown = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&shown, release] {
            // Cancel is clicked before the reader is released. The other way round the load could
            // finish first and there would be nothing left to cancel.
            if (QProgressDialog* dialog = VisibleProgress(); dialog != nullptr && !shown) {
                shown = true;
                dialog->findChild<QPushButton*>()->click();
                *release = true;
            }
        });
        // This hook waits for a flag that a GUI timer sets, so it must run on another thread; on
        // the GUI thread it would wait for ever. The flag is atomic for that reason, and shared so
        // that it lives as long as the hook does.
        SetProgressTestDelay([release] {
            while (!*release) {
                QThread::msleep(5);
            }
        });
        poll.start(10);
        Drop(s.app->Frame(), other.path());
        poll.stop();
        QVERIFY(shown);
        // Cancelling is the user's own choice and brings up no message.
        QVERIFY(s.sink.shown.empty());
        QCOMPARE(s.Rows(), 2);
        QCOMPARE(s.app->Frame()->windowTitle(), title);
        QCOMPARE(s.app->State().definitionPath, s.dir.path().toStdString());
        // The cancelled work ends on its own; the next load works.
        SetProgressTestDelay(nullptr);
        // One read from start-up and one from the cancelled load, which still reaches the reader
        // once released. Waiting for it keeps it from overlapping with the next load.
        QTRY_COMPARE(s.readers.textPaths.size(), std::size_t(2));
        Drop(s.app->Frame(), other.path());
        QCOMPARE(s.Rows(), 5);
        // The readers live in this test: no work may outlast it.
        QThreadPool::globalInstance()->waitForDone();
    }

    void recentTablesListsTheHistoriesAndLoadsTheChoice() {
        Started s;
        QTemporaryDir other;
        const QString csv = WriteFile(other.filePath(QStringLiteral("a&b.csv")), "cvl=6.0\n");
        s.store.SaveHistory("DEF_CSVFILE", csv.toStdString(), {}, 5);
        QMenu* recent = s.app->Frame()->RecentMenu();
        // Filled by hand, since the menu is never opened here.
        s.app->Frame()->FillRecentMenu();
        const QList<QAction*> items = recent->actions();
        QCOMPARE(items.size(), 2);
        // The action's data holds the plain path and its text the decorated one, with a numbered
        // mnemonic in front and "&" doubled. Loading has to use the data, or "a&b.csv" would not
        // be found.
        QCOMPARE(items[0]->data().toString(), s.dir.path());
        QCOMPARE(items[0]->text(), QStringLiteral("&1 ") + s.dir.path());
        QCOMPARE(items[1]->data().toString(), csv);
        // An "&" of the path stays a character.
        QVERIFY(items[1]->text().endsWith(QStringLiteral("a&&b.csv")));
        s.readers.numbers = {4};
        items[1]->trigger();
        QCOMPARE(s.readers.csvPaths, std::vector<std::string>{csv.toStdString()});
        QCOMPARE(s.Rows(), 1);
        QCOMPARE(s.app->State().definitionSource, 2);
    }

    void recentTablesWithoutHistorySaysSo() {
        MemorySettingsStore store;
        QCOMPARE(RecentTables(store, 5).size(), std::size_t(0));
        // "/a" is given twice for folders and counts once, leaving "/a" and "/b". The CSV "/a" is
        // a third entry, because the same path under another source is another table. Folders come
        // before CSV files.
        store.SaveHistory("DEF_DIRPATH", "/a", {"/b", "/a"}, 5);
        store.SaveHistory("DEF_CSVFILE", "/a", {}, 5);
        const std::vector<RecentTable> tables = RecentTables(store, 5);
        QCOMPARE(tables.size(), std::size_t(3));
        QCOMPARE(tables[2].source, 2);
        QCOMPARE(tables[2].path, QStringLiteral("/a"));
    }

    void topMenusHaveMnemonicsOfTheirOwn_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << int(UiLanguage::English);
        QTest::newRow("Japanese") << int(UiLanguage::Japanese);
    }
    void topMenusHaveMnemonicsOfTheirOwn() {
        QFETCH(int, language);
        const bool japanese = language == int(UiLanguage::Japanese);
        // Set before Started, because the menus get their texts while the program starts.
        UseCodePage(japanese ? CODEPAGE_SHIFT_JIS : CODEPAGE_WINDOWS_1252);
        UseLanguage(static_cast<UiLanguage>(language));
        Started s;
        QSet<QChar> keys;
        for (QAction* top : s.app->Frame()->menuBar()->actions()) {
            const QString text = top->text();
            const int at = text.indexOf(QLatin1Char('&'));
            QVERIFY2(at >= 0 && at + 1 < text.size(), qPrintable(text));
            // Mnemonics ignore case, so "&s" and "&S" would clash. In "設定(&S)" the key is the S
            // inside the brackets.
            const QChar key = text.at(at + 1).toUpper();
            QVERIFY2(!keys.contains(key), qPrintable(text));
            keys.insert(key);
        }
        QCOMPARE(keys.size(), 6);
        if (japanese) {
            QCOMPARE(s.app->Frame()->menuBar()->actions()[4]->text(), QStringLiteral("設定(&S)"));
        }
        // initTestCase sets English only once, and the About box test after this one compares an
        // English text.
        UseCodePage(CODEPAGE_WINDOWS_1252);
        UseLanguage(UiLanguage::English);
    }

    void aboutBoxNamesTheVersionAndOffersQt() {
        Started s;
        QString version;
        bool hasAboutQt = false;
        // The box is modal and runs inside trigger(); accepting it lets that call return, so the
        // captured locals are filled in before they are compared.
        WhenDialogOpens<CAboutBox>([&](CAboutBox& box) {
            version = box.findChild<QLabel*>(QStringLiteral("version"))->text();
            hasAboutQt = box.findChild<QPushButton*>(QStringLiteral("aboutQt")) != nullptr;
            box.accept();
        });
        s.app->Frame()->Action(CMD_ABOUT)->trigger();
        QCOMPARE(version, QStringLiteral("Version ") + BuiltVersion());
        // Two empty versions would pass the comparison above, so the version is also checked for
        // content.
        QVERIFY(!BuiltVersion().isEmpty());
        QVERIFY(hasAboutQt);
    }
};

// The class is declared in this source file, so its moc output has to be included here as well.
QTEST_MAIN(DropAndRecentTest)
#include "drop_and_recent_qtest.moc"
