#include "session/start_options.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "session/app_state.h"
#include "tests/session/fake_platform.h"
#include "tests/support/test_text.h"

namespace {

class StartOptions : public ::testing::Test {
protected:
    void TearDown() override { SetTestCodePage(CODEPAGE_WINDOWS_1252); }
    FakePlatform platform;
};

// Given choices win over the product's language and the code-page rule; the
// choice's text context has both, and applying it sets the active code page.
TEST_F(StartOptions, ChoicesAreAppliedTogether) {
    struct Case {
        std::optional<int> language;
        std::optional<int> codePage;
        const char* productLanguage;  // nullptr: none
        int mode;
        std::optional<int> page;  // nothing: whatever the platform rule gives
    } cases[] = {
        {0, CODEPAGE_UTF8, "JAPANESE", 0, CODEPAGE_UTF8},
        {1, CODEPAGE_WINDOWS_1252, nullptr, 1, CODEPAGE_WINDOWS_1252},
        {std::nullopt, CODEPAGE_UTF8, "JAPANESE", 1, CODEPAGE_UTF8},
        {std::nullopt, CODEPAGE_SHIFT_JIS, "ENGLISH", 0, CODEPAGE_SHIFT_JIS},
        {7, CODEPAGE_UTF8, nullptr, 0, CODEPAGE_UTF8},  // not 1: English
        {0, std::nullopt, nullptr, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        platform.strings.clear();
        if (c.productLanguage) {
            platform.strings[std::string(kComponentKey) + "|Language"] = c.productLanguage;
        }
        AppStartOptions options;
        options.languageMode = c.language;
        options.codePage = c.codePage;

        const StartChoice chosen = ChooseStartOptions(platform, options);
        EXPECT_EQ(chosen.languageMode, c.mode);
        if (c.page) {
            EXPECT_EQ(chosen.codePage, *c.page);
        }
        const TextContext context = chosen.Context();
        EXPECT_EQ(context.language, c.mode == 1 ? UiLanguage::Japanese : UiLanguage::English);
        EXPECT_EQ(context.LanguageMode(), c.mode);
        EXPECT_EQ(context.codePage, chosen.codePage);
        // Choosing again gives the same: nothing is remembered in between.
        const StartChoice again = ChooseStartOptions(platform, options);
        EXPECT_EQ(again.languageMode, chosen.languageMode);
        EXPECT_EQ(again.codePage, chosen.codePage);
    }
}

// The application state built from a settled choice repeats it.
TEST_F(StartOptions, SettledChoiceIsNotAppliedAgain) {
    const StartChoice start{1, CODEPAGE_UTF8};
    const AppStartOptions settled = start.Settled();
    CVexorinAppState app(platform, settled);
    EXPECT_EQ(app.languageMode, 1);
    EXPECT_EQ(app.codePage, CODEPAGE_UTF8);
    EXPECT_EQ(app.text.language, UiLanguage::Japanese);
    EXPECT_EQ(app.text.codePage, CODEPAGE_UTF8);
}

}  // namespace
