/*
 * Moves history lists and window corners between Qt widgets and the SettingsStore, turning widget
 * text into code page bytes on the way out and back on the way in. The upper class does the widget
 * side and calls LoadEntries, SaveEntries, ReadPosition and WritePosition; the store-backed class
 * passes these on, adding the configured history length where a history is concerned.
 * RestorePosition comes before SavePosition for a window, since it starts the watch that
 * SavePosition asks about.
 */
#include "gui/common/combo_history_settings.h"

#include <QComboBox>
#include <QWidget>

#include "gui/common/ui_text.h"
#include "gui/common/window_placement.h"

void ComboHistorySettings::LoadHistory(const char* section, QComboBox& box) {
    // Keeps clear and addItem from reaching slots on the box as if the user had chosen something.
    // clear also empties the edit text, so the text is taken first.
    const QSignalBlocker block(box);
    const QString text = box.currentText();
    box.clear();
    for (const std::string& entry : LoadEntries(section)) {
        // An empty entry ends the list: entries after it are not loaded.
        if (entry.empty()) {
            break;
        }
        const QString item = ToQString(entry);
        // The first item found regardless of case must differ exactly.
        const int found = box.findText(item, Qt::MatchFixedString);
        if (found >= 0 && box.itemText(found) == item) {
            continue;
        }
        box.addItem(item);
    }
    if (box.isEditable()) {
        box.setEditText(text);
    }
}

void ComboHistorySettings::SaveHistory(const char* section, QComboBox& box) {
    const std::string text = ToCodePage(box.currentText());
    // Empty text writes nothing, so the stored history stays as it was.
    if (text.empty()) {
        return;
    }
    std::vector<std::string> list;
    list.reserve(box.count());
    for (int i = 0; i < box.count(); ++i) {
        list.push_back(ToCodePage(box.itemText(i)));
    }
    SaveEntries(section, text, list);
}

void ComboHistorySettings::RestorePosition(const char* leftKey, const char* topKey,
                                           QWidget& window) {
    // Runs before the early return, so that a window without a saved position can still be saved
    // after it has been shown and closed.
    WatchFirstShow(window);
    int x = -1;
    int y = -1;
    if (!ReadPosition(leftKey, topKey, x, y)) {
        return;
    }
    (void)MoveToSavedCorner(window, QPoint(x, y));
}

void ComboHistorySettings::SavePosition(const char* leftKey, const char* topKey,
                                        const QWidget& window) {
    // A window never shown in this run keeps the position saved before.
    if (!WasShown(window)) {
        return;
    }
    const QPoint corner = SavedCorner(window);
    WritePosition(leftKey, corner.x(), topKey, corner.y());
}

int StoreWindowSettings::ReadInt(const char* section, const char* key, int defaultValue) {
    return store_.ReadInt(section, key, defaultValue);
}

void StoreWindowSettings::WriteInt(const char* section, const char* key, int value) {
    store_.WriteInt(section, key, value);
}

std::vector<std::string> StoreWindowSettings::LoadEntries(const std::string& section) {
    return store_.LoadHistory(section, state_.historyLength);
}

void StoreWindowSettings::SaveEntries(const std::string& section, const std::string& text,
                                      const std::vector<std::string>& list) {
    store_.SaveHistory(section, text, list, state_.historyLength);
}

bool StoreWindowSettings::ReadPosition(const std::string& leftKey, const std::string& topKey,
                                       int& x, int& y) {
    return store_.RestorePosition(leftKey, topKey, x, y);
}

void StoreWindowSettings::WritePosition(const std::string& leftKey, int x,
                                        const std::string& topKey, int y) {
    store_.SavePosition(leftKey, x, topKey, y);
}
