// The header of the main view: a name too long for its column is cut at its
// end with "...", whatever the style would do, and the tooltip (from the
// model) gives the whole name.
#pragma once

#include <QHeaderView>

class CColumnHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit CColumnHeader(QWidget* parent = nullptr);

    // The name as the section shows it at its present width.
    QString ShownText(int logicalIndex) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};
