/*
 * Checks what CVexorinAppState derives from the machine it starts on: directories, language, code
 * page, access to the product definition, window title and default columns. The fixture supplies a
 * FakePlatform with made-up registry values and a temporary directory that stands for drive C:. A
 * test fills these before it constructs the state, because paths and language are already settled
 * when the constructor returns. The table tests build a new state for each row for the same
 * reason.
 */
#include "session/app_state.h"
#include "message/check_message.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/session/fake_platform.h"
#include "tests/support/run_process.h"
#include "tests/support/test_text.h"

namespace {

const std::string kProduct = kProductKey;
const std::string kComponent = kComponentKey;

class AppState : public ::testing::Test {
protected:
    // With this mapping a registry path such as C:\Lumora\DM becomes the temporary directory plus
    // /Lumora/DM.
    void SetUp() override { platform.driveC = drive.path(); }
    // Language and code page are set outside the fixture's own members, so they are put back for
    // the test that follows.
    void TearDown() override {
        SetTestLanguage(UiLanguage::English);
        SetTestCodePage(CODEPAGE_WINDOWS_1252);
    }
    // An installed product: component directory C:\Lumora\Tarnex, installation
    // directory C:\Lumora\DM.
    void InstallProduct() {
        platform.strings[kComponent + "|PathNameB"] = "C:\\Lumora\\Tarnex";
        platform.strings[kProduct + "|DM FullPathName"] = "C:\\Lumora\\DM";
        // Only the component's base/etc is created on disk. The installation directory exists just
        // as a registry value, so the paths expected below it must be formed without looking for
        // the files.
        std::filesystem::create_directories(drive.path() + "/Lumora/Tarnex/base/etc");
    }
    // Fixes the code page and leaves the language open. With the fake's defaults, no Language
    // value and no Japanese locale, the state then comes up in English.
    AppStartOptions English() {
        AppStartOptions o;
        o.codePage = CODEPAGE_UTF8;
        return o;
    }
    TempDir drive;
    FakePlatform platform;
};

TEST_F(AppState, AMachineWithoutTheProductUsesEveryFallback) {
    CVexorinAppState app(platform, English());
    std::string base;
    EXPECT_EQ(app.ProductBaseDirectory(base), -1);
    // With no product directory the settings file goes to the platform's current directory, and
    // the help file below is a bare name without a directory.
    EXPECT_EQ(app.iniPath, "/srv/operator/current/vexorin.ini");
    EXPECT_EQ(app.helpPath, "LUMORADM.HLP");
    EXPECT_FALSE(app.InstallationDirectory());
    EXPECT_EQ(app.ProductDefinitionAvailability(), 0);
    // Without an install type the answer is 0 before the user rights function is even asked.
    EXPECT_EQ(platform.userRightsCalls, 0);
    EXPECT_FALSE(app.ProductDefinitionFile());
    // The fake ignores the owner pointer, so the address of a local is enough.
    int owner = 0;
    EXPECT_FALSE(app.ShowAbout(&owner));
    EXPECT_TRUE(platform.versionCalls.empty());
    // Initial values of the fields.
    EXPECT_EQ(app.historyLength, 5);
    EXPECT_EQ(app.mainWidth, 705);
    EXPECT_EQ(app.mainHeight, 480);
    EXPECT_EQ(app.mainLeft, -1);
    EXPECT_EQ(app.mainTop, -1);
    EXPECT_EQ(app.statusBarShown, 1);
    EXPECT_EQ(app.toolBarShown, 1);
    EXPECT_EQ(app.definitionSource, 0);
    EXPECT_EQ(app.focusedRow, -1);
    EXPECT_EQ(app.focusedColumn, 0);
    EXPECT_EQ(app.fixedColumnWidths, (std::array<int, 9>{50, 80, 80, 80, 80, 80, 80, 80, 80}));
}

TEST_F(AppState, ProductDirectoriesComeFromTheRegistry) {
    InstallProduct();
    struct Case {
        const char* cluster;  // nullptr: the value is missing
        const char* component;
        // Also the expected outcome of the precedence: a cluster path wins over the component
        // path, an empty cluster path counts as missing, and a path that starts with a slash is
        // used as it is although MapPath gives nothing for it. A drive that cannot be mapped, such
        // as D:, leaves no base directory.
        std::string base;  // "" for none
    } cases[] = {
        {nullptr, "C:\\Lumora\\Tarnex", drive.path() + "/Lumora/Tarnex/base/etc"},
        {"C:\\Cluster", "C:\\Lumora\\Tarnex", drive.path() + "/Cluster/base/etc"},
        {"", "C:\\Lumora\\Tarnex", drive.path() + "/Lumora/Tarnex/base/etc"},
        {"", "", ""},
        {nullptr, nullptr, ""},
        {nullptr, "D:\\unmapped", ""},
        {nullptr, "/opt/lumora", "/opt/lumora/base/etc"},
    };
    for (const Case& c : cases) {
        // Both values are erased first because the map outlives the round. A nullptr then leaves
        // the value missing, which is a different input from an empty text.
        platform.strings.erase(kComponent + "|ClusterPathNameB");
        platform.strings.erase(kComponent + "|PathNameB");
        if (c.cluster) platform.strings[kComponent + "|ClusterPathNameB"] = c.cluster;
        if (c.component) platform.strings[kComponent + "|PathNameB"] = c.component;
        CVexorinAppState app(platform, English());
        std::string base;
        const int length = app.ProductBaseDirectory(base);
        if (c.base.empty()) {
            EXPECT_EQ(length, -1) << (c.component ? c.component : "-");
            EXPECT_EQ(app.iniPath, "/srv/operator/current/vexorin.ini");
        } else {
            // On success the return value is the length of the path in bytes, so -1 cannot be
            // confused with it.
            EXPECT_EQ(length, static_cast<int>(c.base.size()));
            EXPECT_EQ(base, c.base);
            EXPECT_EQ(app.iniPath, c.base + "/vexorin.ini");
        }
    }
    // The loop leaves "DM FullPathName" alone, so the help file and the version library still come
    // from C:\Lumora\DM whatever the last component path was.
    CVexorinAppState app(platform, English());
    EXPECT_EQ(app.helpPath, drive.path() + "/Lumora/DM/LUMORADM.HLP");
    EXPECT_EQ(app.VersionLibraryPath(), drive.path() + "/Lumora/DM/lucmtool/bin/ylqfver.so");
}

TEST_F(AppState, ATooLongPathValueCannotBeRead) {
    // 3 + 257 = 260 bytes, or 261 with the terminating zero. The fake refuses a text that does not
    // fit the caller's limit together with that zero, and the state treats the refusal like a
    // missing value.
    platform.strings[kComponent + "|PathNameB"] = "C:\\" + std::string(257, 'a');
    CVexorinAppState app(platform, English());
    std::string base;
    EXPECT_EQ(app.ProductBaseDirectory(base), -1);
}

TEST_F(AppState, LanguageModeRules) {
    struct Case {
        const char* value;  // nullptr: missing
        bool japaneseLocale;
        // 1 is Japanese, 0 English. The value is compared with case, so "japanese" gives 0 even on
        // a Japanese locale, and so does an empty value. The locale decides only when no value
        // could be read.
        int mode;
    } cases[] = {
        {"JAPANESE", false, 1},
        {"japanese", true, 0},
        {"ENGLISH", true, 0},
        {"", true, 0},
        {nullptr, true, 1},
        {nullptr, false, 0},
        {"JAPANESE                                ", false, 0},  // too long: locale decides
    };
    for (const Case& c : cases) {
        platform.strings.erase(kComponent + "|Language");
        if (c.value) platform.strings[kComponent + "|Language"] = c.value;
        platform.japaneseLocale = c.japaneseLocale;
        EXPECT_EQ(ChooseLanguageMode(platform), c.mode) << (c.value ? c.value : "-");
        AppStartOptions options;
        CVexorinAppState app(platform, options);
        EXPECT_EQ(app.languageMode, c.mode);
        EXPECT_EQ(app.threadLocale, c.mode == 1 ? 0x11 : 0x09);
        EXPECT_EQ(app.text.language, c.mode == 1 ? UiLanguage::Japanese : UiLanguage::English);
        // The message record splits texts with the same language's prefixes.
        EXPECT_EQ(app.text.LanguageMode(), c.mode);
        // VEXORIN_CODEPAGE in the environment of the test run may lead to another code page, so
        // the check is left out when it is set.
        if (c.mode == 1 && !std::getenv("VEXORIN_CODEPAGE")) {
            EXPECT_EQ(app.codePage, CODEPAGE_SHIFT_JIS);
        }
    }
}

TEST_F(AppState, ExplicitChoicesWin) {
    platform.strings[kComponent + "|Language"] = "JAPANESE";
    AppStartOptions options;
    // The registry value above would give mode 1 on its own, so a 0 here shows that the option is
    // honoured although 0 is also the number for English.
    options.languageMode = 0;
    options.codePage = CODEPAGE_WINDOWS_1252;
    CVexorinAppState app(platform, options);
    EXPECT_EQ(app.languageMode, 0);
    EXPECT_EQ(app.codePage, CODEPAGE_WINDOWS_1252);
    EXPECT_EQ(app.text.codePage, CODEPAGE_WINDOWS_1252);
}

TEST_F(AppState, ProductDefinitionAvailabilityAndTheUserRightsCheck) {
    InstallProduct();
    using Kind = AppPlatform::SystemKind;
    struct Case {
        // Bit 0x80 must be set, as in 0x80 and 0xFF but not 0x7F. On the NT family a non-zero
        // answer from the rights function is needed too, and any such answer is reported as 1:
        // rights of 5 still give 1.
        std::optional<std::uint32_t> installType;
        Kind system;
        std::optional<int> rights;
        int available;
        int calls;
    } cases[] = {
        {0x80, Kind::NtFamily, 1, 1, 1},
        {0xFF, Kind::NtFamily, 5, 1, 1},
        {0x80, Kind::NtFamily, 0, 0, 1},
        {0x80, Kind::NtFamily, std::nullopt, 0, 1},  // library or export missing
        {0x7F, Kind::NtFamily, 1, 0, 0},             // bit clear: library not loaded
        {std::nullopt, Kind::NtFamily, 1, 0, 0},
        {0x80, Kind::Other, 0, 1, 0},    // outside the NT family: no call
        {0x80, Kind::Unknown, 1, 0, 0},  // the version cannot be asked
    };
    for (const Case& c : cases) {
        platform.dwords.clear();
        if (c.installType) platform.dwords[kProduct + "|DM InstallType"] = *c.installType;
        platform.system = c.system;
        platform.userRights = c.rights;
        // Reset before construction, so the count below covers the constructor and the explicit
        // call together: the rights function runs at most once for both.
        platform.userRightsCalls = 0;
        CVexorinAppState app(platform, English());
        EXPECT_EQ(app.ProductDefinitionAvailability(), c.available);
        EXPECT_EQ(app.productDefinitionAvailable, c.available);
        EXPECT_EQ(platform.userRightsCalls, c.calls);
        if (c.available) {
            EXPECT_EQ(app.ProductDefinitionFile(),
                      drive.path() + "/Lumora/Tarnex/base/etc/abevtact");
        } else {
            // The directories exist in this case too; the file is withheld because of the
            // availability alone.
            EXPECT_FALSE(app.ProductDefinitionFile());
        }
    }
}

TEST_F(AppState, TitleShowsThePathOfADirectoryOrCsvSource) {
    CVexorinAppState app(platform, English());
    SetTestLanguage(UiLanguage::English);
    struct Case {
        int source;
        const char* path;
        const char* title;
    } cases[] = {
        {0, "/ignored", "Simple Check Tool - Monitored Event Table "},
        {1, "/defs", "Simple Check Tool - Monitored Event Table [/defs]"},
        {2, "/defs/table.csv", "Simple Check Tool - Monitored Event Table [/defs/table.csv]"},
    };
    // Source 0 gets a path as well, to show that it is left out. Its title ends in a blank, the
    // same one that stands before the bracket in the other two.
    for (const Case& c : cases) {
        app.definitionSource = c.source;
        app.definitionPath = c.path;
        EXPECT_EQ(app.TitleText(), c.title);
    }
}

TEST_F(AppState, AboutCallsTheVersionLibraryOfTheInstallation) {
    InstallProduct();
    CVexorinAppState app(platform, English());
    int owner = 0;
    EXPECT_TRUE(app.ShowAbout(&owner));
    EXPECT_EQ(platform.versionCalls,
              std::vector<std::string>{drive.path() + "/Lumora/DM/lucmtool/bin/ylqfver.so"});
    // The installation directory is still known here, so the failure comes from the library call
    // and ShowAbout passes it on.
    platform.versionLibrary = false;
    EXPECT_FALSE(app.ShowAbout(&owner));
}

TEST_F(AppState, BuiltInActionColumns) {
    // LoadSettings is not called, so these are the names and widths the state starts with. Loading
    // replaces names from the resources, for example "Pop-up" by "Pop-up Message".
    CVexorinAppState app(platform, English());
    const char* names[] = {"Action Schedule",
                           "Message",
                           "Pager",
                           "Mail",
                           "Pop-up",
                           "Audio Notification",
                           "NT EventLog Output",
                           "Program Invocation",
                           "Remote Command",
                           "SNMP Trap"};
    const int widths[] = {88, 88, 60, 60, 60, 60, 60, 60, 60, 60};
    for (int i = 0; i < kActionColumns; ++i) {
        const ActionColumn& column = app.actionColumns[static_cast<std::size_t>(i)];
        EXPECT_EQ(column.name, names[i]);
        EXPECT_EQ(column.width, widths[i]);
        EXPECT_EQ(column.shown, 0);
        // -1 goes with a column that is not shown; an index is given out when the settings are
        // loaded.
        EXPECT_EQ(column.columnIndex, -1);
        EXPECT_EQ(column.format, kColumnFormatCentred);
    }
}

}  // namespace
