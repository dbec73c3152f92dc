#include "session/start_options.h"

#include <string>

#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/locale_choice.h"
#include "platform/string_table.h"
#include "session/app_state.h"

AppStartOptions StartChoice::Settled() const {
    AppStartOptions options;
    options.languageMode = languageMode;
    options.codePage = codePage;
    options.applyToProcess = false;
    return options;
}

int ChooseLanguageMode(AppPlatform& platform) {
    std::string language;
    if (platform.RegistryString(kComponentKey, kValueLanguage, kLanguageValueBytes, language)) {
        return language == "JAPANESE" ? 1 : 0;
    }
    return platform.LocaleIsJapanese() ? 1 : 0;
}

StartChoice ChooseStartOptions(AppPlatform& platform, const AppStartOptions& options) {
    StartChoice choice;
    const int language =
        options.languageMode ? *options.languageMode : ChooseLanguageMode(platform);
    choice.languageMode = language == 1 ? 1 : 0;
    choice.codePage =
        options.codePage ? *options.codePage : ChooseCodePage(choice.languageMode == 1);
    return choice;
}

StartChoice ApplyStartOptions(AppPlatform& platform, const AppStartOptions& options) {
    const StartChoice choice = ChooseStartOptions(platform, options);
    SetActiveCodePage(choice.codePage);
    SetResourceLanguage(choice.languageMode == 1 ? UiLanguage::Japanese : UiLanguage::English);
    // The message record's prefix tables and error-type words follow the
    // interface language.
    SetMessageLanguageMode(choice.languageMode);
    return choice;
}
