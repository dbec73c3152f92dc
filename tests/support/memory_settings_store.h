// A settings store that keeps every setting in memory, as a settings file
// would between runs: what the program finds at start and what it saved.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "session/settings_store.h"

class MemorySettingsStore : public SettingsStore {
public:
    SessionState& State() override { return state; }
    void LoadSettings(SessionState& state) override;
    void SaveSettings(const SessionState& state) override;
    void SaveWindowState(const SessionState& state, bool saveGeometry) override;
    std::vector<std::string> LoadHistory(const std::string& section, int count) override;
    void SaveHistory(const std::string& section, const std::string& text,
                     const std::vector<std::string>& list, int count) override;
    bool RestorePosition(const std::string& leftKey, const std::string& topKey, int& x,
                         int& y) override;
    void SavePosition(const std::string& leftKey, int x, const std::string& topKey, int y) override;
    int ReadInt(const std::string& section, const std::string& key, int defaultValue) override;
    void WriteInt(const std::string& section, const std::string& key, int value) override;
    bool ProductBaseDirectory(std::string& path) override;
    bool ProductDefinitionAvailability() override;

    // The state the program shares while it runs.
    SessionState state;
    // What the program would find or has written.
    struct Saved {
        int definitionSource = 0;
        std::array<int, kFixedColumns> fixedColumnWidths{50, 80, 80, 80, 80, 80, 80, 80, 80};
        std::array<bool, kActionColumns> shown{};
        std::array<int, kActionColumns> widths{88, 88, 60, 60, 60, 60, 60, 60, 60, 60};
        int mainLeft = -1, mainTop = -1, mainWidth = 705, mainHeight = 480;
        int statusBarShown = 1, toolBarShown = 1;
        LogSettings log;
    } saved;
    int settingsSaves = 0;             // SaveSettings calls
    int windowStateSaves = 0;          // SaveWindowState calls
    std::string productBaseDirectory;  // empty: none
    bool productAvailable = false;
    std::vector<std::pair<std::string, std::vector<std::string>>> histories;
    std::vector<std::pair<std::string, std::pair<int, int>>> positions;
    std::vector<std::pair<std::string, int>> numbers;  // "SECTION/key"

private:
    std::vector<std::string>* History(const std::string& section);
};
