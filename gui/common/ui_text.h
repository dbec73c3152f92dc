// Text at the edge between the widgets (Unicode) and the rest of the system
// (bytes in the code page of the program's text context).
#pragma once

#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/text_context.h"

// The text context of the widget texts below (the string resources and the
// code page of the controls): set once by the start-up, before the first
// window, to the context the application object owns. Windows and commands
// take the context they word their texts in from their creator, not from
// here.
const TextContext& UiText();
void SetUiText(const TextContext& context);

// Bytes in the context's code page → widget text.
QString ToQString(std::string_view bytes);
// Widget text → bytes in the context's code page.
std::string ToCodePage(const QString& text);
// A string resource as widget text.
QString ResQString(int id);
// A string resource with its %1..%9 inserted, by the formatter of every
// text the program writes out (platform/placeholders.h), in one pass.
QString ResFormat(int id, std::initializer_list<QString> inserts);

// A command prompt "status text\ntooltip": the part shown in the status bar
// and the part shown as the toolbar tooltip (empty when there is none).
struct CommandPrompt {
    QString status;
    QString tooltip;
};
CommandPrompt PromptOf(int id);

// A menu text "&Item\tCtrl+X" without the shortcut part.
QString MenuText(int id);

// `text` with `key` as its access key: an "&" before the key's first
// occurrence (either case), or, where the text does not hold it (a
// Japanese text), "(&K)" after it. A text that has an access key stays.
QString WithAccessKey(const QString& text, QChar key);

class QComboBox;
// Makes `box` at least wide enough that each of its choices shows whole in
// its text field, with a character to spare (fallback fonts of Japanese
// texts measure a little short).
void FitComboToItems(QComboBox& box);
