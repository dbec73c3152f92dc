// The colour legend of the main window: one swatch for each colour the view
// gives a line after a check, each painted as the view paints its cells and
// named in the interface language.
#pragma once

#include <QWidget>
#include <vector>

#include "gui/main/view_rules.h"

class QLabel;

class CColourLegend : public QWidget {
    Q_OBJECT
public:
    explicit CColourLegend(QWidget* parent = nullptr);

    // The shades the legend explains, in the order shown.
    static const std::vector<CellShade>& Shades();
    // The swatch of a shade; null for a shade the legend does not show.
    QLabel* Swatch(CellShade shade) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Paint();

    std::vector<QLabel*> swatches_;
};

// The string id of a shade's name in the legend; 0 for none.
int LegendTextId(CellShade shade);
