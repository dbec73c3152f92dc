// --codepage and --language, which may stand before or after the command.
#pragma once

#include <string>

#include "cli/commands.h"

struct GlobalOptions {
    int codePage = 0;       // 0: chosen by the platform rules
    std::string language;   // "", "en" or "ja"
};

// Removes the global options from args. False with a message on a bad value.
bool ExtractGlobalOptions(Args& args, GlobalOptions& globals, std::string& error);

// Sets the interface language and the active code page from the options and
// the platform rules.
void ApplyGlobalOptions(const GlobalOptions& globals);
