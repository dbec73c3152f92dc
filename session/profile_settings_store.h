// The desktop program's settings store: the settings file (vexorin.ini) of the
// application state and the product it finds on this machine. The state it
// loads and saves is the application state itself.
#pragma once

#include <functional>
#include <optional>

#include "session/app_state.h"
#include "session/settings.h"
#include "session/settings_store.h"

class ProfileSettingsStore final : public SettingsStore {
public:
    // `workArea` gives the desktop's work area, in which a saved window
    // position must lie (none: there is no screen).
    ProfileSettingsStore(CVexorinAppState& app, std::function<std::optional<WorkArea>()> workArea)
        : app_(app), workArea_(std::move(workArea)) {}

    SessionState& State() override { return app_; }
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

private:
    CVexorinAppState& app_;
    std::function<std::optional<WorkArea>()> workArea_;
};
