/*
 * Builds a row of labels that explain the view's line colours. Shades() fixes which shades appear
 * and in what order, and swatches_ is filled in that same order, so an index into one is valid for
 * the other; Swatch and Paint both rely on this. LegendTextId supplies each label's text and
 * object name, and Paint gives the labels their colours, at construction and again whenever the
 * palette changes.
 */
#include "gui/main/colour_legend.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "gui/common/ui_text.h"
#include "gui/main/vexorin_view.h"

namespace {
constexpr int kLegendTip = 158005;
}  // namespace

// Blank and Highlight have no text and fall through to 0. Leaving out a default case lets a
// compiler that checks enum switches point to a newly added shade.
int LegendTextId(CellShade shade) {
    switch (shade) {
        case CellShade::Matched:
            return 158000;
        case CellShade::MatchedSchedule:
            return 158001;
        case CellShade::Undecided:
            return 158002;
        case CellShade::Window:
            return 158003;
        case CellShade::Grey:
            return 158004;
        case CellShade::Blank:
        case CellShade::Highlight:
            break;
    }
    return 0;
}

const std::vector<CellShade>& CColourLegend::Shades() {
    // A line that did not match keeps the window colour.
    static const std::vector<CellShade> shades{CellShade::Matched, CellShade::MatchedSchedule,
                                               CellShade::Undecided, CellShade::Window,
                                               CellShade::Grey};
    // Built on the first call and shared by all legends, so the returned reference stays valid.
    return shades;
}

CColourLegend::CColourLegend(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("legend"));
    setToolTip(ResQString(kLegendTip));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (CellShade shade : Shades()) {
        auto* swatch = new QLabel(ResQString(LegendTextId(shade)), this);
        swatch->setObjectName(QStringLiteral("legend%1").arg(LegendTextId(shade)));
        swatch->setAlignment(Qt::AlignCenter);
        layout->addWidget(swatch);
        swatches_.push_back(swatch);
    }
    // Has to come after the loop, since Paint indexes swatches_ for each shade.
    Paint();
}

QLabel* CColourLegend::Swatch(CellShade shade) const {
    const std::vector<CellShade>& shades = Shades();
    for (std::size_t i = 0; i < shades.size(); ++i) {
        if (shades[i] == shade) {
            return swatches_[i];
        }
    }
    return nullptr;
}

void CColourLegend::Paint() {
    const std::vector<CellShade>& shades = Shades();
    // Taken from the Active group so that the legend keeps its colours while the window is
    // inactive.
    const QColor text = palette().color(QPalette::Active, QPalette::Text);
    const QColor border = palette().color(QPalette::Active, QPalette::Mid);
    for (std::size_t i = 0; i < shades.size(); ++i) {
        // The same colours as the view's cells: background and text.
        swatches_[i]->setStyleSheet(
            QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid %3; "
                           "padding: 1px 4px; }")
                .arg(ShadeColour(shades[i], palette()).name(), text.name(), border.name()));
    }
}

void CColourLegend::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The style sheets hold fixed colour names, which do not follow a new palette by
        // themselves.
        Paint();
    }
}
