// Texts between the program's byte strings (active code page) and widgets.
#pragma once

#include <QString>
#include <string>

// String resource `id` for a widget.
QString ResText(int id);
// A byte string of the active code page for a widget, and back.
QString CpToQ(const std::string& bytes);
std::string QToCp(const QString& text);

// A command prompt "status text\ntooltip": the part shown in the status bar
// and the part shown as the toolbar tooltip (empty when there is none).
struct CommandPrompt {
    QString status;
    QString tooltip;
};
CommandPrompt PromptOf(int id);

// A menu text "&Item\tCtrl+X" without the shortcut part.
QString MenuText(int id);

// A file-dialog filter of the form "A|*.a|B|*.b||" as Qt writes it:
// "A (*.a);;B (*.b)".
QString FileDialogFilter(const std::string& filter);
