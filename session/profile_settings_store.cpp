/*
 * Carries out the settings store's operations on the application state and its settings file.
 * Display settings and product questions go to the application state, while histories, positions
 * and single integers go to the free functions of the settings module, with the file from
 * Settings() at each call. Those sharing a name with a method here need the leading ::, since the
 * method would otherwise hide them.
 */
#include "session/profile_settings_store.h"

void ProfileSettingsStore::LoadSettings(SessionState& state) { app_.LoadSettings(state); }

void ProfileSettingsStore::SaveSettings(const SessionState& state) { app_.SaveSettings(state); }

void ProfileSettingsStore::SaveWindowState(const SessionState& state, bool saveGeometry) {
    // The bars are written in either case; only the geometry depends on the flag.
    if (saveGeometry) {
        app_.SaveMainWindow(state.mainLeft, state.mainTop, state.mainWidth, state.mainHeight);
    }
    app_.SaveBars(state);
}

std::vector<std::string> ProfileSettingsStore::LoadHistory(const std::string& section, int count) {
    VectorHistoryList list;
    ::LoadHistory(section, list, count, app_.Settings());
    return list.items;
}

void ProfileSettingsStore::SaveHistory(const std::string& section, const std::string& text,
                                       const std::vector<std::string>& list, int count) {
    VectorHistoryList combo;
    combo.editText = text;
    combo.items = list;
    ::SaveHistory(section, combo, count, app_.Settings());
}

bool ProfileSettingsStore::RestorePosition(const std::string& leftKey, const std::string& topKey,
                                           int& x, int& y) {
    // The keys only point into the two strings, so they must not outlive this call.
    const WindowPositionKeys keys{leftKey.c_str(), topKey.c_str()};
    // Without a work area function there is no screen, so the result is false and x and y keep
    // their values.
    return ::RestorePosition(app_.Settings(), keys, workArea_ ? workArea_() : std::nullopt, x, y) ==
           1;
}

void ProfileSettingsStore::SavePosition(const std::string& leftKey, int x,
                                        const std::string& topKey, int y) {
    const WindowPositionKeys keys{leftKey.c_str(), topKey.c_str()};
    (void)::SavePosition(app_.Settings(), keys, x, y);
}

int ProfileSettingsStore::ReadInt(const std::string& section, const std::string& key,
                                  int defaultValue) {
    return ReadPlainInt(app_.Settings(), section, key, defaultValue);
}

void ProfileSettingsStore::WriteInt(const std::string& section, const std::string& key, int value) {
    (void)::WriteInt(app_.Settings(), section, key, value);
}

bool ProfileSettingsStore::ProductBaseDirectory(std::string& path) {
    // Only a negative length means no directory; a length of 0 would still count as found.
    return app_.ProductBaseDirectory(path) >= 0;
}

bool ProfileSettingsStore::ProductDefinitionAvailability() {
    return app_.ProductDefinitionAvailability() == 1;
}
