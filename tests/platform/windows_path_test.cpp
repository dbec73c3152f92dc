/*
 * Checks how Windows-style names are handled on a POSIX host: percent-variable expansion, mapping
 * of drive paths to host directories, path joining and the computer name. Tables of inputs and
 * expected outputs drive the larger tests. The path tests share a fixture that builds a small
 * directory tree and points drive C at it through an environment variable, which has to be set
 * before a path is mapped.
 */
#include "platform/windows_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/codepage.h"
#include "platform/computer_name.h"
#include "platform/environment.h"
#include "tests/support/run_process.h"

namespace {

TEST(Environment, ExpandsKnownNamesAndLeavesTheRestAsWritten) {
    const std::map<std::string, std::string> vars = {{"systemroot", "C:\\Windows"}, {"X", "1"}};
    // Both sides are lowered because the map's own keys differ in case: "systemroot" and "X".
    auto lookup = [&](std::string_view name) -> std::optional<std::string> {
        std::string lower(name);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& [k, v] : vars) {
            std::string kl = k;
            for (char& c : kl) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (kl == lower) return v;
        }
        return std::nullopt;
    };
    struct Case {
        const char* in;
        // The closing sign of an unknown name does not open the next one: in "%unknown%x%" the
        // scan goes on after "%unknown%", otherwise "%x%" would be found and give "%unknown1".
        const char* out;
    } cases[] = {
        {"%SystemRoot%\\System32\\config\\SysEvent.Evt",
         "C:\\Windows\\System32\\config\\SysEvent.Evt"},
        {"%x%%X%", "11"},
        {"%Unknown%\\a", "%Unknown%\\a"},
        {"100%", "100%"},
        {"%%", "%%"},
        {"%unknown%x%", "%unknown%x%"},
        {"a%x%b%x%", "a1b1"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandEnvironmentStrings(c.in, lookup), c.out) << c.in;
    }
}

TEST(Environment, ProcessVariablesMatchWithoutCase) {
    // POSIX variable names are case-sensitive, so the matches under other spellings must come from
    // the lookup's own comparison.
    setenv("VexorinTestVar", "value", 1);
    EXPECT_EQ(ExpandEnvironmentStrings("[%VEXORINTESTVAR%]"), "[value]");
    EXPECT_EQ(FindEnvironmentVariable("vexorintestvar"), "value");
    unsetenv("VexorinTestVar");
    EXPECT_EQ(ExpandEnvironmentStrings("[%VEXORINTESTVAR%]"), "[%VEXORINTESTVAR%]");
    EXPECT_FALSE(FindEnvironmentVariable("A=B"));
    EXPECT_FALSE(PlatformSetting("VEXORIN_NOT_SET_ANYWHERE"));
}

class WindowsPath : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(drive_.path() + "/Program Files/Lumora/Bin");
        drive_.Write("Program Files/Lumora/Bin/ReadMe.TXT", "x");
        setenv("VEXORIN_DRIVE_C", drive_.path().c_str(), 1);
        // An inherited mapping for D would break the case that expects that drive to be unmapped.
        unsetenv("VEXORIN_DRIVE_D");
    }
    void TearDown() override { unsetenv("VEXORIN_DRIVE_C"); }
    TempDir drive_;
};

TEST_F(WindowsPath, MapsDrivesAndFindsComponentsWithoutCase) {
    const std::string root = drive_.path();
    // Components found on disk take the disk's spelling, and the rest stay as written:
    // "LUMORA/new.ini" becomes "Lumora/new.ini" although new.ini does not exist.
    struct Case {
        const char* in;
        std::optional<std::string> out;
    } cases[] = {
        {"C:\\Program Files\\Lumora\\Bin\\ReadMe.TXT",
         root + "/Program Files/Lumora/Bin/ReadMe.TXT"},
        {"c:\\PROGRAM FILES\\lumora\\bin\\readme.txt",
         root + "/Program Files/Lumora/Bin/ReadMe.TXT"},
        {"C:/program files/LUMORA/new.ini", root + "/Program Files/Lumora/new.ini"},
        {"C:\\Nothing\\Here", root + "/Nothing/Here"},
        {"C:\\..\\..\\etc\\passwd", root + "/etc/passwd"},  // ".." stays on the drive
        {"C:\\Program Files\\.\\Lumora\\..\\Lumora", root + "/Program Files/Lumora"},
        {"C:\\", root},
        {"D:\\anything", std::nullopt},  // drive not mapped
        {"\\\\server\\share\\x", std::nullopt},
        {"\\rooted", std::nullopt},
        {"", std::nullopt},
        {"/already/here", "/already/here"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapWindowsPath(c.in, CODEPAGE_WINDOWS_1252), c.out) << c.in;
    }
}

TEST(JoinPathTest, JoinsWithOneSlash) {
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("", "b"), "b");
}

TEST(ComputerName, HostNameUpToTheFirstDotUpperCasedAtMost15Bytes) {
    // The cut comes after 15 bytes: "averyveryverylonghostname" keeps 13 bytes up to the third
    // "very" and then "lo". A dot in first place leaves an empty name.
    struct Case {
        const char* host;
        const char* name;
    } cases[] = {{"build01.example.com", "BUILD01"},
                 {"averyveryverylonghostname", "AVERYVERYVERYLO"},
                 {"Mixed-Case_1", "MIXED-CASE_1"},
                 {"", ""},
                 {".leading", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(ComputerNameFromHostName(c.host), c.name) << c.host;
    }
    // The real name depends on the machine, so only its length and the absence of a dot can be
    // checked.
    const std::string mine = GetComputerName();
    EXPECT_LE(mine.size(), 15u);
    EXPECT_EQ(mine.find('.'), std::string::npos);
}

}  // namespace
