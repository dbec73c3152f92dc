// Window settings kept in memory for the QtTest programs of the message
// windows and dialogs, with the shared sink and Qt driver.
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
#include "tests/support/message_sinks.h"
#include "tests/support/qt_driver.h"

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
