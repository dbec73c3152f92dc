/*
 * Builds the About text from a string resource and sends it to a message sink as an information
 * box.
 */
#include "session/about_text.h"

#include "platform/message_box.h"
#include "platform/string_table.h"
#include "vexorin_version.h"

namespace {
constexpr int kAboutTextId = 128091;
}

std::string AboutText() {
    std::string text = LoadResString(kAboutTextId);
    const std::size_t at = text.find("%s");
    // Only the first "%s" is replaced; a text without one is returned as loaded.
    if (at != std::string::npos) {
        text.replace(at, 2, kVexorinVersion);
    }
    return text;
}

void ShowOwnAbout(MessageSink& sink) {
    MessageRequest request;
    request.text = AboutText();
    request.icon = MsgIcon::Information;
    request.stringId = kAboutTextId;
    sink.Show(request);
}
