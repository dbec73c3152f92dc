// Check All: the messages read are checked all at once as the coverage
// command checks a corpus (the same figures as `vexorin-check coverage` on
// the examples), the view gains a Caught column, the messages no line
// catches are listed and open in Select Message, and Cancel leaves the view
// as it was.
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "definitions/text_reader.h"
#include "gui/common/progress_work.h"
#include "gui/main/check_all.h"
#include "gui/main/main_frame.h"
#include "gui/main/message_windows.h"
#include "gui/main/read_messages.h"
#include "gui/main/result_tooltip.h"
#include "gui/main/status_bar.h"
#include "gui/main/table_model.h"
#include "gui/main/vexorin_view.h"
#include "gui/messages/select_message_dialog.h"
#include "platform/string_table.h"
#include "sources/syslog_reader.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/ui_test_text.h"
#include "tests/support/window_test_support.h"
#include "ui_test_support.h"

namespace {

// Root of the source tree, set by the build, so the test data is found from any working directory.
const std::string kSource = VEXORIN_SOURCE_DIR;

// Ends the test program when the file can't be read, so callers get a list that is not null.
std::unique_ptr<ReadMsgList> ReadSyslogFile(const std::string& path) {
    SyslogReader reader(UiText(), path);
    SourceRead read = reader.Read();
    if (!read.list) {
        qFatal("cannot read %s", path.c_str());
    }
    // The list is a member of a local object, which `return` would not move by itself, so the move
    // is spelled out.
    return std::move(read.list);
}

// `vexorin-check coverage --json` of a syslog file against a table folder.
nlohmann::json CoverageOfTool(const QString& folder, const QString& syslog) {
    // The path of the tool comes from the environment. Without it there is nothing to compare
    // with, so the run ends instead of passing unchecked.
    const QByteArray tool = qgetenv("VEXORIN_CHECK_TOOL");
    if (tool.isEmpty()) {
        qFatal("VEXORIN_CHECK_TOOL is not set");
    }
    QProcess process;
    process.start(QString::fromLocal8Bit(tool),
                  {QStringLiteral("coverage"), QStringLiteral("--dir"), folder,
                   QStringLiteral("--source"), QStringLiteral("syslog"), syslog,
                   QStringLiteral("--json"), QStringLiteral("--top"), QStringLiteral("0")});
    // `waitForFinished` also returns false when the process could not start, so a wrong path, a
    // run over 60 seconds and a failed run all end here. The exit code is looked at only after the
    // process has finished.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qFatal("coverage failed: %s", process.readAllStandardError().constData());
    }
    return nlohmann::json::parse(process.readAllStandardOutput().toStdString());
}

// The figures of a coverage document without its texts.
nlohmann::json Figures(const nlohmann::json& document) {
    return {{"messages", document["messages"]},
            {"caught", document["caught"]},
            {"uncaught", document["uncaught"]},
            {"lines", document["lines"]}};
}

// Makes a table line that catches messages by their error kind alone.
EvntActDef Line(uint32_t number, uint8_t errorKind) {
    EvntActDef def;
    def.DEFNUM = number;
    def.EVNTTYPE = 1;
    LuMsg condition;
    condition.ERRKIND = errorKind;
    def.condition = condition;
    return def;
}

// A main window with the message and Check All extensions, and a temporary directory for its
// syslog file. State, store and sink are declared before the frame and so outlive it.
struct Fixture {
    SessionState state;
    MemorySettingsStore store;
    RecordingSink sink;
    QTemporaryDir dir;
    CVexorinView* view = nullptr;
    std::unique_ptr<CMainFrame> frame;
    QString syslog;

    explicit Fixture(DefinitionTablePtr table) {
        UseLanguage(UiLanguage::English);
        ::setenv("VEXORIN_REGISTRY", (dir.path() + "/none.reg").toLocal8Bit().constData(), 1);
        // The table is in place before the view is built on the state.
        state.table = std::move(table);
        state.columnWidthsSaved = true;
        view = new CVexorinView(
            state, store, UiText(), sink,
            {MessageWindowsExtension(), ReadMessagesExtension(), CheckAllExtension()});
        frame = std::make_unique<CMainFrame>(state, view);
        view->InitialUpdate(frame.get());
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get())) {
            qWarning("frame not exposed");
        }
    }
    // Null when the window was never created: `qobject_cast` passes null through.
    CSelectMsgDlg* Select() const {
        return qobject_cast<CSelectMsgDlg*>(view->Hooks().messageWindows[SELECT_MESSAGE_WINDOW]);
    }
    // The file is closed when `file` goes out of scope, so its contents are on disk before
    // `ReadSyslog` opens it. The name is kept in `syslog` for that call.
    void Write(const QByteArray& lines) {
        QFile file(dir.path() + "/messages");
        if (!file.open(QIODevice::WriteOnly)) {
            qFatal("cannot write the syslog file");
        }
        file.write(lines);
        syslog = file.fileName();
    }
    void ReadSyslog() {
        const QString path = syslog;
        // Registered before the command is triggered, because the dialog is modal and the command
        // returns only once it has closed. The path is captured as a copy.
        WhenModalOpens([path](QWidget* d) {
            Control<QRadioButton>(d, "3302")->click();
            Control<QComboBox>(d, "3317")->setEditText(path);
            Control<QPushButton>(d, "1")->click();
        });
        frame->Action(CMD_READ_MESSAGES)->trigger();
    }
    // Null as long as the view has no such child, which the cancel test uses to show that no list
    // was opened.
    CUncaughtDlg* Uncaught() const { return view->findChild<CUncaughtDlg*>(); }
};

}  // namespace

// Compares the check itself with the command-line tool on the same files, then goes through the
// menu with a small table and a handful of messages, and last cancels a slowed-down check. The
// menu tests share one path: `Write` stores a syslog file, `ReadSyslog` reads it through the
// dialog, and the Check All command works on the messages read. That order is required, since
// without messages the command only reports that there are none.
class CheckAllTest : public QObject {
    Q_OBJECT
private slots:
    // The delay is a process-wide setting, so it is cleared before each test and can't slow the
    // ones that follow.
    void init() { SetProgressTestDelay(nullptr); }

    // The same figures as the coverage command, for one worker and for all
    // cores, on the examples and on a corpus of many batches.
    void theFiguresAreThoseOfTheCoverageCommand_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("copies");
        QTest::newRow("examples") << QStringLiteral("examples") << 1;
        QTest::newRow("examples, 3000 copies") << QStringLiteral("examples") << 3000;
        QTest::newRow("table tools' table") << QStringLiteral("tests/tabletools/data") << 50;
    }
    void theFiguresAreThoseOfTheCoverageCommand() {
        QFETCH(QString, folder);
        QFETCH(int, copies);
        QTemporaryDir dir;
        const QString syslog = dir.path() + "/syslog";
        {
            QFile in(QString::fromStdString(kSource + "/examples/syslog"));
            QFile out(syslog);
            QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
            const QByteArray text = in.readAll();
            for (int i = 0; i < copies; ++i) {
                out.write(text);
            }
        }
        const QString tableDir = QString::fromStdString(kSource) + "/" + folder;
        // The tool runs once per row; its figures are then compared with the results for both
        // worker settings.
        const nlohmann::json tool = Figures(CoverageOfTool(tableDir, syslog));
        TableLoad load = ReadTextDefinitionFile((tableDir + "/abevtact").toStdString());
        QVERIFY(load.table != nullptr);
        std::unique_ptr<ReadMsgList> list = ReadSyslogFile(syslog.toStdString());
        // The example syslog holds 12 messages, so 3000 copies must give 36000. A message added to
        // the example has to be counted here too.
        QCOMPARE(list->items.size(), std::size_t(12) * std::size_t(copies));
        for (unsigned jobs : {1u, 0u}) {
            std::size_t lastDone = 0;
            // The callback is told how many messages are done and returns true to go on. The last
            // value is kept to prove that progress was reported at all.
            const CorpusCheck check =
                CheckCorpus(load.table.get(), *list, UiText(), jobs, [&lastDone](std::size_t done) {
                    lastDone = done;
                    return true;
                });
            QVERIFY(!check.stopped);
            // Written to text and parsed again so that both sides went through the same steps. The
            // `replace` handler puts a replacement character for bytes that are not valid UTF-8,
            // where the default would throw.
            const nlohmann::json ours = Figures(nlohmann::json::parse(
                nlohmann::json(check.coverage->ToJson(1, UiText().codePage))
                    .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
            // Compared as text so that a mismatch prints both sets of figures. The JSON library
            // keeps object keys sorted, so the order of insertion doesn't matter.
            QCOMPARE(QString::fromStdString(ours.dump()), QString::fromStdString(tool.dump()));
            QCOMPARE(check.uncaught.size(), std::size_t(check.coverage->Uncaught()));
            QVERIFY(lastDone > 0);
        }
    }

    // Through the menu: the Caught column, its tooltip, the uncaught list
    // and opening one of them in Select Message.
    void checkAllFillsTheCaughtColumnAndListsTheUncaught() {
        Fixture f(TableOf({Line(10, 3), Line(20, 2), Line(30, 1)}));
        f.Write(
            "Dec 21 10:15:30 web1 APL01: ERROR: disk full\n"
            "Dec 21 10:15:31 web1 APL01: INFO: all well\n"
            "Dec 21 10:15:32 web1 APL01: ERROR: disk full again\n"
            "Dec 21 10:15:33 web1 APL01: something plain\n"
            "Dec 21 10:15:34 web1 APL01: WARNING: slow\n");
        f.ReadSyslog();
        QVERIFY(f.Select()->isVisible());
        // -1 means the column isn't there: reading messages alone must not add it.
        QCOMPARE(f.view->TableModel()->CaughtColumn(), -1);
        f.frame->Action(CMD_CHECK_ALL)->trigger();
        CDefinitionTableModel* model = f.view->TableModel();
        const int caught = model->CaughtColumn();
        // The new column is appended last, so the existing columns keep their numbers.
        QCOMPARE(caught, model->columnCount() - 1);
        QCOMPARE(model->headerData(caught, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Caught"));
        const QStringList counts{model->data(model->index(0, caught), Qt::DisplayRole).toString(),
                                 model->data(model->index(1, caught), Qt::DisplayRole).toString(),
                                 model->data(model->index(2, caught), Qt::DisplayRole).toString()};
        QCOMPARE(counts, (QStringList{"2", "1", "1"}));
        QCOMPARE(ResultTooltipsOf(*f.view)->TooltipFor(0, caught),
                 QStringLiteral("Line 10 catches 2 of 5 messages (matched: 2, undecided: 0)."));
        QCOMPARE(f.frame->StatusBar()->currentMessage(),
                 QStringLiteral("Checked 5 messages: 4 caught, 1 caught by no line."));
        // The message no line catches is listed; opening it selects it in
        // Select Message, also when a filter had left it out.
        CUncaughtDlg* uncaught = f.Uncaught();
        QVERIFY(uncaught != nullptr && uncaught->isVisible());
        QCOMPARE(uncaught->List()->count(), 1);
        QVERIFY(uncaught->List()->item(0)->text().contains(QStringLiteral("something plain")));
        auto* messages = Control<QListWidget>(f.Select(), "3400");
        // Moves the selection away from the expected row first, so that row 3 below can only come
        // from `OpenSelected`. Rows count from 0, so 3 is the fourth message, "something plain".
        messages->setCurrentRow(0);
        uncaught->OpenSelected();
        QCOMPARE(messages->currentRow(), 3);
        // A line that caught nothing is marked.
        f.state.table = TableOf({Line(10, 3), Line(20, 2), Line(30, 4)});
        f.view->Refill();
        QCOMPARE(model->CaughtColumn(), -1);  // the counts went with the lines
        f.frame->Action(CMD_CHECK_ALL)->trigger();
        const QRect cell = f.view->visualRect(model->index(2, model->CaughtColumn()));
        const QImage shot = f.view->viewport()->grab().toImage();
        // Samples one pixel, 4 in from the cell's left edge and halfway down. It must hit the
        // background, so text drawn at that point would break the comparison.
        QCOMPARE(shot.pixelColor(cell.topLeft() + QPoint(4, cell.height() / 2)),
                 CaughtNothingColour());
        // Without messages read there is nothing to check: the user is told.
        f.Select()->reject();
        // Counted beforehand, so the test asks for exactly one new message whatever was shown
        // earlier.
        const std::size_t before = f.sink.shown.size();
        f.frame->Action(CMD_CHECK_ALL)->trigger();
        QCOMPARE(f.sink.shown.size(), before + 1);
        QCOMPARE(f.sink.shown.back().id, 166057);
    }

    // Cancel stops the check and leaves the view as it was; the progress
    // window counts the messages and shows its title whole.
    void cancelLeavesTheViewAsItWas() {
        // The check has to last long enough to be caught in the act: 2000 messages, with a pause
        // of 200 ms at each progress step.
        Fixture f(TableOf({Line(10, 3)}));
        QByteArray lines;
        for (int i = 0; i < 2000; ++i) {
            lines += "Dec 21 10:15:30 web1 APL01: ERROR: disk full\n";
        }
        f.Write(lines);
        f.ReadSyslog();
        SetProgressTestDelay([] { QThread::msleep(200); });
        bool sawCount = false;
        bool titleWhole = false;
        QTimer poll;
        // The command blocks until the check ends, so the test can't act after it. The timer keeps
        // firing in the event loop that runs under the progress window and cancels from there.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) {
                return;
            }
            // Stays true once seen. It asks for a value above 0, so an untouched progress window
            // does not count.
            sawCount = sawCount || (dialog->maximum() == 2000 && dialog->value() > 0 &&
                                    dialog->labelText().contains(QStringLiteral("of 2000")));
            // Overwritten at each look, so the last look decides. The window must be at least as
            // wide as its title text.
            titleWhole =
                dialog->width() >= dialog->fontMetrics().horizontalAdvance(dialog->windowTitle());
            // Cancelling waits until a count was seen, which proves that the check was under way
            // and not merely about to start.
            if (sawCount) {
                dialog->cancel();
            }
        });
        // At 20 ms per look, several looks fall within one pause of 200 ms.
        poll.start(20);
        f.frame->Action(CMD_CHECK_ALL)->trigger();
        poll.stop();
        SetProgressTestDelay(nullptr);
        QVERIFY(sawCount);
        QVERIFY(titleWhole);
        // No column and no list: the messages checked before the cancel must leave no partial
        // result behind.
        QCOMPARE(f.view->TableModel()->CaughtColumn(), -1);
        QVERIFY(f.Uncaught() == nullptr);
    }
};

QTEST_MAIN(CheckAllTest)
#include "check_all_qtest.moc"
