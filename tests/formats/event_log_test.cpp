// Event-log files: the header, the records newest first across the wrap of
// the circular buffer, the read protocol, and finding a log's file through
// the registry.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "formats/event_log.h"
#include "platform/registry.h"
#include "tests/support/evt_builder.h"
#include "tests/support/run_process.h"
#include "tests/support/test_text.h"

namespace {

using testdata::BuildEvtFile;
using testdata::EncodeRecord;
using testdata::EvtLayout;
using testdata::EvtRecord;

// The fields derive from the record number, so a test can tell from one field which record it got:
// number 2 gives time 1700000002, event ID 102 and source "Source2".
EvtRecord Record(std::uint32_t number, std::vector<std::string> strings = {}) {
    EvtRecord r;
    r.recordNumber = number;
    r.timeWritten = 1700000000 + number;
    r.eventId = 100 + number;
    r.source = "Source" + std::to_string(number);
    r.strings = std::move(strings);
    return r;
}

// The encoded records stand oldest first, with record i at index i - 1, so a backward reading is
// expected to return them in the reverse of this order.
std::vector<std::string> Records(int count) {
    std::vector<std::string> records;
    for (int i = 1; i <= count; ++i) {
        records.push_back(
            EncodeRecord(Record(static_cast<std::uint32_t>(i), {"text " + std::to_string(i)})));
    }
    return records;
}

// Reads every record with the probe-then-read protocol; the record numbers
// in the order read, and the status that ended the reading.
struct ReadAll {
    std::vector<std::uint32_t> numbers;
    std::vector<EventLogRecordFields> records;
    // It keeps the value Ok when the guard runs out or a record does not parse, so a test that
    // compares it with EndOfFile or Corrupt notices those cases too.
    EventLogStatus end = EventLogStatus::Ok;
};
ReadAll ReadEverything(EventLog& log) {
    ReadAll all;
    // The bound keeps a log that does not reach its end from hanging the test; the largest log
    // here has five records.
    for (int guard = 0; guard < 1000; ++guard) {
        // Four bytes cannot hold a record, so InsufficientBuffer means that one is waiting and
        // tells its size. Any other status is taken as the end of the reading.
        char probe[4];
        EventLogReadResult sized = log.ReadBackwards(probe, sizeof probe);
        if (sized.status != EventLogStatus::InsufficientBuffer) {
            all.end = sized.status;
            break;
        }
        // The probe must not have moved the position: the second call gets a buffer of exactly the
        // size asked for and has to return that same record.
        std::vector<char> buffer(sized.bytesNeeded);
        EventLogReadResult read = log.ReadBackwards(buffer.data(), buffer.size());
        EXPECT_EQ(read.status, EventLogStatus::Ok);
        EXPECT_EQ(read.bytesRead, sized.bytesNeeded);
        auto fields = ParseEventLogRecord(buffer.data(), read.bytesRead);
        EXPECT_TRUE(fields.has_value());
        // The ASSERT macros need a function returning void, so the failure is recorded by
        // EXPECT_TRUE and the loop is left before the empty optional is used.
        if (!fields) break;
        all.numbers.push_back(fields->recordNumber);
        all.records.push_back(*fields);
    }
    return all;
}

TEST(EventLogFile, RecordsComeNewestFirstWhereverTheBufferWraps) {
    const std::vector<std::string> five = Records(5);
    // The sum starts with the 40 bytes of the end-of-file record, which occupies the circular
    // buffer along with the five records.
    std::size_t total = 40;
    for (const auto& r : five) total += r.size();
    // The 48 bytes are the file header, which stays outside the wrap; 12 bytes remain free between
    // the end-of-file record and the oldest record.
    const std::size_t tight = 48 + total + 12;  // little room to spare: the buffer is full
    // The start of the oldest record is counted back from the file's end to place the split. With
    // tight - total + 20 the records take total - 40 bytes, so the end-of-file record begins 20
    // bytes before the end and its other 20 bytes go behind the header. With tight - 24 the oldest
    // record itself has 24 bytes before the wrap.
    struct Case {
        const char* name;
        EvtLayout layout;
    } cases[] = {
        {"no wrap", {}},
        {"record split at the end of the file",
         {tight, tight - five[0].size() - five[1].size() - 20}},
        {"end-of-file record split", {tight, tight - total + 20}},
        {"oldest record split", {tight, tight - 24}},
        {"padding before the wrap", {tight + 40, tight + 40 - five[0].size() - 16, true}},
        {"header out of date, marked dirty", {tight, tight - 24, false, true, true}},
    };
    for (const Case& c : cases) {
        auto log = OpenEventLogBytes(BuildEvtFile(five, c.layout), TestText().codePage);
        ASSERT_NE(log, nullptr) << c.name;
        std::uint32_t count = 0;
        ASSERT_TRUE(log->NumberOfRecords(count));
        EXPECT_EQ(count, 5u) << c.name;
        ReadAll all = ReadEverything(*log);
        EXPECT_EQ(all.numbers, (std::vector<std::uint32_t>{5, 4, 3, 2, 1})) << c.name;
        EXPECT_EQ(all.end, EventLogStatus::EndOfFile) << c.name;
        ASSERT_EQ(all.records.size(), 5u) << c.name;
        // Index 4 is the oldest record, the one cut in two when the start lies 24 bytes before the
        // end; its string comes out right only if both parts were joined.
        EXPECT_EQ(all.records[4].strings, std::vector<std::string>{"text 1"}) << c.name;
        EXPECT_EQ(all.records[0].sourceName, "Source5") << c.name;
        // Once at the end, it stays there.
        char probe[4];
        EXPECT_EQ(log->ReadBackwards(probe, 4).status, EventLogStatus::EndOfFile) << c.name;
    }
}

TEST(EventLogFile, TooSmallBufferTellsTheSizeAndKeepsTheRecordNext) {
    auto log = OpenEventLogBytes(BuildEvtFile(Records(2)), TestText().codePage);
    ASSERT_NE(log, nullptr);
    char probe[4];
    EventLogReadResult sized = log->ReadBackwards(probe, sizeof probe);
    ASSERT_EQ(sized.status, EventLogStatus::InsufficientBuffer);
    // The fixed part of a record takes 56 bytes, and the names and strings come after it.
    ASSERT_GT(sized.bytesNeeded, 56u);
    std::vector<char> buffer(sized.bytesNeeded);
    // One byte too few is the tightest refusal. It must report the full size again and leave
    // record 2 as the next one, as must the null buffer of size 0 below.
    EventLogReadResult oneShort = log->ReadBackwards(buffer.data(), buffer.size() - 1);
    EXPECT_EQ(oneShort.status, EventLogStatus::InsufficientBuffer);
    EXPECT_EQ(oneShort.bytesNeeded, sized.bytesNeeded);
    EXPECT_EQ(log->ReadBackwards(nullptr, 0).status, EventLogStatus::InsufficientBuffer);
    ASSERT_EQ(log->ReadBackwards(buffer.data(), buffer.size()).status, EventLogStatus::Ok);
    EXPECT_EQ(ParseEventLogRecord(buffer.data(), buffer.size())->recordNumber, 2u);
}

TEST(EventLogFile, EmptyLogHasNoRecords) {
    auto log = OpenEventLogBytes(BuildEvtFile({}), TestText().codePage);
    ASSERT_NE(log, nullptr);
    // The odd starting value shows that the call really writes 0 and does not merely return true.
    std::uint32_t count = 99;
    ASSERT_TRUE(log->NumberOfRecords(count));
    EXPECT_EQ(count, 0u);
    char probe[4];
    EXPECT_EQ(log->ReadBackwards(probe, 4).status, EventLogStatus::EndOfFile);
}

TEST(EventLogFile, InvalidHeadersAreRefused) {
    const std::string good = BuildEvtFile(Records(1));
    // It works on a copy of the good file and changes a single byte, so a case can be refused for
    // that byte alone.
    auto with = [&](std::size_t at, char byte) {
        std::string b = good;
        b[at] = byte;
        return b;
    };
    std::string noEof = good;
    // The scan starts behind the 48-byte header and breaks each run of four 0x11 bytes, the mark
    // by which an end-of-file record could be found, even by a search through the whole file.
    for (std::size_t at = 48; at + 4 <= noEof.size(); ++at) {
        if (noEof.compare(at, 4, "\x11\x11\x11\x11") == 0) noEof[at] = 0;
    }
    // The two cuts sit at limits: 47 bytes is one short of the header, and 60 leaves 12 bytes
    // behind it where the end-of-file record needs 40.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only, cut", good.substr(0, 47)},
        {"header without room for the end record", good.substr(0, 60)},
        {"header size", with(0, 0x20)},
        {"signature", with(4, 'X')},
        {"major version", with(8, 2)},
        {"minor version", with(12, 0)},
        {"closing header size", with(44, 0)},
        {"no end-of-file record anywhere", noEof},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenEventLogBytes(c.bytes, TestText().codePage), nullptr) << c.name;
    }
    // The unchanged bytes have to open, or the refusals above would prove nothing about the bytes
    // that were altered.
    EXPECT_NE(OpenEventLogBytes(good, TestText().codePage), nullptr);
}

TEST(EventLogFile, DamagedRecordEndsTheReadingWithAnErrorAfterTheNewerOnes) {
    std::vector<std::string> records = Records(3);
    // The signature follows the four-byte length, so index 4 is its first byte. The length stays
    // intact and the damage lies in the signature alone.
    records[1][4] = 'X';  // signature of record 2
    auto log = OpenEventLogBytes(BuildEvtFile(records), TestText().codePage);
    ASSERT_NE(log, nullptr);
    std::uint32_t count = 0;
    log->NumberOfRecords(count);
    EXPECT_EQ(count, 3u);  // as the end-of-file record says: a reader goes on to the damage
    ReadAll all = ReadEverything(*log);
    // Going backwards, record 3 is delivered, record 2 stops the reading, and the intact record 1
    // behind it is not reached.
    EXPECT_EQ(all.numbers, std::vector<std::uint32_t>{3});
    EXPECT_EQ(all.end, EventLogStatus::Corrupt);
}

TEST(EventLogFile, TextsComeInTheActiveCodePageAndDataAsWritten) {
    EvtRecord r = Record(1, {"\xe6\x97\xa5\xe6\x9c\xac", "", "b"});  // 日本
    r.source = "\xe3\x82\xbd\xe3\x83\xbc\xe3\x82\xb9";               // ソース
    r.computer = "HOST";
    r.category = 7;
    r.eventType = 2;
    r.data = std::string("\x00\x01\xff", 3);
    EvtRecord noData = Record(2);
    // This covers a record whose data offset is zero; it must come out with hasData false. Being
    // the newer of the two, it is read first, as all.records[0].
    noData.dataOffsetZero = true;
    // The code page is switched before TestText() supplies it to the log and is put back after the
    // last read, because the setting outlives this test.
    SetTestCodePage(CODEPAGE_SHIFT_JIS);
    auto log = OpenEventLogBytes(BuildEvtFile({EncodeRecord(r), EncodeRecord(noData)}), TestText().codePage);
    ASSERT_NE(log, nullptr);
    ReadAll all = ReadEverything(*log);
    SetTestCodePage(CODEPAGE_WINDOWS_1252);
    ASSERT_EQ(all.records.size(), 2u);
    EXPECT_FALSE(all.records[0].hasData);
    const EventLogRecordFields& f = all.records[1];
    // The second byte of the first character is 0x5c, the same value as a backslash, and must pass
    // through as part of the character.
    EXPECT_EQ(f.sourceName, "\x83\x5c\x81\x5b\x83\x58");
    EXPECT_EQ(f.computerName, "HOST");
    // The empty string in the middle keeps its place; dropping it would move "b" from third to
    // second position.
    EXPECT_EQ(f.strings, (std::vector<std::string>{"\x93\xfa\x96\x7b", "", "b"}));
    EXPECT_EQ(f.numStrings, 3);
    EXPECT_EQ(f.eventCategory, 7);
    EXPECT_EQ(f.eventType, 2);
    EXPECT_EQ(f.eventId, 101u);
    EXPECT_EQ(f.timeWritten, 1700000001u);
    EXPECT_TRUE(f.hasData);
    EXPECT_EQ(f.data, std::string("\x00\x01\xff", 3));
}

TEST(EventLogFile, ParsingABrokenRecordNeverReadsPastIt) {
    // Ten bytes are fewer than the 56 of the fixed part, so there is no complete set of fields to
    // read.
    std::vector<char> tiny(10, 0);
    EXPECT_FALSE(ParseEventLogRecord(tiny.data(), tiny.size()).has_value());
    EXPECT_FALSE(ParseEventLogRecord(nullptr, 100).has_value());
    // A length larger than the buffer, and offsets pointing outside.
    std::string rec(64, '\0');
    // The record claims 200 bytes in a buffer of 64 and is refused as a whole. With the length
    // corrected to 64 below, bad offsets inside it are tolerated instead.
    testdata::Put32(rec, 0, 200);
    EXPECT_FALSE(ParseEventLogRecord(rec.data(), rec.size()).has_value());
    testdata::Put32(rec, 0, 64);
    testdata::Put16(rec, 26, 500);          // strings
    testdata::Put32(rec, 36, 0xfffffff0u);  // string offset
    // Both offsets are chosen near the 32-bit limit: 57 + 0xffffffff wraps to 56 in 32-bit
    // arithmetic, which would look like an end within the record.
    testdata::Put32(rec, 48, 0xffffffffu);  // data length
    testdata::Put32(rec, 52, 57);           // data offset
    auto f = ParseEventLogRecord(rec.data(), rec.size());
    ASSERT_TRUE(f.has_value());
    EXPECT_TRUE(f->strings.empty());
    EXPECT_TRUE(f->hasData);
    // The closing length takes the last four of the 64 bytes, so data starting at 57 can run up to
    // 60, which makes 3 bytes.
    EXPECT_EQ(f->data.size(), 3u);  // up to the closing length
}

// The fixture lets drive C: stand for a temporary folder, so registry values with Windows paths
// lead to files the test has written.
class EventLogService : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("VEXORIN_DRIVE_C", dir.path().c_str(), 1); }
    // Environment variables belong to the whole process and would reach later tests. Removing
    // EVTLOG_TEST_ROOT does no harm in a test that did not set it.
    void TearDown() override {
        ::unsetenv("VEXORIN_DRIVE_C");
        ::unsetenv("EVTLOG_TEST_ROOT");
    }
    std::shared_ptr<const Registry> Reg(const std::string& body) {
        return Registry::Parse("REGEDIT4\r\n\r\n" + body, TestCodePage());
    }
    TempDir dir;
};

TEST_F(EventLogService, FindsTheLogFileThroughTheRegistry) {
    ::mkdir((dir.path() + "/Logs").c_str(), 0755);
    // The registry value below spells this path as logs\APPEVENT.EVT and the log is opened as
    // APPLICATION, so file and key must both be found without regard to case.
    dir.Write("Logs/AppEvent.Evt", BuildEvtFile(Records(2)));
    ::setenv("EVTLOG_TEST_ROOT", "C:\\logs", 1);
    // The value goes through several steps: the doubled backslash of the registry text becomes
    // one, the variable expands to C:\logs, and the drive letter is replaced by the temporary
    // folder.
    FileEventLogService service(TestText().codePage,
        Reg("[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application]\r\n"
            "\"File\"=\"%EVTLOG_TEST_ROOT%\\\\APPEVENT.EVT\"\r\n"));
    auto log = service.Open("APPLICATION");
    ASSERT_NE(log, nullptr);
    std::uint32_t count = 0;
    log->NumberOfRecords(count);
    EXPECT_EQ(count, 2u);
}

TEST_F(EventLogService, OpenFailsWhenKeyValueOrFileIsMissing) {
    dir.Write("good.evt", BuildEvtFile(Records(1)));
    dir.Write("bad.evt", std::string(200, 'x'));
    const std::string key = "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\";
    // The failing cases vary the one that opens in a single point: the log name, the value's name,
    // the path or the file's content. A failure at any of these stages shows up in the same way,
    // as a null log.
    struct Case {
        const char* name;
        std::string reg;
        const char* log;
        bool opens;
    } cases[] = {
        {"good", key + "System]\r\n\"File\"=\"C:\\\\good.evt\"\r\n", "SYSTEM", true},
        {"no key", key + "System]\r\n\"File\"=\"C:\\\\good.evt\"\r\n", "SECURITY", false},
        {"no value", key + "System]\r\n\"Other\"=\"C:\\\\good.evt\"\r\n", "SYSTEM", false},
        {"no file", key + "System]\r\n\"File\"=\"C:\\\\none.evt\"\r\n", "SYSTEM", false},
        {"unmapped drive", key + "System]\r\n\"File\"=\"D:\\\\good.evt\"\r\n", "SYSTEM", false},
        {"not a log file", key + "System]\r\n\"File\"=\"C:\\\\bad.evt\"\r\n", "SYSTEM", false},
        {"directory", key + "System]\r\n\"File\"=\"C:\\\\\"\r\n", "SYSTEM", false},
        {"empty name", key + "System]\r\n\"File\"=\"C:\\\\good.evt\"\r\n", "", false},
    };
    for (const Case& c : cases) {
        FileEventLogService service(TestText().codePage, Reg(c.reg));
        EXPECT_EQ(service.Open(c.log) != nullptr, c.opens) << c.name;
    }
}

}  // namespace
