#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "platform/codepage.h"
#include "platform/utf16.h"
#include "tests/support/run_process.h"
#include "tests/support/test_text.h"

namespace {

// UTF-16LE bytes of a UTF-8 text (characters of the basic plane).
std::string Utf16(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = c;
        std::size_t n = 1;
        // The input must be well-formed UTF-8 of at most three bytes a character, as the following
        // bytes are read without a length check. For 日, E6 97 A5 gives 0x6000 + 0x5C0 + 0x25 =
        // 0x65E5, which is then written low byte first as E5 65.
        if (c >= 0xE0) {
            cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
            n = 3;
        } else if (c >= 0xC0) {
            cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
            n = 2;
        }
        out += static_cast<char>(cp & 0xFF);
        out += static_cast<char>(cp >> 8);
        i += n;
    }
    return out;
}

class RegistryTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetTestCodePage(CODEPAGE_WINDOWS_1252);
        unsetenv("VEXORIN_REGISTRY");
    }
    static RegKey Open(const std::shared_ptr<const Registry>& r, std::string_view path) {
        RegKey key;
        EXPECT_TRUE(key.Open(r, path)) << path;
        return key;
    }
};

// Two layers of escapes meet here: four backslashes in this source are two in the file and one in
// the value. The last line spells "system" in lower case on purpose, to meet the "System" key
// declared before it.
const char kRegedit4[] =
    "REGEDIT4\r\n"
    "\r\n"
    "; a comment\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\nerovia\\Lumora\\CurrentVersion]\r\n"
    "\"DM FullPathName\"=\"C:\\\\Lumora\\\\dm\"\r\n"
    "\"DM InstallType\"=dword:00000080\r\n"
    "\"Quoted\"=\"say \\\"hi\\\"\"\r\n"
    "@=\"default\"\r\n"
    "\"Bin\"=hex:01,02,ff\r\n"
    "\"Expand\"=hex(2):25,57,49,4e,44,49,52,25,5c,78,00\r\n"
    "\"Multi\"=hex(7):61,62,00,63,00,00\r\n"
    "\"Long\"=hex:01,02,\\\r\n"
    "  03,04,\\\r\n"
    "  05\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\nerovia\\Lumora\\CurrentVersion\\Tarnex]\r\n"
    "\"PathNameB\"=\"C:\\\\Lumora\\\\tarnex\"\r\n"
    "\"Language\"=\"JAPANESE\"\r\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\System]\r\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application]\r\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\Security]\r\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\system\\Source]\r\n";

TEST_F(RegistryTest, ReadsEveryValueTypeOfARegedit4File) {
    auto r = Registry::Parse(kRegedit4, TestCodePage());
    RegKey key = Open(r, "SOFTWARE\\nerovia\\Lumora\\CurrentVersion");
    std::string text;
    std::uint32_t number = 0;
    RegValue value;
    ASSERT_TRUE(key.QueryString("DM FullPathName", text));
    EXPECT_EQ(text, "C:\\Lumora\\dm");
    ASSERT_TRUE(key.QueryDword("DM InstallType", number));
    EXPECT_EQ(number, 0x80u);
    ASSERT_TRUE(key.QueryString("Quoted", text));
    EXPECT_EQ(text, "say \"hi\"");
    ASSERT_TRUE(key.QueryString("", text));
    EXPECT_EQ(text, "default");
    ASSERT_TRUE(key.QueryValue("Bin", value));
    EXPECT_EQ(value.type, REGTYPE_BINARY);
    EXPECT_EQ(value.data, std::string("\x01\x02\xff", 3));
    ASSERT_TRUE(key.QueryValue("Expand", value));
    EXPECT_EQ(value.type, REGTYPE_EXPAND_STRING);
    EXPECT_EQ(value.data, "%WINDIR%\\x");
    ASSERT_TRUE(key.QueryValue("Multi", value));
    EXPECT_EQ(value.type, REGTYPE_MULTI_STRING);
    EXPECT_EQ(value.data, std::string("ab\0c\0", 5));
    ASSERT_TRUE(key.QueryValue("Long", value));
    EXPECT_EQ(value.data, std::string("\x01\x02\x03\x04\x05", 5));
    // A DWORD is no string and a string no DWORD.
    EXPECT_FALSE(key.QueryString("DM InstallType", text));
    EXPECT_FALSE(key.QueryDword("DM FullPathName", number));
    EXPECT_FALSE(key.QueryValue("missing", value));
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndSubkeysKeepFileOrder) {
    auto r = Registry::Parse(kRegedit4, TestCodePage());
    RegKey key = Open(r, "software\\NEROVIA\\lumora\\currentversion\\TARNEX");
    std::string text;
    EXPECT_TRUE(key.QueryString("language", text));
    EXPECT_EQ(text, "JAPANESE");

    RegKey logs = Open(r, "SYSTEM\\CurrentControlSet\\Services\\EventLog");
    std::vector<std::string> names;
    std::string name;
    for (std::size_t i = 0; logs.EnumSubkey(i, name); ++i) names.push_back(name);
    // "system\Source" lands under the first "System", which keeps its spelling.
    EXPECT_EQ(names, (std::vector<std::string>{"System", "Application", "Security"}));
    EXPECT_EQ(logs.SubkeyCount(), 3u);
    RegKey source;
    EXPECT_TRUE(logs.OpenSubkey("SYSTEM\\source", source));

    RegKey missing;
    EXPECT_FALSE(missing.Open(r, "SOFTWARE\\nobody"));
    EXPECT_FALSE(missing.QueryString("x", text));
    EXPECT_FALSE(missing.EnumSubkey(0, name));
    key.Close();
    EXPECT_FALSE(key.QueryString("language", text));
}

TEST_F(RegistryTest, MalformedLinesAreSkipped) {
    const std::string lines[] = {
        "\"NoEquals\" \"x\"",
        "\"Unterminated=\"x",
        "\"BadDword\"=dword:12345678901",
        "\"BadDword2\"=dword:xyz",
        "\"BadHex\"=hex:1,zz",
        "\"BadHexType\"=hex(q):00",
        "\"TrailingJunk\"=\"x\" junk",
        "\"Unknown\"=qword:1",
        "garbage line",
        "\"Wide\"=hex:100",
    };
    for (const std::string& bad : lines) {
        std::string file =
            "REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"Before\"=\"1\"\n" + bad + "\n\"After\"=\"2\"\n";
        auto r = Registry::Parse(file, TestCodePage());
        RegKey key = Open(r, "K");
        std::string text;
        EXPECT_TRUE(key.QueryString("Before", text)) << bad;
        EXPECT_TRUE(key.QueryString("After", text)) << bad;
        EXPECT_EQ(text, "2") << bad;
        RegValue value;
        // The bad line adds no value.
        std::string name = bad.substr(1, bad.find('"', 1) - 1);
        EXPECT_FALSE(key.QueryValue(name, value)) << bad;
    }
}

TEST_F(RegistryTest, ValuesAfterABrokenKeyLineGoNowhere) {
    auto r = Registry::Parse(
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"v\"=\"1\"\n"
        "[HKEY_LOCAL_MACHINE\\Other\n\"v\"=\"2\"\n",
        TestCodePage());
    RegKey key = Open(r, "K");
    std::string text;
    ASSERT_TRUE(key.QueryString("v", text));
    EXPECT_EQ(text, "1");
    RegKey other;
    EXPECT_FALSE(other.Open(r, "Other"));
}

TEST_F(RegistryTest, RemovalLinesAndRepeatedKeysActLikeAnImport) {
    const char file[] =
        "REGEDIT4\n"
        "[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"1\"\n\"w\"=\"x\"\n"
        "[HKEY_LOCAL_MACHINE\\A\\Gone]\n"
        "[HKEY_LOCAL_MACHINE\\A]\n\"V\"=\"2\"\n\"w\"=-\n"
        "[-HKEY_LOCAL_MACHINE\\A\\Gone]\n";
    auto r = Registry::Parse(file, TestCodePage());
    RegKey key = Open(r, "A");
    std::string text;
    ASSERT_TRUE(key.QueryString("v", text));
    EXPECT_EQ(text, "2");
    EXPECT_FALSE(key.QueryString("w", text));
    EXPECT_EQ(key.SubkeyCount(), 0u);
}

TEST_F(RegistryTest, UnknownFirstLineGivesNoKeys) {
    for (const char* file : {"", "[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"1\"\n",
                             "Windows Registry Editor Version 4.00\n[HKEY_LOCAL_MACHINE\\A]\n"}) {
        auto r = Registry::Parse(file, TestCodePage());
        RegKey key;
        EXPECT_FALSE(key.Open(r, "A")) << file;
    }
}

TEST_F(RegistryTest, Version5FilesInUtf16AndUtf8GiveTextsInTheCodePageTheyAreReadFor) {
    const std::string body =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Soft\\日本]\r\n"
        "\"名前\"=\"値\"\r\n"
        "\"Expand\"=hex(2):25,00,41,00,25,00,5c,00,e5,65,00,00\r\n"
        "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n";
    const std::string utf16 = "\xFF\xFE" + Utf16(body);
    const std::string utf8Bom = "\xEF\xBB\xBF" + body;
    for (const std::string& file : {utf16, utf8Bom, body}) {
        auto r = Registry::Parse(file, CODEPAGE_SHIFT_JIS);
        RegKey key = Open(r, "SOFT\\\x93\xfa\x96\x7b");  // 日本 in Shift-JIS
        std::string text;
        ASSERT_TRUE(key.QueryString("\x96\xbc\x91\x4f", text));  // 名前
        EXPECT_EQ(text, "\x92\x6c");                             // 値
        ASSERT_TRUE(key.QueryString("Expand", text));
        EXPECT_EQ(text, "%A%\\\x93\xfa");  // 日
        RegValue value;
        ASSERT_TRUE(key.QueryValue("Multi", value));
        EXPECT_EQ(value.data, std::string("a\0b\0", 4));

        r = Registry::Parse(file, CODEPAGE_UTF8);
        RegKey same = Open(r, "Soft\\日本");
        ASSERT_TRUE(same.QueryString("名前", text));
        EXPECT_EQ(text, "値");
        RegKey parent = Open(r, "soft");
        std::string name;
        ASSERT_TRUE(parent.EnumSubkey(0, name));
        EXPECT_EQ(name, "日本");
    }
}

TEST_F(RegistryTest, ShiftJisNamesDoNotFoldTrailBytes) {
    // ア is 83 41 and ャ is 83 61: the trail bytes look like "A" and "a".
    SetTestCodePage(CODEPAGE_SHIFT_JIS);
    auto r =
        Registry::Parse("REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"\x83\x41\"=\"a\"\n", TestCodePage());
    RegKey key = Open(r, "K");
    std::string text;
    EXPECT_TRUE(key.QueryString("\x83\x41", text));
    EXPECT_FALSE(key.QueryString("\x83\x61", text));
}

TEST_F(RegistryTest, LocalMachineRegistryFollowsTheSettingAndTheFile) {
    TempDir dir;
    const std::string path =
        dir.Write("machine.reg", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"1\"\n");
    setenv("VEXORIN_REGISTRY", path.c_str(), 1);
    EXPECT_EQ(LocalMachineRegistryPath(), path);
    RegKey key;
    std::string text;
    ASSERT_TRUE(OpenLocalMachineKey("A", TestCodePage(), key));
    ASSERT_TRUE(key.QueryString("v", text));
    EXPECT_EQ(text, "1");
    // A changed file is read again; a key opened before keeps what it saw.
    dir.Write("machine.reg", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"22\"\n");
    RegKey again;
    ASSERT_TRUE(OpenLocalMachineKey("A", TestCodePage(), again));
    ASSERT_TRUE(again.QueryString("v", text));
    EXPECT_EQ(text, "22");
    ASSERT_TRUE(key.QueryString("v", text));
    EXPECT_EQ(text, "1");

    // A FIFO in the file's place neither hangs nor gives keys.
    const std::string fifo = dir.path() + "/fifo.reg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    setenv("VEXORIN_REGISTRY", fifo.c_str(), 1);
    EXPECT_FALSE(OpenLocalMachineKey("A", TestCodePage(), again));

    setenv("VEXORIN_REGISTRY", (dir.path() + "/missing.reg").c_str(), 1);
    EXPECT_FALSE(OpenLocalMachineKey("A", TestCodePage(), again));
    unsetenv("VEXORIN_REGISTRY");
    EXPECT_EQ(LocalMachineRegistryPath(), "/etc/vexorin/registry.reg");
}

}  // namespace

namespace {

TEST(Utf16, PairsDecodeAndLoneHalvesBecomeReplacementCharacters) {
    // The explicit lengths keep zero bytes that would otherwise end the literal. The pair D83D
    // DE00 decodes as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high half with no partner must
    // not swallow the B after it.
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {std::string("A\0", 2), "A"},
        {std::string("\x3d\xd8\x00\xde", 4), "\xf0\x9f\x98\x80"},  // U+1F600
        {std::string("\x3d\xd8"
                     "B\0",
                     4),
         "\xef\xbf\xbd"
         "B"},                                         // high half alone
        {std::string("\x00\xde", 2), "\xef\xbf\xbd"},  // low half alone
        {std::string("A\0B", 3), "A"},                 // odd last byte ignored
        {std::string("\xe5\x65", 2), "\xe6\x97\xa5"},  // 日
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16LeToUtf8(c.in), c.out);
    }
}

}  // namespace

#include "tests/support/alloc_fault.h"

namespace {

TEST(RegistryMemory, EveryFailedAllocationGivesTheValueOrNoKey) {
    TempDir dir;
    const std::string path =
        dir.Write("m.reg", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\B]\n\"v\"=\"text\"\n\"d\"=dword:7\n");
    setenv("VEXORIN_REGISTRY", path.c_str(), 1);
    int step = 0;
    std::string text;
    bool found = false;
    alloc_fault::ForEachAllocation(
        [&] {
            text.clear();
            RegKey key;
            found = false;
            try {
                found =
                    OpenLocalMachineKey("A\\B", TestCodePage(), key) && key.QueryString("v", text);
            } catch (const std::bad_alloc&) {
                found = false;  // a query may run out of memory; the key stays usable
            }
        },
        [&](bool failed) {
            if (!failed) {
                EXPECT_TRUE(found);
            }
            if (found) {
                EXPECT_EQ(text, "text");
            }
            // Running out of memory is never remembered as a registry without keys.
            RegKey again;
            std::string value;
            EXPECT_TRUE(OpenLocalMachineKey("A\\B", TestCodePage(), again) &&
                        again.QueryString("v", value));
            // A different size each run, so that the file is read again.
            dir.Write("m.reg", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\B]\n\"v\"=\"text\"\n" +
                                   std::string(static_cast<std::size_t>(++step % 2), ';') + "\n");
        });
    unsetenv("VEXORIN_REGISTRY");
}

}  // namespace
