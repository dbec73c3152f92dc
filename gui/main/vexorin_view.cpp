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
#include "gui/main/table_model.h"
#include "platform/message_box.h"
#include "report/table_texts.h"

namespace {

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

constexpr std::size_t kCellTextLimit = 2048;

}  // namespace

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

CVexorinView::CVexorinView(SessionState& state, SettingsStore& store,
                           const ViewExtensions& extensions, QWidget* parent)
    : QTableView(parent), state_(state), store_(store) {
    setObjectName(QStringLiteral("59648"));  // the frame's first pane
    model_ = new CDefinitionTableModel(state_, this);
    setModel(model_);
    setItemDelegate(new CCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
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
    setShowGrid(false);
    for (const ViewExtension& extension : extensions) {
        extension(*this, hooks_);
    }
}

CVexorinView::~CVexorinView() = default;

void CVexorinView::InitialUpdate(QMainWindow* frame) {
    if (frame != nullptr) {
        const QRect place = MainWindowRect(PrimaryWorkArea().value_or(QRect()), state_.mainLeft,
                                           state_.mainTop, state_.mainWidth, state_.mainHeight);
        frame->resize(place.size());
        frame->move(place.topLeft());
    }
    model_->ClearRows();
    BuildActionColumns();
    ApplyFixedColumnWidths();
    if (!model_->FillRows()) {
        ShowMessage(UiSink(), UiText().Strings(), 61454, MsgIcon::Warning);
    }
    FillActionTexts();
    FitNumberColumn();
    setShowGrid(true);
}

void CVexorinView::FitNumberColumn() {
    std::uint32_t largest = 0;
    for (int row = 0; row < model_->rowCount(); ++row) {
        // The row's own definition: the number column shows its DEFNUM. (The
        // colour lookup searches the table by number, once per row.)
        if (const EvntActDef* def = model_->RowDefinition(row)) {
            largest = std::max(largest, def->DEFNUM);
        }
    }
    const int wanted = NumberColumnWidth(columnWidth(0),
                                         fontMetrics().horizontalAdvance(QString::number(largest)));
    if (wanted != columnWidth(0)) {
        setColumnWidth(0, wanted);
    }
}

void CVexorinView::ApplyFixedColumnWidths() {
    for (int c = 0; c < kFixedColumns; ++c) {
        setColumnWidth(c, state_.fixedColumnWidths[c]);
    }
}

void CVexorinView::Refill() {
    model_->ClearRows();
    if (!model_->FillRows()) {
        ShowMessage(UiSink(), UiText().Strings(), 61454, MsgIcon::Warning);
    }
    FillActionTexts();
    FitNumberColumn();
    state_.focusedRow = -1;
    clearSelection();
    viewport()->update();
    emit focusedCellChanged();
}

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

void CVexorinView::RepaintResults() { viewport()->update(); }

bool CVexorinView::IsCellFocused() const {
    return state_.focusedRow >= 0 && state_.focusedColumn >= 0 &&
           state_.focusedRow < model_->rowCount();
}

CellShade CVexorinView::ShadeOf(int row, int column) const {
    CellFacts cell;
    cell.def = model_->ColourDefinition(row);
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

int CVexorinView::CellTextWidth(const QModelIndex& index, const QFont& font) const {
    std::string text = model_->CellText(index.row(), index.column());
    if (text.size() > kCellTextLimit) {
        text.resize(kCellTextLimit);
    }
    return NumberColumnWidth(0, QFontMetrics(font).horizontalAdvance(ToQString(text)));
}

void CVexorinView::PaintCell(QPainter* painter, const QRect& rect, const QModelIndex& index,
                             const QFont& font) const {
    const CellShade shade = ShadeOf(index.row(), index.column());
    if (shade == CellShade::Blank) {
        return;
    }
    const QPalette& pal = palette();
    painter->save();
    painter->fillRect(rect, ShadeColour(shade, pal));
    std::string text = model_->CellText(index.row(), index.column());
    if (text.size() > kCellTextLimit) {
        text.resize(kCellTextLimit);
    }
    const QFontMetrics metrics(font);
    const std::string shown = ShortenCellText(
        UiText(), text, rect.width(),
        [&metrics](const std::string& part) { return metrics.horizontalAdvance(ToQString(part)); });
    Qt::Alignment align = Qt::AlignLeft;
    if (shown.size() == text.size() && (index.column() == 0 || index.column() >= kFixedColumns)) {
        align = Qt::AlignHCenter;
    }
    painter->setFont(font);
    painter->setPen(pal.color(QPalette::Active, shade == CellShade::Highlight
                                                    ? QPalette::HighlightedText
                                                    : QPalette::Text));
    painter->drawText(rect.adjusted(4, 0, -4, 0),
                      static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine),
                      ToQString(shown));
    painter->restore();
}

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
        MoveFocus(CLICK, row, column);
    }
    QTableView::mousePressEvent(event);
}

void CVexorinView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        OpenFocusedCell();
    }
    QTableView::mouseDoubleClickEvent(event);
}

void CVexorinView::OpenFocusedCell() {
    if (!IsCellFocused() || state_.focusedColumn < kFixedColumns) {
        return;
    }
    const int entry = model_->EntryOfColumn(state_.focusedColumn);
    if (entry < 0) {
        return;
    }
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
    if ((key == Qt::Key_Home || key == Qt::Key_End) && rows > 0) {
        // The list's Home and End go to the first and last row.
        const int column = std::max(currentIndex().column(), 0);
        selectionModel()->setCurrentIndex(
            model_->index(key == Qt::Key_Home ? 0 : rows - 1, column),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        QTableView::keyPressEvent(event);
    }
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
    if (!hadCurrent && currentIndex().isValid()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

void ShowNotAvailable() { ShowMessage(UiSink(), UiText().Strings(), 128090, MsgIcon::Information); }

void CVexorinView::SpecifyDefinition() {
    if (onSpecifyDefinition && onSpecifyDefinition()) {
        Refill();
    }
}

void CVexorinView::ReloadDefinition() {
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
    if (hooks_.selectColumn()) {
        BuildActionColumns();
        FillActionTexts();
    }
}
