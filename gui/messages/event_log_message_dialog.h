// Message Settings - Windows Event Log: the user gives the parts of a Windows
// event-log event (log type, event ID, source, type, category, description);
// the window turns them into a monitor message and Check compares it.
#pragma once

#include <QString>

#include "gui/messages/message_settings_window.h"

class QComboBox;

class CEventLogMessageDlg : public CMessageSettingsWindow {
    Q_OBJECT
public:
    CEventLogMessageDlg(CheckSteps steps, WindowSettings& settings, MessageSink& sink,
                        const TextContext& text);
    ~CEventLogMessageDlg() override;

protected:
    void showEvent(QShowEvent* event) override;
    void OnCheck() override;

private:
    // The four combo boxes with a history, in the order of `texts_`.
    enum TextField { kEventId, kSource, kCategory, kDescription, kTextCount };

    // Rebuilds the record from the controls; `extraMask` names the
    // attributes besides text, label and error type that are set again.
    // Returns false when the event ID was refused.
    bool Rebuild(int extraMask);
    // Checks the event-ID text; shows the message and returns false when it
    // is refused (a value above 65535 also empties the box).
    bool EventIdAccepted(int* eventId);
    void TakeTexts();
    void PutTexts();

    QComboBox* logType_;
    QComboBox* type_;
    QComboBox* boxes_[kTextCount];
    QString texts_[kTextCount];
    int logTypePosition_ = 0;
    int typePosition_ = 0;
    bool updating_ = false;
};
