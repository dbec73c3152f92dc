// What the Monitor Message and Windows Event Log windows share: a modeless
// top-level window, created once and hidden by Cancel, that owns the message
// under check, shows it in an attribute list, sets its other attributes with
// Set Event Attributes and compares it on Check.
#pragma once

#include <QDialog>

#include "message/check_message.h"
#include "gui/common/message_window_services.h"

class CAttributeList;
class MessageSink;
struct TextContext;
class CSetEventAttributesDlg;
class QLabel;
class QPushButton;

class CMessageSettingsWindow : public QDialog {
    Q_OBJECT
public:
    const CCheckMessage& Record() const { return record_; }
    CAttributeList* AttributeList() const { return attributes_; }
    CSetEventAttributesDlg* SetAttributesDialog() const { return setAttributes_; }
    // The verdict of the last Check, as the main window's status bar says it.
    QLabel* VerdictLabel() const { return verdict_; }

    // Cancel: hides the window (and closes Set Event Attributes if it is open).
    void reject() override;

protected:
    // The window and its Set Event Attributes dialog show their message
    // boxes on `sink` and word their texts in `text`; both must outlive the
    // window.
    CMessageSettingsWindow(const char* id, int helpContext, CheckSteps steps,
                           WindowSettings& settings, MessageSink& sink, const TextContext& text);

    // Builds the lower half (attribute group, Set..., hint text, Check,
    // Cancel, Help) with the ids of this window's buttons.
    QLayout* MakeAttributeArea(const char* setId, const char* checkId, const char* cancelId);
    // Shows the record in the attribute list.
    void RefreshAttributes();
    // The steps every Check shares once the record is current: compare,
    // repaint the main window, reset the Search window, write the result log.
    void CompareRecord();
    // Makes Check the default button again.
    void MakeCheckDefault();

    void hideEvent(QHideEvent* event) override;
    // Keeps the window on the screen it opens on.
    void showEvent(QShowEvent* event) override;
    virtual void OnCheck() = 0;

    CCheckMessage record_;
    WindowSettings& settings_;
    MessageSink& sink_;
    const TextContext& text_;
    CheckSteps steps_;

private:
    // The texts of a window are numbered from its id times 1000.
    int TextBase() const { return objectName().toInt() * 1000; }
    void OnSet();
    void ShowHelp();

    int helpContext_;
    CAttributeList* attributes_ = nullptr;
    CSetEventAttributesDlg* setAttributes_ = nullptr;
    QPushButton* check_ = nullptr;
    QLabel* verdict_ = nullptr;
};
