// The state of the application object that the windows share, and what it
// finds out about the installed product: plain C++, so that the desktop
// program wraps it and vexorin-check and the tests use it without widgets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "session/app_platform.h"
#include "session/settings.h"
#include "definitions/definition_table.h"

// The product's registry keys and values (under HKEY_LOCAL_MACHINE).
inline constexpr char kProductKey[] = "SOFTWARE\\nerovia\\Lumora\\CurrentVersion";
inline constexpr char kComponentKey[] = "SOFTWARE\\nerovia\\Lumora\\CurrentVersion\\Tarnex";
inline constexpr char kValueInstallPath[] = "DM FullPathName";   // string, at most 260 bytes
inline constexpr char kValueInstallType[] = "DM InstallType";    // DWORD
inline constexpr char kValueClusterPath[] = "ClusterPathNameB";  // string, at most 260 bytes
inline constexpr char kValueComponentPath[] = "PathNameB";       // string, at most 260 bytes
inline constexpr char kValueLanguage[] = "Language";             // string, at most 31 bytes
inline constexpr std::size_t kPathValueBytes = 260;
inline constexpr std::size_t kLanguageValueBytes = 31;
// Bit of "DM InstallType": the installed product definition may be offered.
inline constexpr std::uint32_t kInstallTypeProductDefinition = 0x80;

// The product's libraries and the help file.
inline constexpr char kUserRightsLibrary[] = "ylqhkcd.dll";
inline constexpr char kUserRightsFunction[] = "ylqh_chkuser";
inline constexpr char kVersionLibrary[] = "ylqfver.dll";  // in <installation>\lucmtool\bin
inline constexpr char kVersionFunction[] = "Lu_DisplayVersionDialogDM";
inline constexpr char kHelpFileName[] = "LUMORADM.HLP";
inline constexpr char kSettingsFileName[] = "vexorin.ini";
inline constexpr char kDefinitionFileName[] = "abevtact";

// Thread locales of the two interface languages.
inline constexpr int kLocaleJapanese = 0x11;
inline constexpr int kLocaleEnglish = 0x09;

// Strings of the application.
inline constexpr int kStrAppTitle = 57344;       // "Simple Check Tool"
inline constexpr int kStrMainTitle = 62010;      // "Simple Check Tool - Monitored Event Table "
inline constexpr int kStrActionColumn0 = 30101;  // names of the action columns: 30101..30110

// Definition sources.
namespace defsource {
inline constexpr int kProduct = 0;    // the product's installed definition
inline constexpr int kDirectory = 1;  // the definition file in a directory
inline constexpr int kCsv = 2;        // a CSV definition file
}  // namespace defsource

// Help contexts.
enum HelpContext : int {
    HELP_CONTENTS = 0,
    HELP_MAIN_VIEW = 8409,
    HELP_DEFINITION_FILE = 8410,
    HELP_ATTRIBUTES = 8412,
    HELP_LOG_SETTINGS = 8413,
    HELP_EVENT_LOG = 8414,
    HELP_MONITOR_MESSAGE = 8415,
    HELP_READ_MESSAGES = 8416,
    HELP_SELECT_MESSAGE = 8417,
    HELP_FILTER_MESSAGES = 8418,
    HELP_ACTION_SCHEDULE = 8419,
    HELP_ACTION_PAGE_FIRST = 8420,  // one per page of the action property sheet, 8420..8428
    HELP_SELECT_COLUMN = 8429,
    HELP_SEARCH = 8430,
};

inline constexpr int kFixedColumns = 9;
inline constexpr int kActionColumns = 10;
inline constexpr int kColumnFormatCentred = 2;  // the format of every action column
inline constexpr std::size_t kActionColumnNameBytes = 31;

// One optional action column of the view: entry 0 is the action schedule,
// entries 1 to 9 the action kinds 1 to 9.
struct ActionColumn {
    std::uint8_t shown = 0;
    std::string name;  // at most 31 bytes
    int width = 0;
    int format = kColumnFormatCentred;
    int columnIndex = -1;  // the view column it occupies, -1 when not shown
};

// Choices the start-up may make in place of the rules (vexorin-check's
// --language and --codepage).
struct AppStartOptions {
    std::optional<int> languageMode;  // 0 English, 1 Japanese
    std::optional<int> codePage;
    // Set the active code page and the resource language for the process.
    bool applyToProcess = true;
};

// The language rule: "Language" reading "JAPANESE" (exactly) gives 1, any
// other readable value 0; without the key or value, 1 when the user's locale
// is Japanese.
int ChooseLanguageMode(AppPlatform& platform);

class CVexorinAppState {
public:
    // Construction: the fields' initial values, the product's directories, the
    // settings file path, the history length, the main window geometry and bar
    // flags from the settings file, the language mode and thread locale (with
    // the code page and the resources chosen from them), and the help path.
    explicit CVexorinAppState(AppPlatform& platform = SystemAppPlatform(),
                              const AppStartOptions& options = AppStartOptions());
    CVexorinAppState(const CVexorinAppState&) = delete;
    CVexorinAppState& operator=(const CVexorinAppState&) = delete;

    // Fields shared by the windows, in the order of the application object.
    std::string iniPath;
    int historyLength = 5;
    DefinitionTablePtr definitionTable;
    std::string definitionPath;
    int definitionSource = defsource::kProduct;
    int logOutput = 0;
    std::string logFilePath;
    int logOutputMode = 0;
    int mainWidth = ini::kDefaultMainWidth;
    int mainHeight = ini::kDefaultMainHeight;
    int mainTop = -1;
    int mainLeft = -1;
    std::array<int, kFixedColumns> fixedColumnWidths{50, 80, 80, 80, 80, 80, 80, 80, 80};
    int productDefinitionAvailable = 0;
    int statusBarShown = 1;
    int toolBarShown = 1;
    std::string helpPath;
    std::array<ActionColumn, kActionColumns> actionColumns;
    int focusedRow = -1;
    int focusedColumn = 0;
    int languageMode = 0;
    int threadLocale = kLocaleEnglish;
    int codePage = 0;  // the active code page chosen at construction

    // The product base directory: its length, or -1 when there is none.
    int ProductBaseDirectory(std::string& path) const;
    // The installation directory ("DM FullPathName"), when there is one.
    const std::optional<std::string>& InstallationDirectory() const { return installDir_; }
    // The product's installed definition file, when the product's definition
    // is available and there is a product base directory.
    std::optional<std::string> ProductDefinitionFile() const;

    // Computes productDefinitionAvailable: bit 0x80 of "DM InstallType", then
    // the user-rights check (the library is not loaded when the bit is clear).
    int ProductDefinitionAvailability();
    // The user-rights check alone: 1 passes, 0 fails.
    int CheckUserRights();

    // The main window's title for the current definition source.
    std::string TitleText() const;
    // Shows the product's version dialog; false when there is no installation
    // directory or the library or its function is missing (nothing is shown).
    bool ShowAbout(void* ownerWindow);
    // The version-dialog library's path, when there is an installation directory.
    std::optional<std::string> VersionLibraryPath() const;

    // The built-in action column table: all not shown, with the English names.
    static std::array<ActionColumn, kActionColumns> BuiltInActionColumns();

    // Display data and action columns ("DISP_DATA", "ACTCOL_DISPDATA").
    void LoadSettings();
    void SaveSettings() const;
    // The main window's geometry and the bars, written when the view is destroyed.
    void SaveMainWindow(int left, int top, int width, int height) const;
    void SaveBars() const;

private:
    void LoadDisplaySettings();
    void SaveDisplaySettings() const;

    AppPlatform& platform_;
    std::optional<std::string> baseDir_;
    std::optional<std::string> installDir_;
    std::optional<std::string> installRaw_;  // "DM FullPathName" as read
};
