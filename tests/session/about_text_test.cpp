// The program's own About box names the version it was built as, in both
// languages.
#include "session/about_text.h"

#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/string_table.h"
#include "tests/support/plain_message_sinks.h"
#include "vexorin_version.h"

namespace {

// Puts the resource language back to English after each test, because the setting is shared by the
// whole process and would carry over into later tests.
class AboutText_ : public testing::Test {
protected:
    void TearDown() override { SetResourceLanguage(UiLanguage::English); }
};

TEST_F(AboutText_, NamesTheBuiltVersionInBothLanguages) {
    // An empty version would be found at position 0 of any text, and the search below would prove
    // nothing.
    ASSERT_STRNE(kVexorinVersion, "");
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Japanese}) {
        SetResourceLanguage(language);
        const std::string text = AboutText();
        EXPECT_NE(text.find(kVexorinVersion), std::string::npos) << text;
        // A "%s" still in the text would mean that the version was never filled into the template.
        EXPECT_EQ(text.find("%s"), std::string::npos) << text;
    }
    SetResourceLanguage(UiLanguage::English);
    EXPECT_EQ(AboutText(),
              std::string("Simple Check Tool - Monitored Event Table\nVersion ") + kVexorinVersion);
}

TEST_F(AboutText_, ShownAsAnInformationBox) {
    CollectingSink sink;
    ShowOwnAbout(sink);
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].icon, MsgIcon::Information);
    EXPECT_EQ(sink.requests[0].buttons, MsgButtons::Ok);
    // The text is compared with AboutText() itself, so the wording is pinned down only in the test
    // above.
    EXPECT_EQ(sink.requests[0].text, AboutText());
}

}  // namespace
