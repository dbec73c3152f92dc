// The pages of the action property sheet: one page class per action kind,
// each a read-only view of one action: its method, its recipients (pager,
// mail, pop-up and audio) and a two-column list (item, description) of its
// fields in words.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "definitions/definition_table.h"
#include "platform/text_context.h"
#include "report/action_texts.h"

class QLabel;
class QListWidget;
class QTableWidget;

// The controls and texts of one kind's page. An id of 0 means the page has
// no such control.
struct ActionPageLayout {
    int kind;
    int dialog;             // the page's dialog number (objectName of the page)
    int captionId;          // the tab text
    int methodId;           // the "Method:" static text
    int listId;             // the list control
    int listLabelId;        // string of the list's label
    int recipientsId;       // the recipients list box
    int recipientsLabelId;  // string of its label
    int helpContext;
};

// The layout of kind 1..9; null for any other kind.
const ActionPageLayout* PageLayoutOfKind(int kind);

class CActDefPage : public QWidget {
    Q_OBJECT
public:
    ~CActDefPage() override;

    const ActionPageLayout& Layout() const { return layout_; }
    int Kind() const { return layout_.kind; }
    int HelpContext() const { return layout_.helpContext; }

    // The action shown; set before the page is opened. The page keeps only
    // the pointer: the action belongs to the definition table.
    void SetAction(const ActDef* action) { action_ = action; }
    const ActDef* Action() const { return action_; }

    // Fills the method, the recipients and the list from the action.
    virtual void OnInitDialog();

    QLabel* MethodField() const { return method_; }
    QTableWidget* ListControl() const { return list_; }
    QListWidget* Recipients() const { return recipients_; }

protected:
    CActDefPage(const ActionPageLayout& layout, const TextContext& text, QWidget* parent);
    // The text context the page words its action in (its creator's).
    const TextContext& Text() const { return text_; }
    // The rows of the list, in order.
    void FillList(const std::vector<ActionListRow>& rows);
    // The Description column takes what the list gains when the sheet grows.
    void resizeEvent(QResizeEvent* event) override;
    // The Description column takes the rest of the list's width, less a
    // vertical scroll bar when one shows (no horizontal bar is needed then).
    void FitDescriptionColumn();

private:
    const ActionPageLayout& layout_;
    const TextContext& text_;
    const ActDef* action_ = nullptr;
    QLabel* method_ = nullptr;
    QTableWidget* list_ = nullptr;
    QListWidget* recipients_ = nullptr;
};

// Kind 1, message: the list of settings and three fixed notes below it.
class CActDefMSGPP final : public CActDefPage {
    Q_OBJECT
public:
    explicit CActDefMSGPP(const TextContext& text, QWidget* parent = nullptr);
    void OnInitDialog() override;
};

// Kind 2, pager.
class CActDefPagerPP final : public CActDefPage {
    Q_OBJECT
public:
    explicit CActDefPagerPP(const TextContext& text, QWidget* parent = nullptr);
    void OnInitDialog() override;
};

// Kind 3, mail.
class CActDefMailPP final : public CActDefPage {
    Q_OBJECT
public:
    explicit CActDefMailPP(const TextContext& text, QWidget* parent = nullptr);
    void OnInitDialog() override;
};

// Kind 4, pop-up message.
class CActDefPopupPP final : public CActDefPage {
    Q_OBJECT
public:
    explicit CActDefPopupPP(const TextContext& text, QWidget* parent = nullptr);
    void OnInitDialog() override;
};

// Kind 5, audio notification.
class CActDefSoundPP final : public CActDefPage {
    Q_OBJECT
public:
    explicit CActDefSoundPP(const TextContext& text, QWidget* parent = nullptr);
    void OnInitDialog() override;
};

// Kind 6, NT event log output.
class CActDefLogoutPP final : public CActDefPage {
    Q_OBJECT
public:
    explicit CActDefLogoutPP(const TextContext& text, QWidget* parent = nullptr);
    void OnInitDialog() override;
};

// Kind 7, program invocation.
class CActDefAppPP final : public CActDefPage {
    Q_OBJECT
public:
    explicit CActDefAppPP(const TextContext& text, QWidget* parent = nullptr);
    void OnInitDialog() override;
};

// Kind 8, remote command.
class CActDefCmdPP final : public CActDefPage {
    Q_OBJECT
public:
    explicit CActDefCmdPP(const TextContext& text, QWidget* parent = nullptr);
    void OnInitDialog() override;
};

// Kind 9, SNMP trap.
class CActDefSnmpPP final : public CActDefPage {
    Q_OBJECT
public:
    explicit CActDefSnmpPP(const TextContext& text, QWidget* parent = nullptr);
    void OnInitDialog() override;
};

// A new page of a kind (1..9) worded in `text`; null for any other kind.
std::unique_ptr<CActDefPage> CreateActionPage(int kind, const TextContext& text);
