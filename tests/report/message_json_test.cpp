/*
 * Checks the JSON form of a check message: its keys and their order, its state words, the decoding
 * of its texts from the current code page, and a second writer that appends the line without
 * building a document. That writer is compared with the document route on chosen and random bytes.
 * The code page is shared state that both routes read, so each comparison is made under the page
 * set just before it.
 */
#include "report/message_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/test_text.h"

namespace {

class MessageJson : public ::testing::Test {
protected:
    void SetUp() override {
        SetTestCodePage(CODEPAGE_WINDOWS_1252);
        SetTestLanguage(UiLanguage::English);
        SetTestLanguage(UiLanguage::English);
    }
};

TEST_F(MessageJson, KeysInOrderAndStates) {
    // A message that nothing has been set on still writes every key, with "unknown" states and
    // default codes, so readers of the line need not test for missing keys.
    CCheckMessage message;
    const std::string line = JsonLine(MessageToJson(TestText(), message));
    EXPECT_EQ(
        line,
        "{\"index\":0,\"message\":\"\",\"label\":\"\",\"errorType\":0,\"errorTypeName\":\"\","
        "\"text\":\"\",\"host\":{\"state\":\"unknown\",\"name\":\"\",\"local\":0,"
        "\"display\":\"\"},\"eventType\":{\"state\":\"unknown\",\"text\":\"\"},"
        "\"displayMode\":{\"code\":5,\"text\":\"\"},\"messageType\":{\"code\":5,\"text\":\"-\"},"
        "\"messageNumber\":{\"code\":-1,\"text\":\"\"},"
        "\"occurred\":{\"valid\":false,\"withYear\":0,\"text\":\"-\"}}");
    // Code 0 gives "none" and code -3 gives "specified"; the untouched fields above gave
    // "unknown".
    message.m_eventType.Set(0, "");
    EXPECT_EQ(MessageToJson(TestText(), message)["eventType"]["state"], "none");
    message.m_host.Set(-3, "h", 1);
    EXPECT_EQ(MessageToJson(TestText(), message)["host"]["state"], "specified");
}

TEST_F(MessageJson, TextsAreDecodedFromTheCodePage) {
    // In Windows-1252 the byte E9 is U+00E9, which is C3 A9 in UTF-8. The label and the error word
    // are split off, so the text holds only what follows "ERROR: ".
    CCheckMessage message;
    message.SetMonitorMessage(TestText(), std::string_view("caf\xe9: ERROR: \"q\"\\"), nullptr, "",
                              0, MSGSET_ALL);
    const nlohmann::ordered_json json = MessageToJson(TestText(), message);
    EXPECT_EQ(json["label"], "caf\xc3\xa9");
    EXPECT_EQ(json["text"], "\"q\"\\");
    SetTestCodePage(CODEPAGE_UTF8);
    // FF cannot occur in UTF-8 and becomes U+FFFD, the bytes EF BF BD. The literal is split
    // because "\xffb" would be read as one longer hex escape.
    message.SetMonitorMessage(TestText(),
                              std::string_view("a\xff"
                                               "b"),
                              nullptr, "", 0, MSGSET_ALL);
    EXPECT_EQ(MessageToJson(TestText(), message)["text"],
              "a\xef\xbf\xbd"
              "b");
    // The JSON library throws when it dumps a string that is not valid UTF-8, so bad bytes must
    // have been replaced before this point.
    EXPECT_NO_THROW(JsonLine(MessageToJson(TestText(), message)));
}

// The line written directly is the document writer's, byte for byte: every
// text field, every code page, bytes that need escaping or converting or do
// not convert at all.
TEST_F(MessageJson, LineWrittenDirectlyIsTheDocumentsLine) {
    auto expectSame = [](const CCheckMessage& message, const std::string& what) {
        std::string direct;
        // The direct writer ends the line itself, while JsonLine leaves the line break to its
        // caller.
        AppendMessageJsonLine(direct, TestText(), message);
        EXPECT_EQ(direct, JsonLine(MessageToJson(TestText(), message)) + "\n") << what;
    };
    static constexpr char kControls[] = "controls \x01\x08\t\n\x0b\x0c\r\x1f\x7f and NUL \0 inside";
    // The array size gives the length of the control text, since it holds a NUL. In Shift-JIS 95
    // 5C is one character whose second byte looks like a backslash, so escaping has to come after
    // decoding. The broken UTF-8 includes a surrogate and a value above U+10FFFF.
    const std::vector<std::string> texts = {
        "",
        "plain text",
        "quote \" backslash \\ slash /",
        std::string(kControls, sizeof kControls - 1),
        "Windows-1252 \x80\x81\x8d\x9f\xa0\xe9\xff",
        "Shift-JIS \x95\x5c\x8c\x78\x8d\x90 half-width \xb4\xd7 and a lone lead \x82",
        "UTF-8 caf\xc3\xa9 \xe8\xa1\xa8 and broken \xc3 \xed\xa0\x80 \xf4\x90\x80\x80",
        "long " + std::string(3000, 'x') + "\"" + std::string(100, '\\'),
    };
    std::mt19937 random(20261222);
    std::vector<std::string> noise;
    for (int i = 0; i < 200; ++i) {
        std::string bytes(random() % 40, '\0');
        for (char& c : bytes) c = static_cast<char>(random() % 256);
        noise.push_back(bytes);
    }
    for (int codePage : {CODEPAGE_WINDOWS_1252, CODEPAGE_SHIFT_JIS, CODEPAGE_UTF8}) {
        SetTestCodePage(codePage);
        const std::string page = std::to_string(codePage);
        for (const std::string& text : texts) {
            CCheckMessage built;
            built.SetMonitorMessage(TestText(), std::string_view("APP: ERROR: " + text), nullptr,
                                    text, 1, MSGSET_ALL);
            expectSame(built, page + " built from: " + text);
        }
        for (std::size_t i = 0; i < noise.size(); ++i) {
            // Every field of the line holds the noise.
            CCheckMessage m;
            // Runs from -100 to 99, so negative numbers are written too.
            m.m_index = static_cast<int>(i) - 100;
            m.m_message = noise[i];
            // Each field takes a different noise string, so two fields swapped by one writer would
            // show.
            m.m_label = noise[(i + 1) % noise.size()];
            m.m_text = noise[(i + 2) % noise.size()];
            m.m_host.Set(-3, noise[(i + 3) % noise.size()], static_cast<int>(i % 2));
            m.m_eventType.Set(i % 3 == 0 ? 0 : 1, noise[(i + 4) % noise.size()]);
            // Passed as a C string, so this text ends at the first NUL in the noise.
            m.m_occurred.SetText(noise[(i + 5) % noise.size()].c_str(), TestLanguage());
            expectSame(m, page + " noise " + std::to_string(i));
        }
    }
    SetTestCodePage(CODEPAGE_WINDOWS_1252);
}

}  // namespace
