/*
 * Fills the version into a string-table text and hands the result, with its string id, to a
 * message sink as an information box.
 */
#include "session/about_text.h"

#include "platform/message_box.h"
#include "platform/placeholders.h"
#include "platform/string_table.h"
#include "vexorin_version.h"

namespace {
constexpr int kAboutTextId = 128091;
}

std::string AboutText() {
    return FormatInserts(LoadResString(kAboutTextId), {std::string(kVexorinVersion)});
}

void ShowOwnAbout(MessageSink& sink) {
    MessageRequest request;
    request.text = AboutText();
    request.icon = MsgIcon::Information;
    request.stringId = kAboutTextId;
    sink.Show(request);
}
