// The main view's colouring and focus rules, case by case.
#include <QtTest>
#include <optional>

#include "gui/main/view_rules.h"
#include "session/session_state.h"

// QTest::addColumn and QFETCH need a metatype for each custom column type, and these declarations
// must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(CellShade)
Q_DECLARE_METATYPE(FocusCell)
Q_DECLARE_METATYPE(std::optional<FocusCell>)

namespace {

// A line with a mail action (kind 3), with or without an action schedule.
EvntActDef Line(bool schedule, bool switchedOff = false) {
    EvntActDef def;
    def.DEFNUM = 1;
    def.EVNTTYPE = 1;
    def.condition = LuMsg{};
    def.actions = {MakeAction(ACTKIND_MAIL)};
    def.actCond.ACTRANGE = schedule ? 1 : 0;
    def.DEFFLAG = switchedOff ? 1 : 0;
    return def;
}

LineResult Results(int32_t verdict, int32_t column2 = 0) {
    // The columns that are not set below start at zero, which lets "condition unset" read column 3
    // as having no result.
    LineResult result{};
    result[0] = verdict;
    result[2] = column2;
    return result;
}

// The rows below spell column numbers out: 9 is the schedule, 10 mail and 11 SNMP, making 12
// columns. A change to kFixedColumns means renumbering them.
constexpr int kColumns = kFixedColumns + 3;  // schedule, mail, SNMP shown

}  // namespace

// Qt Test pairs slots by name: shades_data fills a table and shades then runs once for each row,
// and likewise for focusMoves.
class ViewRulesTest : public QObject {
    Q_OBJECT

private slots:
    void shades_data() {
        // Values in a row must follow the order of these columns. Two swapped ints still have the
        // right types, so Qt would not notice the mix-up.
        QTest::addColumn<int>("line");  // 0 none, 1 plain, 2 scheduled, 3 switched off
        QTest::addColumn<int>("verdict");
        QTest::addColumn<bool>("hasResults");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<CellShade>("shade");
        // clang-format off
        QTest::newRow("no definition") << 0 << 1 << true << 0 << -1 << false << CellShade::Blank;
        // kColumns is 12 and the last valid index is 11, so this is the first column out of range.
        QTest::newRow("column past the end") << 1 << 1 << true << kColumns << -1 << false << CellShade::Blank;
        QTest::newRow("negative column") << 1 << 1 << true << -1 << -1 << false << CellShade::Blank;
        QTest::newRow("no results") << 1 << 0 << false << 0 << -1 << false << CellShade::Window;
        QTest::newRow("matched") << 1 << RESULT_MATCH << true << 0 << -1 << false << CellShade::Matched;
        // Same verdict as the row above; only the line's action schedule changes the shade.
        QTest::newRow("matched with schedule") << 2 << RESULT_MATCH << true << 0 << -1 << false << CellShade::MatchedSchedule;
        QTest::newRow("line unknown") << 1 << LINE_UNKNOWN << true << 0 << -1 << false << CellShade::Undecided;
        QTest::newRow("result unknown") << 1 << RESULT_UNKNOWN << true << 0 << -1 << false << CellShade::Undecided;
        QTest::newRow("not compared") << 1 << RESULT_NOT_COMPARED << true << 0 << -1 << false << CellShade::Grey;
        // A condition column shows its own result, not the line's.
        QTest::newRow("condition matched") << 1 << 0 << true << 2 << -1 << false << CellShade::Matched;
        // The line matches, but column 3 holds 0 of its own, so the match must not spread to it.
        QTest::newRow("condition unset") << 1 << RESULT_MATCH << true << 3 << -1 << false << CellShade::Window;
        // An action column shows the line's verdict where the line has the action.
        QTest::newRow("action present") << 1 << RESULT_MATCH << true << 10 << 3 << false << CellShade::Matched;
        // The entry is compared with the line's actions: Line gives only kind 3, so entry 9 finds
        // nothing and the cell stays plain.
        QTest::newRow("action missing") << 1 << RESULT_MATCH << true << 11 << 9 << false << CellShade::Window;
        QTest::newRow("schedule column with schedule") << 2 << RESULT_MATCH << true << 9 << 0 << false << CellShade::MatchedSchedule;
        QTest::newRow("schedule column without") << 1 << RESULT_MATCH << true << 9 << 0 << false << CellShade::Window;
        // The focus wins over everything but a missing definition; a
        // switched-off line is grey otherwise.
        QTest::newRow("focused") << 1 << RESULT_MATCH << true << 0 << -1 << true << CellShade::Highlight;
        QTest::newRow("focused switched off") << 3 << RESULT_MATCH << true << 0 << -1 << true << CellShade::Highlight;
        QTest::newRow("switched off") << 3 << RESULT_MATCH << true << 0 << -1 << false << CellShade::Grey;
        // Without the switch this cell would be Window, as in "action missing", so being switched
        // off has to be decided before the action is looked up.
        QTest::newRow("switched off action") << 3 << RESULT_MATCH << true << 11 << 9 << false << CellShade::Grey;
        // clang-format on
    }
    void shades() {
        QFETCH(int, line);
        QFETCH(int, verdict);
        QFETCH(bool, hasResults);
        QFETCH(int, column);
        QFETCH(int, entry);
        QFETCH(bool, focused);
        QFETCH(CellShade, shade);
        const EvntActDef def = Line(line == 2, line == 3);
        // Column 2's own result is a match; the line's verdict is the rest.
        const LineResult result = Results(verdict, RESULT_MATCH);
        CellFacts cell;
        cell.def = line == 0 ? nullptr : &def;
        cell.result = hasResults ? &result : nullptr;
        cell.column = column;
        cell.columnCount = kColumns;
        cell.actionEntry = entry;
        cell.focused = focused;
        QCOMPARE(ShadeOfCell(cell), shade);
    }

    void focusMoves_data() {
        QTest::addColumn<FocusCell>("from");
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<std::optional<FocusCell>>("to");
        // clang-format off
        QTest::newRow("click a cell") << FocusCell{1, 2} << int(CLICK) << 3 << 4 << std::optional<FocusCell>(FocusCell{3, 4});
        // A click outside the rows drops the clicked column 4 and keeps the old column 2 as its
        // complement, ~2 = -3, which marks it as remembered rather than focused.
        QTest::newRow("click below the rows") << FocusCell{1, 2} << int(CLICK) << -1 << 4 << std::optional<FocusCell>(FocusCell{-1, ~2});
        QTest::newRow("click beside the columns") << FocusCell{1, 2} << int(CLICK) << 3 << -1 << std::optional<FocusCell>(FocusCell{3, ~2});
        // ~0 is -1, so a remembered column 0 looks the same as no column at all.
        QTest::newRow("click off, column 0 focused") << FocusCell{1, 0} << int(CLICK) << -1 << -1 << std::optional<FocusCell>(FocusCell{-1, -1});
        // With five rows, row 5 is out of range and becomes -1, yet the clicked column 4 is kept
        // as it is, unlike a click with row -1.
        QTest::newRow("click past the last row") << FocusCell{1, 2} << int(CLICK) << 5 << 4 << std::optional<FocusCell>(FocusCell{-1, 4});
        QTest::newRow("select row") << FocusCell{1, 6} << int(SELECT_ROW) << 2 << 0 << std::optional<FocusCell>(FocusCell{2, 0});
        // The column argument 0 is ignored for row moves; the column comes from the old focus.
        QTest::newRow("row down keeps the column") << FocusCell{1, 6} << int(ROW_DOWN) << 2 << 0 << std::optional<FocusCell>(FocusCell{2, 6});
        // Complementing twice gives the column back: ~6 is -7, and ~(-7) is 6.
        QTest::newRow("row up restores a remembered column") << FocusCell{1, ~6} << int(ROW_UP) << 0 << 0 << std::optional<FocusCell>(FocusCell{0, 6});
        QTest::newRow("row move clamps to the last column") << FocusCell{1, 20} << int(ROW_DOWN) << 2 << 0 << std::optional<FocusCell>(FocusCell{2, 11});
        QTest::newRow("left") << FocusCell{1, 3} << int(COLUMN_LEFT) << -1 << -1 << std::optional<FocusCell>(FocusCell{1, 2});
        // An empty optional means that the focus does not move.
        QTest::newRow("left at column 0") << FocusCell{1, 0} << int(COLUMN_LEFT) << -1 << -1 << std::optional<FocusCell>();
        // Column 30 is brought back to the last column, 11, rather than stepped down to 29.
        QTest::newRow("left past the columns") << FocusCell{1, 30} << int(COLUMN_LEFT) << -1 << -1 << std::optional<FocusCell>(FocusCell{1, 11});
        QTest::newRow("right") << FocusCell{1, 3} << int(COLUMN_RIGHT) << -1 << -1 << std::optional<FocusCell>(FocusCell{1, 4});
        // The remembered column is decoded to 3 first, then moved one to the right.
        QTest::newRow("right from a remembered column") << FocusCell{1, ~3} << int(COLUMN_RIGHT) << -1 << -1 << std::optional<FocusCell>(FocusCell{1, 4});
        QTest::newRow("right at the last column") << FocusCell{1, 11} << int(COLUMN_RIGHT) << -1 << -1 << std::optional<FocusCell>();
        QTest::newRow("column move without a row") << FocusCell{-1, 3} << int(COLUMN_RIGHT) << -1 << -1 << std::optional<FocusCell>();
        QTest::newRow("unknown move") << FocusCell{1, 3} << 99 << 2 << 2 << std::optional<FocusCell>();
        // clang-format on
    }
    void focusMoves() {
        QFETCH(FocusCell, from);
        QFETCH(int, how);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(std::optional<FocusCell>, to);
        // Five rows make 0 to 4 valid, and the rows of the data table rely on this count.
        const std::optional<FocusCell> moved = MovedFocus(from, how, row, column, 5, kColumns);
        // QCOMPARE leaves the slot on a mismatch, so moved is known to hold a value before it is
        // dereferenced below.
        QCOMPARE(moved.has_value(), to.has_value());
        if (to) {
            QCOMPARE(moved->row, to->row);
            QCOMPARE(moved->column, to->column);
        }
    }
};

// The test class with Q_OBJECT lives in this .cpp, so its generated moc code has to be included
// after the class.
QTEST_MAIN(ViewRulesTest)
#include "view_rules_qtest.moc"
