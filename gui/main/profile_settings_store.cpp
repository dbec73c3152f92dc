/*
 * Moves settings between the application state, which reads and writes the settings file, and the
 * state the windows work with. Loading fills the windows' state from the application state; both
 * ways of saving first copy the windows' values back through CopyOut and then let the application
 * state write. Histories, positions and single numbers bypass the two states and go straight to
 * the file through free functions. Since app_ is a reference, the application state must outlive
 * the store.
 */
#include "gui/main/profile_settings_store.h"

#include <QGuiApplication>
#include <QScreen>

#include "session/settings.h"

// Falls back to the whole screen when Qt reports no valid available area. The right and bottom
// edges are exclusive: an area at 0,0 of 1920x1040 gives 1920 and 1040, where QRect::right() would
// give 1919.
std::optional<WorkArea> DesktopWorkArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return std::nullopt;
    }
    QRect area = screen->availableGeometry();
    if (!area.isValid()) {
        area = screen->geometry();
    }
    return WorkArea{area.x(), area.y(), area.x() + area.width(), area.y() + area.height()};
}

// The file is read into the application state first; the lines below only copy from it. A field
// added to the windows' state needs a line here, and one in CopyOut if the windows can change it.
void ProfileSettingsStore::LoadSettings(ShellState& state) {
    app_.LoadSettings();
    state.historyLength = app_.historyLength;
    state.definitionSource = app_.definitionSource;
    state.log.output = app_.logOutput;
    state.log.path = app_.logFilePath;
    state.log.mode = app_.logOutputMode;
    state.mainWidth = app_.mainWidth;
    state.mainHeight = app_.mainHeight;
    state.mainTop = app_.mainTop;
    state.mainLeft = app_.mainLeft;
    state.fixedWidths = app_.fixedColumnWidths;
    state.statusBarShown = app_.statusBarShown;
    state.toolBarShown = app_.toolBarShown;
    state.languageMode = app_.languageMode;
    for (int i = 0; i < kActionColumnCount; ++i) {
        const ActionColumn& from = app_.actionColumns[static_cast<std::size_t>(i)];
        ActionColumnEntry& to = state.actionColumns[static_cast<std::size_t>(i)];
        // Any nonzero number counts as shown, and CopyOut writes it back as 1, so a stored 5
        // becomes 1 after a load and a save.
        to.shown = from.shown != 0;
        to.name = from.name;
        to.width = from.width;
        to.columnIndex = from.columnIndex;
    }
}

// Only updates the application state and writes nothing itself. Column names, history length and
// language mode are not copied, so the application state keeps its own values. The main window's
// geometry is left out too, because SaveWindowState copies it on request.
void ProfileSettingsStore::CopyOut(const ShellState& state) {
    app_.definitionSource = state.definitionSource;
    app_.definitionPath = state.definitionPath;
    app_.logOutput = state.log.output;
    app_.logFilePath = state.log.path;
    app_.logOutputMode = state.log.mode;
    app_.fixedColumnWidths = state.fixedWidths;
    app_.statusBarShown = state.statusBarShown;
    app_.toolBarShown = state.toolBarShown;
    app_.focusedRow = state.focusedRow;
    app_.focusedColumn = state.focusedColumn;
    for (int i = 0; i < kActionColumnCount; ++i) {
        const ActionColumnEntry& from = state.actionColumns[static_cast<std::size_t>(i)];
        ActionColumn& to = app_.actionColumns[static_cast<std::size_t>(i)];
        to.shown = from.shown ? 1 : 0;
        to.width = from.width;
        to.columnIndex = from.columnIndex;
    }
}

void ProfileSettingsStore::SaveSettings(const ShellState& state) {
    CopyOut(state);
    app_.SaveSettings();
}

// Without saveGeometry the application state keeps its earlier position and size, and only the
// bars are saved. With it, the same four values go both into the state and to SaveMainWindow, in
// the order left, top, width, height.
void ProfileSettingsStore::SaveWindowState(const ShellState& state, bool saveGeometry) {
    CopyOut(state);
    if (saveGeometry) {
        app_.mainLeft = state.mainLeft;
        app_.mainTop = state.mainTop;
        app_.mainWidth = state.mainWidth;
        app_.mainHeight = state.mainHeight;
        app_.SaveMainWindow(state.mainLeft, state.mainTop, state.mainWidth, state.mainHeight);
    }
    app_.SaveBars();
}

std::vector<std::string> ProfileSettingsStore::LoadHistory(const std::string& section, int count) {
    // The free function has the same name as this method, so it needs the leading :: to be found.
    // It fills a list object, of which only the items are returned.
    VectorHistoryList list;
    ::LoadHistory(section, list, count, app_.iniPath);
    return list.items;
}

void ProfileSettingsStore::SaveHistory(const std::string& section, const std::string& text,
                                       const std::vector<std::string>& list, int count) {
    // The current text and the older entries travel in one list object, as a combo box would hold
    // them.
    VectorHistoryList combo;
    combo.editText = text;
    combo.items = list;
    ::SaveHistory(section, combo, count, app_.iniPath);
}

bool ProfileSettingsStore::RestorePosition(const std::string& leftKey, const std::string& topKey,
                                           int& x, int& y) {
    const WindowPositionKeys keys{leftKey.c_str(), topKey.c_str()};
    // Only a result of 1 counts as restored. The work area is passed along, or none when there is
    // no screen.
    return ::RestorePosition(app_.iniPath, keys, DesktopWorkArea(), x, y) == 1;
}

void ProfileSettingsStore::SavePosition(const std::string& leftKey, int x,
                                        const std::string& topKey, int y) {
    // The interface returns nothing here, so the result of the write is dropped on purpose, as in
    // WriteInt.
    const WindowPositionKeys keys{leftKey.c_str(), topKey.c_str()};
    (void)::SavePosition(app_.iniPath, keys, x, y);
}

int ProfileSettingsStore::ReadInt(const std::string& section, const std::string& key,
                                  int defaultValue) {
    return ReadPlainInt(app_.iniPath, section, key, defaultValue);
}

void ProfileSettingsStore::WriteInt(const std::string& section, const std::string& key, int value) {
    (void)::WriteInt(app_.iniPath, section, key, value);
}

bool ProfileSettingsStore::ProductBaseDirectory(std::string& path) {
    // Zero and above count as found, a negative result as not found.
    return app_.ProductBaseDirectory(path) >= 0;
}

bool ProfileSettingsStore::ProductDefinitionAvailability() {
    // Only 1 means available; any other result is reported as false.
    return app_.ProductDefinitionAvailability() == 1;
}
