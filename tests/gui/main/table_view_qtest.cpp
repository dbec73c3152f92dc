// The main view over a definition table: cell texts, action columns,
// colours after a check, the focused cell by mouse and keyboard, the "..."
// shortening and what the view keeps at exit.
#include <QDialog>
#include <QHeaderView>
#include <QMainWindow>
#include <QScrollBar>
#include <QToolTip>
#include <QtTest>
#include <cmath>

#include "gui/common/window_placement.h"
#include "gui/main/column_header.h"
#include "gui/main/main_frame.h"
#include "gui/main/table_model.h"
#include "gui/main/vexorin_view.h"
#include "gui/main/view_state_saver.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "report/table_texts.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/ui_test_text.h"
#include "ui_test_support.h"

namespace {

// The contrast ratio of two colours by their relative luminance (1 to 21).
double Contrast(const QColor& a, const QColor& b) {
    // Relative luminance runs from 0 for black to 1 for white. Each channel is first turned from
    // its stored value into linear light, then weighted, with green counting most.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger over the smaller makes the order of the arguments irrelevant, and the 0.05
    // keeps black from dividing by zero. White on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Builds a monitor-message condition in the order of the table's columns. Most texts follow the
// code that decides how they are shown: with code 1 the text itself appears, with other codes a
// fixed word, "*" or nothing. Many arguments share the type uint8_t, so the compiler does not
// notice two that are swapped.
LuMsg Condition(uint8_t lblspc, std::string label, uint8_t errkind, uint8_t msgtxtspc,
                std::string text, uint8_t hostspc, std::string host, uint8_t evntspc,
                std::string evnt, uint8_t attrkind, uint8_t msgtype, uint8_t repnumspc,
                uint16_t repnum) {
    LuMsg m;
    m.LBLSPC = lblspc;
    m.LABEL = std::move(label);
    m.ERRKIND = errkind;
    m.MSGTXTSPC = msgtxtspc;
    m.MSGTXT = std::move(text);
    m.HOSTSPC = hostspc;
    m.HOST = std::move(host);
    m.EVNTSPC = evntspc;
    m.EVNTTYPE = std::move(evnt);
    m.ATTRKIND = attrkind;
    m.MSGTYPE = msgtype;
    m.REPNUMSPC = repnumspc;
    m.REPNUM = repnum;
    return m;
}

// A monitor-message line whose default condition is replaced by the given one; the rest stays as
// MonitorLine made it.
EvntActDef Line(uint32_t number, LuMsg condition) {
    EvntActDef def = MonitorLine(number);
    def.condition = std::move(condition);
    return def;
}

// PRACMETH decides the cell text of the non-message kinds tested here: 1 gives "HALT", 2
// "Continue", and 0 or 3 an empty cell.
ActDef Action(int kind, uint8_t pracmeth) {
    ActDef action = MakeAction(kind);
    action.PRACMETH = pracmeth;
    return action;
}

// Needs MakeAction to put an ActMsg into the body for ACTKIND_MSG; std::get throws if the variant
// holds another type.
ActDef MessageAction(uint8_t sendup, uint8_t logwrite) {
    ActDef action = MakeAction(ACTKIND_MSG);
    auto& body = std::get<ActMsg>(action.body);
    body.SENDUP = sendup;
    body.LOGWRITE = logwrite;
    return action;
}

// Fills a line's results from the front and leaves the remaining cells zero, so
// Result({RESULT_MATCH}) sets the first cell alone. The list must not be longer than a LineResult.
LineResult Result(std::initializer_list<int32_t> cells) {
    LineResult r{};
    std::size_t i = 0;
    for (int32_t v : cells) {
        r[i++] = v;
    }
    return r;
}

// A view inside a frame over a given table.
struct ViewFixture {
    // The view works on this very object: tests change it and then ask the view to repaint or
    // refill. State, store and sink are declared before the frame, so they are destroyed after it.
    SessionState state;
    MemorySettingsStore store;
    RecordingSink sink;
    CVexorinView* view = nullptr;
    std::unique_ptr<CMainFrame> frame;
    // Rows for which the action schedule was asked for, in call order. Together with sheets it
    // stands in for the dialogs, so a test can see what would have opened.
    std::vector<int> schedules;
    // Row and action kind of each action sheet asked for; kind 0 comes from the menu command,
    // which names no particular page.
    std::vector<std::pair<int, int>> sheets;

    // The order matters: widths, names and shown flags go into the state first, then the action
    // columns are numbered and the table set, and after that the view and frame are built from it.
    // The numberWidth applies to column 0 alone.
    explicit ViewFixture(std::vector<EvntActDef> defs, std::vector<int> shownEntries = {},
                         int numberWidth = 50, bool widthsSaved = true) {
        // Widths as a settings file holds them (a first start fits instead).
        state.columnWidthsSaved = widthsSaved;
        state.fixedColumnWidths[0] = numberWidth;
        for (int i = 0; i < kActionColumns; ++i) {
            // Names come from consecutive string ids: entry 0 is 30101, "Action Schedule", and
            // entry 9 is 30110, "SNMP Trap".
            state.actionColumns[i].name = UiText().Text(30101 + i);
        }
        for (int entry : shownEntries) {
            state.actionColumns[entry].shown = true;
        }
        // Has to follow the shown flags, as it gives the shown entries their column positions.
        // With entries 0, 3 and 9 shown, they become columns 9, 10 and 11.
        state.NumberActionColumns();
        state.table = TableOf(std::move(defs));
        view = new CVexorinView(state, store, UiText(), sink);
        // Both hooks capture this, so a fixture must stay where it was built and not be moved.
        view->Hooks().actionSchedule = [this](int row) { schedules.push_back(row); };
        view->Hooks().actionSheet = [this](int row, int kind) { sheets.emplace_back(row, kind); };
        frame = std::make_unique<CMainFrame>(state, view);
        // Comes after the frame exists, since the view sets up that window's geometry here, and
        // before show, so the window appears in its final place.
        view->InitialUpdate(frame.get());
        frame->show();
        // The tests that grab pixels or click need a window that is really on screen. A failure
        // gives just a warning, so tests that do not depend on painting still run.
        if (!QTest::qWaitForWindowExposed(frame.get())) {
            qWarning("frame not exposed");
        }
    }
    CDefinitionTableModel* Model() const { return view->TableModel(); }
    QString Text(int row, int column) const {
        // Reads the model's whole text. Shortening happens when a cell is drawn and does not show
        // up here.
        return Model()->data(Model()->index(row, column), Qt::DisplayRole).toString();
    }
    QPoint CellCentre(int row, int column) const {
        // visualRect is in viewport coordinates, so mouse events at this point have to go to the
        // viewport and not to the view.
        return view->visualRect(Model()->index(row, column)).center();
    }
    void Click(int row, int column) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(row, column));
    }
    void Key(Qt::Key key) { QTest::keyClick(view, key); }
    // Taken from the session state, not from Qt's current index; a row of -1 means that none is
    // focused.
    std::pair<int, int> Focus() const { return {state.focusedRow, state.focusedColumn}; }
};

}  // namespace

class TableViewTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function. A failed QCOMPARE returns at once, so a test that switched
    // to Shift-JIS or Japanese may not reach its own restore; this keeps the next test independent
    // of it.
    void init() {
        UseCodePage(CODEPAGE_UTF8);
        UseLanguage(UiLanguage::English);
    }

    void fixedCellTexts() {
        // One condition and the nine cell texts expected from it. An empty LuMsg gives "*"
        // everywhere except in the number cell. The label code shows the pattern: 0 gives "*", 1
        // the label itself, 255 "No label", and the unlisted 7 an empty cell.
        struct Case {
            LuMsg condition;
            std::array<const char*, 9> texts;
        } cases[] = {
            {LuMsg{}, {"12", "*", "*", "*", "*", "*", "*", "*", "*"}},
            {Condition(1, "LBL", 1, 1, "disk .* full", 1, "web.*", 1, "SYSLOG", 1, 2, 1, 42),
             {"12", "LBL", "Information", "disk .* full", "web.*", "SYSLOG", "Very Important",
              "Reply Message", "42"}},
            {Condition(255, "", 2, 0, "", 2, "", 255, "", 2, 3, 0, 0),
             {"12", "No label", "Warning", "*", "Localhost", "No monitored event", "Important",
              "Highlighted Message", "*"}},
            {Condition(0, "", 3, 0, "", 3, "", 0, "", 3, 4, 0, 0),
             {"12", "*", "Error", "*", "Any Host", "*", "Normal", "Normal Message", "*"}},
            {Condition(0, "", 4, 0, "", 0, "", 0, "", 4, 0, 0, 0),
             {"12", "*", "Pause", "*", "*", "*", "Warning", "*", "*"}},
            {Condition(0, "", 255, 0, "", 0, "", 0, "", 0, 0, 0, 0),
             {"12", "*", "None", "*", "*", "*", "*", "*", "*"}},
            // Coded values without a text leave their cells empty.
            {Condition(7, "x", 9, 5, "t", 9, "h", 7, "e", 9, 1, 3, 5),
             {"12", "", "", "", "", "", "", "", ""}},
        };
        for (const Case& c : cases) {
            // The texts are checked straight from the function, without a view. The line number is
            // 12 throughout, hence the first text of every case.
            const auto texts = FixedCellTexts(UiText(), Line(12, c.condition));
            for (int col = 0; col < 9; ++col) {
                QCOMPARE(QString::fromStdString(texts[col]), QString::fromUtf8(c.texts[col]));
            }
        }
        // A monitor-message line without an event condition shows only its number.
        EvntActDef bare;
        // EVNTTYPE 1 marks the line as a monitor message, but its condition is left at the
        // default. The other cells must then be empty, not "*", because "*" would say that any
        // value matches.
        bare.DEFNUM = 3;
        bare.EVNTTYPE = 1;
        const auto texts = FixedCellTexts(UiText(), bare);
        QCOMPARE(texts[0], std::string("3"));
        for (int col = 1; col < 9; ++col) {
            QVERIFY(texts[col].empty());
        }
    }

    void scheduleAndActionTexts() {
        // Range 0 yields no text whatever the other fields hold, 1 describes when actions run and
        // 2 when they do not. A time code of 2 prints the hours, so "0900" and "1730" become
        // "09:00-17:30". With range 2 and neither day nor hours, "Excluded" stands alone.
        struct Case {
            uint8_t range, day, time;
            const char *calendar, *start, *end;
            const char* english;
            const char* japaneseMode;
        } cases[] = {
            {0, 1, 2, "CAL", "0900", "1730", "", ""},
            {1, 0, 0, "CAL", "", "", "", ""},
            {1, 1, 0, "CAL", "", "", "Work Week(CAL) ", "Work Week(CAL) "},
            {1, 2, 2, "HOL", "0800", "1200", "Holidays(HOL)  08:00-12:00 ",
             "Holidays(HOL)  08:00-12:00 "},
            {2, 0, 1, "", "", "", "Excluded ", "Excluded "},
            {2, 1, 2, "CAL", "0900", "1730", "Excluding Work Week(CAL)  09:00-17:30 ",
             "Work Week(CAL)  09:00-17:30 Excluding "},
            {2, 0, 2, "", "0000", "2359", "Excluding  00:00-23:59 ", " 00:00-23:59 Excluding "},
        };
        for (const Case& c : cases) {
            ActCond cond;
            cond.ACTRANGE = c.range;
            cond.ACTDAY = c.day;
            cond.ACTTIME = c.time;
            cond.CALENDAR = c.calendar;
            cond.STARTTIME = c.start;
            cond.ENDTIME = c.end;
            QCOMPARE(QString::fromStdString(ScheduleText(UiText(), cond, 0)), QString::fromUtf8(c.english));
            // The last argument changes just the word order, putting "Excluding" after the period
            // instead of before it. The words stay English because the language is not switched.
            QCOMPARE(QString::fromStdString(ScheduleText(UiText(), cond, 1)),
                     QString::fromUtf8(c.japaneseMode));
        }
        // A message action shows whether it sends and whether it logs. The blanks stand in for the
        // half that is off, so "LOG" keeps a place to the right of "SEND"; with both off a single
        // blank remains, not an empty text.
        struct ActionCase {
            ActDef action;
            const char* text;
        } actions[] = {
            {MessageAction(0, 0), " "},
            {MessageAction(0, 1), "             LOG"},
            {MessageAction(1, 0), "SEND           "},
            {MessageAction(1, 1), "SEND ,  LOG"},
            {Action(ACTKIND_MAIL, 1), "HALT"},
            {Action(ACTKIND_SNMP, 2), "Continue"},
            {Action(ACTKIND_APL, 0), ""},
            {Action(ACTKIND_RCMD, 3), ""},
        };
        for (const ActionCase& c : actions) {
            QCOMPARE(QString::fromStdString(ActionText(UiText(), c.action)), QString::fromUtf8(c.text));
        }
    }

    void rowsListOnlyMonitorMessagesWithAZeroedResultTable() {
        EvntActDef eventLog;
        eventLog.DEFNUM = 2;
        eventLog.EVNTTYPE = 2;
        // The condition has to hold the type that goes with EVNTTYPE, here 2 with EvntLog and
        // below 3 with LogWatch.
        eventLog.condition = EvntLog{};
        EvntActDef logFile;
        logFile.DEFNUM = 4;
        logFile.EVNTTYPE = 3;
        logFile.condition = LogWatch{};
        {
            // Four lines give two rows, so a row index is not an index into the table: row 1 is
            // the third line.
            ViewFixture f({MonitorLine(1), eventLog, MonitorLine(3), logFile});
            QCOMPARE(f.Model()->rowCount(), 2);
            QCOMPARE(f.Text(0, 0), QStringLiteral("1"));
            QCOMPARE(f.Text(1, 0), QStringLiteral("3"));
            // Results exist before any check has run. One zeroed entry per row lets the painting
            // code index them without a special case.
            QVERIFY(f.state.hasResults);
            QCOMPARE(f.state.results.size(), std::size_t(2));
            QCOMPARE(f.state.results[1], LineResult{});
            // With no action entry shown, just the nine fixed columns remain.
            QCOMPARE(f.Model()->columnCount(), 9);
            QCOMPARE(f.Model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(),
                     QStringLiteral("Message Text"));
        }
        {
            ViewFixture f({eventLog, logFile});
            QCOMPARE(f.Model()->rowCount(), 0);
            // A table without monitor messages still counts as having results, with an empty list.
            QVERIFY(f.state.hasResults);
            QVERIFY(f.state.results.empty());
        }
    }

    void actionColumnsFollowTheShownEntries() {
        EvntActDef def = MonitorLine(8);
        // Range 2 without day or hours, which gives the schedule text "Excluded " checked below.
        def.actCond.ACTRANGE = 2;
        def.actCond.ACTDAY = 0;
        def.actCond.ACTTIME = 1;
        // Two SNMP actions share one column, and the cell can hold a single text.
        def.actions = {MessageAction(1, 1), Action(ACTKIND_SNMP, 1), Action(ACTKIND_SNMP, 2)};
        ViewFixture f({def}, {0, 1, 9});
        f.state.actionColumns[9].width = 77;
        // The fixture has already built its columns, so the width set above takes effect only
        // after a rebuild. The texts are filled afterwards, into the columns that now exist.
        f.view->BuildActionColumns();
        f.view->FillActionTexts();
        QCOMPARE(f.Model()->columnCount(), 12);
        const char* headers[] = {"Action Schedule", "Message", "SNMP Trap"};
        const char* texts[] = {"Excluded ", "SEND ,  LOG", "Continue"};  // the last SNMP wins
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(f.Model()->headerData(9 + i, Qt::Horizontal, Qt::DisplayRole).toString(),
                     QString::fromLatin1(headers[i]));
            QCOMPARE(f.Text(0, 9 + i), QString::fromLatin1(texts[i]));
        }
        // Column 11 is entry 9, the third one shown, and takes the width stored in that entry.
        QCOMPARE(f.view->columnWidth(11), 77);
        // 50 is the fixture's numberWidth; 80 is the width that column 1 has in a new session
        // state.
        QCOMPARE(f.view->columnWidth(0), 50);
        QCOMPARE(f.view->columnWidth(1), 80);
    }

    void coloursAfterACheck() {
        EvntActDef plain = MonitorLine(1);
        EvntActDef scheduled = MonitorLine(2);
        // Range 1 gives this line a schedule, so its schedule cell can take the colour of a
        // schedule that applies.
        scheduled.actCond.ACTRANGE = 1;
        scheduled.actions = {Action(ACTKIND_MAIL, 1)};
        EvntActDef off = MonitorLine(3);
        // DEFFLAG 1 switches the line off, which turns its cells grey whatever its results say.
        off.DEFFLAG = 1;
        off.actions = {Action(ACTKIND_MAIL, 1)};
        EvntActDef withMail = MonitorLine(4);
        withMail.actions = {Action(ACTKIND_MAIL, 2)};
        // Columns: 0..8 fixed, 9 schedule, 10 mail.
        ViewFixture f({plain, scheduled, off, withMail}, {0, 3});
        // Written by hand in place of a real check, in row order. Cell 0 is the verdict on the
        // whole line, 1 to 8 belong to the fixed columns, and 9 tells whether the schedule
        // applies.
        f.state.results = {
            Result({RESULT_MATCH, RESULT_MATCH, RESULT_MATCH, RESULT_MATCH, RESULT_MATCH,
                    RESULT_MATCH, RESULT_MATCH, RESULT_MATCH, RESULT_MATCH, 0}),
            Result({RESULT_MATCH, RESULT_MATCH, RESULT_MATCH, RESULT_MATCH, RESULT_MATCH,
                    RESULT_MATCH, RESULT_MATCH, RESULT_MATCH, RESULT_MATCH, 1}),
            Result({RESULT_NOT_COMPARED, RESULT_NOT_COMPARED, RESULT_NOT_COMPARED,
                    RESULT_NOT_COMPARED, RESULT_NOT_COMPARED, RESULT_NOT_COMPARED,
                    RESULT_NOT_COMPARED, RESULT_NOT_COMPARED, RESULT_NOT_COMPARED, 0}),
            Result({LINE_UNKNOWN, RESULT_MATCH, RESULT_MATCH, RESULT_MATCH, RESULT_UNKNOWN,
                    RESULT_MATCH, RESULT_NO_MATCH, 2, RESULT_MATCH, 0}),
        };
        // Assigning to the state does not tell the view anything, so it has to be asked to
        // repaint.
        f.view->RepaintResults();
        using S = CellShade;
        // Row 0 matches but has neither schedule nor mail action, so columns 9 and 10 keep the
        // window colour. Row 1 differs by the 1 in its result cell 9, which changes its number,
        // schedule and mail cells. In row 3 the unknown line verdict colours the number cell and
        // the mail cell, while columns 4, 6 and 7 follow their own results.
        struct Case {
            int row, column;
            CellShade shade;
        } cases[] = {
            {0, 0, S::Matched},
            {0, 1, S::Matched},
            {0, 9, S::Window},
            {0, 10, S::Window},
            {1, 0, S::MatchedSchedule},
            {1, 5, S::Matched},
            {1, 9, S::MatchedSchedule},
            {1, 10, S::MatchedSchedule},
            {2, 0, S::Grey},
            {2, 4, S::Grey},
            {2, 10, S::Grey},
            {3, 0, S::Undecided},
            {3, 4, S::Undecided},
            {3, 6, S::Window},
            {3, 7, S::Undecided},
            {3, 9, S::Window},
            {3, 10, S::Undecided},
        };
        for (const Case& c : cases) {
            // The enum values are compared as int so that a failure prints numbers.
            QCOMPARE(int(f.view->ShadeOf(c.row, c.column)), int(c.shade));
        }
        // The focused cell takes the highlight, also on a switched-off line.
        f.view->MoveFocus(CLICK, 2, 4);
        QCOMPARE(int(f.view->ShadeOf(2, 4)), int(S::Highlight));
        // The highlight covers the focused cell alone in this answer; its neighbour keeps the grey
        // of the line.
        QCOMPARE(int(f.view->ShadeOf(2, 5)), int(S::Grey));

        // What is painted: the number cell of a matched line without schedule.
        f.view->MoveFocus(CLICK, 3, 1);
        // The focus was moved to row 3 first, so rows 0 to 2 are painted without the highlight.
        // The viewport is grabbed because visualRect uses its coordinates.
        const QImage shot = f.view->viewport()->grab().toImage();
        const QRect cell = f.view->visualRect(f.Model()->index(0, 0));
        QCOMPARE(shot.pixelColor(cell.left() + 2, cell.center().y()), QColor(0, 191, 255));
        const QRect green = f.view->visualRect(f.Model()->index(1, 0));
        QCOMPARE(shot.pixelColor(green.left() + 2, green.top() + 2), QColor(0, 255, 0));
        const QRect grey = f.view->visualRect(f.Model()->index(2, 3));
        const QColor greyColour = shot.pixelColor(grey.left() + 2, grey.top() + 2);
        // The painted grey must be the colour that ShadeColour names, which ties the pixels to the
        // shade tested above.
        QCOMPARE(greyColour, ShadeColour(CellShade::Grey, f.view->palette()));
        // A switched-off line stays readable: its text against the grey has
        // at least the contrast of 4.5 to 1 asked of body text, and the grey
        // still differs from the window colour of a line that did not match.
        const QColor text = f.view->palette().color(QPalette::Active, QPalette::Text);
        QVERIFY2(Contrast(greyColour, text) >= 4.5,
                 qPrintable(QString::number(Contrast(greyColour, text))));
        // Guards the other side of the contrast rule: a grey made ever lighter would read well but
        // no longer mark the line.
        QVERIFY(greyColour != ShadeColour(CellShade::Window, f.view->palette()));
    }

    void duplicateNumbersTakeTheirColourFromTheFirst() {
        EvntActDef first = Line(5, Condition(1, "first", 0, 0, "", 0, "", 0, "", 0, 0, 0, 0));
        // Only the first of the two lines is switched off.
        first.DEFFLAG = 1;
        EvntActDef second = Line(5, Condition(1, "second", 0, 0, "", 0, "", 0, "", 0, 0, 0, 0));
        ViewFixture f({first, second});
        QCOMPARE(f.Text(0, 1), QStringLiteral("first"));
        QCOMPARE(f.Text(1, 1), QStringLiteral("second"));
        // The second line is grey although its own DEFFLAG is not set: the shade is looked up by
        // number 5, which finds the first line. The texts above still come from each row's own
        // line.
        QCOMPARE(int(f.view->ShadeOf(1, 1)), int(CellShade::Grey));
    }

    void focusByMouse() {
        ViewFixture f({MonitorLine(1), MonitorLine(2), MonitorLine(3)}, {3});
        QAction* schedule = f.frame->Action(CMD_ACTION_SCHEDULE);
        QAction* action = f.frame->Action(CMD_ACTION);
        // Both commands work on the focused row, so they stay disabled until there is one.
        QVERIFY(!schedule->isEnabled() && !action->isEnabled());
        f.Click(1, 4);
        QCOMPARE(f.Focus(), std::make_pair(1, 4));
        QCOMPARE(f.view->currentIndex().row(), 1);
        QVERIFY(schedule->isEnabled() && action->isEnabled());
        // Below the last row: no focused row, the column remembered.
        const QRect last = f.view->visualRect(f.Model()->index(2, 4));
        // 20 pixels below the last row, still inside the viewport but over no cell.
        QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {},
                          QPoint(last.center().x(), last.bottom() + 20));
        // The column is kept as its complement, ~4 = -5. The result is negative for any column,
        // including ~0 = -1 for column 0, so a remembered column cannot be taken for a focused
        // one.
        QCOMPARE(f.Focus(), std::make_pair(-1, ~4));
        QVERIFY(!schedule->isEnabled() && !action->isEnabled());
        // Down restores the remembered column on the next row.
        f.Key(Qt::Key_Down);
        // Row 1 was focused before the missed click, so Down goes on to row 2 and does not start
        // again at row 0. The complement is turned back into column 4.
        QCOMPARE(f.Focus(), std::make_pair(2, 4));
        QVERIFY(schedule->isEnabled());

        // A missed click while column 0 is focused takes the clicked column.
        f.view->MoveFocus(SELECT_ROW, 0);
        // Selecting a row without naming a column puts the focus on column 0.
        QCOMPARE(f.Focus(), std::make_pair(0, 0));
        QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {},
                          QPoint(last.center().x(), last.bottom() + 20));
        // Here the clicked column is stored as it is, 4 and not ~4, because the focus stood on
        // column 0.
        QCOMPARE(f.Focus(), std::make_pair(-1, 4));
    }

    void focusByKeys() {
        ViewFixture f({MonitorLine(1), MonitorLine(2), MonitorLine(3)}, {0, 3});
        const int lastColumn = f.Model()->columnCount() - 1;  // 10
        // Left and Right without a focused row do nothing.
        f.Key(Qt::Key_Right);
        QCOMPARE(f.Focus(), std::make_pair(-1, 0));
        // The steps form one sequence, each starting from the focus the previous one left, so they
        // cannot be reordered. Home and End move between rows and keep the column. Left at column
        // 0 and Up at row 0 stay where they are.
        struct Step {
            Qt::Key key;
            std::pair<int, int> focus;
        } steps[] = {
            {Qt::Key_Down, {0, 0}}, {Qt::Key_Left, {0, 0}}, {Qt::Key_Right, {0, 1}},
            {Qt::Key_Down, {1, 1}}, {Qt::Key_End, {2, 1}},  {Qt::Key_Up, {1, 1}},
            {Qt::Key_Home, {0, 1}}, {Qt::Key_Up, {0, 1}},   {Qt::Key_PageDown, {2, 1}},
        };
        for (const Step& s : steps) {
            f.Key(s.key);
            QCOMPARE(f.Focus(), s.focus);
            // Qt's own current row has to follow the session's focused row.
            QCOMPARE(f.view->currentIndex().row(), s.focus.first);
        }
        // From column 1 nine presses reach column 10; the remaining ones run against the edge and
        // must not go beyond it.
        for (int i = 0; i < 20; ++i) {
            f.Key(Qt::Key_Right);
        }
        QCOMPARE(f.Focus(), std::make_pair(2, lastColumn));
        f.Key(Qt::Key_Right);
        QCOMPARE(f.Focus(), std::make_pair(2, lastColumn));
        // The focused column is scrolled into view.
        const int x = f.view->columnViewportPosition(lastColumn);
        // Positions are relative to the viewport, so a column scrolled off to the left would be
        // negative. The next check covers the right edge, so the column must be visible whole.
        QVERIFY(x >= 0);
        QVERIFY(x + f.view->columnWidth(lastColumn) <= f.view->viewport()->width());
    }

    void enterAndDoubleClickOpenTheFocusedCell() {
        EvntActDef def = MonitorLine(1);
        def.actions = {Action(ACTKIND_MAIL, 1)};
        ViewFixture f({def, MonitorLine(2)}, {0, 3, 9});
        // Enter is tried on row 1, whose line has no actions: the sheet opens by column, not by
        // what the line contains. The entries shown are 0, 3 and 9, so column 10 asks for kind 3
        // and column 11 for kind 9.
        struct Case {
            int column;
            int schedules;
            std::vector<std::pair<int, int>> sheets;
        } cases[] = {
            {2, 0, {}},         // fixed column: nothing
            {9, 1, {}},         // schedule column
            {10, 0, {{1, 3}}},  // mail column: the sheet on the mail page
            {11, 0, {{1, 9}}},  // SNMP column
        };
        for (const Case& c : cases) {
            f.schedules.clear();
            f.sheets.clear();
            f.view->MoveFocus(CLICK, 1, c.column);
            f.Key(Qt::Key_Return);
            QCOMPARE(int(f.schedules.size()), c.schedules);
            QCOMPARE(f.sheets, c.sheets);
        }
        f.sheets.clear();
        // A cell outside the viewport would give coordinates that no click can reach.
        f.view->scrollTo(f.Model()->index(0, 10));
        // A real double click: a press, then the double click.
        f.Click(0, 10);
        QTest::mouseDClick(f.view->viewport(), Qt::LeftButton, {}, f.CellCentre(0, 10));
        // Exactly one sheet: the first press moves the focus and opens nothing, and the double
        // click opens the cell.
        QCOMPARE(f.sheets, (std::vector<std::pair<int, int>>{{0, 3}}));
        // The menu commands open the focused row on the first page.
        f.sheets.clear();
        // The double click left the focus on row 0, which is the row the command opens. Kind 0
        // stands for the first page, whatever column is focused.
        f.frame->Action(CMD_ACTION)->trigger();
        QCOMPARE(f.sheets, (std::vector<std::pair<int, int>>{{0, 0}}));
        QVERIFY(f.sink.shown.empty());
    }

    void shorteningKeepsDoubleByteCharactersWhole() {
        UseCodePage(CODEPAGE_SHIFT_JIS);
        // One pixel per byte.
        auto bytes = [](const std::string& s) { return static_cast<int>(s.size()); };
        // The second byte, 0x9f, could also start a character. Boundaries can therefore be found
        // only by walking from the start of the text, not by looking at the byte before the cut.
        const std::string kanji = "\x88\x9f";  // a trail byte inside the lead-byte range
        // The text needs 8 pixels beyond its own width. "abcdef" fits at 6 + 8 = 14; at 13 it is
        // cut to "ab...", since 5 + 8 = 13, and at 12 to "a...". The first character stays even
        // when it does not fit, so width 2 still gives "a...", and a double-byte character at
        // width 5 stays whole.
        struct Case {
            std::string text;
            int width;
            std::string shown;
        } cases[] = {
            {"abcdef", 14, "abcdef"},
            {"abcdef", 13, "ab..."},
            {"abcdef", 12, "a..."},
            {"abcdef", 2, "a..."},
            {kanji + "ab", 12, kanji + "ab"},
            {kanji + "ab", 11, kanji + "..."},  // never half a character
            {"a" + kanji + kanji + kanji, 14, "a" + kanji + "..."},
            {"a" + kanji + kanji + kanji, 13, "a..."},
            {kanji + kanji, 5, kanji + "..."},
        };
        for (const Case& c : cases) {
            // Compared as byte arrays, because Shift-JIS bytes are not valid UTF-8 and could not
            // be told apart reliably after a conversion to QString.
            QCOMPARE(QByteArray::fromStdString(ShortenCellText(UiText(), c.text, c.width, bytes)),
                     QByteArray::fromStdString(c.shown));
        }
        UseCodePage(CODEPAGE_UTF8);
        // In UTF-8 a character is its whole sequence.
        const std::string e = "\xc3\xa9";
        // The same sums as above, with two bytes to a character: "a", one é and the dots are 6
        // bytes, and 6 + 8 = 14. One pixel less leaves just the "a".
        QCOMPARE(ShortenCellText(UiText(), "a" + e + e + e, 14, bytes), "a" + e + "...");
        QCOMPARE(ShortenCellText(UiText(), "a" + e + e + e, 13, bytes), std::string("a..."));
    }

    void longLabelIsDrawnCut() {
        // 300 wide letters are far more than the 80 pixels of the column can take.
        const std::string label(300, 'W');
        ViewFixture f({Line(1, Condition(1, label, 0, 0, "", 0, "", 0, "", 0, 0, 0, 0))});
        const QImage shot = f.view->viewport()->grab().toImage();
        const QRect cell = f.view->visualRect(f.Model()->index(0, 1));
        // Uncut, the text would run through the cell; cut, its last pixels
        // before the cell's edge are background.
        QCOMPARE(f.view->columnWidth(1), 80);
        // The cell is neither focused nor coloured by a check, so its background is the palette's
        // Base colour.
        const QColor base = f.view->palette().color(QPalette::Base);
        // Looks at the last pixel columns before the right edge over the height of the cell. A
        // single text pixel there means that the label ran on past the cut.
        for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
            for (int x = cell.right() - 4; x < cell.right(); ++x) {
                QCOMPARE(shot.pixelColor(x, y), base);
            }
        }
        // The cut is made for drawing alone; the model still returns all 300 characters.
        QVERIFY(f.Text(0, 1).size() == 300);
    }

    void japaneseTablesDisplayInJapaneseMode() {
        // The two settings are independent: the code page says how the table's bytes are read, the
        // language which texts the program shows. This test needs both.
        UseCodePage(CODEPAGE_SHIFT_JIS);
        UseLanguage(UiLanguage::Japanese);
        // "監視" in Shift-JIS.
        ViewFixture f(
            {Line(1, Condition(1, "\x8a\xc4\x8e\x8b", 1, 0, "", 0, "", 0, "", 0, 0, 0, 0))});
        // The label is stored as Shift-JIS bytes and must arrive in the model as Unicode.
        QCOMPARE(f.Text(0, 1), QString::fromUtf8("監視"));
        // This text comes from the string table for error kind 1 and not from the definition, so
        // it depends on the language.
        QCOMPARE(f.Text(0, 2), QString::fromUtf8("情報"));
        QCOMPARE(f.Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QString::fromUtf8("ラベル"));
        UseLanguage(UiLanguage::English);
        UseCodePage(CODEPAGE_UTF8);
    }

    void refillClearsFocusAndResults() {
        ViewFixture f({MonitorLine(1), MonitorLine(2)});
        f.view->MoveFocus(CLICK, 1, 3);
        // Gives the refill a result to discard; row 1 is checked again below.
        f.state.results[1] = Result({RESULT_MATCH});
        f.state.table = TableOf({MonitorLine(7), MonitorLine(8), MonitorLine(9)});
        // The view does not notice that the table was exchanged. Refill rebuilds the rows, sizes
        // the results to them and drops the focus.
        f.view->Refill();
        QCOMPARE(f.Model()->rowCount(), 3);
        QCOMPARE(f.Text(2, 0), QStringLiteral("9"));
        QCOMPARE(f.state.focusedRow, -1);
        QCOMPARE(f.state.results.size(), std::size_t(3));
        QCOMPARE(f.state.results[1], LineResult{});
        QVERIFY(!f.frame->Action(CMD_ACTION)->isEnabled());
    }

    void columnWidthsAreKeptAtExit() {
        // Entries 2 and 5 become columns 9 and 10, so the width of column 10 belongs to entry 5.
        ViewFixture f({MonitorLine(1)}, {2, 5});
        f.view->setColumnWidth(0, 33);
        f.view->setColumnWidth(8, 120);
        f.view->setColumnWidth(10, 99);  // entry 5
        // Copies the widths from the view into the session state, which is where the checks below
        // look for them.
        f.frame->StateSaver().SaveColumnWidths();
        QCOMPARE(f.state.fixedColumnWidths[0], 33);
        QCOMPARE(f.state.fixedColumnWidths[8], 120);
        QCOMPARE(f.state.fixedColumnWidths[1], 80);
        QCOMPARE(f.state.actionColumns[5].width, 99);
        // Entry 2 is shown but was not resized, so its column still has the width it started with.
        QCOMPARE(f.state.actionColumns[2].width, 60);
        QCOMPARE(f.state.actionColumns[1].width, 88);  // not shown: unchanged
    }

    // A name too long for its column ends in "...", and the header's tooltip
    // gives the whole name, for fixed and action columns alike.
    void headersElideAndTellTheirWholeNames() {
        ViewFixture f({MonitorLine(1)}, {4, 8});
        QHeaderView* header = f.view->horizontalHeader();
        auto* columns = qobject_cast<CColumnHeader*>(header);
        // qobject_cast gives null for any other header class, and the pointer is used from here
        // on.
        QVERIFY(columns != nullptr);
        // The header ends a cut name with the single character U+2026, unlike the cells, which use
        // three separate dots.
        const QChar dots(0x2026);
        struct Case {
            int column;
            const char* name;
        } cases[] = {{3, "Message Text"},
                     {5, "Monitored Event Type"},
                     {8, "Message Number"},
                     {9, "Pop-up Message"},
                     {10, "Remote Command"}};
        for (const Case& c : cases) {
            const QString name = QString::fromLatin1(c.name);
            f.view->setColumnWidth(c.column, 1000);
            // At 1000 pixels the name fits, so it must appear unchanged; the same column is then
            // narrowed to 40.
            QCOMPARE(columns->ShownText(c.column), name);
            f.view->setColumnWidth(c.column, 40);
            // Cut at the end only: the start of the name stays.
            const QString shown = columns->ShownText(c.column);
            // chopped(1) takes the ellipsis off again; what remains must be the beginning of the
            // name.
            QVERIFY2(shown.endsWith(dots) && name.startsWith(shown.chopped(1)), qPrintable(shown));
            // At least one letter has to remain in front of the ellipsis, since a bare ellipsis
            // would also pass the check above.
            QVERIFY(shown.size() > 1);
            const QPoint at(header->sectionViewportPosition(c.column) + 10, header->height() / 2);
            // The tooltip event is built and sent directly, so the test depends on neither the
            // mouse position nor the hover delay.
            QHelpEvent help(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
            QApplication::sendEvent(header->viewport(), &help);
            QCOMPARE(QToolTip::text(), name);
            // Clears the tooltip so that the next column cannot pass on this one's text.
            QToolTip::hideText();
        }
    }

    // A double click on the right edge of a header section fits the column:
    // the longest text and the whole name then show without being cut.
    void doubleClickOnAHeaderEdgeFitsTheColumn() {
        const std::string label(40, 'L');
        ViewFixture f(
            {Line(1, Condition(1, label, 0, 0, "", 0, "", 0, "", 0, 0, 0, 0)), MonitorLine(2)});
        QHeaderView* header = f.view->horizontalHeader();
        // Measures with the view's own font, the one the cells are drawn in.
        auto measure = [&f](const std::string& text) {
            return f.view->fontMetrics().horizontalAdvance(QString::fromStdString(text));
        };
        // Two cases, because the width may be set by either part: in column 1 the label is longer
        // than the header, in column 5 the header is longer than the "*" below it.
        struct Case {
            int column;
            std::string longest;
        } cases[] = {{1, label}, {5, "Monitored Event Type"}};
        for (const Case& c : cases) {
            f.view->setColumnWidth(c.column, 20);
            // The last pixel of the 20 pixel wide section, which lies within the grip for resizing
            // it.
            const int edge = header->sectionViewportPosition(c.column) + 20 - 1;
            QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                               QPoint(edge, header->height() / 2));
            const int width = f.view->columnWidth(c.column);
            QVERIFY2(width > 20, qPrintable(QString::number(width)));
            QVERIFY(width >= measure(c.longest));
            if (c.column == 1) {
                // A width that merely equals the text's would not do, as the shortening also wants
                // its margin. The check is for column 1, since in column 5 the longest text is the
                // header and not a cell.
                QCOMPARE(ShortenCellText(UiText(), c.longest, width, measure), c.longest);
            }
        }
    }

    // The Number column starts at its saved width, or wider when the
    // table's largest number would not show whole in it.
    void numberColumnFitsTheLargestNumber_data() {
        // The columns must be added in the order in which the rows below supply their values.
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("saved");
        QTest::addColumn<bool>("widened");
        QTest::newRow("small numbers keep the width") << QList<int>{1, 12, 7} << 50 << false;
        QTest::newRow("100000 widens") << QList<int>{1, 100000, 3} << 50 << true;
        // The largest number comes first here, so a fit that looked at the last line alone would
        // measure "5" and leave the column at 30.
        QTest::newRow("largest not last") << QList<int>{4294967, 5} << 30 << true;
        QTest::newRow("wider saved width stays") << QList<int>{100000} << 300 << false;
    }
    void numberColumnFitsTheLargestNumber() {
        QFETCH(QList<int>, numbers);
        QFETCH(int, saved);
        QFETCH(bool, widened);
        std::vector<EvntActDef> defs;
        for (int n : numbers) {
            defs.push_back(MonitorLine(static_cast<uint32_t>(n)));
        }
        // The saved width goes in as the fixture's numberWidth, with the widths marked as saved.
        ViewFixture f(std::move(defs), {}, saved);
        const int width = f.view->columnWidth(0);
        QCOMPARE(width != saved, widened);
        // Fitting may widen the column but must not go below what the user had.
        QVERIFY(width >= saved);
        auto measure = [&f](const std::string& text) {
            return f.view->fontMetrics().horizontalAdvance(QString::fromStdString(text));
        };
        // The cell as drawn: the column less its grid line.
        for (int row = 0; row < f.Model()->rowCount(); ++row) {
            const std::string number = f.Text(row, 0).toStdString();
            // Measured on the drawn cell, since the grid line takes part of the column's width and
            // a fit to the column alone would cut the number.
            const int cell = f.view->visualRect(f.Model()->index(row, 0)).width();
            QCOMPARE(ShortenCellText(UiText(), number, cell, measure), number);
        }
        // A reload lists a larger number: the column widens again.
        f.state.table = TableOf({MonitorLine(1), MonitorLine(123456789)});
        // Row 1 now holds the nine-digit number. Refill has to fit the column again, because the
        // width from the first table was made for other numbers.
        f.view->Refill();
        QCOMPARE(ShortenCellText(UiText(), "123456789",
                                 f.view->visualRect(f.Model()->index(1, 0)).width(), measure),
                 std::string("123456789"));
    }

    void initialGeometry() {
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        // A width or height that is not positive, or one as large as the work area, is replaced by
        // 705 by 480 at the saved position. A usable size whose corner lies outside the work area
        // is kept and centred. The centred expectations assume a work area that starts at 0, 0.
        struct Case {
            int left, top, width, height;
            QRect expected;
        } cases[] = {
            {10, 20, 500, 300, QRect(10, 20, 500, 300)},
            {10, 20, 0, -5, QRect(10, 20, 705, 480)},
            {10, 20, work.width(), work.height(), QRect(10, 20, 705, 480)},
            {-50, 20, 500, 300, QRect(work.width() / 2 - 250, work.height() / 2 - 150, 500, 300)},
            {10, work.bottom() + 50, 500, 300,
             QRect(work.width() / 2 - 250, work.height() / 2 - 150, 500, 300)},
        };
        for (const Case& c : cases) {
            SessionState state;
            MemorySettingsStore store;
            state.mainLeft = c.left;
            state.mainTop = c.top;
            state.mainWidth = c.width;
            state.mainHeight = c.height;
            // Marks the values as coming from a saved window; without it the size for a first
            // start would be used, as in the second half of this test.
            state.mainWindowSaved = true;
            RecordingSink sink;
            auto* view = new CVexorinView(state, store, UiText(), sink);
            QMainWindow frame;
            // The main window takes ownership of its central widget, so the view needs no delete.
            frame.setCentralWidget(view);
            view->InitialUpdate(&frame);
            // pos includes the window frame and size does not, which is how the left, top, width
            // and height of the state are meant.
            QCOMPARE(QRect(frame.pos(), frame.size()), c.expected);
        }
        // At a first start (no size saved) the window uses the screen: three
        // quarters of the work area, centred, never less than 705 by 480.
        SessionState state;
        MemorySettingsStore store;
        RecordingSink sink;
        auto* view = new CVexorinView(state, store, UiText(), sink);
        QMainWindow frame;
        frame.setCentralWidget(view);
        view->InitialUpdate(&frame);
        QCOMPARE(QRect(frame.pos(), frame.size()), FirstMainWindowRect(work));
        // Three quarters of 1920 by 1080 are 1440 by 810, and half of what is left over gives 240
        // and 135.
        QCOMPARE(FirstMainWindowRect(QRect(0, 0, 1920, 1080)), QRect(240, 135, 1440, 810));
        // Three quarters would be 600 by 450, so the minimum applies. On a screen that starts at x
        // = 1920 the left edge is 1920 + (800 - 705) / 2 = 1967, and the top is (600 - 480) / 2 =
        // 60.
        QCOMPARE(FirstMainWindowRect(QRect(1920, 0, 800, 600)), QRect(1967, 60, 705, 480));
        // A work area smaller than the minimum is filled whole, so that the window does not reach
        // beyond the screen.
        QCOMPARE(FirstMainWindowRect(QRect(0, 0, 640, 400)), QRect(0, 0, 640, 400));
    }

    void messageWindowsOneAtATime() {
        ViewFixture f({MonitorLine(1)});
        QDialog monitor;
        QDialog eventLog;
        // A child dialog of the monitor window, used below to tell bringing a window forward from
        // closing and reopening it.
        QDialog sub(&monitor);
        // The fixture leaves these hooks empty; the commands act on whatever dialogs are
        // registered here.
        f.view->Hooks().messageWindows[MONITOR_MESSAGE_WINDOW] = &monitor;
        f.view->Hooks().messageWindows[EVENT_LOG_WINDOW] = &eventLog;
        f.frame->Action(CMD_MONITOR_MESSAGE)->trigger();
        QVERIFY(monitor.isVisible() && !eventLog.isVisible());
        f.frame->Action(CMD_EVENT_LOG)->trigger();
        QVERIFY(!monitor.isVisible() && eventLog.isVisible());
        // Read Messages cancelled: nothing else changes.
        int reads = 0;
        // Returning false stands for Cancel in the Read Messages dialog.
        f.view->Hooks().readMessages = [&reads](QWidget*) {
            ++reads;
            return false;
        };
        f.frame->Action(CMD_READ_MESSAGES)->trigger();
        QCOMPARE(reads, 1);
        // The open message window is closed before the messages are read, and cancelling does not
        // bring it back.
        QVERIFY(!eventLog.isVisible());
        // A visible window is only brought forward.
        f.frame->Action(CMD_MONITOR_MESSAGE)->trigger();
        sub.show();
        f.frame->Action(CMD_MONITOR_MESSAGE)->trigger();
        // The window is already visible, so the command must skip the closing that comes with a
        // switch; the child dialog stays open with it.
        QVERIFY(monitor.isVisible() && sub.isVisible());
        QVERIFY(f.sink.shown.empty());
    }

    void laterCommandsShowANotice() {
        ViewFixture f({MonitorLine(1)});
        // The fixture sets hooks for the action schedule and the action sheet alone, so nothing is
        // connected to these commands. Each must answer with the notice instead of doing nothing.
        for (int command : {CMD_SEARCH, CMD_SELECT_COLUMN, CMD_LOG, CMD_MONITOR_MESSAGE,
                            CMD_EVENT_LOG, CMD_READ_MESSAGES, CMD_HELP_TOPIC}) {
            // Cleared for each command, so the compare below demands exactly one message from it.
            f.sink.shown.clear();
            f.frame->Action(command)->trigger();
            QCOMPARE(f.sink.Ids(), std::vector<int>{128090});
        }
    }

    // At a first start (no widths saved) the columns fit their texts and
    // share the window; saved widths win.
    void columnsFitAtAFirstStartAndSavedWidthsWin() {
        auto line = [](uint32_t number, const char* label, const char* text) {
            EvntActDef def = MonitorLine(number);
            // Works because MonitorLine creates the condition as a LuMsg. The codes are set to 1
            // so that the label and text are shown instead of "*".
            LuMsg& cond = std::get<LuMsg>(def.condition);
            cond.LBLSPC = 1;
            cond.LABEL = label;
            cond.MSGTXTSPC = 1;
            cond.MSGTXT = text;
            return def;
        };
        // The wide cells are spread over both lines, the long message in the first and the long
        // number in the second, so the fit has to look at all rows.
        const std::vector<EvntActDef> defs{
            line(10, "WEBAP", "disk .* full on the web front ends"),
            line(100000, "DBMS", "deadlock"),
        };
        // The last argument false marks a first start, so the number width of 50 is not binding.
        ViewFixture fitted(defs, {0}, 50, false);
        fitted.frame->resize(1900, 700);
        // Called directly after the resize, so the checks below do not depend on when the resize
        // event arrives.
        fitted.view->FitColumns(fitted.view->viewport()->width());
        // Cells and headers may use different fonts, so each is measured with its own.
        const QFontMetrics metrics(fitted.view->font());
        const QFontMetrics header(fitted.view->horizontalHeader()->font());
        int total = 0;
        for (int c = 0; c < fitted.Model()->columnCount(); ++c) {
            const QString name =
                fitted.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            // Every header and every text shows whole.
            QVERIFY2(fitted.view->columnWidth(c) >= header.horizontalAdvance(name),
                     qPrintable(name));
            for (int row = 0; row < 2; ++row) {
                // Whole in the cell as drawn (the grid line left out).
                const QRect cell = fitted.view->visualRect(fitted.Model()->index(row, c));
                // The 8 pixels are the same margin that ShortenCellText asks for; with less, the
                // text would be cut although it is narrow enough.
                QVERIFY2(cell.width() >= metrics.horizontalAdvance(fitted.Text(row, c)) + 8,
                         qPrintable(fitted.Text(row, c)));
            }
            total += fitted.view->columnWidth(c);
        }
        // The columns share the window's width: none of it stays empty.
        QCOMPARE(total, fitted.view->viewport()->width());
        // The fitted columns follow the window until the user sizes one.
        auto sumOf = [](const ViewFixture& f) {
            int sum = 0;
            for (int c = 0; c < f.Model()->columnCount(); ++c) {
                sum += f.view->columnWidth(c);
            }
            return sum;
        };
        fitted.frame->resize(1300, 700);
        // The view learns of its new width through the event loop, so the compare is retried until
        // the columns have followed.
        QTRY_COMPARE(sumOf(fitted), fitted.view->viewport()->width());
        // Counts as the user sizing a column, which ends the automatic fitting.
        fitted.view->horizontalHeader()->resizeSection(1, 300);
        fitted.frame->resize(1600, 700);
        // Waits until the larger window has really arrived. Otherwise the next check could pass
        // simply because no resize had been handled yet.
        QTRY_COMPARE(fitted.view->viewport()->width() > 1400, true);
        QCOMPARE(fitted.view->columnWidth(1), 300);
        // The fitting at the first start itself used the window.
        ViewFixture first(defs, {0}, 50, false);
        // The message text column starts at 80 when widths are saved, so anything wider shows that
        // InitialUpdate fitted it by itself.
        QVERIFY(first.view->columnWidth(3) > 80);
        QVERIFY(first.view->columnWidth(0) >=
                metrics.horizontalAdvance(QStringLiteral("100000")) + 8);
        // Saved widths are kept as they were.
        ViewFixture saved(defs, {0}, 50, true);
        // The same table with widths marked as saved: the long message in column 3 must not widen
        // it.
        QCOMPARE(saved.view->columnWidth(1), 80);
        QCOMPARE(saved.view->columnWidth(3), 80);
        QCOMPARE(saved.view->columnWidth(9), saved.state.actionColumns[0].width);
        // Fitting a column to its contents (a double click on its edge) shows
        // its texts whole in the cells as drawn.
        saved.view->resizeColumnToContents(3);
        auto measure = [&saved](const std::string& text) {
            return saved.view->fontMetrics().horizontalAdvance(QString::fromStdString(text));
        };
        for (int row = 0; row < 2; ++row) {
            const std::string text = saved.Text(row, 3).toStdString();
            const int cell = saved.view->visualRect(saved.Model()->index(row, 3)).width();
            // The text is unchanged only if the width also covers the margin and the grid line, so
            // this checks the result as it will be drawn.
            QCOMPARE(ShortenCellText(UiText(), text, cell, measure), text);
        }
        // A narrow window narrows the widest columns first, never a header.
        ViewFixture narrow(defs, {0}, 50, false);
        narrow.view->FitColumns(500);
        int sum = 0;
        for (int c = 0; c < narrow.Model()->columnCount(); ++c) {
            sum += narrow.view->columnWidth(c);
        }
        // Either the columns fit into 500 pixels, or column 3, the widest, has already shrunk to
        // its smallest width, its header plus 16. Which one applies depends on the font.
        QVERIFY(sum <= 500 || narrow.view->columnWidth(3) ==
                                  header.horizontalAdvance(QStringLiteral("Message Text")) + 16);
        QVERIFY(narrow.view->columnWidth(2) >= header.horizontalAdvance(QStringLiteral("Error")));
    }

    // The focused row is marked as a whole: a band of the highlight colour
    // runs along every cell of it, over the result colours.
    void theFocusedRowIsMarkedWhole() {
        ViewFixture f({MonitorLine(1), MonitorLine(2)});
        // Selects by row, which puts the focused cell at column 0.
        f.view->MoveFocus(SELECT_ROW, 1);
        const QImage shot = f.view->viewport()->grab().toImage();
        const QColor highlight = f.view->palette().color(QPalette::Active, QPalette::Highlight);
        // Starts at 1 because column 0 holds the focused cell, which takes the highlight as a
        // whole and would say nothing about the band.
        for (int c = 1; c < kFixedColumns; ++c) {
            const QRect cell = f.view->visualRect(f.Model()->index(1, c));
            const QRect other = f.view->visualRect(f.Model()->index(0, c));
            // The top pixel row at mid-width, where the band runs above the text.
            QCOMPARE(shot.pixelColor(cell.left() + cell.width() / 2, cell.top()), highlight);
            // The same spot in the row that is not focused, which shows that the colour comes from
            // the focus and not from the normal painting of a cell.
            QVERIFY(shot.pixelColor(other.left() + other.width() / 2, other.top()) != highlight);
        }
    }
};

QTEST_MAIN(TableViewTest)
#include "table_view_qtest.moc"
