// The program's string resources, by number, in English and Japanese.
//
// Both tables are kept in UTF-8 in resources/strings/<lang>.txt and built into
// the program; a table is converted to the active code page once, when it is
// selected.
#pragma once

#include <string>
#include <vector>

enum class UiLanguage { English, Japanese };

// Selects the language (and re-converts for the active code page).
void SetResourceLanguage(UiLanguage language);
UiLanguage ResourceLanguage();

// The text of string `id` in the active code page; empty when there is none.
const std::string& LoadResString(int id);
bool HasResString(int id);

// The numbers defined in one language's table, ascending (for tests).
std::vector<int> ResStringIds(UiLanguage language);

// The UTF-8 text of string `id` in a language (for widgets and tests).
std::string ResStringUtf8(UiLanguage language, int id);
