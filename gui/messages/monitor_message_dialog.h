// Message Settings - Monitor Message: the user types or picks a monitor
// message text; label, error type and body are split from it as the user
// types, and Check compares it with the loaded table.
#pragma once

#include "gui/messages/message_settings_window.h"

class QComboBox;

class CMonitorMessageDlg : public CMessageSettingsWindow {
    Q_OBJECT
public:
    CMonitorMessageDlg(CheckSteps steps, WindowSettings& settings, MessageSink& sink,
                       const TextContext& text);
    ~CMonitorMessageDlg() override;

protected:
    void showEvent(QShowEvent* event) override;
    void OnCheck() override;

private:
    void OnMessageEdited();
    void ReloadHistory();

    QComboBox* message_;
    bool reloading_ = false;
};
