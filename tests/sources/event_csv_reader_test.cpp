/*
 * Checks how exported event log lines in CSV form become check messages. Most tests write a small
 * file through the fixture's ReadText, read it back, and compare the resulting list and the notice
 * ids gathered in sink. Together they fix what counts as the start of an event, how other lines
 * join the event before, and how type, category and description are turned into message text. A
 * file whose first line starts no event gives no list at all, so cases about later lines put a
 * valid event first.
 */
#include "sources/event_csv_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/sources/source_test_support.h"
#include "tests/support/test_text.h"

namespace {

// The nine fields are date, time, source, type, category, event ID, user, computer and
// description. There is no line break at the end, so each test adds the one it needs or leaves it
// out.
const char kEvent[] =
    "12/21/2026,10:15:30 AM,MyService,Error,Disk,1000,N/A,SRV01,The disk is full.";

class EventCsvReaderTest : public SourcesTest {
protected:
    // Shown passes on the list and puts the ids of the read's notices into sink, so a test can
    // check both. The result is null when the file is refused. Each call writes to the same file
    // name, app.csv.
    std::unique_ptr<ReadMsgList> ReadText(const std::string& content, int logKind = 0,
                                          int languageMode = 0) {
        return Shown(
            EventCsvReader(TestTextOfMode(languageMode), Write(content, "app.csv"), logKind).Read(),
            sink);
    }
};

// The message is put together as log prefix and source, error word, event ID, category and
// description; m_text is the part from the event ID on. The user field "N/A" appears in neither.
// The time given as "10:15:30 AM" is shown without its AM.
TEST_F(EventCsvReaderTest, AnEventBecomesAnEventLogMessage) {
    auto list = ReadText(std::string(kEvent) + "\r\n");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(sink.ids.empty());
    EXPECT_EQ(list->kind, MSGSOURCE_EVENTCSV);
    EXPECT_EQ(list->name, "app.csv");
    EXPECT_EQ(list->timePrecision, MSGTIME_WITH_YEAR);
    ASSERT_EQ(list->size(), 1u);
    const CCheckMessage& m = *list->items[0];
    EXPECT_EQ(m.m_message, "AP:MyService: Error: 1000:Disk:The disk is full.");
    EXPECT_EQ(m.m_label, "AP:MyService");
    EXPECT_EQ(m.m_errorType.Kind(), 3);
    EXPECT_EQ(m.m_text, "1000:Disk:The disk is full.");
    EXPECT_EQ(m.m_host.Name(), "SRV01");
    EXPECT_EQ(m.m_host.local, 0);
    EXPECT_EQ(m.m_eventType.Text(), "Application");
    EXPECT_EQ(m.m_displayMode.Code(), 2);
    EXPECT_TRUE(m.m_occurred.IsValid());
    EXPECT_EQ(m.m_occurred.WithYear(), 1);
    EXPECT_EQ(m.m_occurred.Text(), "12/21/2026 10:15:30");
}

// The lines do not say which log they were exported from, so the same event gets its prefix and
// event type purely from the logKind argument.
TEST_F(EventCsvReaderTest, LogKindChosenByTheUserNamesTheLog) {
    struct Case {
        int logKind;
        const char* prefix;
        const char* eventType;
    } cases[] = {{0, "AP:", "Application"}, {1, "SE:", "Security"}, {2, "SY:", "System"}};
    for (const Case& c : cases) {
        auto list = ReadText(std::string(kEvent) + "\n", c.logKind);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ(list->items[0]->m_message.substr(0, 3), c.prefix);
        EXPECT_EQ(list->items[0]->m_eventType.Text(), c.eventType);
    }
}

// Six type names fold into three error kinds, and the word in the message follows the kind, not
// the name in the file: "Success Audit" is written as "Information". The display mode is checked
// separately because "None" and "Error" share kind 3 but differ there, 1 against 2.
TEST_F(EventCsvReaderTest, TypeNamesGiveTheErrorTypeAndDisplayMode) {
    struct Case {
        const char* type;
        int kind;
        int displayMode;
        const char* word;
    } cases[] = {
        {"None", 3, 1, "Error"},  // event type 0: an error shown as very important
        {"Information", 1, 3, "Information"},
        {"Success Audit", 1, 3, "Information"},
        {"Warning", 2, 4, "Warning"},
        {"Error", 3, 2, "Error"},
        {"Failure Audit", 3, 2, "Error"},
    };
    for (const Case& c : cases) {
        auto list =
            ReadText(std::string("12/21/2026,10:15:30,Src,") + c.type + ",Cat,7,N/A,PC,d\n");
        ASSERT_NE(list, nullptr) << c.type;
        ASSERT_EQ(list->size(), 1u) << c.type;
        const CCheckMessage& m = *list->items[0];
        EXPECT_EQ(m.m_errorType.Kind(), c.kind) << c.type;
        EXPECT_EQ(m.m_displayMode.Code(), c.displayMode) << c.type;
        EXPECT_EQ(m.m_message, std::string("AP:Src: ") + c.word + ": 7:Cat:d") << c.type;
    }
    // The half-width word counts only in the Japanese mode.
    EXPECT_EQ(ReadText("12/21/2026,10:15:30,Src,!dammy!,Cat,7,N/A,PC,d\n"), nullptr);
    // The file's only line has a type that mode 0 does not accept, so there is no event it could
    // continue, and the whole file is refused.
    EXPECT_EQ(sink.ids, std::vector<int>{32003});
}

// Line breaks inside the field come out as CR LF although the file has bare LF. The enclosing
// quotes go and each doubled quote becomes one, while the comma in the second line stays text
// because the description is the last field.
TEST_F(EventCsvReaderTest, DescriptionOverSeveralLinesIsOneMessage) {
    auto list = ReadText(
        "12/21/2026,10:15:30,Src,Warning,Cat,7,N/A,PC,\"Line one\n"
        "line two, with a comma\n"
        "\"\"quoted\"\" end\"\n" +
        std::string(kEvent) + "\n");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(sink.ids.empty());
    ASSERT_EQ(list->size(), 2u);
    ExpectIndexesInOrder(*list);
    EXPECT_EQ(list->items[0]->m_text, "7:Cat:Line one\r\nline two, with a comma\r\n\"quoted\" end");
    EXPECT_EQ(list->items[1]->m_host.Name(), "SRV01");
}

TEST_F(EventCsvReaderTest, DescriptionQuotesAndLength) {
    struct Case {
        std::string field;
        std::string description;
    } cases[] = {
        {"\"a \"\"b\"\" c\"", "a \"b\" c"},
        {"\"\"", ""},
        {"\"", "\""},                    // one quote is both first and last: kept as it is
        {"a \"\"b\"\"", "a \"\"b\"\""},  // not enclosed: pairs stay
        {std::string(3000, 'x'), std::string(2048, 'x')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventCsvDescription(c.field, TestText().codePage), c.description) << c.field;
    }
}

// Only digits in closed parentheses, the word "None" and names over 100 characters are dropped,
// and the colon goes with them: "(3)" gives "7:d", while "(3a)" gives "7:(3a):d". Such a line
// still starts an event, unlike one whose category field is empty in the file.
TEST_F(EventCsvReaderTest, CategoryNumbersAndNoneBecomeEmpty) {
    struct Case {
        std::string category;
        std::string kept;
    } cases[] = {
        {"(3)", ""},
        {"(123)", ""},
        {"None", ""},
        {"(3a)", "(3a)"},
        {"()", "()"},
        {"(3", "(3"},
        {std::string(100, 'c'), std::string(100, 'c')},
        {std::string(101, 'c'), ""},
    };
    for (const Case& c : cases) {
        auto list = ReadText("12/21/2026,10:15:30,Src,Error," + c.category + ",7,N/A,PC,d\n");
        ASSERT_NE(list, nullptr) << c.category;
        ASSERT_EQ(list->size(), 1u) << c.category;
        std::string expected = c.kept.empty() ? "7:d" : "7:" + c.kept + ":d";
        EXPECT_EQ(list->items[0]->m_text, expected) << c.category;
    }
}

// A line that fails a field check is not lost and raises no notice: it is added to the description
// before it after a CR LF. The pairs of cases pin the limits, which are 65535 for the event ID,
// 128 characters for the computer and 252 for the source.
TEST_F(EventCsvReaderTest, LinesThatAreNotEventStartsContinueTheEventBefore) {
    const std::string head = "12/21/2026,10:15:30,";
    struct Case {
        const char* name;
        std::string line;
        bool startsAnEvent;
    } cases[] = {
        {"valid", head + "Src,Error,Cat,65535,N/A,PC,text", true},
        {"event ID 65536", head + "Src,Error,Cat,65536,N/A,PC,text", false},
        {"event ID with a letter", head + "Src,Error,Cat,12a,N/A,PC,text", false},
        {"empty event ID", head + "Src,Error,Cat,,N/A,PC,text", false},
        {"computer of 128", head + "Src,Error,Cat,1,N/A," + std::string(128, 'c') + ",t", true},
        {"computer of 129", head + "Src,Error,Cat,1,N/A," + std::string(129, 'c') + ",t", false},
        {"source of 252", head + std::string(252, 's') + ",Error,Cat,1,N/A,PC,t", true},
        {"source of 253", head + std::string(253, 's') + ",Error,Cat,1,N/A,PC,t", false},
        {"empty source", head + ",Error,Cat,1,N/A,PC,t", false},
        {"empty category", head + "Src,Error,,1,N/A,PC,t", false},
        {"unknown type", head + "Src,Fatal,Cat,1,N/A,PC,t", false},
        {"bad date", "13/45/2026,10:15:30,Src,Error,Cat,1,N/A,PC,t", false},
        {"seven commas", head + "Src,Error,Cat,1,N/A,PC", false},
    };
    for (const Case& c : cases) {
        auto list = ReadText(std::string(kEvent) + "\n" + c.line + "\n");
        ASSERT_NE(list, nullptr) << c.name;
        EXPECT_TRUE(sink.ids.empty()) << c.name;
        if (c.startsAnEvent) {
            EXPECT_EQ(list->size(), 2u) << c.name;
        } else {
            ASSERT_EQ(list->size(), 1u) << c.name;
            EXPECT_EQ(list->items[0]->m_text, "1000:Disk:The disk is full.\r\n" + c.line) << c.name;
        }
    }
}

// The column header has eight commas like an event, but its fields are not valid ones. With no
// earlier event to join, it makes the reader refuse the file even though a good event follows.
TEST_F(EventCsvReaderTest, FirstLineThatIsNoEventRejectsTheFile) {
    auto list = ReadText("Date,Time,Source,Type,Category,Event,User,Computer,Description\n" +
                         std::string(kEvent) + "\n");
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(sink.ids, std::vector<int>{32003});
}

// An empty file is a successful read with no messages and no notice; a file that cannot be found
// gives null and notice 32001. Callers can therefore tell the two apart by the pointer.
TEST_F(EventCsvReaderTest, EmptyFileGivesAnEmptyListAndMissingFileNothing) {
    auto list = ReadText("");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->empty());
    EXPECT_TRUE(sink.ids.empty());
    EXPECT_EQ(Shown(EventCsvReader(TestTextOfMode(0), dir.path() + "/none.csv", 0).Read(), sink),
              nullptr);
    EXPECT_EQ(sink.ids, std::vector<int>{32001});
}

TEST_F(EventCsvReaderTest, LastEventWithoutFinalLineBreakIsRead) {
    auto list = ReadText(std::string(kEvent) + "\n" + kEvent);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 2u);
    EXPECT_EQ(list->items[1]->m_text, "1000:Disk:The disk is full.");
}

TEST_F(EventCsvReaderTest, JapaneseFileWithHalfWidthErrorWord) {
    UseJapanese();
    const std::string jouhou = "\x8f\xee\x95\xf1";         // 情報
    const std::string halfError = "\xb4\xd7\xb0";          // ｴﾗｰ
    const std::string error = "\x83\x47\x83\x89\x81\x5b";  // エラー
    // The second byte, 0x5C, is also the ASCII backslash. The character is placed at the start of
    // the source and at the end of the description, where treating the text byte by byte could
    // damage it.
    const std::string hyou = "\x95\x5c";                   // 表
    auto list =
        ReadText("2026/12/21,10:15:30," + hyou + "Svc," + halfError + ",Cat,5,N/A,PC," + hyou +
                     "\r\n" + "2026/12/21,9:05:00,Svc," + jouhou + ",Cat,6,N/A,PC,x\r\n",
                 2, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(sink.ids.empty());
    ASSERT_EQ(list->size(), 2u);
    const CCheckMessage& first = *list->items[0];
    // The half-width word in the file is replaced by the full-width one in the message, and
    // logKind 2 gives the "SY:" prefix.
    EXPECT_EQ(first.m_message, "SY:" + hyou + "Svc: " + error + ": 5:Cat:" + hyou);
    EXPECT_EQ(first.m_errorType.Kind(), 3);
    EXPECT_EQ(first.m_text, "5:Cat:" + hyou);
    EXPECT_EQ(first.m_occurred.Text(), "2026/12/21 10:15:30");
    EXPECT_EQ(list->items[1]->m_errorType.Kind(), 1);
    // The English names are not types in the Japanese mode.
    sink.ids.clear();
    EXPECT_EQ(ReadText(std::string(kEvent) + "\n", 0, 1), nullptr);
    EXPECT_EQ(sink.ids, std::vector<int>{32003});
}

}  // namespace

namespace {

// Whether a description counts as enclosed depends on its last character, which here can come
// thousands of lines after the first, far beyond the 2048 characters that are kept. The result
// must still equal that of handling the field in one piece. In the case with a quote only at the
// start, that quote therefore has to stay.
TEST_F(EventCsvReaderTest, LongDescriptionsOverManyLinesGiveTheSameMessageAsWhole) {
    auto repeat = [](const std::string& part, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += part;
        return text;
    };
    struct Case {
        const char* name;
        std::string description;  // field 9 as the file holds it
    } cases[] = {
        {"quoted, doubled quotes on every line",
         "\"start\n" + repeat("\"\"x\"\"\n", 3000) + "end\""},
        {"quoted, only doubled quotes", "\"\n" + repeat("\"\"\"\"\"\"\n", 2000) + "\""},
        {"unquoted", "start\n" + repeat("plain line\n", 2000) + "end"},
        {"quote only at the start", "\"start\n" + repeat("line\n", 2000) + "end"},
        {"empty lines", "\"a" + repeat("\n", 5000) + "b\""},
        {"short and quoted", "\"one\ntwo\""},
    };
    for (const Case& c : cases) {
        const std::string head = "12/21/2026,10:15:30,Src,Error,Cat,7,N/A,PC,";
        auto list = ReadText(head + c.description + "\n" + kEvent + "\n");
        ASSERT_NE(list, nullptr) << c.name;
        ASSERT_EQ(list->size(), 2u) << c.name;
        // The description as a whole, with CR LF line breaks.
        std::string whole;
        // Gives the field the CR LF breaks the reader produces, so that the length limit cuts both
        // texts at the same place.
        for (char ch : c.description) {
            if (ch == '\n') whole += '\r';
            whole += ch;
        }
        CCheckMessage expected;
        // The time stays unset because only m_message is compared, and the time is not part of it.
        COccurredTime time;
        expected.SetEventLogMessage(TestText(), "Src", "Cat", EventCsvDescription(whole, TestText().codePage), "PC",
                                    &time, 7, EVENTTYPE_ERROR, 0, 0, MSGSET_ALL);
        EXPECT_EQ(list->items[0]->m_message, expected.m_message) << c.name;
        // The event after the long field must still begin a message of its own.
        EXPECT_EQ(list->items[1]->m_host.Name(), "SRV01") << c.name;
    }
}

}  // namespace
