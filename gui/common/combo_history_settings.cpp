#include "gui/common/combo_history_settings.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "gui/common/ui_text.h"

void ComboHistorySettings::LoadHistory(const char* section, QComboBox& box) {
    const QSignalBlocker block(box);
    const QString text = box.currentText();
    box.clear();
    for (const std::string& entry : LoadEntries(section)) {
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
    int x = -1;
    int y = -1;
    if (!ReadPosition(leftKey, topKey, x, y)) {
        return;
    }
    // Only a point inside the work area of a screen is used.
    const QPoint point(x, y);
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr || !screen->availableGeometry().contains(point)) {
        return;
    }
    window.move(point);
}

void ComboHistorySettings::SavePosition(const char* leftKey, const char* topKey,
                                        const QWidget& window) {
    const QPoint corner = window.frameGeometry().topLeft();
    WritePosition(leftKey, corner.x(), topKey, corner.y());
}
