// --codepage and --language, which may stand before or after the command.
#pragma once

#include <memory>
#include <string>

#include "cli/commands.h"
#include "platform/text_context.h"

struct GlobalOptions {
    int codePage = 0;      // 0: chosen by the platform rules
    std::string language;  // "", "en" or "ja"
};

// Removes the global options from args. False with a message on a bad value.
bool ExtractGlobalOptions(Args& args, GlobalOptions& globals, std::string& error);

// Sets the interface language and the active code page from the options;
// without them the program's own rules choose (the product's "Language"
// value, else the locale; VEXORIN_CODEPAGE, else 932 in Japanese, else 65001
// in a UTF-8 locale, else 1252). Returns the text context they settle, the
// one the command runs in.
TextContext ApplyGlobalOptions(const GlobalOptions& globals);

class CVexorinAppState;
// The application state as the desktop program would build it, in the
// language and code page of `text` (those applied), with the product
// definition's availability computed.
std::unique_ptr<CVexorinAppState> CommandLineAppState(const TextContext& text);
