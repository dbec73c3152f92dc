// WindowSettings for settings kept as plain lists and numbers: moves combo
// box histories and window positions between the widgets and a store that
// knows nothing of Qt, and the one such store of the program: its
// SettingsStore.
#pragma once

#include <string>
#include <vector>

#include "gui/common/message_window_services.h"
#include "session/settings_store.h"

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

// The window settings of the message windows and dialogs, kept by the
// program's settings store with the configured history length.
class StoreWindowSettings : public ComboHistorySettings {
public:
    StoreWindowSettings(SettingsStore& store, const SessionState& state)
        : store_(store), state_(state) {}

    int ReadInt(const char* section, const char* key, int defaultValue) override;
    void WriteInt(const char* section, const char* key, int value) override;

protected:
    std::vector<std::string> LoadEntries(const std::string& section) override;
    void SaveEntries(const std::string& section, const std::string& text,
                     const std::vector<std::string>& list) override;
    bool ReadPosition(const std::string& leftKey, const std::string& topKey, int& x,
                      int& y) override;
    void WritePosition(const std::string& leftKey, int x, const std::string& topKey,
                       int y) override;

private:
    SettingsStore& store_;
    const SessionState& state_;
};
