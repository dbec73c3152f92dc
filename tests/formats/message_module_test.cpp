// Message-resource modules (PE files with a message table) and the
// expansion of message texts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "formats/message_module.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/evt_builder.h"
#include "tests/support/run_process.h"
#include "tests/support/test_text.h"

namespace {

using testdata::BuildMessageModule;
using testdata::MessageTable;

// Numbers 1 to 3 form one block and the other two stand apart, so a lookup has to go through
// several blocks. The test of malformed modules patches bytes at offsets that follow from this
// table: adding or removing a block here moves them.
const MessageTable kTable = {
    {1, {"first\r\n"}},
    {2, {"eight-bit %1\r\n", false}},
    {3, {"third\r\n"}},
    {0x40000010, {"far away\r\n"}},
    {1000, {"\xe6\x97\xa5\xe6\x9c\xac %1\r\n"}},  // 日本
};

// Folds the result and the text into one value, so a comparison tells a message that is missing
// from one that is empty.
std::optional<std::string> Find(const MessageModule& m, std::uint32_t id) {
    std::string text;
    if (!m.FindMessage(id, text)) return std::nullopt;
    return text;
}

TEST(MessageModule, FindsMessagesInEveryBlockOf32And64BitModules) {
    for (bool pe64 : {false, true}) {
        auto m = MessageModule::FromBytes(
            BuildMessageModule(std::map<std::uint16_t, MessageTable>{{0x409, kTable}}, pe64),
            TestText());
        ASSERT_NE(m, nullptr) << pe64;
        EXPECT_EQ(Find(*m, 1), "first\r\n");
        EXPECT_EQ(Find(*m, 2), "eight-bit %1\r\n");
        EXPECT_EQ(Find(*m, 3), "third\r\n");
        EXPECT_EQ(Find(*m, 0x40000010), "far away\r\n");
        // The misses lie just behind the first block, before it, and at 0x10, which shares its low
        // bits with 0x40000010: a number has to match in full.
        EXPECT_EQ(Find(*m, 4), std::nullopt);
        EXPECT_EQ(Find(*m, 0), std::nullopt);
        EXPECT_EQ(Find(*m, 0x10), std::nullopt);
    }
}

TEST(MessageModule, UnicodeEntriesComeInTheContextsCodePage) {
    // The same stored text is expected in three forms. Windows-1252 has neither of the two
    // characters, so each becomes one question mark, while the ASCII insert behind them stays as
    // it is.
    struct Case {
        int codePage;
        const char* text;
    } cases[] = {
        {CODEPAGE_SHIFT_JIS, "\x93\xfa\x96\x7b %1\r\n"},
        {CODEPAGE_UTF8, "\xe6\x97\xa5\xe6\x9c\xac %1\r\n"},
        {CODEPAGE_WINDOWS_1252, "?? %1\r\n"},
    };
    for (const Case& c : cases) {
        auto m = MessageModule::FromBytes(BuildMessageModule(kTable),
                                          TestText(UiLanguage::English, c.codePage));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Find(*m, 1000), c.text) << c.codePage;
    }
}

TEST(MessageModule, LanguageNeutralFirstThenTheInterfaceLanguage) {
    const MessageTable en = {{1, {"english"}}};
    const MessageTable ja = {{1, {"japanese"}}};
    const MessageTable neutral = {{1, {"neutral"}}};
    const MessageTable de = {{1, {"german"}}};
    // 0x409 is English, 0x411 Japanese, 0x407 German and 0 neutral. In the last case nothing fits
    // an English interface; std::map sorts by number, so German comes ahead of Japanese although
    // it is written second.
    struct Case {
        std::map<std::uint16_t, MessageTable> languages;
        UiLanguage ui;
        const char* expected;
    } cases[] = {
        {{{0x409, en}, {0x411, ja}, {0, neutral}}, UiLanguage::Japanese, "neutral"},
        {{{0x409, en}, {0x411, ja}}, UiLanguage::Japanese, "japanese"},
        {{{0x409, en}, {0x411, ja}}, UiLanguage::English, "english"},
        {{{0x411, ja}, {0x407, de}}, UiLanguage::English, "german"},  // the first there is
    };
    for (const Case& c : cases) {
        // Must come before TestText() is called for the load, since that is how the language
        // reaches the module.
        SetTestLanguage(c.ui);
        auto m = MessageModule::FromBytes(BuildMessageModule(c.languages), TestText());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Find(*m, 1), c.expected);
    }
    // Puts back the language that other tests in this process expect.
    SetTestLanguage(UiLanguage::English);
}

TEST(MessageModule, LoadsFromAWindowsPathAsADataFile) {
    TempDir dir;
    ::mkdir((dir.path() + "/Windows").c_str(), 0755);
    dir.Write("Windows/msgs.dll", BuildMessageModule(kTable));
    // A file that can be found and opened but has no bytes, unlike none.dll below, which does not
    // exist.
    dir.Write("Windows/empty.dll", "");
    ::setenv("VEXORIN_DRIVE_C", dir.path().c_str(), 1);
    // Directory and file name differ in case from those on disk, and the drive letter leads to the
    // directory in VEXORIN_DRIVE_C, so both steps of the path mapping are needed to find the file.
    auto m = MessageModule::LoadAsDataFile("C:\\WINDOWS\\Msgs.DLL", TestText());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Find(*m, 3), "third\r\n");
    EXPECT_EQ(MessageModule::LoadAsDataFile("C:\\Windows\\none.dll", TestText()), nullptr);
    EXPECT_EQ(MessageModule::LoadAsDataFile("C:\\Windows\\empty.dll", TestText()), nullptr);
    // A directory exists under this name, yet it is no file to load.
    EXPECT_EQ(MessageModule::LoadAsDataFile("C:\\Windows", TestText()), nullptr);
    // The same path on a drive this test maps to nothing.
    EXPECT_EQ(MessageModule::LoadAsDataFile("D:\\Windows\\msgs.dll", TestText()), nullptr);
    ::unsetenv("VEXORIN_DRIVE_C");
}

TEST(MessageModule, AModuleCutShortOrReplacedAfterLoadingStillAnswers) {
    TempDir dir;
    const std::string path = dir.Write("msgs.dll", BuildMessageModule(kTable));
    // Each change happens between loading and the lookups, in a child, so a
    // crash reading a vanished page shows as a failure here.
    const struct {
        const char* name;
        // Used only where there is no replacement; the -1 of the overwriting case never reaches
        // truncate().
        off_t truncateTo;
        const char* replacement;
    } cases[] = {
        {"emptied", 0, nullptr},
        {"cut to its headers", 512, nullptr},
        {"overwritten in place", -1, "MZ garbage"},
    };
    for (const auto& c : cases) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves only through _exit, so it runs no destructors of objects it shares with
        // the parent, such as dir, and no further tests. Its status tells the outcome: 0 for the
        // right answers, 1 for wrong ones, 2 if the module did not load, 3 if the file could not
        // be cut.
        if (child == 0) {
            auto m = MessageModule::LoadAsDataFile(path, TestText());
            if (m == nullptr) _exit(2);
            // The file changes only now, with the module already loaded, so the lookups below must
            // do without the bytes on disk.
            if (c.replacement != nullptr) {
                dir.Write("msgs.dll", c.replacement);
            } else if (truncate(path.c_str(), c.truncateTo) != 0) {
                _exit(3);
            }
            const bool same = Find(*m, 3) == "third\r\n" &&
                              Find(*m, 0x40000010) == "far away\r\n" && Find(*m, 4) == std::nullopt;
            _exit(same ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << c.name << ": signal " << WTERMSIG(status);
        // A child ended by a signal has no exit status, so -1 stands in and the comparison fails.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << c.name;
        // The child changed the file that the parent sees too; without this the next case would
        // load a damaged module.
        dir.Write("msgs.dll", BuildMessageModule(kTable));
    }
}

TEST(MessageModule, AFileLoadedAgainGivesWhatItHoldsNow) {
    // Without a cache every load reads the file; with one, an unchanged
    // file is not read again. Either way the texts are those of the file as
    // it is at the load.
    MessageModuleCache kept;
    // The cast gives both entries one type, without which the list in braces has none. The first
    // pass runs without a cache, the second with one that lives through all loads of the pass.
    for (MessageModuleCache* cache : {static_cast<MessageModuleCache*>(nullptr), &kept}) {
        TempDir dir;
        const std::string path = dir.path() + "/msgs.dll";
        const std::map<std::uint16_t, MessageTable> both = {{0x409, {{1, {"english"}}}},
                                                            {0x411, {{1, {"japanese"}}}}};
        dir.Write("msgs.dll", BuildMessageModule(both));
        // Loaded again unchanged, in either interface language.
        for (UiLanguage ui : {UiLanguage::English, UiLanguage::Japanese, UiLanguage::English}) {
            // English comes twice, with Japanese between: a cache that kept the texts of one
            // language would give the wrong one on the second or third load.
            SetTestLanguage(ui);
            auto m = MessageModule::LoadAsDataFile(path, TestText(), cache);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(Find(*m, 1), ui == UiLanguage::English ? "english" : "japanese");
        }
        SetTestLanguage(UiLanguage::English);
        // Replaced in place by another module, and by a file that is none.
        dir.Write("msgs.dll", BuildMessageModule({{1, {"replaced, and longer than before"}}}));
        // Kept until the end of the pass, so that it can be asked again after its file has been
        // overwritten.
        auto replaced = MessageModule::LoadAsDataFile(path, TestText(), cache);
        ASSERT_NE(replaced, nullptr);
        EXPECT_EQ(Find(*replaced, 1), "replaced, and longer than before");
        dir.Write("msgs.dll", "MZ no longer a module");
        // The cache has held a good module from this path, but must not hand it out once the file
        // is no module.
        EXPECT_EQ(MessageModule::LoadAsDataFile(path, TestText(), cache), nullptr);
        // What was loaded before keeps its texts.
        EXPECT_EQ(Find(*replaced, 1), "replaced, and longer than before");
    }
}

TEST(MessageModule, ACacheServesOnlyItsOwner) {
    // Two caches are two owners: what one holds, the other reads afresh,
    // and a module loaded through one answers after the cache is gone.
    TempDir dir;
    const std::string path = dir.Write("msgs.dll", BuildMessageModule(kTable));
    // Declared outside the block so that it outlives both caches, which are destroyed at the
    // closing brace.
    std::unique_ptr<MessageModule> kept;
    {
        MessageModuleCache first;
        MessageModuleCache second;
        kept = MessageModule::LoadAsDataFile(path, TestText(), &first);
        ASSERT_NE(kept, nullptr);
        // Loaded while the first module is still in use: a second load through the same cache
        // gives a module of its own.
        auto again = MessageModule::LoadAsDataFile(path, TestText(), &first);
        auto other = MessageModule::LoadAsDataFile(path, TestText(), &second);
        ASSERT_NE(again, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(Find(*again, 3), "third\r\n");
        EXPECT_EQ(Find(*other, 3), "third\r\n");
    }
    // Both caches are gone here, so the texts cannot depend on memory that only a cache owned.
    EXPECT_EQ(Find(*kept, 3), "third\r\n");
    EXPECT_EQ(Find(*kept, 0x40000010), "far away\r\n");
}

TEST(MessageModule, MalformedModulesFailToLoadOrFindNothing) {
    const std::string good = BuildMessageModule(kTable);
    // Returns a copy of the good module with a little-endian value written over it, so no case
    // affects another. With 0x7fffffff at 0x3C the bytes there become ff ff ff 7f; fewer bytes
    // write only the low part of the value.
    auto patched = [&](std::size_t at, std::uint32_t value, int bytes = 4) {
        std::string b = good;
        for (int i = 0; i < bytes; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
        return b;
    };
    // File offset of the resources. The other offsets add up likewise: the PE signature is at 64,
    // the file header at 68 with its section count 2 bytes in, and the optional header at 88. In a
    // 32-bit module the data directories start 96 bytes into that, and the resource entry is the
    // third of 8 bytes each, hence 88 + 96 + 16.
    const std::size_t rsrc = 0x200;
    // Offsets from rsrc follow the resource tree: three directories of 16 bytes with one 8-byte
    // entry each take 72 bytes, then comes the 16-byte data entry, then the table at 88, which
    // begins with its block count. In the root directory 14 is the number of entries by id, 16 the
    // type and 20 the offset, whose top bit marks a subdirectory; 24 lacks that bit.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no MZ", patched(0, 'X', 1)},
        {"PE header past the end", patched(0x3C, 0x7fffffff)},
        {"no PE signature", patched(64, 'N', 1)},
        {"unknown optional header", patched(88, 0x1234, 2)},
        {"no resource directory", patched(88 + 96 + 16, 0)},
        {"resource directory outside every section", patched(88 + 96 + 16, 0x9000)},
        {"sections past the end", patched(68 + 2, 0xffff, 2)},
        {"no message table type", patched(rsrc + 16, 6)},
        {"type entry not a directory", patched(rsrc + 20, 24)},
        {"directory with too many entries", patched(rsrc + 14, 0xffff, 2)},
        {"table beyond the file", patched(rsrc + 72, 0x7fff0000)},
        {"too many blocks", patched(rsrc + 88, 0x10000)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageModule::FromBytes(c.bytes, TestText()), nullptr) << c.name;
    }
    // Every prefix of a good module: loading fails or lookups stay inside.
    for (std::size_t n = 0; n < good.size(); ++n) {
        // Some prefixes may still load, so neither outcome is asserted. The point is that the
        // lookups end without reading past the shortened copy.
        auto m = MessageModule::FromBytes(good.substr(0, n), TestText());
        if (m) {
            std::string text;
            for (std::uint32_t id : {1u, 2u, 3u, 1000u}) m->FindMessage(id, text);
        }
    }
    // An entry whose length is below its own head ends the lookup: the
    // table starts 88 bytes into the resources, block 1-3 40 bytes into it.
    std::string zeroLength = good;
    // The block count takes 4 bytes and three block descriptions 12 each, so the entries start 4 +
    // 36 = 40 bytes into the table. These two bytes are the length of message 1, which a lookup of
    // message 3 has to step over.
    zeroLength[rsrc + 88 + 40] = 0;
    zeroLength[rsrc + 88 + 41] = 0;
    auto m = MessageModule::FromBytes(zeroLength, TestText());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Find(*m, 3), std::nullopt);
    // Message 1000 is in another block and is still found. It is compared with the undamaged
    // module because its text depends on the code page in force.
    EXPECT_EQ(Find(*m, 1000), Find(*MessageModule::FromBytes(good, TestText()), 1000));
}

// One case of message expansion.
struct FormatCase {
    const char* name;
    std::string text;
    unsigned flags;
    std::vector<std::string> args;
    // Tells an empty argument list from none at all; without it the expansion is given a null
    // pointer.
    bool withArgs;
    // Without a value the expansion as a whole must fail, rather than return part of the text.
    std::optional<std::string> expected;
};

TEST(MessageFormat, ExpandsInsertsEscapesAndLineBreaks) {
    constexpr unsigned W = FORMAT_MESSAGE_MAX_WIDTH_MASK;
    constexpr unsigned I = FORMAT_MESSAGE_IGNORE_INSERTS;
    // Arguments are texts even for number formats, which convert them: "-5" as unsigned gives 2^32
    // - 5 = 4294967291, and "one" as a decimal gives 0.
    const std::vector<std::string> a = {"one", "two", "-5", "255"};
    // Only the tenth and twelfth differ from "x", so %10 read as %1 and a "0" would show at once.
    // At most two digits count: %123 is the twelfth argument followed by a "3".
    std::vector<std::string> many(12, "x");
    many[9] = "ten";
    many[11] = "twelve";
    // With W, line breaks of the message source turn into one blank each, while those from %n or
    // from an argument stay: "a%nb\r\n" ends as "a", a hard break, "b" and a blank. In the last
    // case the second byte of the inserted character is a backslash, which must pass through like
    // any other byte.
    const FormatCase cases[] = {
        {"plain inserts", "%1 and %2", 0, a, true, "one and two"},
        {"insert then letter", "%1x", 0, a, true, "onex"},
        {"two-digit insert", "%10/%12/%123", 0, many, true, "ten/twelve/twelve3"},
        {"string format", "[%1!s!]", 0, a, true, "[one]"},
        {"padded string", "[%1!5s!][%2!-5s!]", 0, a, true, "[  one][two  ]"},
        {"precision", "[%1!.2s!]", 0, a, true, "[on]"},
        {"decimal", "%3!d!/%3!ld!/%4!u!/%4!lu!", 0, a, true, "-5/-5/255/255"},
        {"hex", "%4!x! %4!X! %4!04x!", 0, a, true, "ff FF 00ff"},
        {"unsigned of negative", "%3!u!", 0, a, true, "4294967291"},
        {"64-bit", "%3!I64d! %3!lld!", 0, a, true, "-5 -5"},
        {"not a number", "%1!d!", 0, a, true, "0"},
        {"unknown format", "%1!p!", 0, a, true, std::nullopt},
        {"unclosed format", "%1!s", 0, a, true, std::nullopt},
        {"width too large", "%1!99999s!", 0, a, true, std::nullopt},
        {"insert past the arguments", "%5", 0, a, true, std::nullopt},
        {"insert without arguments", "x %1", 0, {}, false, std::nullopt},
        {"no insert without arguments", "plain", 0, {}, false, "plain"},
        {"ignored inserts stay", "%1 %2!d! %%", I, {}, false, "%1 %2!d! %"},
        {"escapes", "100%% %. %! % x", 0, a, true, "100% . !  x"},
        {"trailing percent", "50%", 0, a, true, "50%"},
        {"%0 ends the text", "end%0\r\nmore", W, a, true, "end"},
        {"%n is a hard break", "a%nb\r\n", W, a, true, "a\r\nb "},
        {"source breaks kept without the mask", "a\r\nb\r\n", 0, a, true, "a\r\nb\r\n"},
        {"source breaks become blanks", "a\r\nb\nc\r\n", W, a, true, "a b c "},
        {"inserted breaks stay", "%1", W, {"x\r\ny"}, true, "x\r\ny"},
        {"double-byte text",
         "\x93\xfa%1\x96\x7b",
         W,
         {"\x83\x5c"},
         true,
         "\x93\xfa\x83\x5c\x96\x7b"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(ExpandMessageText(c.text, c.flags, c.withArgs ? &c.args : nullptr), c.expected)
            << c.name;
    }
}

TEST(MessageFormat, FlagsThatMeanNothingToTheConversionAreDropped) {
    // The format is what stands between the exclamation marks, and the result is a printf
    // specification. Integer conversions come out with ll whatever size was asked for, so "hd" and
    // "I64x" both end up 64 bits wide, and "i" becomes "d". Flags are kept only where C defines
    // them: "+ #05u" loses sign, blank and "#", leaving "%05llu". A format without a known
    // conversion, or with text behind it, gives no value.
    const struct {
        const char* format;
        std::optional<std::string> spec;
    } cases[] = {
        {"s", "%s"},
        {"05s", "%5s"},  // "0" and "#" with a string are undefined in C
        {"#-8.3s", "%-8.3s"},
        {"+ 4S", "%4s"},
        {"0c", "%c"},
        {"#-3.2c", "%-3c"},  // nor does a precision mean anything to a character
        {"+ #08d", "%+ 08lld"},
        {"-0-0i", "%-0lld"},  // each flag once
        {"+ #05u", "%05llu"},
        {"#08I64x", "%#08llx"},
        {"+#o", "%#llo"},
        {" #X", "%#llX"},
        {".3hd", "%.3lld"},
        {"p", std::nullopt},
        {"05", std::nullopt},
        {"5ls!", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InsertPrintfSpec(c.format), c.spec) << c.format;
    }
    // The dropped flags change no output that C defines.
    const std::vector<std::string> args = {"ab", "65"};
    // For a character the argument is its code, so "65" prints as "A".
    EXPECT_EQ(ExpandMessageText("[%1!05s!][%1!#-4s!][%2!05c!][%2!.3c!]", 0, &args),
              "[   ab][ab  ][    A][A]");
}

TEST(MessageFormat, OverlongResultFails) {
    const std::vector<std::string> big = {std::string(40000, 'a')};
    EXPECT_EQ(ExpandMessageText("%1", 0, &big)->size(), 40000u);
    // One insert of 40,000 bytes passes and two, 80,000 bytes, do not, so the limit applies to the
    // expanded result and not to the short message text.
    EXPECT_EQ(ExpandMessageText("%1%1", 0, &big), std::nullopt);
    // The widest field a format may ask for.
    const std::vector<std::string> number = {"7"};
    // 9999 is accepted and gives 9998 blanks and the digit, while 99999 is refused in the table of
    // cases above.
    EXPECT_EQ(ExpandMessageText("%1!9999d!", 0, &number), std::string(9998, ' ') + "7");
}

TEST(MessageFormat, LooksInTheModuleThenInTheSystemMessages) {
    auto module = MessageModule::FromTexts({{7, "module %1\r\n"}});
    // Passed as a function that makes the module. Message 7 is in both modules, so its text shows
    // which one answered; 8 is in the system module alone.
    auto system = [] { return MessageModule::FromTexts({{7, "system\r\n"}, {8, "system %1"}}); };
    const std::vector<std::string> args = {"A"};
    // The low byte 0xFF is the width mask, which is why the line break of the module's text comes
    // back as a blank.
    constexpr unsigned M = FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY | 0xFF;
    EXPECT_EQ(FormatMessage(M, module.get(), 7, &args, system), "module A ");
    // Without the system flag a number the module lacks fails, although the system module has it.
    EXPECT_EQ(FormatMessage(M, module.get(), 8, &args, system), std::nullopt);
    EXPECT_EQ(FormatMessage(M | FORMAT_MESSAGE_FROM_SYSTEM, module.get(), 8, &args, system),
              "system A");
    EXPECT_EQ(FormatMessage(M | FORMAT_MESSAGE_FROM_SYSTEM, module.get(), 9, &args, system),
              std::nullopt);
    // No module and no arguments: the text has no insert, so the null list does no harm, and
    // without the mask its line break stays.
    EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 7, nullptr, system), "system\r\n");
}

TEST(MessageFormat, SystemMessagesComeFromTheNamedModuleOnly) {
    TempDir dir;
    const std::string path = dir.Write("system.dll", BuildMessageModule({{42, {"from system"}}}));
    ::unsetenv("VEXORIN_SYSTEM_MESSAGES");
    // With the variable unset there is no system module, and the lookup below fails like one for
    // an unknown number.
    EXPECT_EQ(LoadSystemMessageModule(TestText()), nullptr);
    EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 42, nullptr,
                            [] { return LoadSystemMessageModule(TestText()); }),
              std::nullopt);
    ::setenv("VEXORIN_SYSTEM_MESSAGES", path.c_str(), 1);
    // The variable was set after a failed load in the same process, so its value has to be read
    // again at each load and the earlier failure must not be remembered.
    EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 42, nullptr,
                            [] { return LoadSystemMessageModule(TestText()); }),
              "from system");
    ::setenv("VEXORIN_SYSTEM_MESSAGES", (dir.path() + "/none.dll").c_str(), 1);
    // A good module was loaded just before; a path to a file that does not exist must not bring
    // that one back.
    EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 42, nullptr,
                            [] { return LoadSystemMessageModule(TestText()); }),
              std::nullopt);
    ::unsetenv("VEXORIN_SYSTEM_MESSAGES");
}

}  // namespace

namespace {

// A module made by the message compiler, the resource compiler and the
// linker of the Windows cross tools, where they are installed.
TEST(MessageModule, ReadsAModuleBuiltByTheWindowsTools) {
    const std::string tools = "/usr/bin/x86_64-w64-mingw32-";
    // All three tools are needed, and the first one missing skips the test instead of failing it.
    for (const char* tool : {"windmc", "windres", "ld"}) {
        if (::access((tools + tool).c_str(), X_OK) != 0) GTEST_SKIP() << "no " << tool;
    }
    TempDir dir;
    // In this source a line with a lone dot ends a message. The numbers 1000 and 0x2000 lie far
    // apart, so the real compiler has to describe them in separate blocks.
    const std::string mc =
        dir.Write("msgs.mc",
                  "LanguageNames=(English=0x409:MSG00409)\r\n"
                  "MessageId=1000\r\nSymbolicName=MSG_STARTED\r\nLanguage=English\r\n"
                  "Service %1 started with code %2!d!.\r\n.\r\n"
                  "MessageId=0x2000\r\nSymbolicName=MSG_TWO_LINES\r\nLanguage=English\r\n"
                  "Line one\r\nline two%n\r\n.\r\n");
    // Header and binary table both go to the temporary directory. Each step is asserted, because
    // the next one reads its output.
    ProcessResult r = RunProcess(tools + "windmc", {"-U", "-h", dir.path(), "-r", dir.path(), mc});
    ASSERT_EQ(r.status, 0) << r.err;
    // Names the table by its full path, so that windres finds it whatever the working directory
    // is.
    const std::string rc =
        dir.Write("msgs.rc", "1 MESSAGETABLE \"" + dir.path() + "/MSG00409.bin\"\n");
    // With cat as preprocessor the script passes through unchanged, and no C compiler is needed.
    r = RunProcess(tools + "windres", {"--preprocessor=cat", rc, "-o", dir.path() + "/msgs.o"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The library holds resources and no code, so it is linked without an entry point.
    r = RunProcess(tools + "ld", {"-shared", "--entry=0", "-o", dir.path() + "/msgs.dll",
                                  dir.path() + "/msgs.o"});
    ASSERT_EQ(r.status, 0) << r.err;

    auto m = MessageModule::LoadAsDataFile(dir.path() + "/msgs.dll", TestText());
    ASSERT_NE(m, nullptr);
    const std::vector<std::string> args = {"Spooler", "42"};
    constexpr unsigned flags =
        FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_MAX_WIDTH_MASK;
    // No system source is given, and none is needed as the flags name only the module. The break
    // that ends the message turns into the final blank.
    EXPECT_EQ(FormatMessage(flags, m.get(), 1000, &args, {}),
              "Service Spooler started with code 42. ");
    // The first source break becomes a blank, %n gives the hard break, and the source break behind
    // it the last blank.
    EXPECT_EQ(FormatMessage(flags, m.get(), 0x2000, &args, {}), "Line one line two\r\n ");
    // Lies just behind 1000 and well before 0x2000, in the gap between the two blocks.
    EXPECT_EQ(FormatMessage(flags, m.get(), 1001, &args, {}), std::nullopt);
}

}  // namespace
