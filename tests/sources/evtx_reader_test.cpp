// .evtx logs as message sources: a log whose registry File names an .evtx
// file, read by the event-log reader with descriptions from a message module;
// and .evtx files or folders read directly, with the log kind from the
// channel and descriptions where the registry knows the source.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "sources/event_log_reader.h"
#include "sources/evtx_reader.h"
#include "tests/sources/source_test_support.h"
#include "tests/support/evt_builder.h"
#include "tests/support/evtx_builder.h"
#include "tests/support/test_text.h"

namespace {

using testdata::BuildEvtx;
using testdata::EvtxTestEvent;

// Builds event logs and registry text on the fly, reads them back and compares the messages, their
// order and the notices. Tests join this prefix with a log name, or a log and source name, and
// must close the bracket themselves. The fixture's Environment turns that text into what a reader
// needs, with message texts taken from its modules map. EventLogReader reaches its file through
// the registry, while EvtxFileReader is given a path and uses the registry for descriptions. Later
// tests reduce a reading to a Reading value, so that readings with different numbers of workers
// can be compared whole.
const std::string kKey = "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\";

std::string SamplePath(const std::string& name) {
    return std::string(VEXORIN_SOURCE_DIR) + "/tests/data/evtx/" + name;
}

// A registry string value of a path, with its backslashes doubled.
std::string Value(const std::string& name, const std::string& text) {
    // Quotes are escaped as well as backslashes, since a bare one would end the value early. File
    // with C:\a becomes "File"="C:\\a" and a line end, which the registry parser turns back into
    // the single backslash.
    std::string escaped;
    for (char c : text) {
        if (c == '\\' || c == '"') escaped += '\\';
        escaped += c;
    }
    return "\"" + name + "\"=\"" + escaped + "\"\r\n";
}

class EvtxSourceTest : public UtcSourcesTest {
protected:
    // Adds the REGEDIT4 header and the blank line after it, so callers pass keys and values only.
    // An empty argument gives a registry that knows no source.
    EventLogEnvironment Environment(const std::string& registry) {
        EventLogEnvironment env;
        env.registry = Registry::Parse("REGEDIT4\r\n\r\n" + registry, TestCodePage());
        // The lookup happens when a reader asks for a module, not when the environment is made,
        // and goes through the fixture, which must therefore outlive the reader. The path has to
        // match a key of modules exactly, in its unescaped spelling; a path that is not there
        // gives no module.
        env.loadModule = [this](const std::string& path) -> std::unique_ptr<MessageModule> {
            auto it = modules.find(path);
            if (it == modules.end()) return nullptr;
            return MessageModule::FromTexts(it->second);
        };
        // No system module is supplied, so the expected texts cannot depend on the machine that
        // runs the test.
        env.loadSystem = []() -> std::unique_ptr<MessageModule> { return nullptr; };
        env.computerName = "MYPC";
        return env;
    }

    // Module path, then message number, then text. Category texts have the same form: the 3 under
    // cat.dll below is a task number, not an event id.
    std::map<std::string, std::map<std::uint32_t, std::string>> modules;
};

// Sets only the fields most tests vary; the rest keep the defaults of EvtxTestEvent, and a test
// that needs a level, task or binary data assigns them afterwards.
EvtxTestEvent Event(const std::string& provider, std::uint32_t id, std::vector<std::string> strings,
                    const std::string& channel = "Application") {
    EvtxTestEvent s;
    s.provider = provider;
    s.eventId = id;
    s.strings = std::move(strings);
    s.channel = channel;
    return s;
}

TEST_F(EvtxSourceTest, ALogWhoseFileIsAnEvtxFileReadsLikeAClassicLog) {
    std::vector<EvtxTestEvent> input = {Event("Svc", 5, {"alpha", "PC9"}),
                                        Event("Svc", 6, {"beta"}), Event("Other", 7, {"x", "y"})};
    // These three settings show up in the expected line of event 6: level 2 as Error, task 3 as
    // the category Disk from cat.dll, and the binary data as a lower-case Data:0aff line after the
    // description.
    input[1].level = 2;
    input[1].task = 3;
    input[1].binaryHex = "0AFF";
    const std::string file = Write(BuildEvtx(input), "app.evtx");
    modules["C:\\mods\\svc.dll"] = {{5, "Started %1 on %2.\r\n"}, {6, "Failed %1.\r\n"}};
    modules["C:\\mods\\cat.dll"] = {{3, "Disk\r\n"}};
    // Two keys are needed: the log's own key names the file to read, and the source's key below it
    // names the modules. Other gets no key, so its line ends after the event id.
    const std::string registry = kKey + "Application]\r\n" + Value("File", file) + "\r\n" + kKey +
                                 "Application\\Svc]\r\n" +
                                 Value("EventMessageFile", "C:\\mods\\svc.dll") +
                                 Value("CategoryMessageFile", "C:\\mods\\cat.dll") + "\r\n";
    EventLogReader reader(TestText(), "APPLICATION", "Application log", Environment(registry));
    auto list = ReadAll(reader);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(sink.ids.empty());
    ASSERT_EQ(list->size(), 3u);
    // Newest first; a source the registry does not know has no description,
    // as for a classic log.
    EXPECT_EQ(MessageTexts(*list),
              (std::vector<std::string>{
                  "AP:Other: Information: 7:", "AP:Svc: Error: 6:Disk :Failed beta. \r\nData:0aff",
                  "AP:Svc: Information: 5:Started alpha on PC9. "}));
}

TEST_F(EvtxSourceTest, ADamagedLogOfTheRegistryKeepsWhatItCanReadAndSaysSo) {
    std::vector<testdata::EvtxRecordPlace> places;
    std::string bytes =
        BuildEvtx({Event("S", 1, {"a"}), Event("S", 2, {"b"}), Event("S", 3, {"c"})}, {}, &places);
    // Spoils one byte inside the third record, at the place the builder reported. Events 2 and 1
    // must still be read, and the loss must be told by one notice.
    bytes[places[2].offset + 28] = 0x77;
    const std::string file = Write(bytes, "damaged.evtx");
    EventLogReader reader(TestText(), "APPLICATION", "Application log",
                          Environment(kKey + "Application]\r\n" + Value("File", file)));
    auto list = ReadAll(reader);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(MessageTexts(*list),
              (std::vector<std::string>{"AP:S: Information: 2:", "AP:S: Information: 1:"}));
    EXPECT_EQ(sink.ids, std::vector<int>{32401});
}

TEST_F(EvtxSourceTest, ASampleFileNamedByTheRegistryWithAMessageModule) {
    // Texts may use the insertion strings selectively: for 4732 the expected line has - for %1,
    // Administrators for %3 and Builtin for %4, and %2 is left out.
    modules["C:\\mods\\audit.dll"] = {{4732, "%1 was added to %3 (%4).\r\n"},
                                      {4720, "Account %1 of %2 was created.\r\n"}};
    const std::string registry = kKey + "Security]\r\n" +
                                 Value("File", SamplePath("new-user-security.evtx")) + "\r\n" +
                                 kKey + "Security\\Microsoft-Windows-Security-Auditing]\r\n" +
                                 Value("EventMessageFile", "C:\\mods\\audit.dll") + "\r\n";
    EventLogReader reader(TestText(), "SECURITY", "Security log", Environment(registry));
    auto list = ReadAll(reader);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 4u);
    const std::vector<std::string> texts = MessageTexts(*list);
    EXPECT_EQ(texts[0],
              "SE:Microsoft-Windows-Security-Auditing: Information: 4732:- was added to "
              "Administrators (Builtin). ");
    EXPECT_EQ(
        texts[2],
        "SE:Microsoft-Windows-Security-Auditing: Information: 4720:Account IEUser of IE8Win7 was "
        "created. ");
    // The host is the computer recorded in the event, not the MYPC that the environment gives as
    // the computer name.
    EXPECT_EQ(list->items[0]->m_host.Name(), "IE8Win7");
}

TEST_F(EvtxSourceTest, FilesOfAFolderInNameOrderEachNewestFirst) {
    // Written before a.EVTX, so the expected order can only come from sorting by name. Newest
    // first holds within each file, not across the folder: both events of A come before those of
    // B.
    Write(BuildEvtx({Event("B", 1, {"b1"}), Event("B", 2, {"b2"})}), "b.evtx");
    // The upper-case extension checks that the match ignores case.
    Write(BuildEvtx({Event("A", 1, {"a1"}), Event("A", 2, {"a2"})}), "a.EVTX");
    // A file with another extension is passed over without a notice, unlike an unreadable one that
    // ends in .evtx.
    Write("not read", "c.txt");
    EvtxFileReader reader(TestText(), dir.path(), std::nullopt, Environment(""));
    auto list = ReadAll(reader);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(sink.ids.empty());
    // A source the registry does not know: its insertion strings joined.
    EXPECT_EQ(MessageTexts(*list),
              (std::vector<std::string>{"AP:A: Information: 2:a2 ", "AP:A: Information: 1:a1 ",
                                        "AP:B: Information: 2:b2 ", "AP:B: Information: 1:b1 "}));
}

TEST_F(EvtxSourceTest, AStreamHandsOverTheSameMessagesInBatches) {
    const std::string samples = std::string(VEXORIN_SOURCE_DIR) + "/tests/data/evtx";
    EvtxFileReader reader(TestText(), samples, std::nullopt, Environment(""));
    auto list = ReadAll(reader);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 28u);
    EvtxFileReader again(TestText(), samples, std::nullopt, Environment(""));
    SourceOpen open = again.Open();
    ASSERT_NE(open.stream, nullptr);
    MessageStream& stream = *open.stream;
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    std::vector<std::string> texts;
    std::size_t batches = 0;
    // Next refills the same vector on each call. At the end it returns false and leaves the vector
    // empty, and it must go on returning false if asked again.
    while (stream.Next(batch, 5)) {
        ++batches;
        EXPECT_LE(batch.size(), 5u);
        for (const auto& m : batch) {
            // The size of texts before the push is the number of messages seen so far, so
            // numbering has to run on across batches: the second batch starts at 5, not 0.
            EXPECT_EQ(m->m_index, static_cast<int>(texts.size()));
            texts.push_back(m->m_message);
        }
    }
    EXPECT_TRUE(batch.empty());
    // 28 messages in fives make five full batches and a last one of 3.
    EXPECT_EQ(batches, 6u);
    EXPECT_EQ(texts, MessageTexts(*list));
    EXPECT_FALSE(stream.Next(batch, 5));
}

TEST_F(EvtxSourceTest, LogKindFromTheChannelUnlessGiven) {
    const std::string file =
        Write(BuildEvtx({Event("S", 1, {}, "Application"), Event("S", 2, {}, "Security"),
                         Event("S", 3, {}, "System"),
                         Event("S", 4, {}, "Microsoft-Windows-X/Operational"),
                         Event("S", 5, {}, "security")}),
              "kinds.evtx");
    // Prefixes are listed newest first, so the first case runs from event 5 back to event 1:
    // security in lower case still gives SE, the Operational channel and System give SY, then come
    // SE and AP. A given kind overrides the channel for every event.
    struct Case {
        std::optional<int> kind;
        std::vector<std::string> prefixes;
    } cases[] = {
        {std::nullopt, {"SE", "SY", "SY", "SE", "AP"}},
        {LOGKIND_SYSTEM, {"SY", "SY", "SY", "SY", "SY"}},
        {LOGKIND_APPLICATION, {"AP", "AP", "AP", "AP", "AP"}},
    };
    for (const Case& c : cases) {
        EvtxFileReader reader(TestText(), file, c.kind, Environment(""));
        auto list = ReadAll(reader);
        ASSERT_NE(list, nullptr);
        std::vector<std::string> prefixes;
        // The first two characters of a message text are the prefix of its log kind.
        for (const std::string& text : MessageTexts(*list)) prefixes.push_back(text.substr(0, 2));
        EXPECT_EQ(prefixes, c.prefixes);
    }
}

TEST_F(EvtxSourceTest, DescriptionsFromTheRegistryWhereItKnowsTheSource) {
    const std::string file = Write(
        BuildEvtx({Event("Known", 10, {"one", "two"}), Event("Unknown", 11, {"three", "four"}),
                   Event("Known", 12, {"five"}, "System")}),
        "mixed.evtx");
    // The reversed placeholders show that the module's text was used: it gives "two one", where
    // the fallback of joining the strings would give "one two".
    modules["C:\\mods\\known.dll"] = {{10, "Known %2 %1\r\n"}};
    const std::string registry = kKey + "Application\\Known]\r\n" +
                                 Value("EventMessageFile", "C:\\mods\\known.dll") + "\r\n";
    EvtxFileReader reader(TestText(), file, std::nullopt, Environment(registry));
    auto list = ReadAll(reader);
    ASSERT_NE(list, nullptr);
    // The registry knows Known under Application only: under System it is
    // a source it does not know.
    EXPECT_EQ(MessageTexts(*list), (std::vector<std::string>{
                                       "SY:Known: Information: 12:five ",
                                       "AP:Unknown: Information: 11:three four ",
                                       "AP:Known: Information: 10:Known two one ",
                                   }));
}

TEST_F(EvtxSourceTest, FilesThatCannotBeReadAndDamagedRecords) {
    std::vector<testdata::EvtxRecordPlace> places;
    std::string bytes =
        BuildEvtx({Event("S", 1, {"a"}), Event("S", 2, {"b"}), Event("S", 3, {"c"})}, {}, &places);
    // The damaged record is the middle one, so event 1 must be reached on the far side of it.
    bytes[places[1].offset + 28] = 0x77;
    const std::string damaged = Write(bytes, "damaged.evtx");
    {
        EvtxFileReader reader(TestText(), damaged, std::nullopt, Environment(""));
        SourceRead read = reader.Read();
        ASSERT_NE(read.list, nullptr);
        EXPECT_EQ(MessageTexts(*read.list),
                  (std::vector<std::string>{"AP:S: Information: 3:c ", "AP:S: Information: 1:a "}));
        ASSERT_EQ(read.notices.size(), 1u);
        EXPECT_EQ(read.notices[0].stringId, 32401);
        EXPECT_EQ(NoticeText(TestText().Strings(), read.notices[0]),
                  "1 records that could not be read were skipped.");
    }
    // The files are written while this table is initialised, into the same folder as damaged.evtx.
    // The folder reading at the end of the test relies on finding both there.
    struct Case {
        const char* name;
        std::string path;
        std::vector<int> ids;
    } cases[] = {
        {"not an evtx file", Write("LfLe not an evtx file", "other.evtx"), {32400}},
        {"missing", dir.path() + "/none.evtx", {32001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink gathers ids over successive readings, so it is emptied before each one to check
        // that reading alone.
        sink.ids.clear();
        EvtxFileReader reader(TestText(), c.path, std::nullopt, Environment(""));
        EXPECT_EQ(ReadAll(reader), nullptr);
        EXPECT_EQ(sink.ids, c.ids);
    }
    ::mkdir((dir.path() + "/empty").c_str(), 0700);
    sink.ids.clear();
    // A folder without .evtx files reads as a source without messages (the
    // caller says "No message to read."); in a folder, a file that is not
    // one is said and passed over.
    EvtxFileReader folder(TestText(), dir.path() + "/empty", std::nullopt, Environment(""));
    auto none = ReadAll(folder);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(sink.ids.empty());
    EvtxFileReader mixed(TestText(), dir.path(), std::nullopt, Environment(""));
    SourceRead read = mixed.Read();
    ASSERT_NE(read.list, nullptr);
    EXPECT_EQ(read.list->size(), 2u);  // damaged.evtx; other.evtx is no .evtx file
    // The notice of a file in a folder names it.
    ASSERT_EQ(read.notices.size(), 2u);
    // damaged.evtx sorts before other.evtx, yet its notice comes second: skipped records are
    // counted over the whole reading and told at the end, whereas an unreadable file is told when
    // it is met.
    EXPECT_EQ(read.notices[0].stringId, 32404);
    EXPECT_EQ(read.notices[0].Insert(), "other.evtx");
    EXPECT_EQ(read.notices[1].stringId, 32401);
}

// What a reading gives, for comparing one reading with another.
struct Reading {
    std::vector<std::string> texts;
    std::vector<int> indexes;
    std::vector<std::pair<int, std::string>> notices;
    // Compares texts, message numbers and notices, in order, so a field added here joins the
    // comparison without further code.
    bool operator==(const Reading&) const = default;
};

// A reading that gives no list leaves texts and indexes empty but keeps its notices, so a failed
// reading still differs from a folder that merely holds no messages.
Reading ReadWith(EvtxFileReader& reader) {
    Reading r;
    SourceRead read = reader.Read();
    if (read.list) {
        r.texts = MessageTexts(*read.list);
        for (const auto& m : read.list->items) r.indexes.push_back(m->m_index);
    }
    for (const ReadNotice& n : read.notices) r.notices.emplace_back(n.stringId, n.Insert());
    return r;
}

// Event i has i as both its id and its only string, so a message shows where it came from.
// Multiples of 3 go to System and the others to Application: a count of 3 gives System,
// Application, Application.
std::vector<EvtxTestEvent> Numbered(const std::string& provider, int count) {
    std::vector<EvtxTestEvent> events;
    for (int i = 0; i < count; ++i) {
        events.push_back(Event(provider, static_cast<std::uint32_t>(i), {std::to_string(i)},
                               i % 3 == 0 ? "System" : "Application"));
    }
    return events;
}

// The files of a folder are read by several threads at once; the messages,
// their numbers and the notices come out as when one thread reads them all,
// whatever the number of threads (files larger than a worker's queue, a
// file that is no .evtx file, a damaged one, an empty folder entry).
TEST_F(EvtxSourceTest, AFolderReadsTheSameWithAnyNumberOfWorkers) {
    std::vector<testdata::EvtxRecordPlace> places;
    std::string damaged = BuildEvtx(Numbered("D", 30), {}, &places);
    damaged[places[4].offset + 28] = 0x77;
    Write(BuildEvtx(Numbered("A", 2500)), "a.evtx");
    Write("not one", "b.evtx");
    Write(damaged, "c.evtx");
    Write(BuildEvtx(Numbered("E", 3)), "e.evtx");
    // A valid log without events: it adds neither messages nor a notice.
    Write(BuildEvtx({}), "f.evtx");
    Write(BuildEvtx(Numbered("G", 1200)), "g.evtx");
    EvtxFileReader one(TestText(), dir.path(), std::nullopt, Environment(""));
    // The reading with one worker is the reference; its contents are checked on their own first,
    // so that the comparisons below do not merely match one wrong result with another.
    one.SetWorkers(1);
    const Reading expected = ReadWith(one);
    // The 29 is the 30 events of c.evtx less the damaged one; b.evtx and f.evtx add nothing.
    ASSERT_EQ(expected.texts.size(), 2500u + 29 + 3 + 1200);
    // The newest event of the first file by name. 2499 is 3 times 833, so it was written to
    // System, hence SY.
    EXPECT_EQ(expected.texts.front(), "SY:A: Information: 2499:2499 ");
    ASSERT_EQ(expected.notices.size(), 2u);
    EXPECT_EQ(expected.notices[0], (std::pair<int, std::string>{32404, "b.evtx"}));
    EXPECT_EQ(expected.notices[1], (std::pair<int, std::string>{32401, "1"}));
    // 8 and 16 are more workers than the folder has files, and 0 must be accepted too, with the
    // same result.
    for (unsigned workers : {2u, 3u, 8u, 16u, 0u}) {
        SCOPED_TRACE(workers);
        EvtxFileReader reader(TestText(), dir.path(), std::nullopt, Environment(""));
        reader.SetWorkers(workers);
        EXPECT_TRUE(ReadWith(reader) == expected);
    }
}

// Message files read from disk by every worker (each through its own
// tables): the descriptions are the same with any number of workers, and a
// reading after the module changed gives its new texts.
TEST_F(EvtxSourceTest, AFolderWithMessageFilesOnDiskReadsTheSameWithAnyNumberOfWorkers) {
    const std::string folder = dir.path() + "/logs";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    for (const char* name : {"a.evtx", "b.evtx", "c.evtx", "d.evtx"}) {
        Write(BuildEvtx(Numbered("Known", 700)), std::string("logs/") + name);
    }
    testdata::MessageTable table;
    // Only multiples of 7 get a text, up to 693. The other ids fall back to their joined strings,
    // so both paths are exercised in every file.
    for (std::uint32_t id = 0; id < 700; id += 7) table[id] = {"Known event %1\r\n"};
    const std::string module = Write(testdata::BuildMessageModule(table), "known.dll");
    // Numbered spreads its events over two channels, and a source is looked up under the log of
    // its event. Without the System key, a third of the events would find no module.
    const std::string registry = kKey + "Application\\Known]\r\n" +
                                 Value("EventMessageFile", module) + "\r\n" + kKey +
                                 "System\\Known]\r\n" + Value("EventMessageFile", module) + "\r\n";
    // Gives each reader an environment of its own. With loadModule cleared, the module path in the
    // registry is opened on disk instead of being looked up in modules.
    auto environment = [&] {
        EventLogEnvironment env = Environment(registry);
        env.loadModule = nullptr;  // the files themselves
        return env;
    };
    EvtxFileReader one(TestText(), folder, std::nullopt, environment());
    one.SetWorkers(1);
    const Reading expected = ReadWith(one);
    ASSERT_EQ(expected.texts.size(), 4u * 700);
    EXPECT_EQ(expected.texts.front(), "SY:Known: Information: 699:699 ");
    // Newest first puts event n of the first file at index 699 - n, so 693 is at index 6. It is a
    // multiple of 7 and gets the module's text, whereas 699 above is not and shows only its
    // string.
    EXPECT_EQ(expected.texts[699 - 693], "SY:Known: Information: 693:Known event 693 ");
    for (unsigned workers : {2u, 4u, 8u}) {
        SCOPED_TRACE(workers);
        EvtxFileReader reader(TestText(), folder, std::nullopt, environment());
        reader.SetWorkers(workers);
        EXPECT_TRUE(ReadWith(reader) == expected);
    }
    // The new texts go to the same path, so a module kept from the earlier readings would show up
    // here as the old text.
    for (std::uint32_t id = 0; id < 700; id += 7) table[id] = {"Changed %1\r\n"};
    Write(testdata::BuildMessageModule(table), "known.dll");
    EvtxFileReader again(TestText(), folder, std::nullopt, environment());
    again.SetWorkers(4);
    const Reading changed = ReadWith(again);
    ASSERT_EQ(changed.texts.size(), expected.texts.size());
    EXPECT_EQ(changed.texts[699 - 693], "SY:Known: Information: 693:Changed 693 ");
}

// A reading given up part way (the stream dropped while workers still read
// files ahead) ends at once.
TEST_F(EvtxSourceTest, AFolderReadingGivenUpPartWayEnds) {
    for (const char* name : {"a.evtx", "b.evtx", "c.evtx", "d.evtx"}) {
        Write(BuildEvtx(Numbered(name, 3000)), name);
    }
    EvtxFileReader reader(TestText(), dir.path(), std::nullopt, Environment(""));
    reader.SetWorkers(4);
    SourceOpen open = reader.Open();
    ASSERT_NE(open.stream, nullptr);
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    ASSERT_TRUE(open.stream->Next(batch, 10));
    // Dropping the stream after 10 of 12000 messages is the check itself. Nothing is expected
    // afterwards; a stream that waited for something that never comes would hang the test here.
    open.stream.reset();
}

// An event of more than 200 insertion strings is passed over, as the
// event-log reader passes it over, and said.
TEST_F(EvtxSourceTest, EventsOfTooManyStringsAreSkippedAndSaid) {
    // 200 strings is the largest count still read and 201 the first passed over, so events 1 and 3
    // remain.
    Write(BuildEvtx({Event("S", 1, std::vector<std::string>(200, "s")),
                     Event("S", 2, std::vector<std::string>(201, "s")), Event("S", 3, {"c"})}),
          "many.evtx");
    EvtxFileReader reader(TestText(), dir.path() + "/many.evtx", std::nullopt, Environment(""));
    const Reading r = ReadWith(reader);
    EXPECT_EQ(r.texts.size(), 2u);
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0], (std::pair<int, std::string>{32405, "1"}));
}

// However many files of a folder cannot be read, the notices at the end
// (how many records were skipped) are never crowded out: past a few named
// files the rest are counted in one notice.
TEST_F(EvtxSourceTest, ManyUnreadableFilesOfAFolderAreCountedNotCrowdingOutTheEnd) {
    // Numbering from 10 to 21 keeps two digits in every name, so name order is also number order
    // and bad10.evtx comes first. z.evtx sorts after them all, which puts its damaged record
    // behind twelve unreadable files.
    for (int i = 0; i < 12; ++i) Write("not one", "bad" + std::to_string(10 + i) + ".evtx");
    std::vector<testdata::EvtxRecordPlace> places;
    std::string damaged = BuildEvtx(Numbered("D", 3), {}, &places);
    damaged[places[1].offset + 28] = 0x77;
    Write(damaged, "z.evtx");
    EvtxFileReader reader(TestText(), dir.path(), std::nullopt, Environment(""));
    const Reading r = ReadWith(reader);
    EXPECT_EQ(r.texts.size(), 2u);
    // Four places of the capacity are kept back from naming files. The test needs this number to
    // be below 12: otherwise no file would be left for the 32406 notice to count, and the unsigned
    // 12 - named could wrap.
    const std::size_t named = ReadNotices::kCapacity - 4;
    // The two beyond the named files are the count of the remaining files and, last, the count of
    // skipped records. If 8 files were named, the first of these would say 4.
    ASSERT_EQ(r.notices.size(), named + 2);
    EXPECT_EQ(r.notices[0], (std::pair<int, std::string>{32404, "bad10.evtx"}));
    EXPECT_EQ(r.notices[named], (std::pair<int, std::string>{32406, std::to_string(12 - named)}));
    EXPECT_EQ(r.notices[named + 1], (std::pair<int, std::string>{32401, "1"}));
}

}  // namespace
