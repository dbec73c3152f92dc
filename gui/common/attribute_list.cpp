/*
 * A read-only table of message attributes, with names on the left and descriptions on the right.
 * The constructor creates all cells once, and ShowMessage then replaces just the description
 * texts. An optional line number row on top shifts the nine attribute rows down by one; `first_`
 * holds that shift.
 */
#include "gui/common/attribute_list.h"

#include <QHeaderView>
#include <QResizeEvent>

#include "message/check_message.h"
#include "gui/common/ui_text.h"

namespace {

// The order must match the texts from AttributeListTexts, as ShowMessage pairs the two by index.
constexpr int kItemNames[CAttributeList::kRowCount] = {30001, 30002, 30003, 30004, 30005,
                                                       30006, 30007, 30008, 30009};

}  // namespace

CAttributeList::CAttributeList(const TextContext& text, QWidget* parent)
    : CAttributeList(text, false, parent) {}

CAttributeList::CAttributeList(const TextContext& text, bool lineNumberRow, QWidget* parent)
    : QTableWidget(kRowCount + (lineNumberRow ? 1 : 0), 2, parent),
      text_(text),
      first_(lineNumberRow ? 1 : 0) {
    setHorizontalHeaderLabels({ResQString(30020), ResQString(30021)});
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setColumnWidth(0, 100);
    // Nine rows fit without scrolling.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Follows rowCount(), so the optional tenth row is allowed for; the row height must be set
    // before this sum.
    setMinimumHeight(horizontalHeader()->sizeHint().height() +
                     rowCount() * verticalHeader()->defaultSectionSize() + 2 * frameWidth() + 2);
    if (lineNumberRow) {
        setItem(0, 0, new QTableWidgetItem(ResQString(30000)));
        setItem(0, 1, new QTableWidgetItem());
    }
    // ShowMessage uses these cells without a null check, so each must exist.
    for (int row = 0; row < kRowCount; ++row) {
        setItem(first_ + row, 0, new QTableWidgetItem(ResQString(kItemNames[row])));
        setItem(first_ + row, 1, new QTableWidgetItem());
    }
    // The item names show whole in every language and at every scale: the
    // column is as wide as its widest name needs, never narrower than 100.
    setColumnWidth(0,
                   qMax(100, qMax(sizeHintForColumn(0), horizontalHeader()->sectionSizeHint(0))));
}

void CAttributeList::ShowMessage(const CCheckMessage* message) {
    const std::array<std::string, kRowCount> texts = AttributeListTexts(text_.Strings(), message);
    if (first_ > 0) {
        // `m_index` counts from 0 and the display from 1: index 0 shows "1". Without a message the
        // cell is cleared.
        item(0, 1)->setText(message != nullptr ? QString::number(message->m_index + 1) : QString());
    }
    for (int row = 0; row < kRowCount; ++row) {
        item(first_ + row, 1)->setText(ToQString(texts[row]));
    }
}

// `row` is the table row, so with a line number row the first attribute is row 1. A row outside
// the table gives an empty text.
QString CAttributeList::Description(int row) const {
    const QTableWidgetItem* cell = item(row, 1);
    return cell != nullptr ? cell->text() : QString();
}

void CAttributeList::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    // The descriptions take the rest of the width, at least 60: a viewport of 400 beside a first
    // column of 100 leaves 300.
    setColumnWidth(1, qMax(60, viewport()->width() - columnWidth(0)));
}
