// The desktop program's settings store: the application state's settings
// file (vexorin.ini) and the product it finds on this machine.
#pragma once

#include "session/app_state.h"
#include "gui/main/shell_state.h"

class ProfileSettingsStore final : public SettingsStore {
public:
    explicit ProfileSettingsStore(CVexorinAppState& app) : app_(app) {}

    void LoadSettings(ShellState& state) override;
    void SaveSettings(const ShellState& state) override;
    void SaveWindowState(const ShellState& state, bool saveGeometry) override;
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

private:
    // The shared fields between the application state and the windows' state.
    void CopyOut(const ShellState& state);

    CVexorinAppState& app_;
};

// The desktop's work area, when there is a screen.
std::optional<WorkArea> DesktopWorkArea();
