// What the handling of texts depends on: the code page every text is bytes
// in, the interface language (string resources, the message record's
// error-type prefixes, formatted times) and the order of numeric dates. The
// start-up of each program builds one value from its options and hands it
// down; nothing below changes it, so readers and worker threads share it
// freely.
#pragma once

#include <string>

#include "platform/codepage.h"
#include "platform/locale_time.h"
#include "platform/string_table.h"

struct TextContext {
    int codePage = CODEPAGE_WINDOWS_1252;
    UiLanguage language = UiLanguage::English;
    DateOrder dateOrder = DateOrder::MonthDayYear;

    bool Japanese() const { return language == UiLanguage::Japanese; }
    // 1 Japanese, 0 English, as settings and sources spell the language.
    int LanguageMode() const { return Japanese() ? 1 : 0; }
    // The string resources of the language in the code page.
    const StringTable& Strings() const { return StringTable::Of(language, codePage); }
    const std::string& Text(int id) const { return Strings().Text(id); }
};

// A context for a language and code page, with the date order of the
// user's locale (see UserDateOrder).
TextContext MakeTextContext(UiLanguage language, int codePage);
