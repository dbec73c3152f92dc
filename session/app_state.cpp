/*
 * Sets up the application's state from the start options, the registry and the settings file, and
 * later loads and saves the display settings. The constructor's order matters: language and code
 * page come first, then the product directories, then the path of the settings file. Registry,
 * path mapping and library calls go through the platform object, settings through a profile store
 * made for the code page. A directory that cannot be found stays without a value, and the methods
 * that need it then report failure by no value, -1 or false.
 */
#include "session/app_state.h"

#include <algorithm>
#include <new>

#include "platform/dynamic_library.h"
#include "platform/profile.h"
#include "platform/string_table.h"
#include "platform/windows_path.h"

namespace {

// The path of `rest` (a relative Windows path) below a directory read from
// the registry, which may be a Windows path or already a path of this machine.
std::optional<std::string> MapBelow(AppPlatform& platform, int codePage,
                                    const std::string& directory, std::string_view rest) {
    // A leading slash marks a path of this machine, so MapPath is not asked and only the
    // separators of `rest` are turned: "base\etc" becomes "base/etc". This branch gives a path
    // whether or not it exists.
    if (!directory.empty() && directory.front() == '/') {
        std::string local(rest);
        std::replace(local.begin(), local.end(), '\\', '/');
        return local.empty() ? directory : JoinPath(directory, local);
    }
    std::string full = directory;
    if (!rest.empty()) {
        // A separator is added only where one is missing, so "C:\x" and "C:\x\" both lead to
        // "C:\x\base\etc". An empty directory gets none, which would turn the relative rest into a
        // rooted path.
        if (!full.empty() && full.back() != '\\' && full.back() != '/') full += '\\';
        full.append(rest);
    }
    return platform.MapPath(full, codePage);
}

// An empty value counts as missing, which lets the caller go on to its next choice.
bool ReadNonEmpty(AppPlatform& platform, int codePage, const char* key, const char* value,
                  std::string& text) {
    return platform.RegistryString(key, value, kPathValueBytes, codePage, text) && !text.empty();
}

}  // namespace

// These names serve only until the settings are loaded: LoadDisplaySettings takes the names from
// the string table and uses just the widths from here, as defaults. Both tables are matched by
// position, so their order must stay in step.
std::array<ActionColumn, kActionColumns> CVexorinAppState::BuiltInActionColumns() {
    static const char* const kNames[kActionColumns] = {"Action Schedule",
                                                       "Message",
                                                       "Pager",
                                                       "Mail",
                                                       "Pop-up",
                                                       "Audio Notification",
                                                       "NT EventLog Output",
                                                       "Program Invocation",
                                                       "Remote Command",
                                                       "SNMP Trap"};
    static const int kWidths[kActionColumns] = {88, 88, 60, 60, 60, 60, 60, 60, 60, 60};
    std::array<ActionColumn, kActionColumns> columns;
    for (int i = 0; i < kActionColumns; ++i) {
        columns[static_cast<std::size_t>(i)].name = kNames[i];
        columns[static_cast<std::size_t>(i)].width = kWidths[i];
    }
    return columns;
}

CVexorinAppState::CVexorinAppState(AppPlatform& platform, const AppStartOptions& options)
    : platform_(platform) {
    actionColumns = BuiltInActionColumns();
    // The language first: it decides the code page in which every other
    // value is read.
    const StartChoice choice = ChooseStartOptions(platform_, options);
    languageMode = choice.languageMode;
    threadLocale = languageMode == 1 ? kLocaleJapanese : kLocaleEnglish;
    codePage = choice.codePage;
    text = choice.Context();
    // Has to follow the choice of code page, which the store is given when it is made, and to come
    // before the first setting is read.
    profile_ = std::make_unique<ProfileStore>(codePage);

    // The product's directories.
    std::string component;
    // The cluster path wins when it is there and not empty; the component path is read only if it
    // fails. If both fail, baseDir_ is not set.
    if (ReadNonEmpty(platform_, codePage, kComponentKey, kValueClusterPath, component) ||
        ReadNonEmpty(platform_, codePage, kComponentKey, kValueComponentPath, component)) {
        baseDir_ = MapBelow(platform_, codePage, component, "base\\etc");
    }
    std::string install;
    // An empty install path is accepted here, unlike the component path above. The raw text is
    // kept beside the mapped one because VersionLibraryPath maps a longer path from it.
    if (platform_.RegistryString(kProductKey, kValueInstallPath, kPathValueBytes, codePage,
                                 install)) {
        installDir_ = MapBelow(platform_, codePage, install, "");
        installRaw_ = install;
    }

    // The settings file and what is read from it at construction.
    iniPath = JoinPath(baseDir_ ? *baseDir_ : platform_.CurrentDirectory(), kSettingsFileName);
    historyLength = ReadRangedInt(Settings(), ini::kHistory, ini::kHistoryCount, 5, 0, 10, 7);
    mainLeft = ReadPlainInt(Settings(), ini::kScreenPos, kMainWindowPosition.left, -1);
    mainTop = ReadPlainInt(Settings(), ini::kScreenPos, kMainWindowPosition.top, -1);
    mainWidth = ReadPlainInt(Settings(), ini::kScreenPos, ini::kMainWidth, ini::kDefaultMainWidth);
    mainHeight =
        ReadPlainInt(Settings(), ini::kScreenPos, ini::kMainHeight, ini::kDefaultMainHeight);
    // The width key alone decides whether a window counts as saved. The number read above cannot
    // tell, since a missing key and a saved default width give the same value; here a missing key
    // reads back as "-".
    mainWindowSaved =
        profile_->GetString(ini::kScreenPos, ini::kMainWidth, "-", iniPath, 16) != "-";
    statusBarShown = ReadPlainInt(Settings(), ini::kScreenPos, ini::kStatusBar, 1);
    toolBarShown = ReadPlainInt(Settings(), ini::kScreenPos, ini::kToolBar, 1);

    // Without an install directory the bare file name remains, as a relative path.
    helpPath = installDir_ ? JoinPath(*installDir_, kHelpFileName) : std::string(kHelpFileName);
}

// Gives the length of the path in bytes, or -1 when the directory is unknown; `path` is then left
// as it was.
int CVexorinAppState::ProductBaseDirectory(std::string& path) const {
    if (!baseDir_) return -1;
    path = *baseDir_;
    return static_cast<int>(path.size());
}

std::optional<std::string> CVexorinAppState::ProductDefinitionFile() const {
    // Relies on the flag that ProductDefinitionAvailability sets, so that method has to run first
    // and give 1.
    if (productDefinitionAvailable != 1 || !baseDir_) return std::nullopt;
    return JoinPath(*baseDir_, kDefinitionFileName);
}

int CVexorinAppState::ProductDefinitionAvailability() {
    std::uint32_t installType = 0;
    // Cleared first, so that an earlier 1 does not survive when the registry value is missing or
    // its bit is not set.
    productDefinitionAvailable = 0;
    // The user's rights are looked up only when the bit is set, so the rights library is not
    // loaded for other installations.
    if (platform_.RegistryDword(kProductKey, kValueInstallType, codePage, installType) &&
        (installType & kInstallTypeProductDefinition) != 0) {
        productDefinitionAvailable = CheckUserRights();
    }
    return productDefinitionAvailable;
}

int CVexorinAppState::CheckUserRights() {
    // Only the NT family goes on to ask the library; an unknown system counts as no rights and
    // another kind as having them.
    switch (platform_.SystemVersion()) {
        case AppPlatform::SystemKind::Unknown:
            return 0;
        case AppPlatform::SystemKind::Other:
            return 1;
        case AppPlatform::SystemKind::NtFamily:
            break;
    }
    std::optional<int> result = platform_.CallByName(kUserRightsLibrary, kUserRightsFunction);
    // A missing library or function gives no value and counts like a result of 0. Other results,
    // negative ones too, become 1.
    return result && *result != 0 ? 1 : 0;
}

std::string CVexorinAppState::TitleText() const {
    std::string title = text.Text(kStrMainTitle);
    // For other sources the title stays bare, even if definitionPath still holds a path.
    if (definitionSource == defsource::kDirectory || definitionSource == defsource::kCsv) {
        title += "[" + definitionPath + "]";
    }
    return title;
}

std::optional<std::string> CVexorinAppState::VersionLibraryPath() const {
    if (!installRaw_) return std::nullopt;
    // Backslashes suit both forms of install path: MapBelow turns them for a path of this machine
    // and passes them on to MapPath for a Windows one.
    const std::string relative = "lucmtool\\bin\\" + SharedLibraryName(kVersionLibrary);
    return MapBelow(platform_, codePage, *installRaw_, relative);
}

bool CVexorinAppState::ShowAbout(void* ownerWindow) {
    std::optional<std::string> library = VersionLibraryPath();
    // The caller gets the same false for an unknown install path, a path that cannot be mapped and
    // a library or function that is missing.
    if (!library) return false;
    return platform_.CallWithOwner(*library, kVersionFunction, ownerWindow);
}

void CVexorinAppState::LoadSettings(SessionState& into) const {
    try {
        LoadDisplaySettings(into);
    } catch (const std::bad_alloc&) {
        // Out of memory: what was read stays, the rest keeps its value.
    }
}

void CVexorinAppState::SaveSettings(const SessionState& from) const {
    try {
        SaveDisplaySettings(from);
    } catch (const std::bad_alloc&) {
        // A settings write that fails is ignored.
    }
}

void CVexorinAppState::LoadDisplaySettings(SessionState& into) const {
    into.log.path =
        profile_->GetString(ini::kDispData, ini::kLogFile, "", iniPath, kPathValueBytes);
    into.definitionSource = ReadRangedInt(Settings(), ini::kDispData, ini::kSource, 0, 0, 2);
    into.log.output = ReadRangedInt(Settings(), ini::kDispData, ini::kLogOutput, 0, 0, 1);
    into.log.mode = ReadRangedInt(Settings(), ini::kDispData, ini::kLogOutputMode, 0, 0, 2);
    // A key that is not there reads back as this text (which no width is).
    constexpr const char* kAbsent = "-";
    into.columnWidthsSaved = false;
    for (int c = 0; c < kFixedColumns; ++c) {
        // Read as text only to learn whether the key exists; the number is read separately below.
        // One key found is enough to set the flag.
        if (profile_->GetString(ini::kDispData, ini::FixedWidthKey(c), kAbsent, iniPath, 16) !=
            kAbsent) {
            into.columnWidthsSaved = true;
        }
        into.fixedColumnWidths[static_cast<std::size_t>(c)] = ReadRangedInt(
            Settings(), ini::kDispData, ini::FixedWidthKey(c), c == 0 ? 50 : 80, 0, 2048);
    }
    const auto builtIn = BuiltInActionColumns();
    // Shown action columns are numbered without gaps after the nine fixed ones. If only actions 0
    // and 2 are shown, they get 9 and 10, and action 1 gets -1.
    int shownBefore = 0;
    for (int i = 0; i < kActionColumns; ++i) {
        ActionColumn& column = into.actionColumns[static_cast<std::size_t>(i)];
        // The string ids run on from kStrActionColumn0, so those strings must keep the order of
        // the action columns.
        column.name =
            CutToBytes(text.Text(kStrActionColumn0 + i), kActionColumnNameBytes, text.codePage);
        // Only the low byte is kept: a stored 256 becomes 0 and hides the column, while -1 becomes
        // 255 and shows it.
        column.shown = static_cast<std::uint8_t>(
            ReadPlainInt(Settings(), ini::kActColDispData, ini::ActionShownKey(i), 0) & 0xFF);
        column.width = ReadPlainInt(Settings(), ini::kActColDispData, ini::ActionWidthKey(i),
                                    builtIn[static_cast<std::size_t>(i)].width);
        column.format = kColumnFormatCentred;
        column.columnIndex = column.shown != 0 ? kFixedColumns + shownBefore++ : -1;
    }
}

// Names, formats and column indexes are not written, because loading works them out again. The
// result of each write is dropped, so one that reports failure does not stop the rest.
void CVexorinAppState::SaveDisplaySettings(const SessionState& from) const {
    (void)WriteInt(Settings(), ini::kDispData, ini::kSource, from.definitionSource);
    (void)WriteInt(Settings(), ini::kDispData, ini::kLogOutput, from.log.output);
    (void)profile_->WriteString(ini::kDispData, ini::kLogFile, from.log.path, iniPath);
    (void)WriteInt(Settings(), ini::kDispData, ini::kLogOutputMode, from.log.mode);
    for (int c = 0; c < kFixedColumns; ++c) {
        (void)WriteInt(Settings(), ini::kDispData, ini::FixedWidthKey(c),
                       from.fixedColumnWidths[static_cast<std::size_t>(c)]);
    }
    for (int i = 0; i < kActionColumns; ++i) {
        // The shown flag goes out as a signed byte, so 255 is written as -1, which the mask in
        // LoadDisplaySettings turns back into 255.
        const ActionColumn& column = from.actionColumns[static_cast<std::size_t>(i)];
        (void)WriteInt(Settings(), ini::kActColDispData, ini::ActionShownKey(i),
                       static_cast<std::int8_t>(column.shown));
        (void)WriteInt(Settings(), ini::kActColDispData, ini::ActionWidthKey(i), column.width);
    }
}

// Writing the width also makes the next start set mainWindowSaved, since the constructor looks for
// that key.
void CVexorinAppState::SaveMainWindow(int left, int top, int width, int height) const {
    (void)WriteInt(Settings(), ini::kScreenPos, kMainWindowPosition.left, left);
    (void)WriteInt(Settings(), ini::kScreenPos, kMainWindowPosition.top, top);
    (void)WriteInt(Settings(), ini::kScreenPos, ini::kMainWidth, width);
    (void)WriteInt(Settings(), ini::kScreenPos, ini::kMainHeight, height);
}

// The bars are saved here only; SaveDisplaySettings does not write them.
void CVexorinAppState::SaveBars(const SessionState& from) const {
    (void)WriteInt(Settings(), ini::kScreenPos, ini::kStatusBar, from.statusBarShown);
    (void)WriteInt(Settings(), ini::kScreenPos, ini::kToolBar, from.toolBarShown);
}
