// The Action Schedule dialog: the execution condition of a line's actions
// (inside or outside a schedule, which days, which calendar, which period of
// the day) as a read-only two-column list.
#pragma once

#include <QDialog>

#include "definitions/definition_table.h"
#include "gui/actions/action_display_services.h"
#include "platform/text_context.h"

class QTableWidget;

class CActScheduleDlg : public QDialog {
    Q_OBJECT
public:
    // Shows the action condition of `def` (the line of the view's row), its
    // number in the title; the list stays empty without one.
    // Worded in `text`, the creator's text context.
    CActScheduleDlg(const EvntActDef* def, const TextContext& text, ActionDisplayServices services,
                    QWidget* parent = nullptr);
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
