// The state the windows of the desktop program share, and the settings
// services they use. The application object owns one ShellState for the
// whole run; dialogs and the view read and change it through a reference.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "session/app_state.h"
#include "session/result_log.h"
#include "checking/match_definitions.h"
#include "definitions/definition_table.h"

// An optional action column of the view: entry 0 the action schedule,
// entries 1 to 9 the action kinds 1 to 9.
struct ActionColumnEntry {
    bool shown = false;
    std::string name;  // header text, active code page
    int width = 60;
    int columnIndex = -1;  // view column, -1 when not shown
};

// Where the table comes from (the settings file's "g_swr").
enum DefinitionSourceChoice : int { SOURCE_PRODUCT = 0, SOURCE_DIRECTORY = 1, SOURCE_CSV = 2 };

constexpr int kFixedColumnCount = 9;
constexpr int kActionColumnCount = 10;

struct ShellState {
    int historyLength = 5;
    DefinitionTablePtr table;
    std::string definitionPath;  // directory (source 1) or CSV file (source 2)
    int definitionSource = SOURCE_PRODUCT;
    // One entry per row of the view; `hasResults` is false when the
    // allocation failed and there is nowhere to write results.
    std::vector<LineResult> results;
    bool hasResults = false;
    int mainWidth = 705;
    int mainHeight = 480;
    int mainTop = -1;
    int mainLeft = -1;
    std::array<int, kFixedColumnCount> fixedWidths{50, 80, 80, 80, 80, 80, 80, 80, 80};
    bool productDefinitionAvailable = false;
    int statusBarShown = 1;
    int toolBarShown = 1;
    std::array<ActionColumnEntry, kActionColumnCount> actionColumns{};
    int focusedRow = -1;
    int focusedColumn = 0;  // negative: ~column, no column focused, that one remembered
    int languageMode = 0;   // 1 Japanese interface
    LogSettings log;        // the result log: on/off, file, output mode

    ShellState();
    // Recomputes the column indexes from the shown flags.
    void NumberActionColumns();
};

// Where the program keeps its settings. The desktop program uses the
// settings file; tests use an implementation that keeps everything in memory.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The display data and action columns, read at start and written at exit.
    virtual void LoadSettings(ShellState& state) = 0;
    virtual void SaveSettings(const ShellState& state) = 0;
    // The main window geometry and the bar flags, written when the view goes.
    virtual void SaveWindowState(const ShellState& state, bool saveGeometry) = 0;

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

// Keeps every setting in memory, as a settings file would between runs.
class MemorySettingsStore : public SettingsStore {
public:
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

    // What the program would find or has written.
    struct Saved {
        int definitionSource = 0;
        std::array<int, kFixedColumnCount> fixedWidths{50, 80, 80, 80, 80, 80, 80, 80, 80};
        std::array<bool, kActionColumnCount> shown{};
        std::array<int, kActionColumnCount> widths{88, 88, 60, 60, 60, 60, 60, 60, 60, 60};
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
