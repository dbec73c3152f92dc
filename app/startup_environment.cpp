/*
 * Derives the startup language and code page from environment variables and creates an in-memory
 * settings store.
 */
#include "app/startup_environment.h"

#include <cstdlib>
#include <string>

#include "platform/codepage.h"
#include "platform/string_table.h"

namespace {

// The first variable that is set and not empty wins, so an empty LC_ALL falls through to
// LC_MESSAGES.
std::string LocaleName() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return std::string();
}

}  // namespace

void ChooseStartupLanguage() {
    const std::string locale = LocaleName();
    const bool japanese = locale.rfind("ja", 0) == 0;
    int codePage = 0;
    if (const char* forced = std::getenv("VEXORIN_CODEPAGE")) {
        // A number that IsSupportedCodePage() rejects is dropped and the locale decides instead.
        codePage = std::atoi(forced);
    }
    if (!IsSupportedCodePage(codePage)) {
        // Tested before the character set, so ja_JP.UTF-8 gives Shift-JIS, not UTF-8.
        if (japanese) {
            codePage = CODEPAGE_SHIFT_JIS;
        } else if (locale.find("UTF-8") != std::string::npos ||
                   locale.find("utf8") != std::string::npos ||
                   locale.find("UTF8") != std::string::npos ||
                   locale.find("utf-8") != std::string::npos) {
            codePage = CODEPAGE_UTF8;
        } else {
            codePage = CODEPAGE_WINDOWS_1252;
        }
    }
    SetActiveCodePage(codePage);
    SetResourceLanguage(japanese ? UiLanguage::Japanese : UiLanguage::English);
}

std::unique_ptr<SettingsStore> MakeSettingsStore() {
    return std::make_unique<MemorySettingsStore>();
}
