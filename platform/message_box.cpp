/*
 * Turns string resources into message requests for a given sink, and keeps one unowned pointer to
 * the default sink.
 */
#include "platform/message_box.h"

#include "platform/string_table.h"

namespace {

class SilentSink final : public MessageSink {
public:
    MsgAnswer Show(const MessageRequest& request) override {
        return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
};

SilentSink g_silent;
MessageSink* g_default = &g_silent;

}  // namespace

MessageSink& DefaultMessageSink() { return *g_default; }

// Null brings the silent sink back, so g_default is never null; the caller keeps ownership of an
// installed sink.
void SetDefaultMessageSink(MessageSink* sink) { g_default = sink != nullptr ? sink : &g_silent; }

MsgAnswer ShowMessage(MessageSink& sink, int id, MsgIcon icon, MsgButtons buttons) {
    MessageRequest request;
    request.text = LoadResString(id);
    request.icon = icon;
    request.buttons = buttons;
    request.stringId = id;
    return sink.Show(request);
}
