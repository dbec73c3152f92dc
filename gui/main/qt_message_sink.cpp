/*
 * Turns a message request into a modal Qt message box and its button back into an answer. The
 * owner is chosen first, then the text, icon, details and buttons are set, and exec() blocks until
 * the user closes the box. Callers therefore have their answer when Show returns, but other events
 * are handled in the meantime.
 */
#include "gui/main/qt_message_sink.h"

#include <QApplication>
#include <QMessageBox>

#include "gui/common/ui_text.h"

MsgAnswer QtMessageSink::Show(const MessageRequest& request) {
    // An open modal dialog comes first, so the box appears above it and not behind. The window
    // given to SetOwner is only the last resort; if it has been destroyed, the guarded pointer is
    // null and the box has no owner.
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr) {
        owner = QApplication::activeWindow();
    }
    if (owner == nullptr) {
        owner = owner_;
    }
    QMessageBox box(owner);
    box.setWindowTitle(ResQString(57344));
    box.setText(ToQString(request.text));
    switch (request.icon) {
        case MsgIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    // Qt adds a button that unfolds the details, so they are set only when there are some.
    if (!request.details.empty()) {
        box.setDetailedText(ToQString(request.details));
    }
    switch (request.buttons) {
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            // Enter picks the default button, here OK, and Yes for the Yes/No pair.
            box.setDefaultButton(QMessageBox::Ok);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
    }
    // Standard buttons map one to one; anything else gets the most cautious answer the request
    // allows, such as No for a Yes/No question.
    switch (box.exec()) {
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
        default:
            // Closed with Escape or the window's close button.
            return request.buttons == MsgButtons::YesNo ? MsgAnswer::No
                   : request.buttons == MsgButtons::Ok  ? MsgAnswer::Ok
                                                        : MsgAnswer::Cancel;
    }
}
