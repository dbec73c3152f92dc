// Where the program keeps its settings. The desktop program uses the
// settings file through ProfileSettingsStore; tests keep them in memory.
#pragma once

#include <string>
#include <vector>

#include "session/session_state.h"

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The state these settings are loaded into and saved from.
    virtual SessionState& State() = 0;

    // The display data and action columns, read at start and written at exit.
    virtual void LoadSettings(SessionState& state) = 0;
    virtual void SaveSettings(const SessionState& state) = 0;
    // The main window geometry and the bar flags, written when the view goes.
    virtual void SaveWindowState(const SessionState& state, bool saveGeometry) = 0;

    // An input history, newest first, at most `count` entries.
    virtual std::vector<std::string> LoadHistory(const std::string& section, int count) = 0;
    // Writes `text` first, then the entries of `list` that differ from it.
    virtual void SaveHistory(const std::string& section, const std::string& text,
                             const std::vector<std::string>& list, int count) = 0;

    // A saved window position; false when there is none usable.
    virtual bool RestorePosition(const std::string& leftKey, const std::string& topKey, int& x,
                                 int& y) = 0;
    virtual void SavePosition(const std::string& leftKey, int x, const std::string& topKey,
                              int y) = 0;

    // A plain integer key of a section (a dialog's last choices), and its write.
    virtual int ReadInt(const std::string& section, const std::string& key, int defaultValue) = 0;
    virtual void WriteInt(const std::string& section, const std::string& key, int value) = 0;

    // The directory of the installed product definition; false when there is none.
    virtual bool ProductBaseDirectory(std::string& path) = 0;
    // Whether the installed product definition may be offered.
    virtual bool ProductDefinitionAvailability() = 0;
};
