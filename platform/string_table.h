// The program's string resources, by number, in English and Japanese.
//
// Both tables are kept in UTF-8 in resources/strings/<lang>.txt and built into
// the program. A StringTable is one language's table with its texts in one
// code page; every table the program can ask for is built once, on first
// use, and never changes after, so any number of threads may read them.
#pragma once

#include <map>
#include <string>
#include <vector>

enum class UiLanguage { English, Japanese };

class StringTable {
public:
    // The table of `language` in `codePage` (a code page the program does
    // not support gives the 1252 table).
    static const StringTable& Of(UiLanguage language, int codePage);

    UiLanguage language() const { return language_; }
    int codePage() const { return codePage_; }

    // The text of string `id` in the table's code page; empty when there is
    // none.
    const std::string& Text(int id) const;
    bool Has(int id) const;
    // The UTF-8 text of string `id` (for widgets and tests), unconverted.
    const std::string& Utf8(int id) const;

private:
    StringTable(UiLanguage language, int codePage);

    UiLanguage language_;
    int codePage_;
    std::map<int, std::string> text_;  // in codePage_
    const std::map<int, std::string>* utf8_;
};

// The numbers defined in one language's table, ascending (for tests).
std::vector<int> ResStringIds(UiLanguage language);

// The UTF-8 text of string `id` in a language (for widgets and tests).
std::string ResStringUtf8(UiLanguage language, int id);
