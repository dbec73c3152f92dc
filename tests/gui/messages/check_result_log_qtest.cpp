// Check in the message windows over a real table: the results it compares
// and the block it appends to the result log, in the three output modes.
#include <sys/stat.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "definitions/definition_table.h"
#include "gui/messages/check_steps.h"
#include "gui/messages/event_log_message_dialog.h"
#include "gui/messages/monitor_message_dialog.h"
#include "platform/string_table.h"
#include "tests/support/ui_test_text.h"
#include "tests/support/window_test_support.h"

namespace {

// Builds a line of EVNTTYPE 1, the kind the four result rows stand for. An actRange of 1 gives it
// a schedule and a defFlag of 1 switches it off.
EvntActDef Line(const LuMsg& condition, uint8_t actRange = 0, uint8_t defFlag = 0) {
    EvntActDef def;
    def.EVNTTYPE = 1;
    def.DEFFLAG = defFlag;
    def.condition = condition;
    def.actCond.ACTRANGE = actRange;
    return def;
}

// Line 1 wants another label, line 2 matches and has a schedule, line 3 is
// switched off, an event-log line is not listed, line 4 matches.
DefinitionTable FourLines() {
    // No test sends a message labelled OTHER, so this line fails on its label alone and kLine1
    // holds for all of them.
    LuMsg otherLabel;
    otherLabel.LBLSPC = 1;
    otherLabel.LABEL = "OTHER";
    EvntActDef eventLog;
    eventLog.EVNTTYPE = 2;
    eventLog.condition = EvntLog{};
    DefinitionTable table;
    table.definitions = {Line(otherLabel), Line(LuMsg{}, 1), Line(LuMsg{}, 0, 1), eventLog,
                         Line(LuMsg{})};
    return table;
}

const char* const kHeader =
    "LINE,FILTER,LABEL,ERRTYPE,MSGTEXT,HOST,CATEGORY,DISPLAYMODE,MSGTYPE,NUMBER\r\n";
const char* const kLine1 = "1,x,x,o,o,o,o,o,o,o\r\n";
const char* const kLine2 = "2,S,o,o,o,o,o,o,o,o\r\n";
const char* const kLine3 = "3,x,x,x,x,x,x,x,x,x\r\n";
const char* const kLine4 = "4,o,o,o,o,o,o,o,o,o\r\n";

// The steps hold a lambda that captures this, so a Fixture must stay where it was built and
// outlive the window using its steps. Each test therefore declares it before the window.
struct Fixture {
    MemoryWindowSettings settings;
    RecordingSink sink;
    QTemporaryDir dir;
    DefinitionTable table = FourLines();
    bool tableLoaded = true;
    std::vector<LineResult> results = std::vector<LineResult>(4, LineResult{});
    LogSettings log;
    CheckSteps steps;

    Fixture() {
        UseLanguage(UiLanguage::English);
        log.output = 1;
        log.path = (dir.path() + "/check.log").toStdString();
        // The language is set before UiText() is fetched here. Tests change log and tableLoaded
        // after this call and expect the next Check to follow the new values.
        SetCompareAndLogSteps(
            steps, [this] { return tableLoaded ? &table : nullptr; }, results, log, sink,
            UiText());
    }
    // Gives an empty array for a file that cannot be opened as well as for an empty one, so a test
    // that needs the file to be absent has to ask QFile::exists.
    QByteArray LogFile() const {
        QFile file(QString::fromStdString(log.path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Selecting everything first makes the typed text replace the previous message, so one window can
// be checked several times. click() runs the handler before returning, so results and log can be
// read straight afterwards.
void CheckMonitorMessage(CMonitorMessageDlg& window, const QString& text) {
    window.show();
    QComboBox* box = Control<QComboBox>(&window, "3001");
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
    Control<QPushButton>(&window, "3004")->click();
}

}  // namespace

class CheckResultLogTest : public QObject {
    Q_OBJECT
private slots:
    void monitorMessageBlockInEachMode() {
        const QByteArray message = "MSG,-,\"APL01\",Error,\"disk full\",?,System,EMG,NORM,0\r\n";
        struct Case {
            int mode;
            QByteArray lines;
        } cases[] = {
            {LOGMODE_ALL_LINES, QByteArray(kLine1) + kLine2 + kLine3 + kLine4},
            {LOGMODE_UP_TO_MATCH, QByteArray(kLine1) + kLine2},
            {LOGMODE_MATCHED_ONLY, QByteArray(kLine2) + kLine4},
        };
        for (const Case& c : cases) {
            // A new fixture per mode brings its own temporary directory, so each log holds a
            // single block.
            Fixture f;
            f.log.mode = c.mode;
            CMonitorMessageDlg window(f.steps, f.settings, f.sink, UiText());
            CheckMonitorMessage(window, "APL01: ERROR: disk full");
            QCOMPARE(f.LogFile(), kHeader + message + c.lines + "\r\n");
            QCOMPARE(f.results[1], (LineResult{LINE_MATCHED, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
        }
    }

    void eventLogBlock() {
        Fixture f;
        f.log.mode = LOGMODE_MATCHED_ONLY;
        CEventLogMessageDlg window(f.steps, f.settings, f.sink, UiText());
        window.show();
        Control<QComboBox>(&window, "3050")->setCurrentIndex(2);  // Security Log
        Control<QComboBox>(&window, "3054")->setEditText("Security");
        Control<QComboBox>(&window, "3051")->setEditText("529");
        Control<QComboBox>(&window, "3052")->setCurrentIndex(4);  // Audit Failure
        Control<QPushButton>(&window, "3058")->click();
        QCOMPARE(f.LogFile(), QByteArray(kHeader) +
                                  "MSG,-,\"SE:Security\",Error,\"529:\",?,Security,EMG,NORM,0\r\n" +
                                  kLine2 + kLine4 + "\r\n");
    }

    void appendingKeepsEveryEarlierBlock() {
        Fixture f;
        {
            // The inner scope closes the file, so its content is on disk before the first Check
            // appends to it.
            QFile file(QString::fromStdString(f.log.path));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("written before\r\n");
        }
        f.log.mode = LOGMODE_MATCHED_ONLY;
        CMonitorMessageDlg window(f.steps, f.settings, f.sink, UiText());
        CheckMonitorMessage(window, "first: ERROR: one");
        CheckMonitorMessage(window, "second: INFO: two");
        f.log.mode = LOGMODE_UP_TO_MATCH;
        CheckMonitorMessage(window, "third: WARNING: three");
        const QByteArray expected =
            QByteArray("written before\r\n") + kHeader +
            "MSG,-,\"first\",Error,\"one\",?,System,EMG,NORM,0\r\n" + kLine2 + kLine4 + "\r\n" +
            kHeader + "MSG,-,\"second\",Information,\"two\",?,System,NORM,NORM,0\r\n" + kLine2 +
            kLine4 + "\r\n" + kHeader +
            "MSG,-,\"third\",Warning,\"three\",?,System,WARN,NORM,0\r\n" + kLine1 + kLine2 + "\r\n";
        QCOMPARE(f.LogFile(), expected);
    }

    void withoutATableTheBlockHasNoResultLines() {
        Fixture f;
        f.tableLoaded = false;
        // Without a table there are no lines to hold results for. Header, message and the closing
        // empty line are still expected.
        f.results.clear();
        CMonitorMessageDlg window(f.steps, f.settings, f.sink, UiText());
        CheckMonitorMessage(window, "x: ERROR: y");
        QCOMPARE(f.LogFile(),
                 QByteArray(kHeader) + "MSG,-,\"x\",Error,\"y\",?,System,EMG,NORM,0\r\n\r\n");
    }

    void logOffOrUnwritableLeavesTheCheckAsItWas() {
        Fixture off;
        off.log.output = 0;
        CMonitorMessageDlg window(off.steps, off.settings, off.sink, UiText());
        CheckMonitorMessage(window, "APL01: ERROR: disk full");
        // Output 0 must not even create the file, which an empty LogFile() could not prove.
        QVERIFY(!QFile::exists(QString::fromStdString(off.log.path)));
        QCOMPARE(off.results[3][0], LINE_MATCHED);

        Fixture bad;
        // Nobody creates missing/dir, so the log cannot be opened there. The comparison must still
        // finish and the sink must stay empty.
        bad.log.path = (bad.dir.path() + "/missing/dir/check.log").toStdString();
        CMonitorMessageDlg other(bad.steps, bad.settings, bad.sink, UiText());
        CheckMonitorMessage(other, "APL01: ERROR: disk full");
        QCOMPARE(bad.results[3][0], LINE_MATCHED);
        QVERIFY(bad.sink.shown.empty());
        // The history is saved all the same.
        QCOMPARE(bad.settings.histories["EVTLOG_SYSLOGMSG"],
                 std::vector<std::string>{"APL01: ERROR: disk full"});

        // A FIFO in the log's place neither freezes the Check nor gets the block.
        Fixture fifo;
        fifo.log.path = (fifo.dir.path() + "/fifo.log").toStdString();
        // A plain blocking open of a FIFO for writing waits until a reader appears, and none does
        // here, so such an open would hang inside click(). Mode 0600 lets the owner write, so
        // permissions are not what keeps the block out.
        QCOMPARE(::mkfifo(fifo.log.path.c_str(), 0600), 0);
        CMonitorMessageDlg third(fifo.steps, fifo.settings, fifo.sink, UiText());
        CheckMonitorMessage(third, "APL01: ERROR: disk full");
        QCOMPARE(fifo.results[3][0], LINE_MATCHED);
        QVERIFY(fifo.sink.shown.empty());
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included below
// it.
QTEST_MAIN(CheckResultLogTest)
#include "check_result_log_qtest.moc"
