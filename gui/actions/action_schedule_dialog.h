// The Action Schedule dialog: the execution condition of a line's actions
// (inside or outside a schedule, which days, which calendar, which period of
// the day) as a read-only two-column list.
#pragma once

#include <QDialog>
#include <string_view>

#include "definitions/definition_table.h"
#include "gui/actions/action_display_services.h"

class QTableWidget;

class CActScheduleDlg : public QDialog {
    Q_OBJECT
public:
    // Shows the action condition of the definition that the row's "Number"
    // text leads to; the list stays empty when it leads to none.
    CActScheduleDlg(const DefinitionTable* table, std::string_view numberText,
                    ActionDisplayServices services, QWidget* parent = nullptr);
    ~CActScheduleDlg() override;

    QTableWidget* ListControl() const { return list_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnHelp();

    ActionDisplayServices services_;
    bool windowShown_ = false;  // the window existed: its place is kept
    QTableWidget* list_ = nullptr;
};
