#include "session/settings.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/profile.h"

namespace ini {

std::string FixedWidthKey(int column) {
    char key[32];
    std::snprintf(key, sizeof key, "outwidth%02d", column + 1);
    return key;
}

std::string ActionShownKey(int entry) { return "actcol_fdisp" + std::to_string(entry); }
std::string ActionWidthKey(int entry) { return "actcol_width" + std::to_string(entry); }

}  // namespace ini

int ReadRangedInt(const std::string& file, std::string_view section, std::string_view key,
                  int defaultValue, int min, int max, std::size_t maxBytes) {
    const std::string text = GetProfileString(section, key, "", file, maxBytes);
    if (text.empty()) return defaultValue;
    return std::clamp(ProfileDecimalPrefix(text), min, max);
}

int ReadPlainInt(const std::string& file, std::string_view section, std::string_view key,
                 int defaultValue) {
    return GetProfileInt(section, key, defaultValue, file);
}

bool WriteInt(const std::string& file, std::string_view section, std::string_view key, int value) {
    return WriteProfileString(section, key, std::to_string(value), file);
}

namespace {

std::string HistoryKey(int n) { return "r_" + std::to_string(n); }
void LoadEntries(std::string_view section, HistoryList& combo, int count, const std::string& file,
                 int& read);
void SaveEntries(std::string_view section, const HistoryList& combo, int count,
                 const std::string& file);

}  // namespace

int LoadHistory(std::string_view section, HistoryList& combo, int count, const std::string& file) {
    combo.ClearItems();
    int read = 0;
    try {
        LoadEntries(section, combo, count, file, read);
    } catch (const std::bad_alloc&) {
        // Out of memory: the list keeps the entries read so far.
    }
    return read;
}

void SaveHistory(std::string_view section, const HistoryList& combo, int count,
                 const std::string& file) {
    try {
        SaveEntries(section, combo, count, file);
    } catch (const std::bad_alloc&) {
        // A settings write that fails is ignored.
    }
}

namespace {

void LoadEntries(std::string_view section, HistoryList& combo, int count, const std::string& file,
                 int& read) {
    for (int n = 1; n <= count; ++n) {
        const std::string text =
            GetProfileString(section, HistoryKey(n), "", file, kHistoryEntryBytes);
        if (text.empty()) break;
        ++read;
        bool present = false;
        for (std::size_t i = 0; i < combo.Count() && !present; ++i) {
            present = combo.Item(i) == text;
        }
        if (!present) combo.AppendItem(text);
    }
}

void SaveEntries(std::string_view section, const HistoryList& combo, int count,
                 const std::string& file) {
    if (count <= 0) return;
    const std::string text = combo.EditText();
    if (text.empty()) return;
    const std::string newest = "\"" + CutToBytes(text, kHistoryEntryBytes) + "\"";
    (void)WriteProfileString(section, HistoryKey(1), newest, file);
    int written = 1;
    for (std::size_t i = 0; i < combo.Count() && written < count; ++i) {
        const std::string item = "\"" + CutToBytes(combo.Item(i), kHistoryEntryBytes) + "\"";
        if (item == newest) continue;
        ++written;
        (void)WriteProfileString(section, HistoryKey(written), item, file);
    }
}

}  // namespace

int RestorePosition(const std::string& file, const WindowPositionKeys& keys,
                    const std::optional<WorkArea>& workArea, int& x, int& y) {
    const int left = ReadPlainInt(file, ini::kScreenPos, keys.left, -1);
    const int top = ReadPlainInt(file, ini::kScreenPos, keys.top, -1);
    if (!workArea || !workArea->Contains(left, top)) return 0;
    x = left;
    y = top;
    return 1;
}

int SavePosition(const std::string& file, const WindowPositionKeys& keys, int x, int y) {
    if (!WriteInt(file, ini::kScreenPos, keys.left, x)) return 0;
    (void)WriteInt(file, ini::kScreenPos, keys.top, y);
    return 1;
}
