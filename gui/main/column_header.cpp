/*
 * Cuts column names itself and hands the shortened text to the style through the header's style
 * option, so the style has nothing left to shorten.
 */
#include "gui/main/column_header.h"

#include <QStyleOptionHeader>

CColumnHeader::CColumnHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setTextElideMode(Qt::ElideRight);
}

QString CColumnHeader::ShownText(int logicalIndex) const {
    const QString name =
        model() == nullptr
            ? QString()
            : model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    // The label's room: the section less the style's margin on each side
    // and the frame line.
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // With a margin of 4, a section 100 wide leaves 100 - 8 - 2 = 90 pixels. A hidden or very
    // narrow section gives a negative result, which the next line raises to 0.
    const int room = sectionSize(logicalIndex) - 2 * margin - 2;
    return fontMetrics().elidedText(name, Qt::ElideRight, std::max(room, 0));
}

void CColumnHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    // The base class goes first because it fills in the option's text, which is then replaced.
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    option->text = ShownText(logicalIndex);
}
