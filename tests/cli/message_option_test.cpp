/*
 * Checks the message that BuildTypedMessage makes from a typed line, with the code page and
 * language set first by the fixture. Code page and strings reach the calls through TestText(),
 * both when the message is built and when its type, number and host are shown.
 */
#include "cli/message_option.h"

#include <gtest/gtest.h>

#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/test_text.h"

namespace {

class MessageOption : public ::testing::Test {
protected:
    void SetUp() override {
        SetTestCodePage(CODEPAGE_WINDOWS_1252);
        SetTestLanguage(UiLanguage::English);
        SetTestLanguage(UiLanguage::English);
    }
};

TEST_F(MessageOption, TypedMessageAsTheWindowBuildsIt) {
    // The display mode follows the error type in the text: HALT gives 1, ERROR 2, INFO 3 and
    // WARNING 4, with or without a label. Empty text gives 2, as ERROR does.
    struct Case {
        const char* text;
        int displayMode;
    } cases[] = {{"", 2},
                 {"APL01: ERROR: disk full", 2},
                 {"APL01: WARNING: x", 4},
                 {"INFO: x", 3},
                 {"HALT: x", 1}};
    for (const Case& c : cases) {
        CCheckMessage message;
        BuildTypedMessage(TestText(), c.text, message);
        EXPECT_EQ(message.m_displayMode.Code(), c.displayMode) << c.text;
        EXPECT_EQ(message.m_eventType.Text(), "System");
        EXPECT_TRUE(message.m_eventType.IsSpecified());
        EXPECT_EQ(message.m_messageType.Text(TestText().Strings()), "Normal Message");
        EXPECT_EQ(message.m_messageNumber.Text(TestText().Strings()), "0");
        EXPECT_EQ(message.m_host.DisplayText(TestText().Strings()), "-");
        EXPECT_EQ(message.m_message, c.text);
    }
}

}  // namespace
