/*
 * Parses the built-in English and Japanese string sources into maps keyed by number and serves
 * lookups from them. The UTF-8 maps are built on first use and then kept, while one further map
 * holds the selected language converted to the active code page. Selecting a language only marks
 * that map stale; the next lookup that needs it rebuilds it.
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
        // For a last line without a newline this gives size + 1, which ends the loop.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::size_t tab = line.find('\t');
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
        // When a number occurs twice, emplace keeps the first text.
        table.emplace(id, std::move(text));
    }
    return table;
}

const Table& Utf8Table(UiLanguage language) {
    static const Table en = Parse(std::string_view(kStringsEn, sizeof(kStringsEn)));
    static const Table ja = Parse(std::string_view(kStringsJa, sizeof(kStringsJa)));
    return language == UiLanguage::Japanese ? ja : en;
}

struct Active {
    UiLanguage language = UiLanguage::English;
    // The code page `converted` was built for; -1 means it must be rebuilt.
    int codePage = -1;
    Table converted;
};

Active& State() {
    static Active state;
    return state;
}

// Compares the code page on each call, so a change of code page is picked up without
// SetResourceLanguage being called again. A rebuild clears the map, which ends the life of
// references handed out by LoadResString.
const Table& Converted() {
    Active& s = State();
    if (s.codePage != ActiveCodePage()) {
        s.converted.clear();
        for (const auto& [id, text] : Utf8Table(s.language)) {
            s.converted.emplace(id, FromUtf8(text));
        }
        s.codePage = ActiveCodePage();
    }
    return s.converted;
}

}  // namespace

void SetResourceLanguage(UiLanguage language) {
    Active& s = State();
    s.language = language;
    s.codePage = -1;
}

UiLanguage ResourceLanguage() { return State().language; }

const std::string& LoadResString(int id) {
    // A missing number still needs an object that outlives the call, since a reference is
    // returned.
    static const std::string empty;
    const Table& table = Converted();
    auto it = table.find(id);
    return it == table.end() ? empty : it->second;
}

bool HasResString(int id) { return Converted().count(id) != 0; }

std::vector<int> ResStringIds(UiLanguage language) {
    std::vector<int> ids;
    // The map iterates in key order, so the numbers come out ascending.
    for (const auto& entry : Utf8Table(language)) {
        ids.push_back(entry.first);
    }
    return ids;
}

std::string ResStringUtf8(UiLanguage language, int id) {
    const Table& table = Utf8Table(language);
    auto it = table.find(id);
    return it == table.end() ? std::string() : it->second;
}
