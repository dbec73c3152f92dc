/*
 * Derives the interface language and code page from settings read through PlatformSetting. The
 * predicates judge only the locale name passed to them, while LocaleIsJapanese and the
 * one-argument ChooseCodePage fetch the name first, through LocaleNameFor.
 */
#include "platform/locale_choice.h"

#include <cstdlib>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/environment.h"

std::string LocaleNameFor(const char* categoryVariable) {
    for (const char* name : {"LC_ALL", categoryVariable, "LANG"}) {
        if (std::optional<std::string> value = PlatformSetting(name)) return *value;
    }
    return std::string();
}

bool LocaleNameIsJapanese(std::string_view localeName) {
    return localeName.size() >= 2 && localeName.substr(0, 2) == "ja";
}

bool LocaleNameIsUtf8(std::string_view localeName) {
    std::size_t dot = localeName.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view charset = localeName.substr(dot + 1);
    // Drops a modifier: "de_DE.UTF-8@euro" leaves "UTF-8". Without an '@', find gives npos and
    // substr keeps the whole charset.
    charset = charset.substr(0, charset.find('@'));
    return EqualNoCase(charset, "utf-8", CODEPAGE_UTF8) ||
           EqualNoCase(charset, "utf8", CODEPAGE_UTF8);
}

bool LocaleIsJapanese() { return LocaleNameIsJapanese(LocaleNameFor("LC_MESSAGES")); }

int ChooseCodePage(const std::optional<std::string>& setting, bool japaneseInterface,
                   bool localeUtf8) {
    if (setting) {
        for (int codePage : {CODEPAGE_SHIFT_JIS, CODEPAGE_WINDOWS_1252, CODEPAGE_UTF8}) {
            // The text must match the decimal number exactly, so "0932" or " 932" counts as
            // invalid and falls through to the locale rule.
            if (*setting == std::to_string(codePage)) return codePage;
        }
    }
    if (japaneseInterface) return CODEPAGE_SHIFT_JIS;
    return localeUtf8 ? CODEPAGE_UTF8 : CODEPAGE_WINDOWS_1252;
}

int ChooseCodePage(bool japaneseInterface) {
    return ChooseCodePage(PlatformSetting("VEXORIN_CODEPAGE"), japaneseInterface,
                          LocaleNameIsUtf8(LocaleNameFor("LC_CTYPE")));
}
