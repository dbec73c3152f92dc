// Select Message: the list it takes over, stepping with Previous and Next
// (each step checks), Check over a real table with the result log, Set...
// with the question that gives a changed host to every listed message, the
// filter buttons, Cancel and what the window owns.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "definitions/definition_table.h"
#include "gui/common/attribute_list.h"
#include "gui/messages/check_steps.h"
#include "gui/messages/select_message_dialog.h"
#include "gui/messages/set_event_attributes_dialog.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "sources/syslog_reader.h"
#include "tests/support/ui_test_text.h"
#include "tests/support/window_test_support.h"

namespace {

// Answers every question with `answer` and keeps the texts shown; handed to
// the window under test.
class AnsweringSink : public MessageSink {
public:
    // A yes/no question is declined unless a test changes this first, so without setup a host
    // change stays with the current message.
    MsgAnswer answer = MsgAnswer::No;
    std::vector<MessageRequest> shown;
    // The request is recorded before the reply is chosen, so a test can check afterwards how many
    // questions came and what they said. Only a YesNo request gets `answer`; a plain notice gets
    // Ok, whatever the test has set.
    MsgAnswer Show(const MessageRequest& request) override {
        shown.push_back(request);
        return request.buttons == MsgButtons::YesNo ? answer : MsgAnswer::Ok;
    }
};

// An aggregate, so a message can be written as {"text", {"web1", 0}}. With local 1 the host
// displays as "web1(Localhost)", with 0 as "web1(Any Host)".
struct Host {
    const char* name;  // null: unknown
    int local;
};

// Builds the list without a source file. Each text goes through the normal parsing, so "APL:
// ERROR: one" yields the label APL, and the messages carry no time of their own. The caller owns
// the result and normally hands it on to the window through Show.
std::unique_ptr<ReadMsgList> List(const std::vector<std::pair<std::string, Host>>& messages,
                                  MsgSourceKind kind = MSGSOURCE_SYSLOG) {
    // This name reappears in the window title, as "Select Message - messages".
    auto list = std::make_unique<ReadMsgList>(kind, "messages", MSGTIME_MONTH_DAY);
    for (const auto& [text, host] : messages) {
        auto m = std::make_unique<CCheckMessage>();
        // A null host name is passed as an empty string, which the message stores as an unknown
        // host; a string_view or string made from the null pointer itself would be undefined
        // behaviour.
        m->SetMonitorMessage(UiText(), std::string_view(text), nullptr,
                             host.name != nullptr ? host.name : "", host.local, MSGSET_ALL);
        list->Append(std::move(m));
    }
    return list;
}

// Line 1 catches errors only, line 2 every message.
DefinitionTable ErrorsAndAll() {
    // Kind 3 is what a text with "ERROR:" parses to, so an INFO message fails this line and passes
    // the second one. Tests rely on this order: results[0] belongs to the errors line and
    // results[1] to the line for everything.
    EvntActDef errors;
    errors.EVNTTYPE = 1;
    LuMsg errorCondition;
    errorCondition.ERRKIND = 3;
    errors.condition = errorCondition;
    EvntActDef all;
    all.EVNTTYPE = 1;
    // A value-initialised condition restricts nothing, so the line matches whatever message is
    // compared.
    all.condition = LuMsg{};
    DefinitionTable table;
    table.definitions = {errors, all};
    return table;
}

// Holds all that the window works with, so a test must declare it before the window, which is then
// destroyed first. The callbacks capture `this`, so a Fixture must stay where it was built and
// must not be copied or moved.
struct Fixture {
    MemoryWindowSettings settings;
    AnsweringSink sink;
    QTemporaryDir dir;
    DefinitionTable table = ErrorsAndAll();
    // One result per line of the table; the size has to follow the number of definitions in
    // ErrorsAndAll.
    std::vector<LineResult> results = std::vector<LineResult>(2, LineResult{});
    LogSettings log;
    CheckSteps steps;
    int redraws = 0;
    int searchResets = 0;
    int helpContext = 0;
    std::vector<std::string> checked;  // the message texts compared, in order

    // Code page and language are global to the process, so each test starts by setting them again
    // and does not depend on which test ran before it.
    Fixture() {
        UseCodePage(CODEPAGE_WINDOWS_1252);
        UseLanguage(UiLanguage::English);
        // The log lies in this fixture's own temporary directory. It therefore starts empty for
        // each test, and the header is expected at its very beginning.
        log = LogSettings{1, (dir.path() + "/select.log").toStdString(), LOGMODE_ALL_LINES};
        SetCompareAndLogSteps(
            steps, [this] { return &table; }, results, log, sink, UiText());
        // The real comparison is copied out before the member is replaced. The wrapper must call
        // this copy, held by value because the local ends with the constructor; calling
        // steps.compare from inside would recurse without end.
        auto compare = steps.compare;
        steps.compare = [this, compare](const CCheckMessage& m) {
            checked.push_back(m.m_message);
            compare(m);
        };
        // These callbacks stand in for the main window and only count or remember the call, which
        // lets a test check how often a step triggers them.
        steps.redrawMainWindow = [this] { ++redraws; };
        steps.resetSearch = [this] { ++searchResets; };
        steps.showHelp = [this](int id) { helpContext = id; };
    }
    // A log that cannot be opened reads as empty, so a check that expects content fails on its own
    // without a separate test for the file.
    QByteArray Log() const {
        QFile file(QString::fromStdString(log.path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

QListWidget* Messages(QWidget* w) { return Control<QListWidget>(w, "3400"); }
QPushButton* Button(QWidget* w, const char* id) { return Control<QPushButton>(w, id); }
bool Enabled(QWidget* w, const char* id) { return Control<QWidget>(w, id)->isEnabled(); }

// Gives the list to the window before showing it. It may be called again on the same window, and
// the new list then takes the place of the former one.
void Show(CSelectMsgDlg& window, std::unique_ptr<ReadMsgList> list) {
    window.ShowList(std::move(list));
    window.show();
    window.activateWindow();
    // Keyboard focus is only reported for an active window, so this waits for activation. A
    // timeout gives a warning and not a failure, because most tests here do not depend on focus.
    if (!QTest::qWaitForWindowActive(&window)) {
        qWarning("the window did not become active");
    }
}

// Runs Set... and, while Set Event Attributes is open, `action` on it.
template <typename Action>
void RunSet(CSelectMsgDlg& window, Action action) {
    // The action is registered before the click, because the click opens a modal dialog and does
    // not return until that dialog is closed. By the time RunSet returns, the answer has been
    // applied and any question has been asked.
    WhenModalOpens([action](QWidget* d) {
        action(d);
        // A failed check returns early: close the dialog all the same.
        if (d->isVisible()) {
            static_cast<QDialog*>(d)->reject();
        }
    });
    Button(&window, "3405")->click();
}

}  // namespace

class SelectMessageTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheListWithTheFirstMessageSelected() {
        Fixture f;
        CSelectMsgDlg window(f.steps, f.settings, f.sink, UiText());
        Show(window, List({{"APL: ERROR: one", {"web1", 0}}, {"two", {nullptr, 0}}}));
        QCOMPARE(window.windowTitle(), QString("Select Message - messages"));
        QCOMPARE(Messages(&window)->count(), 2);
        QCOMPARE(Messages(&window)->item(0)->text(), QString("APL: ERROR: one"));
        QCOMPARE(Messages(&window)->currentRow(), 0);
        CAttributeList* attributes = window.AttributeList();
        // Ten attribute rows, the first being the line number. It counts from 1, so list row 0
        // shows "1".
        QCOMPARE(attributes->rowCount(), 10);
        QCOMPARE(attributes->item(0, 0)->text(), QString("Line #"));
        QCOMPARE(attributes->Description(0), QString("1"));
        QCOMPARE(attributes->Description(1), QString("APL"));             // label
        QCOMPARE(attributes->Description(5), QString("web1(Any Host)"));  // host
        // The default button and the focus are separate things: Enter triggers Check while the
        // arrow keys still move through the list.
        QVERIFY(Button(&window, "3407")->isDefault());
        QCOMPARE(FocusedControlId(), QString("3400"));
        // This button brings back the full list, so it stays off as long as no filter is set.
        QVERIFY(!Enabled(&window, "3402"));
        QVERIFY(f.checked.empty());  // showing checks nothing
    }

    void eachEntryShowsTimeAndHostBesideItsTextOnOneLine() {
        Fixture f;
        const QString path = f.dir.path() + "/messages";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Dec 21 10:15:30 web01 first\nDec 21 10:15:31 db-server-2 second\n");
        // Closing flushes the two lines to disk; the reader opens the file by its path and could
        // otherwise find it empty.
        file.close();
        // The real reader is used here because the times must come from the log lines, which the
        // List helper cannot supply.
        std::unique_ptr<ReadMsgList> list =
            SyslogReader(UiText(), QFile::encodeName(path).toStdString()).Read().list;
        QVERIFY(list != nullptr);
        // A message with line breaks of every kind (an event log export's).
        auto multi = std::make_unique<CCheckMessage>();
        // The three breaks are CR LF, LF and CR. CR LF has to count as one break, so four parts
        // are joined by exactly three pilcrows. The empty host and missing time also cover an
        // entry whose two side columns are blank.
        multi->SetMonitorMessage(UiText(), std::string_view("one\r\ntwo\nthree\rfour"), nullptr, "",
                                 0, MSGSET_ALL);
        list->items.push_back(std::move(multi));
        CSelectMsgDlg window(f.steps, f.settings, f.sink, UiText());
        Show(window, std::move(list));
        QListWidget* messages = Messages(&window);
        QCOMPARE(messages->count(), 3);
        struct Row {
            const char* time;
            const char* host;
            QString text;
        } rows[] = {{"12/21 10:15:30", "web01", "first"},
                    {"12/21 10:15:31", "db-server-2", "second"},
                    {"", "", QString::fromUtf8("one\u00B6two\u00B6three\u00B6four")}};
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(messages->item(r)->text(), rows[r].text);
            // The item's text is the message alone; time and host travel in two extra data roles,
            // from which they are drawn beside it.
            QCOMPARE(messages->item(r)->data(Qt::UserRole + 1).toString(), QString(rows[r].time));
            QCOMPARE(messages->item(r)->data(Qt::UserRole + 2).toString(), QString(rows[r].host));
        }
        // Each entry is one line high, and wide enough for time, host and text.
        const QFontMetrics metrics = messages->fontMetrics();
        for (int r = 0; r < 3; ++r) {
            // A height below two font lines shows that the entry was not wrapped. The width is
            // compared with the bare sum of the three texts, which is a lower limit, as gaps
            // between the columns are not counted.
            const QRect rect = messages->visualItemRect(messages->item(r));
            QVERIFY(rect.height() < 2 * metrics.height());
            QVERIFY(rect.width() >=
                    metrics.horizontalAdvance(QString(rows[r].time) + rows[r].host + rows[r].text));
        }
        // The pilcrow exists in every code page the program runs in.
        for (int cp : {CODEPAGE_SHIFT_JIS, CODEPAGE_WINDOWS_1252}) {
            // A "?" would mean that the code page has no such character. The way back to UTF-8
            // shows that the bytes still stand for the same character.
            const std::string bytes = FromUtf8("\xc2\xb6", cp);
            QVERIFY(bytes != "?");
            QCOMPARE(ToUtf8(bytes, cp), std::string("\xc2\xb6"));
        }
        // Grabbing the window forces it to paint, so the drawing of the entries runs as well.
        QImage shot = window.grab().toImage();
        QVERIFY(!shot.isNull());
    }

    // The horizontal scroll bar reaches the end of the longest message of a
    // syslog list, whether or not it comes first.
    void theScrollBarReachesTheEndOfTheLongestMessage() {
        Fixture f;
        const QString path = f.dir.path() + "/messages";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Twenty times 15 characters plus "END" makes 303, far wider than the window. It is placed
        // second so that a width taken from the first entry alone would fail the test.
        const QByteArray longText = QByteArray("a long message ").repeated(20) + "END";
        file.write("Dec 21 10:15:30 web01 short\nDec 21 10:15:31 web01 " + longText + "\n");
        file.close();
        CSelectMsgDlg window(f.steps, f.settings, f.sink, UiText());
        Show(window, SyslogReader(UiText(), QFile::encodeName(path).toStdString()).Read().list);
        QListWidget* messages = Messages(&window);
        QCOMPARE(messages->count(), 2);
        QScrollBar* bar = messages->horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Only the message text is measured, without time and host, so this is the least the bar
        // has to reach.
        const int needed = messages->fontMetrics().horizontalAdvance(QString::fromLatin1(longText));
        // The maximum is how far the left edge can be moved; adding the visible width gives the
        // rightmost point that can be brought into view. With a maximum of 500 and a viewport of
        // 400, for example, the content is reachable up to 900.
        QVERIFY2(bar->maximum() + messages->viewport()->width() >= needed,
                 qPrintable(QStringLiteral("%1 + %2 < %3")
                                .arg(bar->maximum())
                                .arg(messages->viewport()->width())
                                .arg(needed)));
    }

    void shownCountWhileAFilterLeavesMessagesOut() {
        Fixture f;
        CSelectMsgDlg window(f.steps, f.settings, f.sink, UiText());
        // Two of the three messages share hostA, so a filter on that host leaves the first and
        // third and hides the middle one.
        Show(window, List({{"one", {"hostA", 0}}, {"two", {"hostB", 0}}, {"three", {"hostA", 0}}}));
        QLabel* count = Control<QLabel>(&window, "3409");
        QVERIFY(!count->isVisible());
        // Registered before the filter button is clicked, since that click blocks until the dialog
        // closes. The check box is clicked ahead of entering the host it applies to.
        WhenModalOpens([](QWidget* d) {
            Control<QCheckBox>(d, "3506")->click();
            Control<QComboBox>(d, "3508")->setEditText("hostA");
            Control<QPushButton>(d, "1")->click();
        });
        Button(&window, "3401")->click();
        QCOMPARE(Messages(&window)->count(), 2);
        QVERIFY(count->isVisible());
        QCOMPARE(count->text(), QString("Shown 2 of 3"));
        // Removing the filter restores the message that was left out, so the full list must have
        // been kept while only two were displayed.
        Button(&window, "3402")->click();
        QCOMPARE(Messages(&window)->count(), 3);
        QVERIFY(!count->isVisible());
    }

    void previousAndNextStepAndCheckUpToTheEnds() {
        Fixture f;
        CSelectMsgDlg window(f.steps, f.settings, f.sink, UiText());
        Show(window, List({{"a: ERROR: one", {"h", 0}},
                           {"b: INFO: two", {"h", 0}},
                           {"c: ERROR: three", {"h", 0}}}));
        QVERIFY(!Enabled(&window, "3406"));
        QVERIFY(Enabled(&window, "3408"));
        // Next moves the selection first and then checks the message it has arrived at. The
        // starting message is therefore never compared by stepping away from it.
        Button(&window, "3408")->click();
        QCOMPARE(Messages(&window)->currentRow(), 1);
        QCOMPARE(window.AttributeList()->Description(0), QString("2"));
        QVERIFY(Enabled(&window, "3406"));
        Button(&window, "3408")->click();
        QCOMPARE(Messages(&window)->currentRow(), 2);
        QVERIFY(!Enabled(&window, "3408"));
        // Qt ignores click() on a disabled button. If it went through, a fourth text would appear
        // in `checked` below.
        Button(&window, "3408")->click();  // disabled: nothing happens
        Button(&window, "3406")->click();
        QCOMPARE(Messages(&window)->currentRow(), 1);
        // From row 0 the steps arrive at rows 1, 2 and 1 again, giving b, c, b. A message that is
        // visited twice is compared twice.
        QCOMPARE(f.checked,
                 (std::vector<std::string>{"b: INFO: two", "c: ERROR: three", "b: INFO: two"}));
        // Three steps took effect, and each redraws the main window and resets its search exactly
        // once.
        QCOMPARE(f.redraws, 3);
        QCOMPARE(f.searchResets, 3);
        // The last message checked is an information: line 1 does not match.
        QCOMPARE(f.results[0][0], LINE_NOT_MATCHED);
        QCOMPARE(f.results[1][0], LINE_MATCHED);
        // No history is saved by a check.
        QVERIFY(f.settings.histories.empty());
    }

    void checkColoursTheResultsAndWritesTheLogBlock() {
        Fixture f;
        CSelectMsgDlg window(f.steps, f.settings, f.sink, UiText());
        Show(window, List({{"APL01: ERROR: disk full", {"srv", 0}}}));
        // Check compares the selected message where it stands. Being an error, it satisfies both
        // lines of the table.
        Button(&window, "3407")->click();
        QCOMPARE(f.results[0][0], LINE_MATCHED);
        QCOMPARE(f.results[1][0], LINE_MATCHED);
        const QByteArray log = f.Log();
        QVERIFY2(log.startsWith("LINE,FILTER,LABEL,ERRTYPE,MSGTEXT,HOST,CATEGORY,DISPLAYMODE,"
                                "MSGTYPE,NUMBER\r\n"),
                 log.constData());
        // The log holds the parsed parts, not the raw text: "APL01: ERROR: disk full" is split
        // into label, error type and message text.
        QVERIFY2(log.contains("MSG,-,\"APL01\",Error,\"disk full\",srv(Any host),"),
                 log.constData());
        // One row per table line: its number, then an "o" for each of the nine columns after LINE
        // in the header. The empty line at the end closes the block.
        QVERIFY(log.contains("\r\n1,o,o,o,o,o,o,o,o,o\r\n2,o,o,o,o,o,o,o,o,o\r\n\r\n"));
    }

    void setAppliesAChangedHostToEveryMessageWithTheSameHost() {
        // The second message has hostA with local 1 while the edited one has local 0, and Yes
        // changes it all the same: hosts are compared by name, without regard to the local flag.
        // After No it keeps its own flag 1, so only the first entry differs from the start.
        struct Case {
            MsgAnswer answer;
            std::vector<std::string> hosts;  // afterwards, "-" for unknown
            std::vector<int> local;
        } cases[] = {
            {MsgAnswer::Yes, {"hostB", "hostB", "other", "hostB", "-"}, {1, 1, 0, 1, 0}},
            {MsgAnswer::No, {"hostB", "hostA", "other", "hostA", "-"}, {1, 1, 0, 0, 0}},
        };
        for (const Case& c : cases) {
            Fixture f;
            f.sink.answer = c.answer;
            CSelectMsgDlg window(f.steps, f.settings, f.sink, UiText());
            Show(window, List({{"one", {"hostA", 0}},
                               {"two", {"hostA", 1}},
                               {"three", {"other", 0}},
                               {"four", {"hostA", 0}},
                               {"five", {nullptr, 0}}}));
            // The host of the current message is known, so its name box is already enabled and can
            // be edited without choosing a radio button first.
            RunSet(window, [](QWidget* d) {
                Control<QComboBox>(d, "3602")->setEditText("hostB");
                Control<QCheckBox>(d, "3603")->setChecked(true);
                Control<QPushButton>(d, "1")->click();
            });
            QCOMPARE(f.sink.shown.size(), std::size_t{1});
            QCOMPARE(f.sink.shown[0].stringId, 32020);
            QCOMPARE(f.sink.shown[0].icon, MsgIcon::Question);
            // The old host is quoted by its bare name because the change goes by name, whereas the
            // new one is shown with its location, which is applied too.
            QCOMPARE(
                f.sink.shown[0].text,
                std::string("Do you want to change the host \"hostA\" to \"hostB(Localhost)\" for "
                            "all messages in view? \nSelecting \"No\" changes the current "
                            "message only."));
            // A reference into the list the window still owns; it is valid only until the window
            // drops or replaces that list.
            const ReadMsgList& list = *window.List();
            for (std::size_t i = 0; i < list.size(); ++i) {
                const CHostValue& host = list.items[i]->m_host;
                QCOMPARE(host.IsUnknown() ? std::string("-") : host.Name(), c.hosts[i]);
                QCOMPARE(host.local, c.local[i]);
            }
            // The attribute list has to be refreshed after the change, although the selection did
            // not move.
            QCOMPARE(window.AttributeList()->Description(5), QString("hostB(Localhost)"));
        }
    }

    void setOfAnUnknownHostAsksWithAnEmptyOldHost() {
        Fixture f;
        f.sink.answer = MsgAnswer::Yes;
        CSelectMsgDlg window(f.steps, f.settings, f.sink, UiText());
        Show(window, List({{"one", {nullptr, 0}}, {"two", {nullptr, 0}}, {"three", {"h", 0}}},
                          MSGSOURCE_MONITORLOG));
        RunSet(window, [](QWidget* d) {
            // An unknown host leaves the name box disabled, so the radio button for a specified
            // host is chosen first.
            Control<QRadioButton>(d, "3601")->click();
            Control<QComboBox>(d, "3602")->setEditText("newhost");
            Control<QPushButton>(d, "1")->click();
        });
        QCOMPARE(f.sink.shown.size(), std::size_t{1});
        // In English the unknown host has no text, which leaves empty quotes in the question.
        QVERIFY2(
            f.sink.shown[0].text.find("host \"\" to \"newhost(Any Host)\"") != std::string::npos,
            f.sink.shown[0].text.c_str());
        const ReadMsgList& list = *window.List();
        // Unknown counts as a value of its own here: Yes also fills the other unknown host, while
        // the message from "h" stays as it was.
        QCOMPARE(list.items[0]->m_host.Name(), std::string("newhost"));
        QCOMPARE(list.items[1]->m_host.Name(), std::string("newhost"));
        QCOMPARE(list.items[2]->m_host.Name(), std::string("h"));
    }

    void japaneseInterfaceNamesTheUnknownHost() {
        Fixture f;
        // This must come after the Fixture, whose constructor selects English, and before the
        // window, which is to be built with Japanese texts.
        UseCodePage(CODEPAGE_SHIFT_JIS);
        UseLanguage(UiLanguage::Japanese);
        CSelectMsgDlg window(f.steps, f.settings, f.sink, UiText());
        Show(window, List({{"one", {nullptr, 0}}}));
        RunSet(window, [](QWidget* d) {
            Control<QRadioButton>(d, "3601")->click();
            Control<QComboBox>(d, "3602")->setEditText("newhost");
            Control<QPushButton>(d, "1")->click();
        });
        QCOMPARE(f.sink.shown.size(), std::size_t{1});
        // The name for an unknown host is taken from the string table, so the test checks that it
        // is used without fixing its wording.
        const std::string unknown = UiText().Text(32021);
        QVERIFY(!unknown.empty());
        QVERIFY(f.sink.shown[0].text.find("\"" + unknown + "\"") != std::string::npos);
        QCOMPARE(window.windowTitle(), QString::fromUtf8("メッセージの選択 - messages"));
        // Both settings outlive the test, so they are put back here.
        UseCodePage(CODEPAGE_WINDOWS_1252);
        UseLanguage(UiLanguage::English);
    }

    void setWithoutAHostChangeAsksNothing() {
        Fixture f;
        CSelectMsgDlg window(f.steps, f.settings, f.sink, UiText());
        Show(window, List({{"one", {"hostA", 0}}, {"two", {"hostA", 0}}}));
        RunSet(window, [](QWidget* d) {
            // The number field accepts input only after this radio button is chosen. The host is
            // left alone, so there is nothing to ask about.
            Control<QRadioButton>(d, "3615")->click();
            Control<QLineEdit>(d, "3616")->setText("7");
            Control<QPushButton>(d, "1")->click();
        });
        QVERIFY(f.sink.shown.empty());
        QCOMPARE(window.List()->items[0]->m_messageNumber.Code(), 7);
        // The change stays in the list, the other message is untouched.
        QCOMPARE(window.List()->items[1]->m_messageNumber.Code(), 0);
        QCOMPARE(window.AttributeList()->Description(9), QString("7"));
    }

    void hostQuestionReplacesEachPlaceholderOnce() {
        // The first value contains "%2" and the second "%1", and both must survive: inserted text
        // is not searched again. Replacing one after the other over the whole string would turn
        // "a%2b" into "ac%1db". The unknown "%3" stays as it is.
        QCOMPARE(FormatHostQuestion("\"%1\" -> \"%2\" %3", "a%2b", "c%1d"),
                 std::string("\"a%2b\" -> \"c%1d\" %3"));
    }

    void cancelFreesTheListAndANewListReplacesTheOld() {
        Fixture f;
        CSelectMsgDlg window(f.steps, f.settings, f.sink, UiText());
        Show(window, List({{"one", {"h", 0}}}));
        // A second list arrives without a Cancel in between. The count of 2, not 3, shows that the
        // entries were replaced and not appended.
        Show(window, List({{"first", {"h", 0}}, {"second", {"h", 0}}}));
        QCOMPARE(Messages(&window)->count(), 2);
        QCOMPARE(Messages(&window)->item(0)->text(), QString("first"));
        // Cancel hides the window but does not destroy it, so its state can still be examined.
        // List, shown messages and entries must be cleared together, or the view would refer to
        // freed messages.
        Button(&window, "2")->click();
        QVERIFY(!window.isVisible());
        QVERIFY(window.List() == nullptr);
        QVERIFY(window.Shown().empty());
        QCOMPARE(Messages(&window)->count(), 0);
        // Without a list there is nothing to edit, step through or check, so these four are off.
        for (const char* id : {"3405", "3406", "3407", "3408"}) {
            QVERIFY(!Enabled(&window, id));
        }
    }

    void positionIsRestoredAndSaved() {
        Fixture f;
        // The keys have to match the ones the window uses letter for letter, or the stored
        // position would not be found.
        f.settings.numbers["MsgSetLisgLeft"] = 40;
        f.settings.numbers["MsgSetListTop"] = 30;
        {
            // The inner block ends the window's life before the settings are read, so a position
            // written as late as its destruction is seen too.
            CSelectMsgDlg window(f.steps, f.settings, f.sink, UiText());
            QCOMPARE(window.pos(), QPoint(40, 30));
            window.show();
            window.move(60, 50);
        }
        QCOMPARE(f.settings.numbers["MsgSetLisgLeft"], 60);
        QCOMPARE(f.settings.numbers["MsgSetListTop"], 50);
    }

    void helpOpensItsContext() {
        Fixture f;
        CSelectMsgDlg window(f.steps, f.settings, f.sink, UiText());
        Show(window, List({{"one", {"h", 0}}}));
        // The window itself opens no help; it passes the context number to the callback, which the
        // fixture records.
        Button(&window, "1200")->click();
        QCOMPARE(f.helpContext, 8417);
    }
};

QTEST_MAIN(SelectMessageTest)
#include "select_message_qtest.moc"
