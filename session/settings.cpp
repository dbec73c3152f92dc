/*
 * Reads and writes the settings file through the caller's profile store: ranged and plain
 * integers, input histories and window positions. Histories are kept under numbered keys starting
 * at r_1, and reading stops at the first gap, so the writer fills the keys from 1 without holes.
 * Saving a history merges the new text, the entries now in the file and the caller's list inside
 * one store update. Running out of memory in a history call is swallowed, so the caller carries
 * on.
 */
#include "session/settings.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/profile.h"

namespace ini {

// Columns count from 0 but the keys from 1, padded to two digits: column 0 gives "outwidth01",
// column 8 "outwidth09".
std::string FixedWidthKey(int column) {
    char key[32];
    std::snprintf(key, sizeof key, "outwidth%02d", column + 1);
    return key;
}

std::string ActionShownKey(int entry) { return "actcol_fdisp" + std::to_string(entry); }
std::string ActionWidthKey(int entry) { return "actcol_width" + std::to_string(entry); }

}  // namespace ini

int ReadRangedInt(const SettingsFile& file, std::string_view section, std::string_view key,
                  int defaultValue, int min, int max, std::size_t maxBytes) {
    const std::string text = file.store.GetString(section, key, "", file.path, maxBytes);
    // The default is returned as given, without clamping. A stored value is clamped: with the
    // range 0 to 2048, "3000" gives 2048.
    if (text.empty()) return defaultValue;
    return std::clamp(ProfileDecimalPrefix(text), min, max);
}

int ReadPlainInt(const SettingsFile& file, std::string_view section, std::string_view key,
                 int defaultValue) {
    return file.store.GetInt(section, key, defaultValue, file.path);
}

bool WriteInt(const SettingsFile& file, std::string_view section, std::string_view key, int value) {
    return file.store.WriteString(section, key, std::to_string(value), file.path);
}

namespace {

std::string HistoryKey(int n) { return "r_" + std::to_string(n); }
void LoadEntries(std::string_view section, HistoryList& combo, int count, const SettingsFile& file,
                 int& read);
void SaveEntries(std::string_view section, const HistoryList& combo, int count,
                 const SettingsFile& file);

}  // namespace

int LoadHistory(std::string_view section, HistoryList& combo, int count, const SettingsFile& file) {
    combo.ClearItems();
    // Passed by reference so that the count reached so far survives an exception thrown inside
    // LoadEntries.
    int read = 0;
    try {
        LoadEntries(section, combo, count, file, read);
    } catch (const std::bad_alloc&) {
        // Out of memory: the list keeps the entries read so far.
    }
    return read;
}

void SaveHistory(std::string_view section, const HistoryList& combo, int count,
                 const SettingsFile& file) {
    try {
        SaveEntries(section, combo, count, file);
    } catch (const std::bad_alloc&) {
        // A settings write that fails is ignored.
    }
}

namespace {

void LoadEntries(std::string_view section, HistoryList& combo, int count, const SettingsFile& file,
                 int& read) {
    for (int n = 1; n <= count; ++n) {
        const std::string text =
            file.store.GetString(section, HistoryKey(n), "", file.path, kHistoryEntryBytes);
        if (text.empty()) break;
        // Counted before the duplicate test, so the result can exceed the list's length: keys
        // holding a, a, b give 3 with two items in the list.
        ++read;
        bool present = false;
        for (std::size_t i = 0; i < combo.Count() && !present; ++i) {
            present = combo.Item(i) == text;
        }
        if (!present) combo.AppendItem(text);
    }
}

// The entries of a history as LoadHistory reads them from the file's text.
std::vector<std::string> StoredEntries(const std::string& content, std::string_view section,
                                       int count, int codePage) {
    std::vector<std::string> entries;
    for (int n = 1; n <= count; ++n) {
        std::optional<std::string> value = ProfileLookup(content, section, HistoryKey(n), codePage);
        if (!value || value->empty()) break;
        // Cut to the same limit as in loading, so that an overlong value in the file compares
        // equal to its loaded form.
        entries.push_back(CutToBytes(*value, kHistoryEntryBytes, codePage));
    }
    return entries;
}

void SaveEntries(std::string_view section, const HistoryList& combo, int count,
                 const SettingsFile& file) {
    if (count <= 0) return;
    const std::string text = combo.EditText();
    if (text.empty()) return;
    const int codePage = file.store.CodePage();
    std::vector<std::string> listed;
    // Copied before the update starts, so the callback works on plain strings and doesn't call the
    // list.
    for (std::size_t i = 0; i < combo.Count(); ++i) listed.push_back(combo.Item(i));
    // The whole history is written in one step from the file as it is then:
    // the entries another copy of the program saved since this list was
    // loaded come right after the new text, before this list's own.
    (void)file.store.Update(
        file.path, [&](const std::string& content) -> std::optional<std::string> {
            std::vector<std::string> entries;
            auto add = [&](const std::string& entry) {
                // Cutting comes before the comparison, so two texts that differ only beyond the
                // byte limit count as one entry. The quotes are added to every entry alike and
                // don't affect the comparison.
                const std::string quoted =
                    "\"" + CutToBytes(entry, kHistoryEntryBytes, codePage) + "\"";
                // Earlier additions win, both for the places and for duplicates. With count 3, new
                // text c, a and b in the file and b and d in the list, the result is c, a, b: the
                // second b is a duplicate and d finds no place left.
                if (static_cast<int>(entries.size()) < count &&
                    std::find(entries.begin(), entries.end(), quoted) == entries.end()) {
                    entries.push_back(quoted);
                }
            };
            add(text);
            for (const std::string& entry : StoredEntries(content, section, count, codePage))
                add(entry);
            for (const std::string& entry : listed) add(entry);
            std::string updated = content;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                // Each write works on the text left by the one before, so all entries end up in
                // one new content.
                std::optional<std::string> next = ProfileWrite(
                    updated, section, HistoryKey(static_cast<int>(i + 1)), entries[i], codePage);
                // One failed entry gives up the whole update instead of handing back a
                // half-renumbered history.
                if (!next) return std::nullopt;
                updated = std::move(*next);
            }
            return updated;
        });
}

}  // namespace

int RestorePosition(const SettingsFile& file, const WindowPositionKeys& keys,
                    const std::optional<WorkArea>& workArea, int& x, int& y) {
    const int left = ReadPlainInt(file, ini::kScreenPos, keys.left, -1);
    const int top = ReadPlainInt(file, ini::kScreenPos, keys.top, -1);
    // Checked before x and y are assigned, so a refused position leaves the caller's values alone.
    // The right and bottom edges are outside: in an area from 0 to 1920, a left of 1919 passes and
    // 1920 doesn't. The default -1 of a missing key also fails there.
    if (!workArea || !workArea->Contains(left, top)) return 0;
    x = left;
    y = top;
    return 1;
}

int SavePosition(const SettingsFile& file, const WindowPositionKeys& keys, int x, int y) {
    // Only the left key decides the result; a failed write of the top key still returns 1.
    if (!WriteInt(file, ini::kScreenPos, keys.left, x)) return 0;
    (void)WriteInt(file, ini::kScreenPos, keys.top, y);
    return 1;
}
