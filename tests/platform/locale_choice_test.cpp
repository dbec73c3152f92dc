/*
 * Checks how a locale name is judged to be Japanese or UTF-8, how a code page follows from an
 * optional setting and those two answers, and which environment variable decides the language. The
 * first two tests hand their inputs over as arguments. The last one sets and clears variables of
 * the whole process, and its closing checks rely on the exact state built up line by line before
 * them.
 */
#include "platform/locale_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(LocaleChoice, NamesOfJapaneseAndOfUtf8) {
    struct Case {
        const char* name;
        bool japanese;
        bool utf8;
    } cases[] = {{"ja_JP.UTF-8", true, true},
                 {"ja_JP.eucJP", true, false},
                 {"ja", true, false},
                 {"japanese", true, false},
                 {"en_US.utf8", false, true},
                 {"C.UTF-8", false, true},
                 {"de_DE.UTF-8@euro", false, true},
                 {"C", false, false},
                 {"", false, false},
                 {"POSIX", false, false},
                 {"en_US.ISO-8859-1", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(LocaleNameIsJapanese(c.name), c.japanese) << c.name;
        EXPECT_EQ(LocaleNameIsUtf8(c.name), c.utf8) << c.name;
    }
}

// A setting counts when it names 1252, 65001 or 932, and then it wins even against the locale;
// "437" and "abc" are passed over. After that Japanese gives 932 whether or not the name is UTF-8,
// UTF-8 alone gives 65001, and neither gives 1252.
TEST(LocaleChoice, CodePageRule) {
    struct Case {
        std::optional<std::string> setting;
        bool japanese;
        bool utf8;
        int codePage;
    } cases[] = {
        {"1252", true, true, 1252},         {"65001", true, false, 65001},
        {"932", false, true, 932},          {std::nullopt, true, true, 932},
        {std::nullopt, false, true, 65001}, {std::nullopt, false, false, 1252},
        {"437", false, true, 65001},        {"abc", true, false, 932},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseCodePage(c.setting, c.japanese, c.utf8), c.codePage)
            << c.setting.value_or("-") << c.japanese << c.utf8;
    }
}

TEST(LocaleChoice, VariablesInTheirOrder) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        bool japanese;
    } cases[] = {{"ja_JP.UTF-8", "en_US", "en_US", true}, {"", "ja_JP", "en_US", true},
                 {nullptr, nullptr, "ja_JP.SJIS", true},  {"en_US", "ja_JP", "ja_JP", false},
                 {nullptr, "C", "ja_JP", false},          {nullptr, nullptr, nullptr, false}};
    // A null value removes the variable, so the table can tell unset from set but empty. The empty
    // LC_ALL of the second case is passed over and LC_MESSAGES decides.
    auto set = [](const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    for (const Case& c : cases) {
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        EXPECT_EQ(LocaleIsJapanese(), c.japanese)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-");
    }
    // The other locale variables are cleared so that LANG alone decides once the setting is gone.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_CTYPE");
    setenv("VEXORIN_CODEPAGE", "1252", 1);
    EXPECT_EQ(ChooseCodePage(false), 1252);
    unsetenv("VEXORIN_CODEPAGE");
    EXPECT_EQ(ChooseCodePage(false), 65001);
    EXPECT_EQ(ChooseCodePage(true), 932);
    unsetenv("LANG");
}

}  // namespace
