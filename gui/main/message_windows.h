// The Monitor Message and Windows Event Log windows and the Log Settings
// dialog, plugged into the commands of the main view.
#pragma once

#include <string>
#include <vector>

#include "gui/common/combo_history_settings.h"

class CVexorinView;
class SettingsStore;
struct CheckSteps;
struct ShellState;
struct ViewHooks;

// The window settings of the message windows and dialogs, kept by the
// program's settings store with the configured history length.
class StoreWindowSettings : public ComboHistorySettings {
public:
    StoreWindowSettings(SettingsStore& store, const ShellState& state)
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
    const ShellState& state_;
};

// The check steps of the message windows of one view: compare against the
// view's table and log the result, repaint the view, reset Search and show
// help through the view's hooks.
CheckSteps ViewCheckSteps(CVexorinView& view, ViewHooks& hooks);

// Registers the view extension that creates the two message windows once
// per view (hidden), gives them to the view's window rule, runs Log
// Settings for its command and destroys the windows when the view goes.
void RegisterMessageWindows();
