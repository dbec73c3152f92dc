/*
 * Copies settings between a running session's state and plain in-memory containers, so a test can
 * set beforehand what gets loaded and inspect afterwards what was saved. Fixed settings go through
 * the `saved` struct. Histories, window positions and integers sit in vectors of key and value
 * pairs that are searched linearly. Writers replace an entry whose key is already present and
 * append otherwise, which keeps keys they add unique and lets readers stop at the first match.
 */
#include "tests/support/memory_settings_store.h"

#include "platform/string_table.h"
#include "tests/support/test_text.h"

void MemorySettingsStore::LoadSettings(SessionState& state) {
    state.definitionSource = saved.definitionSource;
    state.fixedColumnWidths = saved.fixedColumnWidths;
    for (int i = 0; i < kActionColumns; ++i) {
        // Column names come from the string table by position (column 0 is text 30101, column 1 is
        // 30102) and are not part of what is saved.
        state.actionColumns[i].name = TestText().Text(30101 + i);
        state.actionColumns[i].shown = saved.shown[i];
        state.actionColumns[i].width = saved.widths[i];
    }
    // Called only after the loop has filled in every action column.
    state.NumberActionColumns();
    state.mainLeft = saved.mainLeft;
    state.mainTop = saved.mainTop;
    state.mainWidth = saved.mainWidth;
    state.mainHeight = saved.mainHeight;
    state.statusBarShown = saved.statusBarShown;
    state.toolBarShown = saved.toolBarShown;
    state.log = saved.log;
}

// Window geometry and the two bars are left alone here; SaveWindowState stores those.
void MemorySettingsStore::SaveSettings(const SessionState& state) {
    ++settingsSaves;
    saved.definitionSource = state.definitionSource;
    saved.fixedColumnWidths = state.fixedColumnWidths;
    saved.log = state.log;
    for (int i = 0; i < kActionColumns; ++i) {
        saved.shown[i] = state.actionColumns[i].shown;
        saved.widths[i] = state.actionColumns[i].width;
    }
}

// Without saveGeometry the previously saved position and size stay, while the bar flags are still
// updated.
void MemorySettingsStore::SaveWindowState(const SessionState& state, bool saveGeometry) {
    ++windowStateSaves;
    if (saveGeometry) {
        saved.mainLeft = state.mainLeft;
        saved.mainTop = state.mainTop;
        saved.mainWidth = state.mainWidth;
        saved.mainHeight = state.mainHeight;
    }
    saved.statusBarShown = state.statusBarShown;
    saved.toolBarShown = state.toolBarShown;
}

// The pointer refers into `histories`, so appending a section there can invalidate it.
std::vector<std::string>* MemorySettingsStore::History(const std::string& section) {
    for (auto& [name, list] : histories) {
        if (name == section) {
            return &list;
        }
    }
    return nullptr;
}

// An empty entry ends the list instead of being skipped: {"a", "", "b"} with count 5 gives {"a"}.
std::vector<std::string> MemorySettingsStore::LoadHistory(const std::string& section, int count) {
    std::vector<std::string> result;
    if (auto* list = History(section)) {
        for (const auto& entry : *list) {
            if (static_cast<int>(result.size()) >= count || entry.empty()) {
                break;
            }
            result.push_back(entry);
        }
    }
    return result;
}

void MemorySettingsStore::SaveHistory(const std::string& section, const std::string& text,
                                      const std::vector<std::string>& list, int count) {
    if (count <= 0 || text.empty()) {
        return;
    }
    // The new text goes first, cut to 1024 bytes, and counts towards the limit. With text "b",
    // list {"a", "b", "c"} and count 3, the result is {"b", "a", "c"}.
    std::vector<std::string> entries{text.substr(0, 1024)};
    for (const auto& item : list) {
        if (static_cast<int>(entries.size()) >= count) {
            break;
        }
        if (item != entries.front()) {
            entries.push_back(item);
        }
    }
    if (auto* existing = History(section)) {
        *existing = std::move(entries);
    } else {
        histories.emplace_back(section, std::move(entries));
    }
}

// An unknown key leaves x and y untouched. A stored point is copied out even when a negative
// coordinate makes the result false: (-1, 20) sets both and returns false.
bool MemorySettingsStore::RestorePosition(const std::string& leftKey, const std::string& topKey,
                                          int& x, int& y) {
    for (const auto& [key, point] : positions) {
        if (key == leftKey + "|" + topKey) {
            x = point.first;
            y = point.second;
            return x >= 0 && y >= 0;
        }
    }
    return false;
}

void MemorySettingsStore::SavePosition(const std::string& leftKey, int x, const std::string& topKey,
                                       int y) {
    const std::string key = leftKey + "|" + topKey;
    for (auto& [name, point] : positions) {
        if (name == key) {
            point = {x, y};
            return;
        }
    }
    positions.emplace_back(key, std::make_pair(x, y));
}

bool MemorySettingsStore::ProductBaseDirectory(std::string& path) {
    path = productBaseDirectory;
    return !path.empty();
}

// A stored 0 is returned as it is; the default applies only when the key is absent.
int MemorySettingsStore::ReadInt(const std::string& section, const std::string& key,
                                 int defaultValue) {
    const std::string name = section + "/" + key;
    for (const auto& [stored, value] : numbers) {
        if (stored == name) {
            return value;
        }
    }
    return defaultValue;
}

void MemorySettingsStore::WriteInt(const std::string& section, const std::string& key, int value) {
    const std::string name = section + "/" + key;
    for (auto& [stored, old] : numbers) {
        if (stored == name) {
            old = value;
            return;
        }
    }
    numbers.emplace_back(name, value);
}

bool MemorySettingsStore::ProductDefinitionAvailability() { return productAvailable; }
