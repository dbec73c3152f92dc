/*
 * Checks the JSON form of a CCheckMessage: MessageToJson builds the object and JsonLine turns it
 * into text. The tests start from a fresh message, change it through its setters and compare keys,
 * states and decoded strings. The last test leaves JSON aside and looks at the fields that
 * BuildTypedMessage fills.
 */
#include "cli/message_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checking/check_message.h"
#include "cli/message_option.h"
#include "platform/codepage.h"
#include "platform/string_table.h"

namespace {

class MessageJson : public ::testing::Test {
protected:
    // Runs before each test, so the switch to UTF-8 made in one test does not reach the next.
    void SetUp() override {
        SetActiveCodePage(CODEPAGE_WINDOWS_1252);
        SetResourceLanguage(UiLanguage::English);
        SetMessageLanguageMode(0);
    }
};

TEST_F(MessageJson, KeysInOrderAndStates) {
    CCheckMessage message;
    const std::string line = JsonLine(MessageToJson(message));
    // Compared as text because a parsed object would not show the order of the keys. The codes 5,
    // 5 and -1 are those of a message nobody has filled.
    EXPECT_EQ(
        line,
        "{\"index\":0,\"message\":\"\",\"label\":\"\",\"errorType\":0,\"errorTypeName\":\"\","
        "\"text\":\"\",\"host\":{\"state\":\"unknown\",\"name\":\"\",\"local\":0,"
        "\"display\":\"\"},\"eventType\":{\"state\":\"unknown\",\"text\":\"\"},"
        "\"displayMode\":{\"code\":5,\"text\":\"\"},\"messageType\":{\"code\":5,\"text\":\"-\"},"
        "\"messageNumber\":{\"code\":-1,\"text\":\"\"},"
        "\"occurred\":{\"valid\":false,\"withYear\":0,\"text\":\"-\"}}");
    message.m_eventType.Set(0, "");
    EXPECT_EQ(MessageToJson(message)["eventType"]["state"], "none");
    message.m_host.Set(-3, "h", 1);
    EXPECT_EQ(MessageToJson(message)["host"]["state"], "specified");
}

TEST_F(MessageJson, TextsAreDecodedFromTheCodePage) {
    CCheckMessage message;
    message.SetMonitorMessage(std::string_view("caf\xe9: ERROR: \"q\"\\"), nullptr, "", 0,
                              MSGSET_ALL);
    const nlohmann::ordered_json json = MessageToJson(message);
    EXPECT_EQ(json["label"], "caf\xc3\xa9");
    EXPECT_EQ(json["text"], "\"q\"\\");
    SetActiveCodePage(CODEPAGE_UTF8);
    // The literal is split because a hex escape takes in every hex digit after it, and b is one.
    // The byte FF occurs in no valid UTF-8, so U+FFFD stands in its place.
    message.SetMonitorMessage(std::string_view("a\xff"
                                               "b"),
                              nullptr, "", 0, MSGSET_ALL);
    EXPECT_EQ(MessageToJson(message)["text"],
              "a\xef\xbf\xbd"
              "b");
    // nlohmann's dump throws by default on a string that is not UTF-8, so a byte left undecoded
    // would show here.
    EXPECT_NO_THROW(JsonLine(MessageToJson(message)));
}

TEST_F(MessageJson, TypedMessageAsTheWindowBuildsIt) {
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
        BuildTypedMessage(c.text, message);
        EXPECT_EQ(message.m_displayMode.Code(), c.displayMode) << c.text;
        EXPECT_EQ(message.m_eventType.Text(), "System");
        EXPECT_TRUE(message.m_eventType.IsSpecified());
        EXPECT_EQ(message.m_messageType.Text(), "Normal Message");
        EXPECT_EQ(message.m_messageNumber.Text(), "0");
        EXPECT_EQ(message.m_host.DisplayText(), "-");
        EXPECT_EQ(message.m_message, c.text);
    }
}

}  // namespace
