// The desktop program's message boxes: every MessageRequest becomes a modal
// QMessageBox with the application title as caption.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/message_box.h"

class QtMessageSink final : public MessageSink {
public:
    MsgAnswer Show(const MessageRequest& request) override;
    // The window the boxes belong to (the active window when none is set).
    void SetOwner(QWidget* owner) { owner_ = owner; }

private:
    QPointer<QWidget> owner_;
};
