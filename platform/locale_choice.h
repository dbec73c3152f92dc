// The choices made from the user's locale at start: the language of the
// interface and the code page the program works in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The locale name that decides a category: the first of the variables that is
// set and not empty (for messages LC_ALL, LC_MESSAGES, LANG; for the character
// set LC_ALL, LC_CTYPE, LANG); "" when none is.
std::string LocaleNameFor(const char* categoryVariable);

// Whether a locale name names Japanese ("ja", "ja_JP.UTF-8", "japanese", ...).
bool LocaleNameIsJapanese(std::string_view localeName);
// Whether a locale name's character set is UTF-8 ("en_US.UTF-8", "C.utf8", ...).
bool LocaleNameIsUtf8(std::string_view localeName);

// The interface language of the user's locale: Japanese when LC_ALL,
// LC_MESSAGES or LANG names Japanese.
bool LocaleIsJapanese();

// The code page rule: the setting (932, 1252 or 65001) when given and valid;
// else 932 in the Japanese interface; else 65001 when the locale's character
// set is UTF-8; else 1252.
int ChooseCodePage(const std::optional<std::string>& setting, bool japaneseInterface,
                   bool localeUtf8);
// The same with the setting VEXORIN_CODEPAGE and the user's locale.
int ChooseCodePage(bool japaneseInterface);
