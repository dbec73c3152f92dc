// vexorin-check info and --product, run as a program against a registry
// file, a mapped drive and the stand-in libraries of the product.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_process.h"

namespace {

const std::string kStandins = VEXORIN_STANDIN_DIR;

// A machine: its registry file, drive C: and where the user-rights library
// is found.
class InfoCli : public ::testing::Test {
protected:
    // Only the directories are made here. No registry file is written, so a test that does not
    // call Registry sees a machine without the product.
    void SetUp() override {
        std::filesystem::create_directories(drive.path() + "/Lumora/Tarnex/base/etc");
        std::filesystem::create_directories(drive.path() + "/Lumora/DM/lucmtool/bin");
        env = {{"VEXORIN_REGISTRY", machine.path() + "/registry.reg"},
               {"VEXORIN_DRIVE_C", drive.path()},
               {"LD_LIBRARY_PATH", kStandins},
               {"VEXORIN_STANDIN_LOG", machine.path() + "/calls"},
               {"VEXORIN_STANDIN_CHKUSER", "1"},
               {"VEXORIN_CODEPAGE", ""},
               {"LC_ALL", ""},
               {"LC_MESSAGES", ""},
               {"LC_CTYPE", ""},
               {"LANG", "C"}};
    }
    // installType is the eight hex digits that follow "dword:", and language is either a complete
    // registry line with its line end or empty. PathNameB is spelled in other letter case than the
    // directory on disk, so the tool must find the directory regardless of case.
    void Registry(const std::string& installType, const std::string& language) {
        machine.Write(
            "registry.reg",
            "REGEDIT4\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\nerovia\\Lumora\\CurrentVersion]\r\n"
            "\"DM FullPathName\"=\"C:\\\\Lumora\\\\DM\"\r\n"
            "\"DM InstallType\"=dword:" +
                installType +
                "\r\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\nerovia\\Lumora\\CurrentVersion\\Tarnex]\r\n"
                "\"PathNameB\"=\"C:\\\\LUMORA\\\\tarnex\"\r\n" +
                language);
    }
    ProcessResult Run(const std::vector<std::string>& args) {
        return RunProcess(CheckToolPath(), args, "", env);
    }
    TempDir machine;
    TempDir drive;
    // Passed to each run as it stands, so a change made by a test lasts for its later runs.
    std::map<std::string, std::string> env;
};

TEST_F(InfoCli, AMachineWithoutTheProduct) {
    ProcessResult r = Run({"info"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Without a product directory the settings file is expected in the current directory, which
    // the tool shares with this test.
    const std::string cwd = std::filesystem::current_path();
    EXPECT_EQ(r.out, "registry: " + machine.path() +
                         "/registry.reg\n"
                         "product-base-directory: none\n"
                         "installation-directory: none\n"
                         "settings-file: " +
                         cwd +
                         "/vexorin.ini\n"
                         "language: en\n"
                         "codepage: 1252\n"
                         "product-definition-available: 0\n"
                         "help-file: LUMORADM.HLP\n");
    // No call was recorded: without the product, the user-rights library is not consulted.
    EXPECT_EQ(ReadWholeFile(machine.path() + "/calls"), "");
    EXPECT_EQ(Run({"info", "extra"}).status, 2);
}

TEST_F(InfoCli, AnInstalledProductWithTheUserRightsLibrary) {
    Registry("00000080", "\"Language\"=\"JAPANESE\"\r\n");
    ProcessResult r = Run({"info"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The expected path has the spelling found on disk, not the LUMORA\\tarnex of the registry.
    const std::string base = drive.path() + "/Lumora/Tarnex/base/etc";
    EXPECT_EQ(r.out, "registry: " + machine.path() +
                         "/registry.reg\n"
                         "product-base-directory: " +
                         base +
                         "\n"
                         "installation-directory: " +
                         drive.path() +
                         "/Lumora/DM\n"
                         "settings-file: " +
                         base +
                         "/vexorin.ini\n"
                         "language: ja\n"
                         "codepage: 932\n"
                         "product-definition-available: 1\n"
                         "help-file: " +
                         drive.path() + "/Lumora/DM/LUMORADM.HLP\n");
    // Exactly one recorded call, so the user's rights are asked for once per run.
    EXPECT_EQ(ReadWholeFile(machine.path() + "/calls"), "ylqh_chkuser\n");
    // Explicit choices win over the product's language.
    ProcessResult en = Run({"--language", "en", "info", "--codepage", "65001"});
    EXPECT_NE(en.out.find("language: en\ncodepage: 65001\n"), std::string::npos) << en.out;
}

TEST_F(InfoCli, AvailabilityFollowsTheBitAndTheLibrary) {
    struct Case {
        const char* installType;
        const char* answer;
        std::string libraryPath;
        const char* available;
        const char* calls;
    } cases[] = {
        {"00000080", "0", kStandins, "0", "ylqh_chkuser\n"},
        {"0000007f", "1", kStandins, "0", ""},       // bit clear: the library is not loaded
        {"00000080", "1", machine.path(), "0", ""},  // no library on the search path
        {"00000080", "1", kStandins + "/none:" + kStandins, "1", "ylqh_chkuser\n"},
        // A search path through the current directory: not loaded at all.
        {"00000080", "1", kStandins + ":", "0", ""},
    };
    for (const Case& c : cases) {
        Registry(c.installType, "");
        ::unlink((machine.path() + "/calls").c_str());
        env["VEXORIN_STANDIN_CHKUSER"] = c.answer;
        env["LD_LIBRARY_PATH"] = c.libraryPath;
        ProcessResult r = Run({"info"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("product-definition-available: ") + c.available),
                  std::string::npos)
            << c.installType << " " << c.libraryPath << "\n"
            << r.out;
        EXPECT_EQ(ReadWholeFile(machine.path() + "/calls"), c.calls) << c.installType;
    }
}

TEST_F(InfoCli, ProductOptionReadsTheInstalledDefinition) {
    Registry("00000080", "");
    const std::string definition =
        std::string(VEXORIN_SOURCE_DIR) + "/tests/definitions/data/all_kinds.abevtact";
    // The registry and directories lead the tool to this place, so the copy must be there before
    // --product is used.
    std::filesystem::copy_file(definition, drive.path() + "/Lumora/Tarnex/base/etc/abevtact");
    ProcessResult r = Run({"stats", "--product"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the first line is compared; the figures after it are not this test's concern.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "definitions: 4");
    // Without the user's rights the product's definition is not offered.
    env["VEXORIN_STANDIN_CHKUSER"] = "0";
    ProcessResult refused = Run({"stats", "--product"});
    EXPECT_EQ(refused.status, 3);
    EXPECT_EQ(refused.err, "vexorin-check: Could not find the specified definition file.\n");
}

TEST_F(InfoCli, AMalformedRegistryNeverStopsTheProgram) {
    // The explicit length is needed because the text contains a zero byte, at which a plain C
    // string would end. The key also lacks its closing bracket.
    machine.Write("registry.reg",
                  std::string("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\0\xff\n\"", 40));
    ProcessResult r = Run({"info"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("product-base-directory: none\n"), std::string::npos);
}

}  // namespace
