// The event-log reader: records newest first, descriptions from the message
// files of the registry, categories, data, and what it does when the log or
// its pieces fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sources/event_log_reader.h"
#include "tests/sources/source_test_support.h"
#include "tests/support/alloc_fault.h"
#include "tests/support/evt_builder.h"
#include "tests/support/test_text.h"

namespace {

using testdata::EncodeRecord;
using testdata::EvtRecord;

const std::string kKey = "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\";

// A log whose reads can be made to fail.
class ScriptedLog final : public EventLog {
public:
    // Takes over the log it wraps. failSizedReadAt counts from 0, and -1 never matches because
    // reads_ starts at 0 and goes up.
    ScriptedLog(std::unique_ptr<EventLog> inner, bool countFails, int failSizedReadAt)
        : inner_(std::move(inner)), countFails_(countFails), failAt_(failSizedReadAt) {}
    bool NumberOfRecords(std::uint32_t& count) override {
        return !countFails_ && inner_->NumberOfRecords(count);
    }
    EventLogReadResult ReadBackwards(void* buffer, std::size_t size) override {
        // Reads of four bytes or fewer go through uncounted, since && stops before reads_++ is
        // reached. The reads counted are those that fetch more than the four-byte length at the
        // start of a record. With failAt_ 1 the first such read works and the second reports
        // Corrupt.
        if (size > 4 && reads_++ == failAt_)
            return EventLogReadResult{EventLogStatus::Corrupt, 0, 0};
        return inner_->ReadBackwards(buffer, size);
    }

private:
    std::unique_ptr<EventLog> inner_;
    bool countFails_;
    int failAt_;
    int reads_ = 0;
};

class EventLogReaderTest : public UtcSourcesTest {
protected:
    // An event-log reader whose reads show their notices on the fixture's sink.
    struct ShownReader {
        EventLogReader reader;
        // A reference into the fixture, so a ShownReader must not outlive the test that made it.
        // The lambdas in Reader() capture the fixture as well.
        CollectingSink& sink;
        std::unique_ptr<ReadMsgList> Read() { return Shown(reader.Read(), sink); }
    };

    // A reader of log APPLICATION holding `records` (oldest first).
    std::unique_ptr<ShownReader> Reader(const std::vector<EvtRecord>& records,
                                        const std::string& registry = "",
                                        std::string logKey = "APPLICATION") {
        std::vector<std::string> encoded;
        for (const EvtRecord& r : records) encoded.push_back(EncodeRecord(r));
        logBytes = testdata::BuildEvtFile(encoded);
        EventLogEnvironment env;
        env.openLog = [this](std::string_view key) -> std::unique_ptr<EventLog> {
            openedKeys.push_back(std::string(key));
            if (!logOpens) return nullptr;
            auto log = OpenEventLogBytes(logBytes, TestText().codePage);
            if (countFails || failSizedReadAt >= 0) {
                return std::make_unique<ScriptedLog>(std::move(log), countFails, failSizedReadAt);
            }
            return log;
        };
        env.registry = Registry::Parse("REGEDIT4\r\n\r\n" + registry, TestCodePage());
        env.environment = [](std::string_view name) -> std::optional<std::string> {
            if (name == "MODDIR") return std::string("C:\\mods");
            return std::nullopt;
        };
        env.loadModule = [this](const std::string& path) -> std::unique_ptr<MessageModule> {
            loaded.push_back(path);
            auto it = modules.find(path);
            if (it == modules.end()) return nullptr;
            if (!it->second.bytes.empty())
                return MessageModule::FromBytes(it->second.bytes, TestText());
            return MessageModule::FromTexts(it->second.texts);
        };
        env.loadSystem = [this]() -> std::unique_ptr<MessageModule> {
            if (systemTexts.empty()) return nullptr;
            return MessageModule::FromTexts(systemTexts);
        };
        env.computerName = "MYPC";
        return std::unique_ptr<ShownReader>(new ShownReader{
            EventLogReader(TestText(), std::move(logKey), "Application log", std::move(env)),
            sink});
    }

    struct Module {
        std::map<std::uint32_t, std::string> texts;
        std::string bytes;  // a PE file instead
    };

    std::string logBytes;
    bool logOpens = true;
    bool countFails = false;
    int failSizedReadAt = -1;
    std::vector<std::string> openedKeys;
    std::vector<std::string> loaded;
    // Keyed by the path as the reader asks for it, after variables are expanded and doubled
    // backslashes made single.
    std::map<std::string, Module> modules;
    std::map<std::uint32_t, std::string> systemTexts;
};

// Leaves event type and category at their defaults and has no data. Messages made from it read
// Information unless a test sets eventType to 1, which gives Error.
EvtRecord Event(std::uint32_t eventId, std::vector<std::string> strings = {},
                std::string source = "Src") {
    EvtRecord r;
    r.eventId = eventId;
    r.timeWritten = 1766312130;  // 2025-12-21 10:15:30 UTC
    r.strings = std::move(strings);
    r.source = std::move(source);
    r.computer = "OTHER";
    r.dataOffsetZero = true;
    return r;
}

// The values go in as registry file text, where a backslash is written twice. A path with one
// backslash thus needs four in the C++ source.
std::string SourceKey(const std::string& source, const std::string& values) {
    return kKey + "Application\\" + source + "]\r\n" + values;
}

TEST_F(EventLogReaderTest, ReadsEveryRecordNewestFirst) {
    std::vector<EvtRecord> records;
    for (std::uint32_t i = 1; i <= 3; ++i) {
        EvtRecord r = Event(i, {"text" + std::to_string(i)});
        r.recordNumber = i;
        r.eventType = 1;
        r.timeWritten += i;
        records.push_back(r);
    }
    records[2].computer = "MYPC";
    auto list = Reader(records)->Read();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(sink.ids.empty());
    EXPECT_EQ(openedKeys, std::vector<std::string>{"APPLICATION"});
    EXPECT_EQ(list->kind, MSGSOURCE_EVENTLOG);
    EXPECT_EQ(list->name, "Application log");
    EXPECT_EQ(list->timePrecision, MSGTIME_WITH_YEAR);
    // No source key: empty descriptions even with insertion strings.
    EXPECT_EQ(
        MessageTexts(*list),
        (std::vector<std::string>{"AP:Src: Error: 3:", "AP:Src: Error: 2:", "AP:Src: Error: 1:"}));
    ExpectIndexesInOrder(*list);
    const CCheckMessage& newest = *list->items[0];
    EXPECT_EQ(newest.m_occurred.Text(), "12/21/2025 10:15:33");
    EXPECT_EQ(newest.m_host.DisplayText(TestText().Strings()), "MYPC(Localhost)");
    EXPECT_EQ(list->items[1]->m_host.DisplayText(TestText().Strings()), "OTHER(Any Host)");
}

TEST_F(EventLogReaderTest, LogKindFollowsTheKeyName) {
    struct Case {
        const char* key;
        const char* prefix;
    } cases[] = {
        {"APPLICATION", "AP:"}, {"Security", "SE:"}, {"SYSTEM", "SY:"}, {"DNS SERVER", "SY:"}};
    // Security is written in mixed case here and still recognised. DNS SERVER, which is none of
    // the three known logs, gets the prefix of the system log.
    for (const Case& c : cases) {
        auto list = Reader({Event(1)}, "", c.key)->Read();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ(list->items[0]->m_message.substr(0, 3), c.prefix) << c.key;
    }
}

TEST_F(EventLogReaderTest, EmptyLogGivesAnEmptyList) {
    auto list = Reader({})->Read();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->empty());
    EXPECT_TRUE(sink.ids.empty());
}

TEST_F(EventLogReaderTest, FailuresOfTheLog) {
    struct Case {
        const char* name;
        bool opens;
        bool countFails;
        int failSizedReadAt;
        bool list;
        std::size_t messages;
        std::vector<int> shown;
    } cases[] = {
        {"cannot open", false, false, -1, false, 0, {32000}},
        {"count fails", true, true, -1, false, 0, {32010}},
        {"second sized read fails", true, false, 1, true, 1, {32010}},
    };
    // A failure before the first record leaves no list at all; after it the list survives. In the
    // last case record 3 is read, the next sized read fails, and the list holds that one message
    // beside notice 32010.
    for (const Case& c : cases) {
        logOpens = c.opens;
        countFails = c.countFails;
        failSizedReadAt = c.failSizedReadAt;
        sink.ids.clear();
        auto list = Reader({Event(1), Event(2), Event(3)})->Read();
        EXPECT_EQ(list != nullptr, c.list) << c.name;
        if (list) {
            EXPECT_EQ(list->size(), c.messages) << c.name;
        }
        EXPECT_EQ(sink.ids, c.shown) << c.name;
    }
}

TEST_F(EventLogReaderTest, DamagedLogKeepsTheNewerRecordsAndSaysSo) {
    std::vector<std::string> encoded = {EncodeRecord(Event(1)), EncodeRecord(Event(2)),
                                        EncodeRecord(Event(3))};
    // Offset 4 is the first byte of the signature that follows the length in a record, so record 2
    // no longer counts as one. Reading backwards gives 3, stops at 2 and does not get to 1.
    encoded[1][4] = 'X';
    auto reader = Reader({});
    logBytes = testdata::BuildEvtFile(encoded);
    auto list = reader->Read();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(MessageTexts(*list), std::vector<std::string>{"AP:Src: Information: 3:"});
    EXPECT_EQ(sink.ids, std::vector<int>{32010});
}

TEST_F(EventLogReaderTest, RecordWithMoreThan200StringsIsSkipped) {
    auto list = Reader({Event(1, std::vector<std::string>(200, "s")),
                        Event(2, std::vector<std::string>(201, "s")), Event(3)})
                    ->Read();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->items[0]->m_message, "AP:Src: Information: 3:");
    EXPECT_EQ(list->items[1]->m_message.substr(0, 22), "AP:Src: Information: 1");
    ExpectIndexesInOrder(*list);
}

// A batch at a time the log gives what a whole read gives, also once the
// reader is gone; a record skipped for its strings is counted.
TEST_F(EventLogReaderTest, StreamOutlivesTheReaderAndGivesTheWholeRead) {
    const std::vector<EvtRecord> records = {
        Event(1, {"a"}), Event(2, std::vector<std::string>(201, "s")), Event(3, {"b"}), Event(4)};
    std::unique_ptr<ReadMsgList> whole = Reader(records)->Read();
    ASSERT_NE(whole, nullptr);
    SourceOpen open = Reader(records)->reader.Open();
    ASSERT_NE(open.stream, nullptr);
    std::vector<std::string> texts;
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    while (open.stream->Next(batch, 2)) {
        for (const auto& m : batch) {
            EXPECT_EQ(m->m_index, static_cast<int>(texts.size()));
            texts.push_back(m->m_message);
        }
    }
    EXPECT_EQ(texts, MessageTexts(*whole));
    EXPECT_EQ(texts.size(), 3u);
    EXPECT_EQ(open.stream->Skipped(), 1u);
    // The record skipped for its strings is said, with how many there were.
    ASSERT_EQ(open.stream->Notices().size(), 1u);
    EXPECT_EQ(open.stream->Notices()[0].stringId, 32405);
    EXPECT_EQ(open.stream->Notices()[0].Insert(), "1");
    EXPECT_FALSE(open.stream->Discarded());
}

// Descriptions: the registry values of the source, the modules they name and
// the record's insertion strings.
TEST_F(EventLogReaderTest, DescriptionsFromTheMessageFiles) {
    // The line break at the end of a module text becomes one blank, which is why the expected
    // descriptions end with one. Identifier 8 has no insert, 5 has two and 6 has three, one more
    // than the record in its case supplies.
    modules["C:\\mods\\app.dll"] = {{{5, "Started %1 on %2.\r\n"},
                                     {6, "Needs %1, %2 and %3.\r\n"},
                                     {0x40000005, "Full id %1\r\n"},
                                     {8, "Plain\r\n"}},
                                    {}};
    modules["C:\\mods\\other.dll"] = {{{7, "Other module %1\r\n"}}, {}};
    modules["C:\\mods\\param.dll"] = {{{1234, "Disk full\r\n"}, {77, "with %1 insert\r\n"}}, {}};
    systemTexts = {{9, "From the system %1\r\n"}};
    const std::string params = "\"ParameterMessageFile\"=\"C:\\\\mods\\\\param.dll\"\r\n";
    // A missing module ends the search when the record has strings, which are then joined, each
    // followed by a blank; without strings the next module is tried. A module that loads but lacks
    // the text also passes on to the next. After the last one come the system texts and then the
    // joined strings.
    struct Case {
        const char* name;
        std::string values;  // of the source key; none: no key at all
        EvtRecord record;
        std::string description;
        // Compared in order and with repeats: two parameter references load param.dll twice.
        // Loading the system texts is not listed.
        std::vector<std::string> loaded;
    } cases[] = {
        {"no source key", "", Event(5, {"a"}, "Nokey"), "", {}},
        {"no EventMessageFile", "\"Other\"=\"x\"\r\n", Event(5, {"a"}), "", {}},
        {"inserts",
         "\"EventMessageFile\"=\"%MODDIR%\\\\app.dll\"\r\n",
         Event(5, {"svc", "PC"}),
         "Started svc on PC. ",
         {"C:\\mods\\app.dll"}},
        {"missing insert shows its number",
         "\"EventMessageFile\"=\"C:\\\\mods\\\\app.dll\"\r\n",
         Event(6, {"x", "y"}),
         "Needs x, y and 3. ",
         {"C:\\mods\\app.dll"}},
        {"full identifier looked up",
         "\"EventMessageFile\"=\"C:\\\\mods\\\\app.dll\"\r\n",
         Event(0x40000005, {"z"}),
         "Full id z ",
         {"C:\\mods\\app.dll"}},
        {"no strings, no inserts",
         "\"EventMessageFile\"=\"C:\\\\mods\\\\app.dll\"\r\n",
         Event(8),
         "Plain ",
         {"C:\\mods\\app.dll"}},
        {"module missing: strings joined",
         "\"EventMessageFile\"=\"C:\\\\none.dll\"\r\n",
         Event(5, {"a", "b c"}),
         "a b c ",
         {"C:\\none.dll"}},
        {"module missing, no strings: next module",
         "\"EventMessageFile\"=\"C:\\\\none.dll;C:\\\\mods\\\\app.dll\"\r\n",
         Event(8),
         "Plain ",
         {"C:\\none.dll", "C:\\mods\\app.dll"}},
        {"module missing with strings: no other module",
         "\"EventMessageFile\"=\"C:\\\\none.dll,C:\\\\mods\\\\app.dll\"\r\n",
         Event(5, {"a"}),
         "a ",
         {"C:\\none.dll"}},
        {"separator and blank: the first is the last",
         "\"EventMessageFile\"=\"C:\\\\none.dll; C:\\\\mods\\\\app.dll\"\r\n",
         Event(8),
         "",
         {"C:\\none.dll"}},
        {"not in the first module: the next",
         "\"EventMessageFile\"=\"C:\\\\mods\\\\app.dll;C:\\\\mods\\\\other.dll\"\r\n",
         Event(7, {"q"}),
         "Other module q ",
         {"C:\\mods\\app.dll", "C:\\mods\\other.dll"}},
        {"not in the last module: strings joined",
         "\"EventMessageFile\"=\"C:\\\\mods\\\\other.dll;C:\\\\mods\\\\app.dll\"\r\n",
         Event(99, {"p", "q"}),
         "p q ",
         {"C:\\mods\\other.dll", "C:\\mods\\app.dll"}},
        {"not in the last module, no strings",
         "\"EventMessageFile\"=\"C:\\\\mods\\\\app.dll\"\r\n",
         Event(99),
         "",
         {"C:\\mods\\app.dll"}},
        {"system messages for the last module",
         "\"EventMessageFile\"=\"C:\\\\mods\\\\app.dll\"\r\n",
         Event(9, {"s"}),
         "From the system s ",
         {"C:\\mods\\app.dll"}},
        {"message with inserts, record without strings",
         "\"EventMessageFile\"=\"C:\\\\mods\\\\app.dll\"\r\n",
         Event(5),
         "",
         {"C:\\mods\\app.dll"}},
        {"parameter reference",
         "\"EventMessageFile\"=\"C:\\\\mods\\\\app.dll\"\r\n" + params,
         Event(5, {"%%1234", "%%77"}),
         "Started Disk full  on with %1 insert . ",
         {"C:\\mods\\app.dll", "C:\\mods\\param.dll", "C:\\mods\\param.dll"}},
        {"not parameter references",
         "\"EventMessageFile\"=\"C:\\\\mods\\\\app.dll\"\r\n" + params,
         Event(5, {"%%", "%% 12"}),
         "Started %% on %% 12. ",
         {"C:\\mods\\app.dll"}},
        {"unknown parameter",
         "\"EventMessageFile\"=\"C:\\\\mods\\\\app.dll\"\r\n" + params,
         Event(5, {"%%555", "b"}),
         "Started %%555 on b. ",
         {"C:\\mods\\app.dll", "C:\\mods\\param.dll"}},
        {"empty path",
         "\"EventMessageFile\"=\";C:\\\\mods\\\\app.dll\"\r\n",
         Event(8),
         "Plain ",
         {"C:\\mods\\app.dll"}},
        {"overlong list counts as missing",
         "\"EventMessageFile\"=\"C:\\\\mods\\\\app.dll;" + std::string(1100, 'x') + "\"\r\n",
         Event(8, {"a"}),
         "",
         {}},
    };
    for (const Case& c : cases) {
        loaded.clear();
        // The key is made for Src in each case. The case without a source key gets there through a
        // record from Nokey, for which the registry has nothing.
        std::string reg = SourceKey("Src", c.values);
        auto list = Reader({c.record}, reg)->Read();
        ASSERT_NE(list, nullptr) << c.name;
        ASSERT_EQ(list->size(), 1u) << c.name;
        const std::string& text = list->items[0]->m_message;
        // The lookup uses the full identifier but the message shows its low 16 bits: 0x40000005
        // finds its own text, not that of 5, and is still shown as 5.
        const std::string head = "AP:" + c.record.source +
                                 ": Information: " + std::to_string(c.record.eventId & 0xFFFF) +
                                 ":";
        ASSERT_EQ(text.substr(0, head.size()), head) << c.name;
        EXPECT_EQ(text.substr(head.size()), c.description) << c.name;
        EXPECT_EQ(loaded, c.loaded) << c.name;
    }
}

TEST_F(EventLogReaderTest, JoinedStringsStopBeforeTheLimit) {
    // Module missing: at most 1024 bytes; not found in the last module: 2048.
    const std::vector<std::string> strings(3, std::string(500, 'a'));
    modules["C:\\app.dll"] = {{{1, "x"}}, {}};
    struct Case {
        const char* path;
        std::size_t length;
    } cases[] = {{"C:\\\\none.dll", 1002}, {"C:\\\\app.dll", 1503}};
    // A joined string takes 501 bytes with its blank. Two make 1002, and a third would pass 1024,
    // so it is left out whole; under 2048 all three fit, which gives 1503.
    for (const Case& c : cases) {
        auto list =
            Reader({Event(2, strings)},
                   SourceKey("Src", std::string("\"EventMessageFile\"=\"") + c.path + "\"\r\n"))
                ->Read();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->items[0]->m_text.size(), std::string("2:").size() + c.length) << c.path;
    }
}

TEST_F(EventLogReaderTest, CategoryTexts) {
    modules["C:\\cat.dll"] = {{{3, "Disk\r\n"}, {4, std::string(101, 'c')}}, {}};
    modules["C:\\cat2.dll"] = {{{5, "Second\r\n"}}, {}};
    // An empty path ends this search, whereas the search for descriptions skips it and goes on. A
    // text of 101 bytes is dropped and not cut.
    struct Case {
        const char* name;
        std::string value;  // CategoryMessageFile; empty: none
        std::uint16_t category;
        std::string expected;
    } cases[] = {
        {"found", "C:\\\\cat.dll", 3, "Disk "},
        {"number 0", "C:\\\\cat.dll", 0, ""},
        {"no value", "", 3, ""},
        {"longer than 100 bytes", "C:\\\\cat.dll", 4, ""},
        {"module missing: next", "C:\\\\none.dll;C:\\\\cat.dll", 3, "Disk "},
        {"not in the first: next", "C:\\\\cat.dll;C:\\\\cat2.dll", 5, "Second "},
        {"empty path ends the search", ";C:\\\\cat.dll", 3, ""},
    };
    for (const Case& c : cases) {
        EvtRecord r = Event(1);
        r.category = c.category;
        std::string values =
            c.value.empty() ? "\"X\"=\"\"\r\n" : "\"CategoryMessageFile\"=\"" + c.value + "\"\r\n";
        auto list = Reader({r}, SourceKey("Src", values))->Read();
        ASSERT_NE(list, nullptr);
        // The colon after the category comes only with a category: Disk gives "1:Disk :", and none
        // gives "1:", both with an empty description.
        const std::string expected =
            "AP:Src: Information: 1:" + c.expected + (c.expected.empty() ? "" : ":");
        EXPECT_EQ(list->items[0]->m_message, expected) << c.name;
    }
}

TEST_F(EventLogReaderTest, DataIsAppendedInHexadecimal) {
    EvtRecord big = Event(1);
    big.dataOffsetZero = false;
    // 300 bytes are more than the message shows: the values 0 to 255 and then 0 to 43 again. The
    // dump stops after 256 bytes.
    for (int i = 0; i < 300; ++i) big.data += static_cast<char>(i);
    EvtRecord none = Event(2);
    none.dataOffsetZero = false;  // an offset but no bytes
    modules["C:\\app.dll"] = {{{1, "Desc"}}, {}};
    auto list =
        Reader({big, none}, SourceKey("Src", "\"EventMessageFile\"=\"C:\\\\app.dll\"\r\n"))->Read();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    // An offset without bytes gives no Data part. This record was added last and so comes first in
    // the list.
    EXPECT_EQ(list->items[0]->m_message, "AP:Src: Information: 2:");
    const CCheckMessage& withData = *list->items[1];
    std::string hex;
    for (int i = 0; i < 256; ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", i);
        hex += two;
    }
    const std::string expected = "AP:Src: Information: 1:Desc\r\nData:" + hex;
    EXPECT_EQ(withData.m_message, expected);
}

TEST_F(EventLogReaderTest, ShiftJisTextInCodePage932) {
    UseJapanese();
    // The module is given as a PE file here so that its text goes through the file format on its
    // way to code page 932.
    modules["C:\\jp.dll"] = {
        {},
        testdata::BuildMessageModule({{10,
                                       {"\xe3\x82\xb5\xe3\x83\xbc\xe3\x83\x93\xe3\x82\xb9 %1 "
                                        "\xe9\x96\x8b\xe5\xa7\x8b\r\n"}}})};  // サービス %1 開始
    EvtRecord r = Event(10, {"\xe5\x8d\xb0\xe5\x88\xb7"},
                        "\xe3\x82\xbd\xe3\x83\xbc\xe3\x82\xb9");  // 印刷, ソース
    r.eventType = 1;
    // The first character of the source has 5c as its second byte, the same as the separator of
    // registry keys. The key can be found only if the two bytes are read as one character.
    auto list = Reader({r}, kKey +
                                "Application\\\x83\x5c\x81\x5b\x83\x58]\r\n"
                                "\"EventMessageFile\"=\"C:\\\\jp.dll\"\r\n")
                    ->Read();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 1u);
    const CCheckMessage& m = *list->items[0];
    EXPECT_EQ(m.m_label, "AP:\x83\x5c\x81\x5b\x83\x58");
    EXPECT_EQ(m.m_text, "10:\x83\x54\x81\x5b\x83\x72\x83\x58 \x88\xf3\x8d\xfc \x8a\x4a\x8e\x6e ");
}

TEST_F(EventLogReaderTest, RunningOutOfMemoryKeepsOnlyWholeMessages) {
    modules["C:\\app.dll"] = {{{5, "Started %1 on %2.\r\n"}}, {}};
    modules["C:\\cat.dll"] = {{{2, "Cat\r\n"}}, {}};
    // This record needs a category, insertion strings and a parameter reference, so that
    // allocations in those steps fail as well. Text 7 does not exist and the reference stays as it
    // is.
    EvtRecord first = Event(5, {"a", "%%7"});
    first.category = 2;
    auto reader = Reader({first, Event(5, {"c", "d"}), Event(6)},
                         SourceKey("Src",
                                   "\"EventMessageFile\"=\"C:\\\\app.dll\"\r\n"
                                   "\"CategoryMessageFile\"=\"C:\\\\cat.dll\"\r\n"
                                   "\"ParameterMessageFile\"=\"C:\\\\app.dll\"\r\n"));
    // One undisturbed read gives the list to compare with. The same reader then reads again and
    // again, so a read must not use it up.
    auto full = reader->Read();
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(full->size(), 3u);
    const std::vector<std::string> all = MessageTexts(*full);
    std::unique_ptr<ReadMsgList> result;
    alloc_fault::ForEachAllocation(
        [&] {
            sink.ids.clear();
            result = reader->Read();
        },
        [&](bool failed) {
            if (!failed) {
                ASSERT_NE(result, nullptr);
                EXPECT_EQ(MessageTexts(*result), all);
                return;
            }
            EXPECT_EQ(sink.ids, std::vector<int>{32002});
            // No list at all is accepted too. If there is one, it is shorter than the full one and
            // equal to its beginning: a message left half made must not be in it. The size check
            // also keeps std::equal within the full list.
            if (result) {
                std::vector<std::string> texts = MessageTexts(*result);
                ASSERT_LT(texts.size(), all.size());
                EXPECT_TRUE(std::equal(texts.begin(), texts.end(), all.begin()));
                ExpectIndexesInOrder(*result);
            }
            result.reset();
        });
}

TEST(ModuleLists, SplitAtSeparatorsUpToTheLastModule) {
    // The flag marks the entry where a search has to stop. A semicolon followed by a blank or by
    // nothing ends the list at the entry before it. A blank at the very start stays part of the
    // path, and an empty list gives one empty path.
    struct Case {
        std::string list;
        std::vector<std::pair<std::string, bool>> modules;
    } cases[] = {
        {"a.dll", {{"a.dll", true}}},
        {"a.dll;b.dll,c.dll", {{"a.dll", false}, {"b.dll", false}, {"c.dll", true}}},
        {"a.dll; b.dll", {{"a.dll", true}}},
        {"a.dll;", {{"a.dll", true}}},
        {";a.dll", {{"", false}, {"a.dll", true}}},
        {"", {{"", true}}},
        {" a.dll", {{" a.dll", true}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, bool>> got;
        for (const ModulePath& m : SplitModuleList(c.list)) got.emplace_back(m.path, m.last);
        EXPECT_EQ(got, c.modules) << c.list;
    }
}

}  // namespace
