// Messages read back from the JSON lines of `read`: every compared attribute
// in each of its states, and the lines that are refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "message/check_message.h"
#include "sources/jsonl_reader.h"
#include "sources/read_line.h"
#include "sources/source_strings.h"
#include "tests/support/run_process.h"
#include "tests/support/test_text.h"

namespace {

// Builds one JSON line for a message. `host` and `eventType` go in as raw JSON, so a case can pass
// a wrong shape such as `[]`, while the three numbers become the codes of displayMode, messageType
// and messageNumber. The rest is fixed, and the tests below rely on two of those values: index 41
// and the text "x".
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

// Three lines are parsed into the same message object: one with known values, one with unknown
// ones and one whose event type is none. Because the object is reused, a checked value left over
// from the line before shows up as a mismatch.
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

    // Unknown codes are numbers in the JSON too: 5 for the display mode and the message type, -1
    // for the message number. They have to come back as the named unknown constants.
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
    // `error` is a part of the expected text, not the whole of it. The refused codes are display
    // mode 0, message type 1 and message number 1000. The index 18446744073709551615 is the
    // largest unsigned 64-bit value: still an integer, so it is out of range, whereas 1.5 has the
    // wrong type. The last three objects hold nothing but an index, so its error has to be
    // reported ahead of the members they lack.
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
    // The ten characters replaced are `"text":"x"`. The texts beside the codes are empty, so the
    // search can only hit the message's own text. 2049 bytes is one more than a message holds.
    line.replace(line.find("\"text\":\"x\""), 10, "\"text\":\"" + std::string(2049, 'a') + "\"");
    CCheckMessage m;
    std::string error;
    EXPECT_FALSE(ParseMessageJsonLine(line, TestText(), m, error));
    EXPECT_EQ(error, "a text is longer than a message can be");
}

// Reads `text` as a file; the notices' ids and texts come back beside the list.
struct JsonlRead {
    // Null when the reading gave no list, so tests assert it before looking inside.
    std::unique_ptr<ReadMsgList> list;
    std::vector<int> ids;
    std::vector<std::string> texts;
};

// `text` is taken by value because fmemopen works on the caller's buffer and needs it writable:
// the copy has to live until fclose. ReadFrom gets an open stream, which stays this helper's to
// close. "x.jsonl" is just a name here, as no file of that name is opened.
JsonlRead ReadText(std::string text) {
    std::FILE* file = ::fmemopen(text.data(), text.size(), "rb");
    JsonlReader reader(TestText(), "x.jsonl");
    SourceRead read = reader.ReadFrom(file);
    std::fclose(file);
    JsonlRead out;
    out.list = std::move(read.list);
    for (const ReadNotice& notice : read.notices) {
        out.ids.push_back(notice.stringId);
        out.texts.push_back(NoticeText(TestText().Strings(), notice));
    }
    return out;
}

TEST(JsonlReader, FileKeepsIndexesSkipsBlankLinesAndNamesTheBadLine) {
    const std::string good = Line(kUnknownHost, R"({"state":"none","text":""})", 1, 4, 0);
    // The blank line gives no message and no notice, and the CR before the last line break does
    // not spoil the JSON. Both messages keep index 41 from their lines; numbering by position
    // would make the second one 1.
    JsonlRead read = ReadText(good + "\n\n" + good + "\r\n");
    ASSERT_TRUE(read.list);
    ASSERT_EQ(read.list->size(), 2u);
    EXPECT_EQ(read.list->items[1]->m_index, 41);
    EXPECT_EQ(read.list->kind, MSGSOURCE_JSONL);
    EXPECT_TRUE(read.ids.empty());

    // A bad line ends the reading; what came before it stays, as with every
    // other reader.
    read = ReadText(good + "\n\nnope\n" + good + "\n");
    ASSERT_TRUE(read.list);
    EXPECT_EQ(read.list->size(), 1u);
    // Blank lines count towards the line number: the good line is 1, the blank one 2 and "nope" 3.
    // The good line after it is not read, hence the single message.
    ASSERT_EQ(read.ids, std::vector<int>{IDS_NOT_A_MESSAGE_LINE});
    EXPECT_NE(read.texts[0].find("3 (not valid JSON)"), std::string::npos) << read.texts[0];
}

// A line longer than the readers take is cut, with the notice of the file
// readers, and refused as not a message; the lines before it stay.
TEST(JsonlReader, ALongLineIsBoundedAsInTheOtherReaders) {
    const std::string good = Line(kUnknownHost, R"({"state":"none","text":""})", 1, 4, 0);
    // The event type's text alone is three times the limit, so the cut falls inside that string
    // and leaves JSON without its closing quote and braces.
    const std::string huge = Line(
        kUnknownHost,
        R"({"state":"none","text":")" + std::string(3 * kSourceLineLimit, 'x') + "\"}", 1, 4, 0);
    JsonlRead read = ReadText(good + "\n" + huge + "\n" + good + "\n");
    ASSERT_TRUE(read.list);
    EXPECT_EQ(read.list->size(), 1u);
    // The order matters: the cut is reported first, then the refusal it leads to.
    EXPECT_EQ(read.ids, (std::vector<int>{IDS_LINE_TOO_LONG, IDS_NOT_A_MESSAGE_LINE}));
}

// What cannot be read as a file is refused at once: nothing that does not
// exist, and no FIFO (opening one would wait for a writer for ever).
TEST(JsonlReader, OnlyRegularFilesAreOpened) {
    TempDir dir;
    const std::string fifo = dir.path() + "/pipe.jsonl";
    // Asserted, because without the FIFO its case would turn into a second missing file and prove
    // nothing about waiting.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The third path is the directory itself. It exists, yet it is no regular file and gets the
    // same single notice as the others.
    for (const std::string& path : {fifo, dir.path() + "/missing.jsonl", dir.path()}) {
        SCOPED_TRACE(path);
        JsonlReader reader(TestText(), path);
        SourceOpen open = reader.Open();
        EXPECT_FALSE(open.stream);
        ASSERT_EQ(open.notices.size(), 1u);
        EXPECT_EQ(open.notices[0].stringId, IDS_CANNOT_OPEN_FILE);
    }
}

}  // namespace
