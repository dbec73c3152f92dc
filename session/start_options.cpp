#include "session/start_options.h"

#include <string>

#include "platform/codepage.h"
#include "platform/locale_choice.h"
#include "session/app_state.h"

AppStartOptions StartChoice::Settled() const {
    AppStartOptions options;
    options.languageMode = languageMode;
    options.codePage = codePage;
    return options;
}

TextContext StartChoice::Context() const {
    return MakeTextContext(languageMode == 1 ? UiLanguage::Japanese : UiLanguage::English,
                           codePage);
}

int ChooseLanguageMode(AppPlatform& platform) {
    // Read before the code page is chosen: the one value that counts,
    // "JAPANESE", reads alike in every code page.
    std::string language;
    if (platform.RegistryString(kComponentKey, kValueLanguage, kLanguageValueBytes,
                                CODEPAGE_WINDOWS_1252, language)) {
        return language == "JAPANESE" ? 1 : 0;
    }
    return platform.LocaleIsJapanese() ? 1 : 0;
}

StartChoice ChooseStartOptions(AppPlatform& platform, const AppStartOptions& options) {
    StartChoice choice;
    const int language =
        options.languageMode ? *options.languageMode : ChooseLanguageMode(platform);
    // A given mode such as 2 becomes 0 here, which keeps the code page rule below and the resource
    // language in step.
    choice.languageMode = language == 1 ? 1 : 0;
    choice.codePage =
        options.codePage ? *options.codePage : ChooseCodePage(choice.languageMode == 1);
    return choice;
}
