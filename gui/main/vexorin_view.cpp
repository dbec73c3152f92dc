/*
 * Shows the definition table as a grid, paints its cells and turns mouse and keys into a focused
 * cell that it keeps itself, apart from Qt's current index. The model supplies texts and
 * definitions, the shared session state holds results, widths and focus, and the hooks filled by
 * the extensions lead to other windows. Painting runs from the delegate through PaintCell, which
 * asks ShadeOf for the shade. Column widths are either the user's or fitted to the window; fitted_
 * tells which. InitialUpdate sets up the columns first; after a table is replaced, Refill renews
 * the rows and drops row numbers of the old table.
 */
#include "gui/main/vexorin_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "gui/common/ui_text.h"
#include "gui/common/window_placement.h"
#include "gui/main/column_header.h"
#include "gui/main/find_line_dialog.h"
#include "gui/main/table_model.h"
#include "platform/message_box.h"
#include "report/table_texts.h"

namespace {

// Passes painting and measuring on to the view, because a cell's look depends on focus, results
// and hooks that the view holds. The view is also its QObject parent, so the delegate is destroyed
// with it.
class CCellDelegate final : public QStyledItemDelegate {
public:
    explicit CCellDelegate(CVexorinView* view) : QStyledItemDelegate(view), view_(view) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        view_->PaintCell(painter, option.rect, index, option.font);
    }
    // What fitting a column to its contents asks: the width in which the
    // cell's text is drawn whole.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        return QSize(view_->CellTextWidth(index, option.font), base.height());
    }

private:
    CVexorinView* view_;
};

// Counted in bytes, as it is applied to the std::string before conversion. It bounds the work of
// measuring and painting a very long text.
constexpr std::size_t kCellTextLimit = 2048;
// The caught text takes three values in this order: DEFNUM, matched count, undecided count. The
// uncaught text takes only the two counts.
constexpr int kCaughtVerdict = 166030;
constexpr int kUncaughtVerdict = 166031;
constexpr int kNotFound = 166025;
// Fitting columns: how many rows are measured, the widest a column gets
// (in average characters) and the room a header section needs around its
// text.
constexpr int kFitSampleRows = 2000;
constexpr int kFitMaxChars = 48;
constexpr int kHeaderSpare = 16;
// The thickness of the marks of the focused and the catching row.
constexpr int kRowBand = 2;
constexpr int kGridLine = 1;
// The column that takes the room a fitted table leaves over.
constexpr int kMessageTextColumn = 3;

}  // namespace

QColor CaughtNothingColour() { return QColor(255, 205, 205); }

// Palette colours are taken from the Active group, so the table looks the same while another
// window is active. A shade without a colour of its own ends on the base colour.
QColor ShadeColour(CellShade shade, const QPalette& palette) {
    switch (shade) {
        case CellShade::Matched:
            return QColor(0, 191, 255);
        case CellShade::MatchedSchedule:
            return QColor(0, 255, 0);
        case CellShade::Undecided:
            return QColor(255, 255, 0);
        case CellShade::Grey:
            // Light enough that the window text on it stays readable.
            return QColor(200, 200, 200);
        case CellShade::Highlight:
            return palette.color(QPalette::Active, QPalette::Highlight);
        case CellShade::Blank:
        case CellShade::Window:
            break;
    }
    return palette.color(QPalette::Active, QPalette::Base);
}

CVexorinView::CVexorinView(SessionState& state, SettingsStore& store, const TextContext& text,
                           MessageSink& sink, const ViewExtensions& extensions, QWidget* parent)
    : QTableView(parent), state_(state), store_(store), text_(text), sink_(sink) {
    setObjectName(QStringLiteral("59648"));  // the frame's first pane
    model_ = new CDefinitionTableModel(state_, text_, this);
    setModel(model_);
    setItemDelegate(new CCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // ScrollToFocus adds pixel distances to the scroll bars' values, which is right only while
    // both directions scroll per pixel.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The view scrolls to the focused cell itself (MoveFocus).
    setAutoScroll(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalHeader(new CColumnHeader(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(0);
    // A double click on a section's edge fits the column to its contents
    // (the table view's own rule, through the delegate's size hint).
    // A column the user sizes ends the fitting to the window.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // sectionResized also arrives for widths set by code. fitting_ is true while ApplyFit sets
        // its widths, so those are not taken for the user's.
        if (!fitting_) {
            fitted_ = false;
        }
    });
    setShowGrid(false);
    // The result tooltips show while a message window is the active one.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Runs last, so an extension finds the model, delegate and header already in place. A hook may
    // stay empty, which is why callers test it first.
    for (const ViewExtension& extension : extensions) {
        extension(*this, hooks_);
    }
}

CVexorinView::~CVexorinView() = default;

// The order matters: the columns must exist before they get widths, the rows before their action
// texts, and both before anything is measured.
void CVexorinView::InitialUpdate(QMainWindow* frame) {
    if (frame != nullptr) {
        const QRect work = PrimaryWorkArea().value_or(QRect());
        // The saved rectangle is used when there is one, and also when no work area is known,
        // since a first-start placement needs a screen to work from.
        const QRect place = state_.mainWindowSaved || work.isEmpty()
                                ? MainWindowRect(work, state_.mainLeft, state_.mainTop,
                                                 state_.mainWidth, state_.mainHeight)
                                : FirstMainWindowRect(work);
        frame->resize(place.size());
        frame->move(place.topLeft());
    }
    model_->ClearRows();
    BuildActionColumns();
    ApplyFixedColumnWidths();
    // A failure is only reported; the steps below still run on whatever rows the model has.
    if (!model_->FillRows()) {
        ShowMessage(sink_, text_.Strings(), 61454, MsgIcon::Warning);
    }
    FillActionTexts();
    FitNumberColumn();
    if (hooks_.tableListed) hooks_.tableListed();
    if (!state_.columnWidthsSaved) {
        // No widths saved (a first start): the columns fit their texts and
        // share the window's width.
        const int spare = 2 * this->frameWidth() + verticalScrollBar()->sizeHint().width();
        FitColumns((frame != nullptr ? frame->width() : width()) - spare);
    }
    setShowGrid(true);
}

// Measures only the largest DEFNUM, as more digits make a wider text: of 7, 42 and 1205 just 1205
// is measured. Without any definition it measures a single 0. The rows must be filled before this
// runs.
void CVexorinView::FitNumberColumn() {
    std::uint32_t largest = 0;
    for (int row = 0; row < model_->rowCount(); ++row) {
        // The row's own definition: the number column shows its DEFNUM. (The
        // colour lookup searches the table by number, once per row.)
        if (const EvntActDef* def = model_->RowDefinition(row)) {
            largest = std::max(largest, def->DEFNUM);
        }
    }
    // The grid line takes a pixel of the cell.
    const int wanted = NumberColumnWidth(
        columnWidth(0), fontMetrics().horizontalAdvance(QString::number(largest)) + kGridLine);
    if (wanted != columnWidth(0)) {
        setColumnWidth(0, wanted);
    }
}

void CVexorinView::ApplyFixedColumnWidths() {
    for (int c = 0; c < kFixedColumns; ++c) {
        setColumnWidth(c, state_.fixedColumnWidths[c]);
    }
}

// Shows a newly loaded table in the existing columns. Callers run it only after a load succeeded,
// since it discards the focus and the verdict.
void CVexorinView::Refill() {
    model_->ClearRows();
    if (!model_->FillRows()) {
        ShowMessage(sink_, text_.Strings(), 61454, MsgIcon::Warning);
    }
    FillActionTexts();
    FitNumberColumn();
    if (hooks_.tableListed) hooks_.tableListed();
    if (fitted_) {
        FitColumns(viewport()->width());  // the new table's texts
    }
    // These row numbers belong to the old table. focusedColumn can stay, because IsCellFocused
    // needs both a row and a column.
    state_.focusedRow = -1;
    catchingRow_ = -1;
    verdict_.clear();
    emit verdictChanged(verdict_);
    clearSelection();
    viewport()->update();
    emit focusedCellChanged();
}

// Takes each column's width from its entry in the session state, not from its position, so a width
// follows its action when the set of columns changes. Columns with no entry (negative) keep the
// width they have.
void CVexorinView::BuildActionColumns() {
    model_->BuildActionColumns();
    for (int c = kFixedColumns; c < model_->columnCount(); ++c) {
        const int entry = model_->EntryOfColumn(c);
        if (entry >= 0) {
            setColumnWidth(c, state_.actionColumns[entry].width);
        }
    }
}

void CVexorinView::FillActionTexts() { model_->FillActionTexts(); }

// Counts the whole-line verdicts and keeps the first matched row as the catching one. For unknown,
// matched, matched it gives undecided 1, matched 2 and catchingRow 1. With no match catchingRow
// stays negative.
CheckSummary SummariseCheck(const std::vector<LineResult>& results) {
    CheckSummary summary;
    for (std::size_t row = 0; row < results.size(); ++row) {
        const int32_t verdict = results[row][CELL_LINE];
        if (verdict == LINE_MATCHED) {
            ++summary.matched;
            if (summary.catchingRow < 0) {
                summary.catchingRow = static_cast<int>(row);
            }
        } else if (verdict == LINE_UNKNOWN || verdict == RESULT_UNKNOWN) {
            ++summary.undecided;
        }
    }
    return summary;
}

void CVexorinView::RepaintResults() {
    const CheckSummary summary =
        state_.hasResults ? SummariseCheck(state_.results) : CheckSummary{};
    // The results may hold more rows than the model lists; a catching row beyond the table is
    // treated as none, so nothing outside it is framed or scrolled to.
    catchingRow_ = summary.catchingRow < model_->rowCount() ? summary.catchingRow : -1;
    const EvntActDef* catching = model_->RowDefinition(catchingRow_);
    if (catching != nullptr) {
        verdict_ = ResFormat(kCaughtVerdict,
                             {QString::number(catching->DEFNUM), QString::number(summary.matched),
                              QString::number(summary.undecided)});
        // The catching line comes into view; the focused cell stays.
        scrollTo(model_->index(catchingRow_, 0), QAbstractItemView::EnsureVisible);
    } else {
        verdict_ = ResFormat(kUncaughtVerdict, {QString::number(summary.matched),
                                                QString::number(summary.undecided)});
    }
    viewport()->update();
    emit verdictChanged(verdict_);
}

// Searches circularly from the row after `after` and returns -1 when nothing matches or the text
// is blank.
int CVexorinView::FindRow(const QString& text, int after) const {
    const QString wanted = text.trimmed();
    const int rows = model_->rowCount();
    if (wanted.isEmpty() || rows == 0) {
        return -1;
    }
    bool isNumber = false;
    const uint number = wanted.toUInt(&isNumber);
    // With 5 rows and after = 3 the order is 4, 0, 1, 2, 3, so the starting row is tried last and
    // found again if it is the only match. An `after` outside the table starts at row 0.
    const int start = after >= 0 && after < rows ? after + 1 : 0;
    for (int step = 0; step < rows; ++step) {
        const int row = (start + step) % rows;
        const EvntActDef* def = model_->RowDefinition(row);
        if (def == nullptr) {
            continue;
        }
        // A number must equal DEFNUM exactly, but it is also looked for as text below. The first
        // row in search order that fits either way wins, so 12 can stop at a row whose text
        // contains 512 before it reaches definition 12.
        if (isNumber && def->DEFNUM == number) {
            return row;
        }
        for (int column : {1, 3}) {
            if (ToQString(model_->CellText(row, column)).contains(wanted, Qt::CaseInsensitive)) {
                return row;
            }
        }
    }
    return -1;
}

bool CVexorinView::FindAndFocus(const QString& text) {
    // Stored before the search, so that FindNext repeats the text even when it was not found.
    lastFind_ = text.trimmed();
    const int row = FindRow(lastFind_, state_.focusedRow);
    if (row < 0) {
        emit notice(ResFormat(kNotFound, {lastFind_}));
        return false;
    }
    MoveFocus(SELECT_ROW, row);
    return true;
}

void CVexorinView::FindLine() {
    // Created on first use and kept as a child of the view, so later calls bring back the same
    // dialog.
    if (find_ == nullptr) {
        find_ = new CFindLineDlg([this](const QString& text) { return FindAndFocus(text); }, this);
        find_->setWindowFlag(Qt::Window);
    }
    find_->ShowWindow();
}

void CVexorinView::FindNext() {
    if (lastFind_.isEmpty()) {
        FindLine();
        return;
    }
    FindAndFocus(lastFind_);
}

void CVexorinView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (fitted_) {
        // Shares out the widths measured earlier instead of measuring the texts again, which keeps
        // dragging the window's edge quick.
        ApplyFit(viewport()->width());
    }
}

void CVexorinView::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    // Only the first show refits: by then the viewport has its real width, which InitialUpdate
    // could only estimate.
    if (!shownOnce_) {
        shownOnce_ = true;
        Refit();
    }
}

void CVexorinView::Refit() {
    if (fitted_) {
        FitColumns(viewport()->width());
    }
}

void CVexorinView::ApplyFit(int available) {
    // FitColumns ends by calling back here with vectors of the right size, so the two calls do not
    // go round again.
    if (fitWanted_.size() != static_cast<std::size_t>(model_->columnCount())) {
        FitColumns(available);  // the columns changed since they were measured
        return;
    }
    fitting_ = true;
    // Hands over the wanted and least width of each column; the message text column is named as
    // the one to take the room left over.
    const std::vector<int> widths =
        ShareColumnWidths(fitWanted_, fitLeast_, available, kMessageTextColumn);
    for (std::size_t c = 0; c < widths.size(); ++c) {
        setColumnWidth(static_cast<int>(c), widths[c]);
    }
    fitting_ = false;
    fitted_ = true;
}

// Measures header and cell texts and leaves the results in fitWanted_ and fitLeast_ for later
// resizes, then applies them. Setting the widths happens in ApplyFit alone.
void CVexorinView::FitColumns(int available) {
    fitting_ = true;
    const QFontMetrics metrics(font());
    const QFontMetrics headerMetrics(horizontalHeader()->font());
    const int columns = model_->columnCount();
    const int rows = model_->rowCount();
    // A big table is measured on its first rows: enough to see the texts'
    // kind, quick at any size. The Number column has its own fit.
    const int measured = std::min(rows, kFitSampleRows);
    // With an average character of 7 pixels the cap is 48 * 7 = 336, so one long message text
    // cannot claim the whole window.
    const int cap = metrics.averageCharWidth() * kFitMaxChars;
    std::vector<int> wanted(static_cast<std::size_t>(columns));
    std::vector<int> least(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        const QString header = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The header whole, with room for the section's margins.
        const int headerWidth = headerMetrics.horizontalAdvance(header) + kHeaderSpare;
        int widest = c == 0 ? columnWidth(0) : 0;
        for (int row = 0; row < measured && c != 0; ++row) {
            std::string text = model_->CellText(row, c);
            if (text.size() > kCellTextLimit) {
                text.resize(kCellTextLimit);
            }
            // The grid line takes a pixel of the cell.
            widest =
                std::max(widest, NumberColumnWidth(0, metrics.horizontalAdvance(ToQString(text))) +
                                     kGridLine);
        }
        // The cap limits the cells but not the header. A header needing 60 with texts of 500 and a
        // cap of 336 wants 336; the same header over texts of 30 wants 60.
        wanted[c] = std::max(headerWidth, std::min(widest, cap));
        // A column may shrink to its header but no further: in the first case above the least
        // width is 60. For column 0 this always equals the wanted width, so the numbers have no
        // slack to give up.
        least[c] = std::min(wanted[c], std::max(headerWidth, c == 0 ? columnWidth(0) : 0));
    }
    fitWanted_ = std::move(wanted);
    fitLeast_ = std::move(least);
    fitting_ = false;
    ApplyFit(available);
}

// The row is checked against the current row count too, so a focus left over from a longer table
// does not count.
bool CVexorinView::IsCellFocused() const {
    return state_.focusedRow >= 0 && state_.focusedColumn >= 0 &&
           state_.focusedRow < model_->rowCount();
}

// Gathers what decides a cell's shade and leaves the choice to ShadeOfCell. The result pointer
// refers into state_.results and is used only during this call.
CellShade CVexorinView::ShadeOf(int row, int column) const {
    CellFacts cell;
    cell.def = model_->ColourDefinition(row);
    // Results are matched to rows by position. A row past their end simply has no result, which
    // can happen when the two differ in length.
    if (state_.hasResults && row >= 0 && row < static_cast<int>(state_.results.size())) {
        cell.result = &state_.results[static_cast<std::size_t>(row)];
    }
    cell.column = column;
    cell.columnCount = model_->columnCount();
    cell.actionEntry =
        column >= kFixedColumns && column < cell.columnCount ? model_->EntryOfColumn(column) : -1;
    cell.focused = row == state_.focusedRow && column == state_.focusedColumn;
    return ShadeOfCell(cell);
}

// Cuts the text at the same limit as PaintCell, so a column fitted by double click is measured on
// the text that gets painted.
int CVexorinView::CellTextWidth(const QModelIndex& index, const QFont& font) const {
    std::string text = model_->CellText(index.row(), index.column());
    if (text.size() > kCellTextLimit) {
        text.resize(kCellTextLimit);
    }
    // The table view adds the grid line's pixel itself.
    return NumberColumnWidth(0, QFontMetrics(font).horizontalAdvance(ToQString(text)));
}

// Paints in layers, and later ones cover earlier ones: background, text, focus band, frame of the
// catching row, lint mark.
void CVexorinView::PaintCell(QPainter* painter, const QRect& rect, const QModelIndex& index,
                             const QFont& font) const {
    const CellShade shade = ShadeOf(index.row(), index.column());
    // Leaving before save() keeps save and restore paired. A blank cell therefore gets no band,
    // frame or mark either.
    if (shade == CellShade::Blank) {
        return;
    }
    const QPalette& pal = palette();
    painter->save();
    QColor background = ShadeColour(shade, pal);
    // Only a cell in the plain window shade is recoloured, so focus and result colours win. A row
    // with no coverage record stays plain, since that is not the same as zero catches.
    if (index.column() == model_->CaughtColumn() && shade == CellShade::Window) {
        // A line that caught none of the messages checked all at once.
        const LineCoverage* caught = model_->CaughtOf(index.row());
        if (caught != nullptr && caught->catches == 0) {
            background = CaughtNothingColour();
        }
    }
    painter->fillRect(rect, background);
    std::string text = model_->CellText(index.row(), index.column());
    if (text.size() > kCellTextLimit) {
        text.resize(kCellTextLimit);
    }
    const QFontMetrics metrics(font);
    // The measuring function uses the font the text is drawn with, so the shortening fits what is
    // painted.
    const std::string shown = ShortenCellText(
        text_, text, rect.width(),
        [&metrics](const std::string& part) { return metrics.horizontalAdvance(ToQString(part)); });
    Qt::Alignment align = Qt::AlignLeft;
    // Equal lengths mean nothing was cut. A shortened text stays left-aligned even in a centred
    // column, so that its beginning is read from the edge.
    if (shown.size() == text.size() && (index.column() == 0 || index.column() >= kFixedColumns)) {
        // Centred like the action columns; the Caught counts too.
        align = Qt::AlignHCenter;
    }
    painter->setFont(font);
    painter->setPen(pal.color(QPalette::Active, shade == CellShade::Highlight
                                                    ? QPalette::HighlightedText
                                                    : QPalette::Text));
    painter->drawText(rect.adjusted(4, 0, -4, 0),
                      static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine),
                      ToQString(shown));
    // The focused row as a whole: a band of the highlight colour along its
    // top and bottom, over the result colours, which stay readable.
    if (index.row() == state_.focusedRow && shade != CellShade::Highlight) {
        const QColor band = pal.color(QPalette::Active, QPalette::Highlight);
        painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), kRowBand), band);
        // QRect::bottom() is the last row inside the rectangle: for top 0 and height 20 it is 19,
        // so the band starts at 18 and covers 18 and 19.
        painter->fillRect(QRect(rect.left(), rect.bottom() - kRowBand + 1, rect.width(), kRowBand),
                          band);
    }
    // The line that caught the last checked message: framed in the text
    // colour.
    if (index.row() == catchingRow_) {
        painter->setPen(QPen(pal.color(QPalette::Active, QPalette::Text), kRowBand));
        painter->drawLine(rect.topLeft() + QPoint(0, 1), rect.topRight() + QPoint(0, 1));
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        // Each cell draws its own top and bottom lines, while only the first and last column add
        // the sides. Together the cells form one frame around the row.
        if (index.column() == 0) {
            painter->drawLine(rect.topLeft() + QPoint(1, 0), rect.bottomLeft() + QPoint(1, 0));
        }
        if (index.column() == model_->columnCount() - 1) {
            painter->drawLine(rect.topRight(), rect.bottomRight());
        }
    }
    // A lint finding about the line: a mark in the top right corner of its
    // number cell, red for an error, orange for a warning, blue for a note.
    if (index.column() == 0 && hooks_.rowMark) {
        // A negative value means no mark. Otherwise the value indexes kMark, so the hook has to
        // stay within 0 (blue), 1 (orange) and 2 (red).
        const int severity = hooks_.rowMark(index.row());
        if (severity >= 0) {
            static const QColor kMark[] = {QColor(0x1e, 0x6f, 0xd9), QColor(0xe0, 0x8a, 0x00),
                                           QColor(0xd0, 0x20, 0x20)};
            // The triangle's legs are half the row height but at least 5 pixels: a row of 24 gives
            // 12, a row of 8 still gives 5.
            const int side = std::max(5, rect.height() / 2);
            const QPoint corner = rect.topRight() + QPoint(1, 0);
            const QPoint mark[] = {corner, corner - QPoint(side, 0), corner + QPoint(0, side)};
            painter->setPen(Qt::NoPen);
            painter->setBrush(kMark[severity]);
            painter->drawPolygon(mark, 3);
        }
    }
    painter->restore();
}

// The single place where clicks, keys and searches change the focused cell. MovedFocus works out
// the target from the table's size; an empty answer leaves focus, selection and scrolling as they
// were.
void CVexorinView::MoveFocus(int how, int row, int column) {
    const int previousRow = state_.focusedRow;
    const std::optional<FocusCell> moved =
        MovedFocus({state_.focusedRow, state_.focusedColumn}, how, row, column, model_->rowCount(),
                   model_->columnCount());
    if (!moved) {
        return;
    }
    state_.focusedRow = moved->row;
    state_.focusedColumn = moved->column;
    // Qt's current row follows only when the row really changed, so a move between columns leaves
    // the selection alone. focusedColumn can be -1, hence the step up to column 0 for a valid
    // index.
    if (state_.focusedRow != previousRow && state_.focusedRow != -1) {
        const QModelIndex mark =
            model_->index(state_.focusedRow, std::max(state_.focusedColumn, 0));
        selectionModel()->setCurrentIndex(
            mark, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    viewport()->update();
    ScrollToFocus();
    emit focusedCellChanged();
}

// Scrolls by the smallest distance that shows the cell. In a viewport 300 high, a row at 290 with
// height 20 ends at 310, so the bar moves by 10. A row above the top has a negative y, which moves
// the bar back.
void CVexorinView::ScrollToFocus() {
    if (state_.focusedRow < 0) {
        return;
    }
    QScrollBar* vertical = verticalScrollBar();
    const int y = rowViewportPosition(state_.focusedRow);
    const int h = rowHeight(state_.focusedRow);
    if (y < 0) {
        vertical->setValue(vertical->value() + y);
    } else if (y + h > viewport()->height()) {
        vertical->setValue(vertical->value() + y + h - viewport()->height());
    }
    if (state_.focusedColumn >= 0 && state_.focusedColumn < model_->columnCount()) {
        QScrollBar* horizontal = horizontalScrollBar();
        const int x = columnViewportPosition(state_.focusedColumn);
        const int w = columnWidth(state_.focusedColumn);
        if (x < 0) {
            horizontal->setValue(horizontal->value() + x);
        } else if (x + w > viewport()->width()) {
            horizontal->setValue(horizontal->value() + x + w - viewport()->width());
        }
    }
}

void CVexorinView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        const int row = rowAt(at.y());
        const int column = columnAt(at.x());
        // rowAt and columnAt give -1 outside the cells; MovedFocus is handed that as it is and
        // decides what such a click means.
        MoveFocus(CLICK, row, column);
    }
    QTableView::mousePressEvent(event);
}

void CVexorinView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The press that begins a double click has already moved the focus to this cell.
        OpenFocusedCell();
    }
    QTableView::mouseDoubleClickEvent(event);
}

// Opens what belongs to the focused action cell. Fixed columns and columns without an action entry
// do nothing, while an entry whose hook is empty shows the not-available message.
void CVexorinView::OpenFocusedCell() {
    if (!IsCellFocused() || state_.focusedColumn < kFixedColumns) {
        return;
    }
    const int entry = model_->EntryOfColumn(state_.focusedColumn);
    if (entry < 0) {
        return;
    }
    // Entry 0 has a window of its own for the schedule; the other entries share one sheet and are
    // told apart by the entry number.
    if (entry == 0) {
        if (hooks_.actionSchedule) {
            hooks_.actionSchedule(state_.focusedRow);
        } else {
            ShowNotAvailable();
        }
    } else if (hooks_.actionSheet) {
        hooks_.actionSheet(state_.focusedRow, entry);
    } else {
        ShowNotAvailable();
    }
}

// Left, Right and Enter are handled here alone. For vertical keys Qt's current row moves first,
// and the focused cell is then brought to it.
void CVexorinView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Left) {
        MoveFocus(COLUMN_LEFT);
        return;
    }
    if (key == Qt::Key_Right) {
        MoveFocus(COLUMN_RIGHT);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        OpenFocusedCell();
        return;
    }
    const int rows = model_->rowCount();
    // The table view's own Home and End move within a row, so they are replaced here. An empty
    // table goes to the base class, as there is no row to index.
    if ((key == Qt::Key_Home || key == Qt::Key_End) && rows > 0) {
        // The list's Home and End go to the first and last row.
        const int column = std::max(currentIndex().column(), 0);
        selectionModel()->setCurrentIndex(
            model_->index(key == Qt::Key_Home ? 0 : rows - 1, column),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        QTableView::keyPressEvent(event);
    }
    // Read after the current index has moved, so the mark is the row the key led to and page steps
    // keep Qt's own size.
    const int mark = currentIndex().isValid() ? currentIndex().row() : -1;
    if (key == Qt::Key_Up || key == Qt::Key_PageUp || key == Qt::Key_Home) {
        MoveFocus(ROW_UP, mark);
    } else if (key == Qt::Key_Down || key == Qt::Key_PageDown || key == Qt::Key_End) {
        MoveFocus(ROW_DOWN, mark);
    }
}

void CVexorinView::focusInEvent(QFocusEvent* event) {
    // The list has no current row of its own until the user picks one, so
    // that the first Down key goes to the first row.
    const bool hadCurrent = currentIndex().isValid();
    QTableView::focusInEvent(event);
    // The base class makes a cell current when it receives focus without one, and this takes that
    // back. NoUpdate leaves the selection unchanged, and a current row that was there before is
    // kept.
    if (!hadCurrent && currentIndex().isValid()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

void CVexorinView::ShowNotAvailable() const {
    ShowMessage(sink_, text_.Strings(), 128090, MsgIcon::Information);
}

void CVexorinView::SpecifyDefinition() {
    // The callback returns true only when the dialog was accepted; after a cancel the rows and the
    // focus stay.
    if (onSpecifyDefinition && onSpecifyDefinition()) {
        Refill();
    }
}

void CVexorinView::ReloadDefinition() {
    // The application's Reload only loads, so refilling and telling the hook are done here, in
    // that order, to let the hook see the new rows.
    if (onReload && onReload()) {
        Refill();
        if (hooks_.resultsChanged) {
            hooks_.resultsChanged();
        }
    }
}

void CVexorinView::SelectColumn() {
    if (!hooks_.selectColumn) {
        ShowNotAvailable();
        return;
    }
    // Widths the user changed survive the new column set.
    for (int c = kFixedColumns; c < model_->columnCount(); ++c) {
        const int entry = model_->EntryOfColumn(c);
        if (entry >= 0) {
            state_.actionColumns[entry].width = columnWidth(c);
        }
    }
    // The columns are rebuilt before their texts are filled. When the hook returns false the table
    // stays as it is.
    if (hooks_.selectColumn()) {
        BuildActionColumns();
        FillActionTexts();
    }
}
