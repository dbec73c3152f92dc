// Messages read back from the JSON lines of `read`: every compared attribute
// in each of its states, and the lines that are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "message/check_message.h"
#include "sources/jsonl_reader.h"
#include "tests/support/test_text.h"

namespace {

std::string Line(const std::string& host, const std::string& eventType, int display, int type,
                 int number, const std::string& extra = "") {
    return R"({"index":41,"message":"APL: ERROR: x","label":"APL","errorType":3,)"
           R"("errorTypeName":"Error","text":"x","host":)" +
           host + R"(,"eventType":)" + eventType + R"(,"displayMode":{"code":)" +
           std::to_string(display) + R"(,"text":""},"messageType":{"code":)" +
           std::to_string(type) + R"(,"text":""},"messageNumber":{"code":)" +
           std::to_string(number) +
           R"(,"text":""},"occurred":{"valid":false,"withYear":0,"text":"-"})" + extra + "}";
}

const std::string kKnownHost = R"({"state":"specified","name":"web1","local":1,"display":""})";
const std::string kUnknownHost = R"({"state":"unknown","name":"","local":0,"display":"-"})";

TEST(JsonlReader, EveryStateOfEveryComparedAttribute) {
    CCheckMessage m;
    std::string error;
    ASSERT_TRUE(ParseMessageJsonLine(
        Line(kKnownHost, R"({"state":"specified","text":"Security"})", 3, 2, 17), TestText(), m,
        error))
        << error;
    EXPECT_EQ(m.m_index, 41);
    EXPECT_EQ(m.m_message, "APL: ERROR: x");
    EXPECT_EQ(m.m_label, "APL");
    EXPECT_EQ(m.m_errorType.Kind(), 3);
    EXPECT_EQ(m.m_text, "x");
    EXPECT_TRUE(m.m_host.IsSpecified());
    EXPECT_EQ(m.m_host.Name(), "web1");
    EXPECT_EQ(m.m_host.local, 1);
    EXPECT_TRUE(m.m_eventType.IsSpecified());
    EXPECT_EQ(m.m_eventType.Text(), "Security");
    EXPECT_EQ(m.m_displayMode.Code(), 3);
    EXPECT_EQ(m.m_messageType.Code(), 2);
    EXPECT_EQ(m.m_messageNumber.Code(), 17);

    ASSERT_TRUE(ParseMessageJsonLine(
        Line(kUnknownHost, R"({"state":"unknown","text":""})", 5, 5, -1), TestText(), m, error))
        << error;
    EXPECT_TRUE(m.m_host.IsUnknown());
    EXPECT_TRUE(m.m_eventType.IsUnknown());
    EXPECT_EQ(m.m_displayMode.Code(), CCodeValue::CODE_UNKNOWN);
    EXPECT_EQ(m.m_messageType.Code(), CCodeValue::CODE_UNKNOWN);
    EXPECT_EQ(m.m_messageNumber.Code(), CCodeValue::NUMBER_UNKNOWN);

    ASSERT_TRUE(ParseMessageJsonLine(Line(kUnknownHost, R"({"state":"none","text":""})", 1, 4, 0),
                                     TestText(), m, error));
    EXPECT_TRUE(m.m_eventType.IsNone());
}

TEST(JsonlReader, RefusedLines) {
    const std::string eventType = R"({"state":"none","text":""})";
    struct Case {
        std::string line;
        const char* error;
    } cases[] = {
        {"", "not valid JSON"},
        {"{\"index\":1", "not valid JSON"},
        {"42", "not a JSON object"},
        {Line(kKnownHost, eventType, 0, 4, 0), "\"code\" is out of range"},
        {Line(kKnownHost, eventType, 1, 1, 0), "\"code\" is out of range"},
        {Line(kKnownHost, eventType, 1, 4, 1000), "\"code\" is out of range"},
        {Line(R"({"state":"specified","name":1,"local":0})", eventType, 1, 4, 0),
         "\"name\" has the wrong type"},
        {Line(R"({"state":"specified","name":"h","local":2})", eventType, 1, 4, 0),
         "\"local\" is out of range"},
        {Line(kKnownHost, R"({"state":"maybe","text":""})", 1, 4, 0), "\"eventType\""},
        {Line(kKnownHost, "[]", 1, 4, 0), "\"eventType\" has the wrong type"},
        {std::string(R"({"index":-1})"), "\"index\" is out of range"},
        {std::string(R"({"index":18446744073709551615})"), "\"index\" is out of range"},
        {std::string(R"({"index":1.5})"), "\"index\" has the wrong type"},
    };
    for (const Case& c : cases) {
        CCheckMessage m;
        std::string error;
        EXPECT_FALSE(ParseMessageJsonLine(c.line, TestText(), m, error)) << c.line;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << "\n" << error;
    }
    // Longer than any message may be.
    std::string line = Line(kKnownHost, eventType, 1, 4, 0);
    line.replace(line.find("\"text\":\"x\""), 10, "\"text\":\"" + std::string(2049, 'a') + "\"");
    CCheckMessage m;
    std::string error;
    EXPECT_FALSE(ParseMessageJsonLine(line, TestText(), m, error));
    EXPECT_EQ(error, "a text is longer than a message can be");
}

TEST(JsonlReader, FileKeepsIndexesSkipsBlankLinesAndNamesTheBadLine) {
    const std::string good = Line(kUnknownHost, R"({"state":"none","text":""})", 1, 4, 0);
    std::string text = good + "\n\n" + good + "\r\n";
    std::FILE* file = ::fmemopen(text.data(), text.size(), "rb");
    JsonlReader reader(TestText(), "x.jsonl");
    auto list = reader.ReadFrom(file);
    std::fclose(file);
    ASSERT_TRUE(list) << reader.Error();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->items[1]->m_index, 41);
    EXPECT_EQ(list->kind, MSGSOURCE_JSONL);

    text = good + "\n\nnope\n";
    file = ::fmemopen(text.data(), text.size(), "rb");
    EXPECT_FALSE(reader.ReadFrom(file));
    std::fclose(file);
    EXPECT_EQ(reader.Error(), "3: not valid JSON");
    JsonlReader missing(TestText(), "/nonexistent/x.jsonl");
    EXPECT_FALSE(missing.Read());
    EXPECT_NE(missing.Error().find("cannot open"), std::string::npos);
}

}  // namespace
