// The application state: the one SessionState the windows share, and what
// the application finds out about the installed product and the settings
// file. Plain C++: the desktop program holds it through its settings store,
// and vexorin-check and the tests use it without widgets.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "definitions/definition_table.h"
#include "platform/text_context.h"
#include "session/app_platform.h"
#include "session/session_state.h"
#include "session/settings.h"
#include "session/start_options.h"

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
    HELP_TABLE_FORMAT = 8431,  // the file formats of the table (no window of its own)
    HELP_REPLAY = 8440,
};

class CVexorinAppState : public SessionState {
public:
    // Construction: the fields' initial values, the product's directories, the
    // settings file path, the history length, the main window geometry and bar
    // flags from the settings file, the language mode and thread locale (with
    // the code page and the resources chosen from them), and the help path.
    explicit CVexorinAppState(AppPlatform& platform = SystemAppPlatform(),
                              const AppStartOptions& options = AppStartOptions());
    CVexorinAppState(const CVexorinAppState&) = delete;
    CVexorinAppState& operator=(const CVexorinAppState&) = delete;

    // What the application finds out about the machine; the state the
    // windows share is the SessionState this object is.
    std::string iniPath;
    std::string helpPath;
    int threadLocale = kLocaleEnglish;
    int codePage = 0;  // the code page chosen at construction
    // The language and code page chosen at construction, as one value.
    TextContext text;

    // The settings file (iniPath) with the profile store its reads and
    // writes go through.
    SettingsFile Settings() const { return SettingsFile{*profile_, iniPath}; }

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

    // Display data and action columns ("DISP_DATA", "ACTCOL_DISPDATA"), read
    // into and written from this state or another one.
    void LoadSettings() { LoadSettings(*this); }
    void LoadSettings(SessionState& into) const;
    void SaveSettings() const { SaveSettings(*this); }
    void SaveSettings(const SessionState& from) const;
    // The main window's geometry and the bars, written when the view is destroyed.
    void SaveMainWindow(int left, int top, int width, int height) const;
    void SaveBars() const { SaveBars(*this); }
    void SaveBars(const SessionState& from) const;

private:
    void LoadDisplaySettings(SessionState& into) const;
    void SaveDisplaySettings(const SessionState& from) const;

    AppPlatform& platform_;
    std::unique_ptr<ProfileStore> profile_;  // in the chosen code page, made at construction
    std::optional<std::string> baseDir_;
    std::optional<std::string> installDir_;
    std::optional<std::string> installRaw_;  // "DM FullPathName" as read
};
