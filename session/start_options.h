// The start-up's choices: the interface language and the code page, and with
// them the text context (string resources, the language in which message
// records split their texts, the date order). The desktop program and
// vexorin-check both settle them here, once, before anything reads a text,
// and hand the context down.
#pragma once

#include <optional>

#include "platform/text_context.h"
#include "session/app_platform.h"

// Choices the start-up may make in place of the rules (vexorin-check's
// --language and --codepage).
struct AppStartOptions {
    std::optional<int> languageMode;  // 0 English, 1 Japanese
    std::optional<int> codePage;
};

// What the start-up settled on.
struct StartChoice {
    int languageMode = 0;  // 0 English, 1 Japanese
    int codePage = 0;

    // The options that repeat this choice.
    AppStartOptions Settled() const;
    // The text context of the choice.
    TextContext Context() const;
};

// The language rule: "Language" reading "JAPANESE" (exactly) gives 1, any
// other readable value 0; without the key or value, 1 when the user's locale
// is Japanese.
int ChooseLanguageMode(AppPlatform& platform);

// The language and code page: a given choice wins, otherwise the rules (the
// language rule above; the code page from the platform's rule for that
// language). Nothing is remembered: the caller hands the choice down.
StartChoice ChooseStartOptions(AppPlatform& platform, const AppStartOptions& options);
