/*
 * Paints the program's pictures with QPainter at run time instead of loading image files. The
 * small painters in the unnamed namespace draw in a 16 x 16 unit square; ToolbarIcon picks one by
 * command number and runs it through a scaled painter, so one drawing serves both pixel sizes.
 * AppIcon works the same way in a 32 x 32 unit square, while LogoPixmap draws once in plain
 * pixels. Nothing is cached between calls, and since QPixmap is used, a QGuiApplication must exist
 * before any of the three is called.
 */
#include "gui/main/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kInk(40, 52, 80);
const QColor kBlue(30, 110, 200);
const QColor kGreen(30, 150, 60);
const QColor kPaper(250, 250, 240);
const QColor kAmber(230, 160, 20);

// The fill is needed because a new QPixmap has undefined contents; without it the unpainted parts
// would show garbage instead of being transparent.
QPixmap Blank(int w, int h) {
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Leaves its pen and brush set on the painter, so callers set their own before drawing on.
void Document(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
}

void PaintDefinitionFile(QPainter& p) {
    // A folder holding a table.
    p.setPen(QPen(kInk, 1));
    // Outline points sit on half units because a pen of width 1 is centred on its path: at scale 1
    // a line at x = 0.5 covers exactly the pixel from 0 to 1, where one at x = 1 would blur over
    // two.
    p.setBrush(kAmber);
    QPainterPath folder;
    folder.moveTo(0.5, 3.5);
    folder.lineTo(5.5, 3.5);
    folder.lineTo(7, 5);
    folder.lineTo(15.5, 5);
    folder.lineTo(15.5, 14.5);
    folder.lineTo(0.5, 14.5);
    folder.closeSubpath();
    p.drawPath(folder);
    p.setBrush(kPaper);
    p.drawRect(QRectF(3.5, 7.5, 10, 6));
    p.drawLine(QPointF(3.5, 10.5), QPointF(13.5, 10.5));
    p.drawLine(QPointF(7.5, 7.5), QPointF(7.5, 13.5));
}

void PaintReload(QPainter& p) {
    p.setPen(QPen(kGreen, 2));
    p.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The arc starts
    // at 90 degrees (the top) and runs 270 degrees round the left and bottom to three o'clock,
    // leaving the top right quarter open.
    p.drawArc(QRectF(2, 2, 12, 12), 90 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    QPolygonF head;
    // The head sits on the arc's top end at (8, 2) and points right into the open quarter, so the
    // arrow reads as turning clockwise.
    head << QPointF(8, 0) << QPointF(12, 3) << QPointF(8, 6);
    p.drawPolygon(head);
}

void PaintEventLog(QPainter& p) {
    // A log book with a four-pane window badge.
    Document(p, QRectF(2.5, 0.5, 10, 14));
    p.setPen(QPen(kInk, 1));
    // Gives three lines, at 4.5, 7.5 and 10.5.
    for (int y = 4; y <= 10; y += 3) {
        p.drawLine(QPointF(4.5, y + 0.5), QPointF(10.5, y + 0.5));
    }
    p.setPen(Qt::NoPen);
    const QColor panes[4] = {QColor(220, 60, 40), QColor(60, 170, 60), QColor(40, 100, 220),
                             QColor(240, 190, 30)};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(panes[i]);
        // i % 2 is the column and i / 2, an integer division, the row. Panes of 3 units at steps
        // of 3.5 leave a half unit gap: pane 3 starts at (12.5, 12.5) and ends at 15.5, inside the
        // icon.
        p.drawRect(QRectF(9 + (i % 2) * 3.5, 9 + (i / 2) * 3.5, 3, 3));
    }
}

void PaintMonitorMessage(QPainter& p) {
    // A speech balloon with text lines.
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(210, 230, 255));
    QPainterPath balloon;
    balloon.addRoundedRect(QRectF(0.5, 1.5, 15, 10), 2, 2);
    balloon.moveTo(4, 11.5);
    balloon.lineTo(3, 15);
    balloon.lineTo(8, 11.5);
    // Merges the rounded box and the tail into one outline; drawn unmerged, the box's bottom edge
    // at 11.5 would be stroked across the mouth of the tail.
    p.drawPath(balloon.simplified());
    p.setPen(QPen(kBlue, 1));
    p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
    p.drawLine(QPointF(3, 7.5), QPointF(10, 7.5));
}

void PaintReadMessages(QPainter& p) {
    // A document with an arrow going into it.
    Document(p, QRectF(5.5, 0.5, 10, 15));
    p.setPen(QPen(kInk, 1));
    for (int y = 3; y <= 12; y += 3) {
        p.drawLine(QPointF(8, y + 0.5), QPointF(13.5, y + 0.5));
    }
    p.setPen(Qt::NoPen);
    // Painted after the page so that the arrow covers the page's left edge and the starts of the
    // nearest text lines.
    p.setBrush(kBlue);
    QPolygonF arrow;
    arrow << QPointF(0, 6) << QPointF(5, 6) << QPointF(5, 3) << QPointF(10, 8) << QPointF(5, 13)
          << QPointF(5, 10) << QPointF(0, 10);
    p.drawPolygon(arrow);
}

void PaintSearch(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(200, 230, 250));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    // The lens has its centre at (6, 6) and radius 4.5, so its rim crosses the diagonal near 9.2;
    // the handle starts just outside it.
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
}

void PaintSchedule(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(8, 3));
    p.setPen(QPen(QColor(200, 40, 40), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(12, 10));
}

void PaintAction(QPainter& p) {
    // A lightning bolt: something is run.
    p.setPen(QPen(kInk, 1));
    p.setBrush(kAmber);
    QPolygonF bolt;
    bolt << QPointF(9, 0.5) << QPointF(3, 9) << QPointF(7.5, 9) << QPointF(5.5, 15.5)
         << QPointF(13, 6) << QPointF(8.5, 6) << QPointF(11, 0.5);
    p.drawPolygon(bolt);
}

void PaintHelp(QPainter& p) {
    p.setPen(QPen(kBlue.darker(130), 1));
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QFont font;
    // A size in pixels keeps the glyph in proportion to the circle whatever the screen's DPI; the
    // painter's scale then enlarges both together.
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
}

}  // namespace

QIcon ToolbarIcon(int command) {
    // The default case returns, so this is set whenever the switch is passed and the loop can call
    // it unchecked.
    void (*paint)(QPainter&) = nullptr;
    switch (command) {
        case 1201:
            paint = PaintDefinitionFile;
            break;
        case 32771:
            paint = PaintReload;
            break;
        case 32778:
            paint = PaintEventLog;
            break;
        case 32777:
            paint = PaintMonitorMessage;
            break;
        case 32780:
            paint = PaintReadMessages;
            break;
        case 32791:
            paint = PaintSearch;
            break;
        case 32781:
            paint = PaintSchedule;
            break;
        case 32782:
            paint = PaintAction;
            break;
        case 32776:
            paint = PaintHelp;
            break;
        default:
            return QIcon();
    }
    QIcon icon;
    // Yields pixmaps of 16 and 32 pixels, from which QIcon takes the better match for the size and
    // pixel ratio asked for.
    for (int scale : {1, 2}) {
        QPixmap pixmap = Blank(16 * scale, 16 * scale);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        paint(painter);
        // The painter has to let go of the pixmap before the icon takes it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap pixmap = Blank(size, size);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The divisor is a double on purpose: the factors are 0.5, 1 and 2, where an integer 16 /
        // 32 would give 0 and collapse the picture.
        p.scale(size / 32.0, size / 32.0);
        // A table sheet with a tick: lines checked against a table.
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(3, 2, 22, 28), 2, 2);
        p.setPen(QPen(kInk, 1));
        for (int y = 9; y <= 25; y += 4) {
            p.drawLine(QPointF(6, y), QPointF(22, y));
        }
        p.setBrush(QColor(0, 191, 255));
        p.setPen(Qt::NoPen);
        // Fills exactly the room between the rules at 13 and 17, whose pens of width 1 end at 13.5
        // and begin at 16.5.
        p.drawRect(QRectF(6, 13.5, 16, 3));
        p.setPen(QPen(kGreen, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPolygonF tick;
        // Runs past the sheet's right edge at 25; with half the pen width of 4 added, the end at x
        // = 30 just reaches the canvas edge at 32.
        tick << QPointF(15, 20) << QPointF(20, 26) << QPointF(30, 12);
        p.drawPolyline(tick);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap LogoPixmap() {
    QPixmap pixmap = Blank(kLogoWidth, kLogoHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The gradient is laid out in the painter's coordinates, so it spans the full logo width and
    // not the width of each shape filled with it.
    QLinearGradient band(0, 0, kLogoWidth, 0);
    band.setColorAt(0, QColor(20, 60, 140));
    band.setColorAt(1, QColor(0, 150, 210));
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRoundedRect(QRectF(0.5, 1.5, kLogoWidth - 1, kLogoHeight - 3), 4, 4);
    // A tick in a circle, then the program's name.
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(4, 3, 14, 14));
    p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF tick;
    tick << QPointF(7, 10) << QPointF(10, 13.5) << QPointF(15, 6.5);
    p.drawPolyline(tick);
    QFont font;
    font.setPixelSize(13);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text starts at 22, clear of the circle that ends at 18, and its box stops 2 pixels
    // before the right edge; the full height is used so that the text centres on the band.
    p.drawText(QRectF(22, 0, kLogoWidth - 24, kLogoHeight), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("VEXORIN"));
    p.end();
    return pixmap;
}
