// The program's own About box, shown where the product's version dialog is
// not installed: its name and the version it was built as.
#pragma once

#include <string>

class MessageSink;

// The About text in the active code page, with the version filled in.
std::string AboutText();

// Shows the About text as an information box.
void ShowOwnAbout(MessageSink& sink);
