// .evtx files: the shared sample files field by field, files of our own
// builder damaged in each way a file can be, the value types of BinXml, and
// the classic record the event-log calls hand over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/event_log.h"
#include "formats/evtx_binxml.h"
#include "formats/evtx_event_log.h"
#include "formats/evtx_file.h"
#include "tests/support/evtx_builder.h"
#include "tests/support/test_text.h"

namespace {

using testdata::BuildEvtx;
using testdata::EvtxBuildOptions;
using testdata::EvtxRecordPlace;
using testdata::EvtxTestEvent;

// An empty name gives the path of the sample folder itself, which NotAnEvtxFile uses to try
// opening a directory.
std::string SamplePath(const std::string& name) {
    return std::string(VEXORIN_SOURCE_DIR) + "/tests/data/evtx/" + name;
}

// The events stand in the order Next returned them, newest first, so in a file with records 1 to n
// the event at index i is record n - i.
struct ReadResult {
    std::vector<EvtxEvent> events;
    std::uint64_t skipped = 0;
    std::uint64_t framed = 0;
};

// The framed count is taken before the first Next and the skipped count after the last, so the
// latter includes records found unreadable on the way.
ReadResult ReadAll(std::unique_ptr<EvtxFile> file) {
    ReadResult r;
    r.framed = file->FramedRecords();
    EvtxEvent e;
    while (file->Next(e)) r.events.push_back(e);
    r.skipped = file->Skipped();
    return r;
}

// A failed open is recorded by the EXPECT, and the empty result then spares the caller a null
// file; the comparisons in the test fail on their own.
ReadResult ReadBytesFile(std::string bytes) {
    std::unique_ptr<EvtxFile> file;
    EXPECT_EQ(EvtxFile::FromBytes(std::move(bytes), file), EvtxOpenStatus::Ok);
    if (!file) return {};
    return ReadAll(std::move(file));
}

ReadResult ReadSample(const std::string& name) {
    std::unique_ptr<EvtxFile> file;
    EXPECT_EQ(EvtxFile::Open(SamplePath(name), file), EvtxOpenStatus::Ok) << name;
    if (!file) return {};
    return ReadAll(std::move(file));
}

std::vector<std::uint64_t> Ids(const ReadResult& r) {
    std::vector<std::uint64_t> ids;
    for (const EvtxEvent& e : r.events) ids.push_back(e.recordId);
    return ids;
}

// Event i has source "Src" plus i and event ID 100 + i and lands at index i - 1. Tests change
// single entries before building, so input[2] is the event that becomes record 3.
std::vector<EvtxTestEvent> Events(int count) {
    std::vector<EvtxTestEvent> input;
    for (int i = 1; i <= count; ++i) {
        EvtxTestEvent s;
        s.provider = "Src" + std::to_string(i);
        s.eventId = static_cast<std::uint32_t>(100 + i);
        s.strings = {"first " + std::to_string(i), "second"};
        input.push_back(s);
    }
    return input;
}

// Identifiers count down from `newest` to `oldest`, leaving out `missing`.
std::vector<std::uint64_t> Countdown(std::uint64_t newest, std::uint64_t oldest,
                                     std::vector<std::uint64_t> missing = {}) {
    std::vector<std::uint64_t> ids;
    // The identifiers are unsigned: with an oldest of 0 the first condition would hold for any
    // value and the countdown would wrap around, so it also stops before 0.
    for (std::uint64_t i = newest; i >= oldest && i > 0; --i) {
        bool skip = false;
        for (std::uint64_t m : missing) skip = skip || m == i;
        if (!skip) ids.push_back(i);
    }
    return ids;
}

TEST(EvtxSamples, EachGivesAllItsRecordsNewestFirst) {
    const struct {
        const char* file;
        std::size_t count;
        std::uint64_t newest;
    } cases[] = {
        {"Security_short_selected.evtx", 7, 7},
        {"Application_no_crc32.evtx", 17, 442},
        {"new-user-security.evtx", 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ReadResult r = ReadSample(c.file);
        EXPECT_EQ(r.events.size(), c.count);
        EXPECT_EQ(r.skipped, 0u);
        EXPECT_EQ(r.framed, c.count);
        // The oldest identifier follows from the other two numbers: 442 + 1 - 17 = 426, so the
        // second sample must give 426 to 442 without a gap.
        EXPECT_EQ(Ids(r), Countdown(c.newest, c.newest + 1 - c.count));
    }
}

TEST(EvtxSamples, SecurityRecordFieldByField) {
    const ReadResult r = ReadSample("Security_short_selected.evtx");
    ASSERT_EQ(r.events.size(), 7u);
    const EvtxEvent& e = r.events[0];  // record 7
    EXPECT_EQ(e.source, "Microsoft-Windows-Security-Auditing");
    EXPECT_EQ(e.eventId, 4673u);
    EXPECT_EQ(e.eventType, 16);  // audit failure
    EXPECT_EQ(e.category, 13056);
    EXPECT_EQ(e.computer, "temporal");
    EXPECT_EQ(e.channel, "Security");
    EXPECT_EQ(FileTimeToEpochSeconds(e.writtenFileTime), 1467213908u);
    // The strings are compared as rendered text: numbers of a hexadecimal type come with 0x and no
    // leading zeros, and repeated values stay repeated.
    EXPECT_EQ(e.strings, (std::vector<std::string>{"S-1-5-18", "TEMPORAL$", "WORKGROUP", "0x3e7",
                                                   "Security Account Manager",
                                                   "Security Account Manager", "SeTcbPrivilege",
                                                   "0x300", "C:\\Windows\\System32\\lsass.exe"}));
    EXPECT_FALSE(e.hasData);
    // Record 6 was written eleven seconds after it was created.
    EXPECT_EQ(FileTimeToEpochSeconds(r.events[1].writtenFileTime), 1467213908u);
    // The same record gives two different times here, which shows that the written and the created
    // time are kept apart and not copied from one another.
    EXPECT_EQ(FileTimeToEpochSeconds(r.events[1].createdFileTime), 1467213897u);
    EXPECT_EQ(r.events[5].eventType, 8);  // record 2: audit success
    EXPECT_EQ(r.events[5].eventId, 4611u);
}

TEST(EvtxSamples, ApplicationRecordsWithQualifiersSourceNameAndBinaryData) {
    const ReadResult r = ReadSample("Application_no_crc32.evtx");
    ASSERT_EQ(r.events.size(), 17u);
    const EvtxEvent* wl = nullptr;
    // The record is looked up by its identifier, so the checks do not depend on its index in the
    // newest-first order.
    for (const EvtxEvent& e : r.events) {
        if (e.recordId == 428) wl = &e;
    }
    ASSERT_NE(wl, nullptr);
    // EventSourceName wins over the provider's Name; the qualifiers are the
    // upper half of the event ID.
    EXPECT_EQ(wl->source, "Wlclntfy");
    // The high half is 32768 (0x8000) and the low half 6000 (0x1770), which together make
    // 0x80001770.
    EXPECT_EQ(wl->eventId, (32768u << 16) | 6000u);
    EXPECT_EQ(wl->eventType, 4);
    EXPECT_EQ(wl->computer, "DESKTOP-0HIJB49");
    EXPECT_EQ(wl->channel, "Application");
    EXPECT_EQ(FileTimeToEpochSeconds(wl->writtenFileTime), 1617234723u);
    EXPECT_EQ(wl->strings, std::vector<std::string>{"WSearch"});
    EXPECT_TRUE(wl->hasData);
    // The length is given because the data contains zero bytes; without it the string would end
    // after two bytes.
    EXPECT_EQ(wl->data, std::string("\xD9\x06\x00\x00", 4));

    const EvtxEvent& newest = r.events[0];
    EXPECT_EQ(newest.recordId, 442u);
    EXPECT_EQ(newest.source, "Microsoft-Windows-WMI");
    EXPECT_EQ(newest.eventId, 5617u);
    // The user SID comes as a binary SID value: S-1-5-18.
    EXPECT_EQ(newest.userSid, std::string("\x01\x01\x00\x00\x00\x00\x00\x05\x12\x00\x00\x00", 12));
}

TEST(EvtxSamples, NewUserRecordsHoldTheirInsertionStringsInOrder) {
    const ReadResult r = ReadSample("new-user-security.evtx");
    ASSERT_EQ(r.events.size(), 4u);
    const EvtxEvent& oldest = r.events[3];
    EXPECT_EQ(oldest.eventId, 4728u);
    EXPECT_EQ(oldest.eventType, 8);
    EXPECT_EQ(oldest.category, 13826);
    EXPECT_EQ(oldest.computer, "IE8Win7");
    EXPECT_EQ(FileTimeToEpochSeconds(oldest.writtenFileTime), 1382545359u);
    // The "-" entries must stay, since message texts refer to insertion strings by position and a
    // dropped one would shift those behind it.
    EXPECT_EQ(oldest.strings, (std::vector<std::string>{
                                  "-", "S-1-5-21-3463664321-2923530833-3546627382-1000", "None",
                                  "IE8Win7", "S-1-5-21-3463664321-2923530833-3546627382-513",
                                  "S-1-5-18", "WIN-QALA5Q3KJ43$", "WORKGROUP", "0x3e7", "-"}));
    EXPECT_EQ(r.events[2].eventId, 4720u);
}

TEST(EvtxFile, BuiltFileGivesItsEventsAcrossChunks) {
    EvtxBuildOptions options;
    // Ten events at four to a chunk fill two chunks and start a third with two, so the reading has
    // to cross two chunk borders.
    options.eventsPerChunk = 4;
    std::vector<EvtxTestEvent> input = Events(10);
    // Event 3 has ID 103, or 0x67; with the qualifiers as the upper half it must read back as
    // 0x80000067.
    input[2].qualifiers = 0x8000;
    // Levels map to the classic event types: 2 gives 1 (error), 3 gives 2 (warning), and the level
    // the builder uses by default gives 4 (information).
    input[2].level = 2;
    input[3].level = 3;
    input[4].binaryHex = "00FF10";
    const ReadResult r = ReadBytesFile(BuildEvtx(input, options));
    ASSERT_EQ(Ids(r), Countdown(10, 1));
    EXPECT_EQ(r.skipped, 0u);
    // Index 7 of ten newest-first events is record 10 - 7 = 3, the one built from input[2]; in the
    // same way events[6] is record 4 and events[5] is record 5.
    const EvtxEvent& third = r.events[7];
    EXPECT_EQ(third.source, "Src3");
    EXPECT_EQ(third.eventId, 0x80000067u);
    EXPECT_EQ(third.eventType, 1);
    EXPECT_EQ(r.events[6].eventType, 2);
    EXPECT_EQ(r.events[0].eventType, 4);
    EXPECT_EQ(third.strings, (std::vector<std::string>{"first 3", "second"}));
    EXPECT_EQ(third.computer, "PC1");
    EXPECT_EQ(FileTimeToEpochSeconds(third.writtenFileTime), 1798884930u + 3);
    EXPECT_TRUE(r.events[5].hasData);
    EXPECT_EQ(r.events[5].data, std::string("\x00\xFF\x10", 3));
}

TEST(EvtxFile, UserDataLeavesAreTheInsertionStrings) {
    std::vector<EvtxTestEvent> input = Events(2);
    input[0].userData = true;
    // The empty third string must come back as an empty entry: a leaf without text still counts as
    // an insertion string.
    input[0].strings = {"admin", "two", ""};
    input[1].userData = true;
    input[1].strings = {};
    const ReadResult r = ReadBytesFile(BuildEvtx(input));
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events[1].strings, (std::vector<std::string>{"admin", "two", ""}));
    // The event's own element is no leaf of its own.
    EXPECT_TRUE(r.events[0].strings.empty());
}

TEST(EvtxFile, ChunksAreReadNewestFirstWhateverTheirPlaceInTheFile) {
    // A log that has wrapped: its newest chunk comes first in the file.
    EvtxBuildOptions options;
    options.eventsPerChunk = 3;
    std::string bytes = BuildEvtx(Events(6), options);
    // The file header takes 4096 bytes and a chunk 65536. With three events to a chunk, the first
    // holds records 1 to 3 and the second records 4 to 6; swapping them puts the newer records in
    // front.
    const std::string first = bytes.substr(4096, 65536);
    const std::string second = bytes.substr(4096 + 65536, 65536);
    bytes = bytes.substr(0, 4096) + second + first;
    EXPECT_EQ(Ids(ReadBytesFile(bytes)), Countdown(6, 1));
}

// A damaged file: every record that can be read, and a count of what could
// not.
TEST(EvtxFile, DamagedFilesGiveEveryReadableRecord) {
    // The nine events fall into chunks of records 1 to 3, 4 to 6 and 7 to 9, so damage to the
    // second chunk can touch records 4 to 6 at most.
    EvtxBuildOptions three;
    three.eventsPerChunk = 3;
    std::vector<EvtxRecordPlace> places;
    const std::string clean = BuildEvtx(Events(9), three, &places);
    ASSERT_EQ(places.size(), 9u);
    // The string is taken by value, so the clean bytes stay unchanged for the other cases.
    auto put32 = [](std::string b, std::size_t at, std::uint32_t v) {
        testdata::Put32(b, at, v);
        return b;
    };
    // The first token of the event of a record (after the fragment header).
    auto token = [&](std::size_t record) { return places[record].offset + 24 + 4; };

    EvtxBuildOptions zeroed = three;
    zeroed.zeroChecksums = true;
    // The file header counts one chunk although the file holds three; with the dirty mark set, the
    // reader must go by the chunks that are really there.
    EvtxBuildOptions dirty = three;
    dirty.dirty = true;
    dirty.headerChunkCount = 1;

    std::string badToken = clean;
    // Index 4 is record 5, the middle one of its chunk. The records on both sides must still be
    // read, since the framing around the event is intact.
    badToken[token(4)] = 0x77;
    std::string badName = clean;  // a name reference far past the chunk
    testdata::Put32(badName, token(7) + 5, 0x7fffffff);
    std::string chunkSignature = clean;
    chunkSignature[4096 + 65536] = 'X';
    std::string chunkCrc = clean;
    // The chunk header keeps its checksum at byte 124. Flipping bits with XOR changes the stored
    // value whatever it was, which a fixed new byte would not guarantee.
    chunkCrc[4096 + 65536 + 124] ^= 0x55;
    std::string garbageChunk = clean;
    // With the whole chunk overwritten, no record can be told from another, so the loss of records
    // 4, 5 and 6 is counted as one.
    for (std::size_t i = 0; i < 65536; ++i)
        garbageChunk[4096 + 65536 + i] = static_cast<char>(0x5a);

    // The identifiers show what survives and the last number how many losses are reported. A
    // record size of 5 or 70000 cannot be followed to the next record, yet with size 5 in record 2
    // the reader must still find record 3. A disagreeing trailing size costs nothing, and neither
    // does a cut right behind the last record. A cut 100 bytes into the third chunk's header
    // leaves records 1 to 6 and one loss.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::uint64_t> ids;
        std::uint64_t skipped;
    } cases[] = {
        {"clean", clean, Countdown(9, 1), 0},
        {"zero checksums", BuildEvtx(Events(9), zeroed), Countdown(9, 1), 0},
        {"dirty header that lags behind its chunks", BuildEvtx(Events(9), dirty), Countdown(9, 1),
         0},
        {"bad chunk signature: the records carry their own", chunkSignature, Countdown(9, 1), 0},
        {"bad chunk checksum", chunkCrc, Countdown(9, 1), 0},
        {"chunk overwritten", garbageChunk, Countdown(9, 1, {4, 5, 6}), 1},
        {"bad BinXml token", badToken, Countdown(9, 1, {5}), 1},
        {"name offset past the chunk", badName, Countdown(9, 1, {8}), 1},
        {"record signature", put32(clean, places[1].offset, 0x12345678), Countdown(9, 1, {2}), 1},
        {"impossible record size", put32(clean, places[1].offset + 4, 5), Countdown(9, 1, {2}), 1},
        {"record size past the chunk", put32(clean, places[8].offset + 4, 70000),
         Countdown(9, 1, {9}), 1},
        {"trailing size copy disagrees", put32(clean, places[3].offset + places[3].size - 4, 12),
         Countdown(9, 1), 0},
        {"cut in the last record", clean.substr(0, places[8].offset + places[8].size / 2),
         Countdown(8, 1), 1},
        {"cut in a record header", clean.substr(0, places[8].offset + 10), Countdown(8, 1), 1},
        {"cut after the last record", clean.substr(0, places[8].offset + places[8].size),
         Countdown(9, 1), 0},
        {"cut in a chunk header", clean.substr(0, 4096 + 2 * 65536 + 100), Countdown(6, 1), 1},
        {"header only", clean.substr(0, 4096), {}, 0},
        {"signature only", clean.substr(0, 8), {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ReadBytesFile also expects the open to return Ok, so damage behind the signature, even a
        // file of nothing but eight bytes, is no reason to refuse it.
        const ReadResult r = ReadBytesFile(c.bytes);
        EXPECT_EQ(Ids(r), c.ids);
        EXPECT_EQ(r.skipped, c.skipped);
    }
}

TEST(EvtxFile, RecordsPastAChunkHeaderThatLagsBehind) {
    std::vector<EvtxRecordPlace> places;
    const std::string clean = BuildEvtx(Events(4), {}, &places);
    // The header of the chunk says it ends after record 2 (its checksum
    // written anew, so the header holds).
    auto lagging = [&](std::string b) {
        // The end offset counts from the start of the chunk, hence the 4096 taken off. places[2]
        // is record 3, so the header now claims that the space from there on is unused.
        testdata::Put32(b, 4096 + 48, static_cast<std::uint32_t>(places[2].offset - 4096));
        // The checksum covers bytes 0 to 119 and 128 to 511 of the chunk. It leaves out the eight
        // bytes between, where it is stored itself, and the second call continues from the first
        // one's result.
        std::uint32_t crc = testdata::EvtxCrc32(b, 4096, 4096 + 120);
        crc = testdata::EvtxCrc32(b, 4096 + 128, 4096 + 512, crc);
        testdata::Put32(b, 4096 + 124, crc);
        return b;
    };
    EXPECT_EQ(Ids(ReadBytesFile(lagging(clean))), Countdown(4, 1));
    // A stale record there (an identifier older than the last) ends them.
    std::string stale = clean;
    // The identifier lies 8 bytes into the record. Record 4 now claims to be number 1, lower than
    // the 3 before it, so it is taken for a leftover and not counted as a loss.
    testdata::Put64(stale, places[3].offset + 8, 1);
    const ReadResult r = ReadBytesFile(lagging(stale));
    EXPECT_EQ(Ids(r), Countdown(3, 1));
    EXPECT_EQ(r.skipped, 0u);
}

TEST(EvtxFile, NotAnEvtxFile) {
    std::unique_ptr<EvtxFile> file;
    // LfLe is the signature of the classic event-log format, which this reader has to turn down
    // although it is a log file.
    EXPECT_EQ(EvtxFile::FromBytes("LfLe and more", file), EvtxOpenStatus::NotEvtx);
    EXPECT_EQ(EvtxFile::FromBytes("", file), EvtxOpenStatus::NotEvtx);
    EXPECT_EQ(EvtxFile::Open(SamplePath("LICENSE-MIT"), file), EvtxOpenStatus::NotEvtx);
    EXPECT_EQ(EvtxFile::Open(SamplePath("no such file.evtx"), file), EvtxOpenStatus::CannotRead);
    EXPECT_EQ(EvtxFile::Open(SamplePath(""), file), EvtxOpenStatus::CannotRead);  // a folder
    // None of the five refused calls may leave an object behind in the output pointer.
    EXPECT_EQ(file, nullptr);
}

TEST(BinXmlValue, EveryTypeRendersAsText) {
    using namespace BinXmlType;
    // The list holds ints because values such as 0xff do not fit a signed char, and braces do not
    // allow that narrowing; the cast happens byte by byte instead.
    auto b = [](std::initializer_list<int> bytes) {
        std::string s;
        for (int v : bytes) s += static_cast<char>(v);
        return s;
    };
    // The first three groups are stored low byte first and the rest in reading order: 25 96 84 54
    // becomes 54849625, while a5 ba stays A5BA.
    const std::string guid = b({0x25, 0x96, 0x84, 0x54, 0x78, 0x54, 0x94, 0x49, 0xa5, 0xba, 0x3e,
                                0x3b, 0x03, 0x28, 0xc3, 0x0d});
    // Two subauthorities follow the authority 5: 32 and the bytes 20 02, which read low byte first
    // are 0x0220 = 544.
    const std::string sid = b({1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0});
    // These are eight 16-bit fields, low byte first: 0x07ea is the year 2026, then month 12,
    // weekday 1, day 21, 10:15:30 and 7 milliseconds. The weekday does not appear in the text.
    const std::string systime = b({0xea, 0x07, 12, 0, 1, 0, 21, 0, 10, 0, 15, 0, 30, 0, 7, 0});
    // Several rows test limits. kSizeT takes its width from the number of bytes, 8 or 4. The array
    // of kUInt16 has five bytes, so its last half value is dropped and "1, 2" remains. A
    // fixed-size type without any bytes gives an empty text. String arrays are split at their
    // terminators, and the last item may lack one.
    const struct {
        std::uint8_t type;
        std::string raw;
        std::string text;
    } cases[] = {
        {kNull, "", ""},
        {kString, testdata::Utf16("abc\xc3\xa9") + b({0, 0}), "abc\xc3\xa9"},
        {kAnsiString, std::string("ansi\0", 5), "ansi"},
        {kInt8, b({0xff}), "-1"},
        {kUInt8, b({0xff}), "255"},
        {kInt16, b({0xfe, 0xff}), "-2"},
        {kUInt16, b({0xfe, 0xff}), "65534"},
        {kInt32, b({0xfd, 0xff, 0xff, 0xff}), "-3"},
        {kUInt32, b({0x10, 0x27, 0, 0}), "10000"},
        {kInt64, b({0xfc, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), "-4"},
        {kUInt64, b({0, 0, 0, 0, 0, 0, 0, 0x80}), "9223372036854775808"},
        {kReal32, b({0, 0, 0xc0, 0x3f}), "1.5"},
        {kReal64, b({0, 0, 0, 0, 0, 0, 0x04, 0x40}), "2.5"},
        {kBool, b({1, 0, 0, 0}), "true"},
        {kBool, b({0, 0, 0, 0}), "false"},
        {kBinary, b({0x00, 0xab, 0x10}), "00AB10"},
        {kGuid, guid, "{54849625-5478-4994-A5BA-3E3B0328C30D}"},
        {kSizeT, b({0x10, 0, 0, 0, 0, 0, 0, 0}), "0x10"},
        {kSizeT, b({0x20, 0, 0, 0}), "0x20"},
        {kFileTime, b({0xd8, 0x3c, 0xea, 0x17, 0x0c, 0xd0, 0xce, 0x01}),
         "2013-10-23T16:22:39.973500000Z"},
        {kSysTime, systime, "2026-12-21T10:15:30.007Z"},
        {kSid, sid, "S-1-5-32-544"},
        {kHexInt32, b({0xe7, 0x03, 0, 0}), "0x3e7"},
        {kHexInt64, b({0, 0, 0, 0, 0, 0, 0x20, 0x80}), "0x8020000000000000"},
        {kUInt8, "", ""},  // too short: what there is, in hex
        {static_cast<std::uint8_t>(kArray | kString),
         testdata::Utf16("one") + b({0, 0}) + testdata::Utf16("two") + b({0, 0}), "one, two"},
        {static_cast<std::uint8_t>(kArray | kUInt16), b({1, 0, 2, 0, 3}), "1, 2"},
        {static_cast<std::uint8_t>(kArray | kAnsiString), std::string("a\0b", 3), "a, b"},
        {static_cast<std::uint8_t>(kArray | kSid), sid + sid, "S-1-5-32-544, S-1-5-32-544"},
        {static_cast<std::uint8_t>(kArray | kHexInt32), b({1, 0, 0, 0, 0xff, 0, 0, 0}),
         "0x1, 0xff"},
        {static_cast<std::uint8_t>(kArray | kGuid), guid, "{54849625-5478-4994-A5BA-3E3B0328C30D}"},
        {static_cast<std::uint8_t>(kArray | kBool), b({1, 0, 0, 0, 0, 0, 0, 0}), "true, false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(RenderBinXmlValue(c.type, c.raw), c.text);
    }
    std::vector<std::string> items;
    // Besides the joined text the function can hand out the items one by one. Two terminators in a
    // row enclose an empty item, and "z" counts although nothing ends it.
    RenderBinXmlValue(kArray | kString,
                      testdata::Utf16("x") + b({0, 0}) + b({0, 0}) + testdata::Utf16("z"), &items);
    EXPECT_EQ(items, (std::vector<std::string>{"x", "", "z"}));
}

// A template whose substitutions are each of the value types, reused by a
// second record, with an optional substitution left empty and an element
// that depends on it, and a nested BinXml value as its EventData.
TEST(BinXmlDecoder, TemplatesWithSubstitutionsAndNestedValues) {
    // One writer stands for the whole chunk: template offsets are positions in its buffer, so a
    // later record can point back to something an earlier one wrote.
    testdata::EvtxChunkWriter w;
    auto fragmentHeader = [&] {
        w.U8(0x0f);
        w.U8(1);
        w.U8(1);
        w.U8(0);
    };
    // Template body: <Event><System><EventID Qualifiers=%1>%0</EventID>
    // <Computer dep=2>%2</Computer><Security UserID=%3/></System>%4</Event>
    auto body = [&] {
        // The body is written token by token because it needs dependencies and substitutions. The
        // element sizes are written as 0, so the test passes only while the decoder finds the ends
        // by the tokens.
        fragmentHeader();
        w.U8(0x01);
        w.U16(0xffff);
        w.U32(0);
        w.Name("Event");
        w.U8(0x02);
        w.U8(0x01);
        w.U16(0xffff);
        w.U32(0);
        w.Name("System");
        w.U8(0x02);
        // The bit 0x40 on the open token 0x01 announces an attribute list, which is why a
        // four-byte list size follows the name here and not after "System".
        w.U8(0x41);
        w.U16(0xffff);
        w.U32(0);
        w.Name("EventID");
        w.U32(0);
        w.U8(0x06);
        w.Name("Qualifiers");
        // 0x0e is an optional substitution, naming value 1 and the type 0x06 (kUInt16). When that
        // value is null, as in the second record, the whole attribute is left out.
        w.U8(0x0e);
        w.U16(1);
        w.U8(0x06);
        w.U8(0x02);
        // 0x0d is a normal substitution; it puts value 0, the event ID, into the element as its
        // text.
        w.U8(0x0d);
        w.U16(0);
        w.U8(0x06);
        w.U8(0x04);
        w.U8(0x01);
        w.U16(2);  // depends on value 2
        w.U32(0);
        w.Name("Computer");
        w.U8(0x02);
        w.U8(0x0e);
        w.U16(2);
        w.U8(0x01);
        w.U8(0x04);
        w.U8(0x41);
        w.U16(0xffff);
        w.U32(0);
        w.Name("Security");
        w.U32(0);
        w.U8(0x06);
        w.Name("UserID");
        w.U8(0x0e);
        w.U16(3);
        w.U8(0x13);
        w.U8(0x03);
        w.U8(0x04);  // </System>
        // Value 4 has type 0x21, nested BinXml, so its elements become children of Event just as
        // if they stood in the template.
        w.U8(0x0e);
        w.U16(4);
        w.U8(0x21);
        w.U8(0x04);  // </Event>
        w.U8(0x00);
    };
    const std::string sid("\x01\x01\x00\x00\x00\x00\x00\x05\x12\x00\x00\x00", 12);
    std::size_t templateAt = 0;
    std::vector<std::pair<std::size_t, std::size_t>> fragments;
    // The first round writes the template definition inside its record; the second only refers to
    // it, as records of one chunk share their templates.
    for (int record = 0; record < 2; ++record) {
        const std::size_t begin = w.Size();
        fragmentHeader();
        w.U8(0x0c);
        w.U8(0x01);
        w.U32(7);
        if (record == 0) {
            // The definition begins right behind the four-byte offset that names it, hence the +
            // 4. The offset pointing at the next byte tells that the definition follows on the
            // spot.
            templateAt = w.Size() + 4;
            w.U32(static_cast<std::uint32_t>(templateAt));
            w.U32(0);  // next template
            for (int i = 0; i < 16; ++i) w.U8(0);
            const std::size_t sizeAt = w.Size();
            w.U32(0);
            body();
            // The size is known only once the body is written, so the placeholder is filled in
            // afterwards. It counts the bytes behind the size field, which is why those four are
            // taken off.
            testdata::Put32(w.Bytes(), sizeAt, static_cast<std::uint32_t>(w.Size() - sizeAt - 4));
        } else {
            // This offset points back into the first record, so no definition follows and the
            // value count comes next.
            w.U32(static_cast<std::uint32_t>(templateAt));
        }
        // Five values; the last a nested fragment of elements written
        // directly (no dependency identifiers).
        const std::string computer = testdata::Utf16(record == 0 ? "HOST" : "");
        w.U32(5);
        // Space for five descriptors of four bytes is reserved ahead of the values: two bytes of
        // size, one of type and one left at zero. describe() fills them in after the value has
        // been written and its size is known.
        const std::size_t descriptorsAt = w.Size();
        for (int i = 0; i < 5; ++i) w.U32(0);
        auto describe = [&](int i, std::size_t size, std::uint8_t type) {
            testdata::Put16(w.Bytes(), descriptorsAt + 4 * static_cast<std::size_t>(i),
                            static_cast<std::uint32_t>(size));
            w.Bytes()[descriptorsAt + 4 * static_cast<std::size_t>(i) + 2] =
                static_cast<char>(type);
        };
        std::size_t at = w.Size();
        w.U16(static_cast<std::uint16_t>(4000 + record));
        describe(0, w.Size() - at, BinXmlType::kUInt16);
        at = w.Size();
        // In the second record nothing is written for value 1, so its descriptor gets size 0 and
        // the null type. Value 2 is treated alike, through an empty string.
        if (record == 0) w.U16(0x8000);
        describe(1, w.Size() - at, record == 0 ? BinXmlType::kUInt16 : BinXmlType::kNull);
        at = w.Size();
        w.Bytes() += computer;
        describe(2, w.Size() - at, record == 0 ? BinXmlType::kString : BinXmlType::kNull);
        at = w.Size();
        w.Bytes() += sid;
        describe(3, w.Size() - at, BinXmlType::kSid);
        at = w.Size();
        fragmentHeader();
        w.Open("EventData", false);
        w.CloseStart();
        w.Leaf("Data", "plain");
        w.Open("Data", false);
        w.CloseStart();
        w.End();
        w.End();
        w.U8(0x00);
        // The nested fragment ends with its own 0x00, which belongs to the value; the 0x00 written
        // after this point closes the outer fragment and must stay out of the size.
        const std::size_t nestedEnd = w.Size();
        describe(4, nestedEnd - at, BinXmlType::kBinXml);
        w.U8(0x00);
        fragments.emplace_back(begin, w.Size());
    }
    const std::string chunk = w.Bytes();
    BinXmlDecoder decoder(chunk);
    for (int record = 0; record < 2; ++record) {
        SCOPED_TRACE(record);
        BinXmlElement root;
        ASSERT_TRUE(decoder.Decode(fragments[static_cast<std::size_t>(record)].first,
                                   fragments[static_cast<std::size_t>(record)].second, root));
        EvtxEvent e;
        ASSERT_TRUE(EvtxEventFromXml(root, e));
        // The first record gives 0x80000FA0 from qualifiers 0x8000 and ID 4000; without qualifiers
        // the second gives plain 4001.
        EXPECT_EQ(e.eventId, record == 0 ? (0x8000u << 16) | 4000u : 4001u);
        EXPECT_EQ(e.computer, record == 0 ? "HOST" : "");
        const BinXmlElement* system = root.Child("Event")->Child("System");
        // Computer depends on value 2, so a null there removes the whole element instead of
        // leaving an empty one.
        EXPECT_EQ(system->Child("Computer") != nullptr, record == 0);
        EXPECT_EQ(system->Child("EventID")->Attribute("Qualifiers") != nullptr, record == 0);
        EXPECT_EQ(e.userSid, sid);
        // The second Data element has no text at all and still supplies an empty insertion string.
        EXPECT_EQ(e.strings, (std::vector<std::string>{"plain", ""}));
    }
}

// Array values in EventData: each item is an insertion string of its own.
TEST(BinXmlDecoder, ArrayItemsBecomeInsertionStrings) {
    testdata::EvtxChunkWriter w;
    auto open = [&](const std::string& name) {
        w.U8(0x01);
        w.U16(0xffff);
        w.U32(0);
        w.Name(name);
        w.U8(0x02);
    };
    auto substitution = [&](std::uint16_t index, std::uint8_t type) {
        w.U8(0x0d);
        w.U16(index);
        w.U8(type);
    };
    // This fragment starts directly with the template instance, without the four-byte fragment
    // header used in the test before, and has to decode all the same.
    const std::size_t begin = w.Size();
    w.U8(0x0c);
    w.U8(0x01);
    w.U32(1);
    w.U32(static_cast<std::uint32_t>(w.Size() + 4));
    w.U32(0);
    for (int i = 0; i < 16; ++i) w.U8(0);
    const std::size_t sizeAt = w.Size();
    w.U32(0);
    // <Event><System><Computer>%2</Computer></System>
    // <EventData><Data>%0</Data><Data>%1</Data><Data>x</Data></EventData></Event>
    open("Event");
    open("System");
    open("Computer");
    // Computer comes first in the document but takes value 2: the index picks the value, not the
    // order of appearance.
    substitution(2, BinXmlType::kString);
    w.U8(0x04);
    w.U8(0x04);
    open("EventData");
    open("Data");
    substitution(0, BinXmlType::kArray | BinXmlType::kString);
    w.U8(0x04);
    open("Data");
    substitution(1, BinXmlType::kArray | BinXmlType::kUInt32);
    w.U8(0x04);
    open("Data");
    w.Text("x");
    w.U8(0x04);
    w.U8(0x04);
    w.U8(0x04);
    w.U8(0x00);
    testdata::Put32(w.Bytes(), sizeAt, static_cast<std::uint32_t>(w.Size() - sizeAt - 4));
    // The space within "b c" shows that items are separated at the zero terminators and not at
    // white space.
    const std::string strings =
        testdata::Utf16("a") + std::string(2, '\0') + testdata::Utf16("b c") + std::string(2, '\0');
    const std::string numbers("\x01\x00\x00\x00\x02\x00\x00\x00", 8);
    const std::string host = testdata::Utf16("H");
    // The sizes are known here, so the three descriptors are written complete, and the values
    // follow without gaps in the same order.
    w.U32(3);
    w.U16(static_cast<std::uint16_t>(strings.size()));
    w.U8(BinXmlType::kArray | BinXmlType::kString);
    w.U8(0);
    w.U16(static_cast<std::uint16_t>(numbers.size()));
    w.U8(BinXmlType::kArray | BinXmlType::kUInt32);
    w.U8(0);
    w.U16(static_cast<std::uint16_t>(host.size()));
    w.U8(BinXmlType::kString);
    w.U8(0);
    w.Bytes() += strings + numbers + host;
    w.U8(0x00);
    BinXmlDecoder decoder(w.Bytes());
    BinXmlElement root;
    ASSERT_TRUE(decoder.Decode(begin, w.Size(), root));
    EvtxEvent e;
    ASSERT_TRUE(EvtxEventFromXml(root, e));
    EXPECT_EQ(e.computer, "H");
    // The items take the place of their element in document order: two from the string array, two
    // from the numbers, then the plain "x".
    EXPECT_EQ(e.strings, (std::vector<std::string>{"a", "b c", "1", "2", "x"}));
    // The element itself keeps one joined text; the separate items exist beside it for the
    // insertion strings.
    EXPECT_EQ(root.Child("Event")->Child("EventData")->children[0].text, "a, b c");
}

TEST(BinXmlDecoder, ATemplateThatRefersToItselfEnds) {
    testdata::EvtxChunkWriter w;
    const std::size_t begin = w.Size();
    w.U8(0x0c);
    w.U8(0x01);
    w.U32(1);
    const auto defAt = static_cast<std::uint32_t>(w.Size() + 4);
    w.U32(defAt);
    w.U32(0);
    for (int i = 0; i < 16; ++i) w.U8(0);
    // The body size is added up by hand: 1 + 1 + 4 + 4 = 10 bytes for the inner template instance
    // and 4 for its value count.
    w.U32(10 + 4);
    // Body: a template instance of this very template, with no values.
    w.U8(0x0c);
    w.U8(0x01);
    w.U32(1);
    w.U32(defAt);
    w.U32(0);
    w.U8(0x00);
    w.U32(0);  // the outer instance's values
    BinXmlDecoder decoder(w.Bytes());
    BinXmlElement root;
    // Expanding the template would lead to itself without end. Decode has to come back with false
    // and not recurse until the stack is used up.
    EXPECT_FALSE(decoder.Decode(begin, w.Size(), root));
}

TEST(EvtxEventLog, HandsOverClassicRecordsNewestFirst) {
    std::vector<EvtxTestEvent> input = Events(3);
    input[1].binaryHex = "0102";
    // The call is the one used for classic .evt bytes. No file name is passed, so the format has
    // to be recognised from the content.
    std::unique_ptr<EventLog> log = OpenEventLogBytes(BuildEvtx(input), TestText().codePage);
    ASSERT_NE(log, nullptr);
    std::uint32_t count = 0;
    ASSERT_TRUE(log->NumberOfRecords(count));
    EXPECT_EQ(count, 3u);
    std::vector<std::uint32_t> numbers;
    // This is the same probe-then-read protocol as for a classic log. The loop has no bound of its
    // own, but any status other than the expected ones ends the test through an ASSERT.
    for (;;) {
        char probe[4];
        EventLogReadResult sized = log->ReadBackwards(probe, sizeof probe);
        if (sized.status == EventLogStatus::EndOfFile) break;
        ASSERT_EQ(sized.status, EventLogStatus::InsufficientBuffer);
        std::vector<char> buffer(sized.bytesNeeded);
        EventLogReadResult read = log->ReadBackwards(buffer.data(), buffer.size());
        ASSERT_EQ(read.status, EventLogStatus::Ok);
        std::optional<EventLogRecordFields> f = ParseEventLogRecord(buffer.data(), read.bytesRead);
        ASSERT_TRUE(f);
        numbers.push_back(f->recordNumber);
        EXPECT_EQ(f->sourceName, "Src" + std::to_string(f->recordNumber));
        // The builder's identifiers come out as record numbers, so the expected fields can be
        // worked out from f->recordNumber: record 3 must give "Src3", ID 103 and "first 3".
        EXPECT_EQ(f->eventId, 100 + f->recordNumber);
        EXPECT_EQ(f->computerName, "PC1");
        EXPECT_EQ(f->timeWritten, 1798884930u + f->recordNumber);
        EXPECT_EQ(f->strings,
                  (std::vector<std::string>{"first " + std::to_string(f->recordNumber), "second"}));
        // The binary data was given to input[1], which is record 2; the other two must report that
        // they have none and not an empty value marked as present.
        EXPECT_EQ(f->hasData, f->recordNumber == 2);
        EXPECT_EQ(f->data, f->recordNumber == 2 ? std::string("\x01\x02") : std::string());
    }
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{3, 2, 1}));
    EXPECT_EQ(log->SkippedRecords(), 0u);
}

TEST(EvtxEventLog, ASampleFileOpensThroughTheEventLogFiles) {
    // Here a .evtx file is opened by its path, through the same function that serves event-log
    // files in general, and must report the sample's four records.
    std::unique_ptr<EventLog> log = OpenEventLogFile(SamplePath("new-user-security.evtx"), TestText().codePage);
    ASSERT_NE(log, nullptr);
    std::uint32_t count = 0;
    ASSERT_TRUE(log->NumberOfRecords(count));
    EXPECT_EQ(count, 4u);
}

}  // namespace
