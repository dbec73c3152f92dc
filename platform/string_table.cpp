/*
 * Parses the built-in sources of both languages into maps from number to UTF-8 text, and keeps
 * converted copies of them for each pair of language and code page asked for. StringTable::Of
 * picks the shared instance; its constructor points at the language's map from Utf8Table and
 * converts every text once with FromUtf8. After that Text and Has look in the converted copy and
 * Utf8 in the source map.
 */
#include "platform/string_table.h"

#include <map>
#include <string_view>

#include "platform/codepage.h"

namespace {

#include "string_sources.inc"  // kStringsEn, kStringsJa: UTF-8 sources

using Table = std::map<int, std::string>;

// Parses "ID<TAB>TEXT" lines; '#' starts a comment line. TEXT knows the
// escapes \n, \r, \t and \\.
Table Parse(std::string_view source) {
    Table table;
    std::size_t pos = 0;
    while (pos < source.size()) {
        std::size_t end = source.find('\n', pos);
        if (end == std::string_view::npos) {
            end = source.size();
        }
        std::string_view line = source.substr(pos, end - pos);
        // For a last line without a line feed this is one past the size, which ends the loop.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::size_t tab = line.find('\t');
        // Only the first tab splits the line, so later tabs stay in the text. A line with no tab
        // or no number before it is skipped.
        if (tab == std::string_view::npos || tab == 0) {
            continue;
        }
        int id = 0;
        bool digits = true;
        for (char c : line.substr(0, tab)) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            id = id * 10 + (c - '0');
        }
        if (!digits) {
            continue;
        }
        std::string text;
        std::string_view raw = line.substr(tab + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size()) {
                char e = raw[++i];
                text += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
            } else {
                text += raw[i];
            }
        }
        // emplace leaves an existing entry alone: when a number is repeated, its first text wins.
        table.emplace(id, std::move(text));
    }
    return table;
}

const Table& Utf8Table(UiLanguage language) {
    // The first call parses both languages, whichever is asked for. The maps then stay at one
    // address, which the utf8_ pointer of every StringTable relies on.
    static const Table en = Parse(std::string_view(kStringsEn, sizeof(kStringsEn)));
    static const Table ja = Parse(std::string_view(kStringsJa, sizeof(kStringsJa)));
    return language == UiLanguage::Japanese ? ja : en;
}

// Lookups return references, so a missing number needs a string that outlives the call.
const std::string kEmpty;

}  // namespace

StringTable::StringTable(UiLanguage language, int codePage)
    : language_(language), codePage_(codePage), utf8_(&Utf8Table(language)) {
    for (const auto& [id, text] : *utf8_) {
        text_.emplace(id, FromUtf8(text, codePage));
    }
}

const StringTable& StringTable::Of(UiLanguage language, int codePage) {
    // Each built on its own first use (a thread-safe initialisation),
    // read-only after: a program converts the texts of the one or two it
    // uses, not of all six, before its first line of work.
    const bool ja = language == UiLanguage::Japanese;
    if (codePage == CODEPAGE_SHIFT_JIS) {
        if (ja) {
            static const StringTable table{UiLanguage::Japanese, CODEPAGE_SHIFT_JIS};
            return table;
        }
        static const StringTable table{UiLanguage::English, CODEPAGE_SHIFT_JIS};
        return table;
    }
    if (codePage == CODEPAGE_UTF8) {
        if (ja) {
            static const StringTable table{UiLanguage::Japanese, CODEPAGE_UTF8};
            return table;
        }
        static const StringTable table{UiLanguage::English, CODEPAGE_UTF8};
        return table;
    }
    // Any other code page ends here, and codePage() of the result then says 1252, not the number
    // asked for.
    if (ja) {
        static const StringTable table{UiLanguage::Japanese, CODEPAGE_WINDOWS_1252};
        return table;
    }
    static const StringTable table{UiLanguage::English, CODEPAGE_WINDOWS_1252};
    return table;
}

const std::string& StringTable::Text(int id) const {
    auto it = text_.find(id);
    return it == text_.end() ? kEmpty : it->second;
}

// Tells a missing number from a defined but empty text, which Text returns alike.
bool StringTable::Has(int id) const { return text_.count(id) != 0; }

const std::string& StringTable::Utf8(int id) const {
    auto it = utf8_->find(id);
    return it == utf8_->end() ? kEmpty : it->second;
}

std::vector<int> ResStringIds(UiLanguage language) {
    std::vector<int> ids;
    for (const auto& entry : Utf8Table(language)) {
        ids.push_back(entry.first);
    }
    return ids;
}

std::string ResStringUtf8(UiLanguage language, int id) {
    return StringTable::Of(language, CODEPAGE_UTF8).Utf8(id);
}
