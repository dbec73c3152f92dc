#include "platform/message_box.h"

MsgAnswer SilentSink::Show(const MessageRequest& request) {
    return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}

MsgAnswer ShowMessage(MessageSink& sink, const StringTable& strings, int id, MsgIcon icon,
                      MsgButtons buttons) {
    MessageRequest request;
    request.text = strings.Text(id);
    request.icon = icon;
    request.buttons = buttons;
    request.stringId = id;
    return sink.Show(request);
}
