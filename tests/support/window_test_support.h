// Helpers for the QtTest programs of the message windows and dialogs:
// settings kept in memory, a message sink that records every box, and
// finding controls by their id.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gui/common/combo_history_settings.h"
#include "platform/message_box.h"

// Histories, positions and numbers as the settings file would keep them
// between runs, with the history length of the program (5 by default).
class MemoryWindowSettings : public ComboHistorySettings {
public:
    int historyCount = 5;
    std::map<std::string, std::vector<std::string>> histories;
    std::map<std::string, int> numbers;  // "SECTION/key" and position keys

    int ReadInt(const char* section, const char* key, int defaultValue) override {
        auto it = numbers.find(std::string(section) + "/" + key);
        return it == numbers.end() ? defaultValue : it->second;
    }
    void WriteInt(const char* section, const char* key, int value) override {
        numbers[std::string(section) + "/" + key] = value;
    }

protected:
    std::vector<std::string> LoadEntries(const std::string& section) override {
        std::vector<std::string> entries = histories[section];
        if (static_cast<int>(entries.size()) > historyCount) {
            entries.resize(std::max(historyCount, 0));
        }
        return entries;
    }
    void SaveEntries(const std::string& section, const std::string& text,
                     const std::vector<std::string>& list) override {
        if (historyCount <= 0) {
            return;
        }
        std::vector<std::string> entries{text};
        for (const std::string& item : list) {
            if (static_cast<int>(entries.size()) >= historyCount) {
                break;
            }
            if (item != text) {
                entries.push_back(item);
            }
        }
        histories[section] = entries;
    }
    bool ReadPosition(const std::string& leftKey, const std::string& topKey, int& x,
                      int& y) override {
        auto left = numbers.find(leftKey);
        auto top = numbers.find(topKey);
        if (left == numbers.end() || top == numbers.end()) {
            return false;
        }
        x = left->second;
        y = top->second;
        return true;
    }
    void WritePosition(const std::string& leftKey, int x, const std::string& topKey,
                       int y) override {
        numbers[leftKey] = x;
        numbers[topKey] = y;
    }
};

// The id (object name) of the control that has the focus: the focus widget
// or the nearest of its parents with a numeric object name.
inline QString FocusedControlId() {
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
        bool number = false;
        w->objectName().toInt(&number);
        if (number) {
            return w->objectName();
        }
    }
    return QString();
}

// Records every message box with the control that had the focus.
class RecordingSink : public MessageSink {
public:
    struct Shown {
        int id;
        MsgIcon icon;
        QString focus;
    };
    std::vector<Shown> shown;

    RecordingSink() { SetDefaultMessageSink(this); }
    ~RecordingSink() override { SetDefaultMessageSink(nullptr); }
    MsgAnswer Show(const MessageRequest& request) override {
        shown.push_back({request.stringId, request.icon, FocusedControlId()});
        return MsgAnswer::Ok;
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const Shown& s : shown) {
            ids.push_back(s.id);
        }
        return ids;
    }
};

template <typename T>
T* Control(const QWidget* root, const char* id) {
    T* control = root->findChild<T*>(QString::fromLatin1(id));
    if (control == nullptr) {
        qFatal("control %s not found", id);
    }
    return control;
}

// Runs `action` on the modal dialog that the next call opens.
template <typename Action>
void WhenModalOpens(Action action) {
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            qFatal("no modal dialog opened");
        }
        modal->activateWindow();
        if (!QTest::qWaitForWindowActive(modal)) {
            qWarning("the modal dialog did not become active");
        }
        action(modal);
    });
}
