// Set Event Attributes: the modal dialog that sets the attributes a message
// text cannot carry (host, monitored event type, message type, display mode,
// message number), each specified or unknown, the monitored event type also
// none. It works on a copy of the caller's message and copies it back on OK.
#pragma once

#include <QDialog>
#include <functional>

#include "message/check_message.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class MessageSink;
struct TextContext;
class WindowSettings;

class CSetEventAttributesDlg : public QDialog {
    Q_OBJECT
public:
    // Radio choices of the five groups (the ids of the Unknown button are 0).
    enum HostChoice { kHostUnknown, kHostSpecify };
    enum EventTypeChoice { kEventUnknown, kEventNone, kEventSpecify };
    enum SpecifyChoice { kUnknown, kSpecify };

    // Its message boxes go to `sink` and its texts are worded in `text`,
    // both its creator's; both must outlive the dialog.
    CSetEventAttributesDlg(WindowSettings& settings, MessageSink& sink, const TextContext& text,
                           std::function<void(int)> showHelp, QWidget* parent = nullptr);

    // The contract with the windows that own this dialog: copy the whole
    // message in, run modally, and on OK copy the whole working copy back.
    // `sourceKind` is 0 for the two Message Settings windows, otherwise the
    // kind of the read-message list. Returns whether the message changed.
    bool Run(CCheckMessage& message, int sourceKind);

    const CCheckMessage& WorkingCopy() const { return working_; }

public slots:
    void accept() override;
    void done(int result) override;

private:
    void Initialise();
    void ApplyEnabling();
    void ShowHelp();

    WindowSettings& settings_;
    MessageSink& sink_;
    const TextContext& text_;
    std::function<void(int)> showHelp_;
    CCheckMessage working_;
    int sourceKind_ = 0;

    QButtonGroup* hostGroup_;
    QButtonGroup* eventGroup_;
    QButtonGroup* messageTypeGroup_;
    QButtonGroup* displayModeGroup_;
    QButtonGroup* numberGroup_;
    QComboBox* host_;
    QCheckBox* localHost_;
    QComboBox* eventType_;
    QComboBox* messageType_;
    QComboBox* displayMode_;
    QLineEdit* number_;
    QSpinBox* numberSpin_;
};
