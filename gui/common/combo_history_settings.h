// WindowSettings for settings kept as plain lists and numbers: moves combo
// box histories and window positions between the widgets and a store that
// knows nothing of Qt.
#pragma once

#include <string>
#include <vector>

#include "gui/common/message_window_services.h"

class ComboHistorySettings : public WindowSettings {
public:
    void LoadHistory(const char* section, QComboBox& box) final;
    void SaveHistory(const char* section, QComboBox& box) final;
    void RestorePosition(const char* leftKey, const char* topKey, QWidget& window) final;
    void SavePosition(const char* leftKey, const char* topKey, const QWidget& window) final;

protected:
    // The stored entries of a history, newest first (at most the history length).
    virtual std::vector<std::string> LoadEntries(const std::string& section) = 0;
    // Stores `text` first, then the entries of `list` that differ from it.
    virtual void SaveEntries(const std::string& section, const std::string& text,
                             const std::vector<std::string>& list) = 0;
    virtual bool ReadPosition(const std::string& leftKey, const std::string& topKey, int& x,
                              int& y) = 0;
    virtual void WritePosition(const std::string& leftKey, int x, const std::string& topKey,
                               int y) = 0;
};
