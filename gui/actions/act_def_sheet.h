// The action property sheet: every action of one line of the monitored event
// table on a page of its own, read-only, with OK and Help.
#pragma once

#include <QDialog>
#include <vector>

#include "definitions/definition_table.h"
#include "gui/actions/act_def_pages.h"
#include "gui/actions/action_display_services.h"
#include "platform/text_context.h"

class QPushButton;
class QTabWidget;

class CActDefPSheet : public QDialog {
    Q_OBJECT
public:
    // Shows the actions of `def` (the line of the view's row; null: no
    // pages), its number in the title. `activeKind` 1..9 opens the sheet on
    // the first page of that kind when there is one (a double click on an
    // action column); 0 on the first page (the Action command).
    // The pages are worded in `text`, the creator's text context.
    CActDefPSheet(const EvntActDef* def, int activeKind, const TextContext& text,
                  ActionDisplayServices services, QWidget* parent = nullptr);
    ~CActDefPSheet() override;

    // The pages in the order they were added, one per action of the line.
    int PageCount() const { return static_cast<int>(pages_.size()); }
    CActDefPage* Page(int index) const;
    CActDefPage* ActivePage() const;
    // The help context of every page, in page order.
    const std::vector<int>& HelpTable() const { return helpTable_; }
    QTabWidget* Tabs() const { return tabs_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnHelp();

    ActionDisplayServices services_;
    bool windowShown_ = false;  // the window existed: its place is kept
    QTabWidget* tabs_ = nullptr;
    QPushButton* help_ = nullptr;
    std::vector<CActDefPage*> pages_;
    std::vector<int> helpTable_;
};
