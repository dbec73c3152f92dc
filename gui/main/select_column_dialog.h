// Select Column: chooses which of the ten optional action columns the main
// view shows. Run modally; OK writes the choice into the action column
// table, Cancel changes nothing.
#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "session/session_state.h"

class QCheckBox;

class CSelectColumnDlg : public QDialog {
    Q_OBJECT
public:
    using ActionColumns = std::array<ActionColumn, kActionColumns>;

    CSelectColumnDlg(ActionColumns& columns, std::function<void(int)> showHelp,
                     QWidget* parent = nullptr);

public slots:
    void accept() override;

private:
    ActionColumns& columns_;
    std::function<void(int)> showHelp_;
    std::array<QCheckBox*, kActionColumns> boxes_{};
};
