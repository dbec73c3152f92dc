// What the program chooses before its first window: the interface language
// and code page, and where its settings are kept.
#pragma once

#include <memory>

#include "app/shell_state.h"

// Chooses the interface language from the locale and the active code page
// (VEXORIN_CODEPAGE, else Shift-JIS for Japanese, else UTF-8 or 1252 from
// the locale's character set).
void ChooseStartupLanguage();

// The settings store of the desktop program.
std::unique_ptr<SettingsStore> MakeSettingsStore();
