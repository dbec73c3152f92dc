// .evtx files made to cost more than they hold, or that change or block
// while they are read: the output of one record is bounded, an event whose
// values are all empty is still an event, what a damaged or vanished chunk
// held is counted, and a FIFO is refused without waiting for a writer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "formats/evtx_binxml.h"
#include "formats/evtx_file.h"
#include "tests/support/evtx_builder.h"
#include "tests/support/run_process.h"

namespace {

using testdata::BuildEvtx;
using testdata::EvtxBuildOptions;
using testdata::EvtxChunkWriter;
using testdata::EvtxTestEvent;
using Values = std::vector<std::pair<std::uint8_t, std::string>>;

std::string U16(std::uint16_t v) { return std::string{char(v & 0xff), char(v >> 8)}; }

// The ten values of the builder's template for an ordinary event.
Values Ordinary(std::uint16_t eventId, const std::string& data) {
    return {{BinXmlType::kString, testdata::Utf16("Src")},
            {BinXmlType::kUInt16, U16(eventId)},
            {BinXmlType::kUInt8, std::string(1, '\4')},
            {BinXmlType::kUInt16, U16(0)},
            {BinXmlType::kHexInt64, std::string(8, '\0')},
            {BinXmlType::kFileTime, std::string(8, '\0')},
            {BinXmlType::kUInt64, std::string(8, '\0')},
            {BinXmlType::kString, testdata::Utf16("Application")},
            {BinXmlType::kString, testdata::Utf16("PC1")},
            {BinXmlType::kString, testdata::Utf16(data)}};
}

struct Read {
    std::vector<EvtxEvent> events;
    std::uint64_t skipped = 0;
    std::uint64_t unreadChunks = 0;
};

Read ReadAll(EvtxFile& file) {
    Read r;
    EvtxEvent e;
    while (file.Next(e)) r.events.push_back(e);
    r.skipped = file.Skipped();
    r.unreadChunks = file.UnreadChunks();
    return r;
}

Read ReadBytes(std::string bytes) {
    std::unique_ptr<EvtxFile> file;
    EXPECT_EQ(EvtxFile::FromBytes(std::move(bytes), file), EvtxOpenStatus::Ok);
    return file ? ReadAll(*file) : Read{};
}

// One chunk: an ordinary event, then one whose template repeats a 30 KB
// binary value `repeats` times (a kilobyte file that renders to megabytes).
std::string RepeatedValueFile(std::size_t repeats) {
    EvtxChunkWriter w;
    w.TemplateRecord(1, testdata::EvtxTime(1), Ordinary(1, "small"), 1, repeats);
    Values big = Ordinary(2, "");
    big[9] = {BinXmlType::kBinary, std::string(30000, '\x5a')};
    EXPECT_TRUE(w.TemplateRecord(2, testdata::EvtxTime(2), big, 1, repeats));
    return testdata::EvtxFileOfChunks({w.Finish(false)}, 3);
}

TEST(EvtxHostile, ARecordThatRendersPastTheBoundIsSkippedAndCounted) {
    const Read r = ReadBytes(RepeatedValueFile(2000));
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].recordId, 1u);
    ASSERT_EQ(r.events[0].strings.size(), 1u);
    EXPECT_EQ(r.events[0].strings[0].size(), 5u * 2000);
    EXPECT_EQ(r.skipped, 1u);
}

// Real records are far inside the bound: a 30 KB value once is read whole.
TEST(EvtxHostile, ALargeValueOnceIsRead) {
    const Read r = ReadBytes(RepeatedValueFile(1));
    ASSERT_EQ(r.events.size(), 2u);
    ASSERT_EQ(r.events[0].strings.size(), 1u);
    EXPECT_EQ(r.events[0].strings[0].size(), 60000u);  // in hex
    EXPECT_EQ(r.skipped, 0u);
}

// Every value of the template left empty, in each way a writer leaves one:
// still an event (event ID 0, at the start of the FILETIME epoch), as other
// readers render it.
TEST(EvtxHostile, AnEventWhoseValuesAreAllEmptyIsRead) {
    const Values ordinary = Ordinary(7, "x");
    struct Case {
        const char* name;
        bool nullType;  // the type says null, else the value's own type with no bytes
        std::uint16_t systemDependency;
    } cases[] = {{"empty values", false, 0xffff},
                 {"null values", true, 0xffff},
                 {"null values, System left out with them", true, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Values empty;
        for (const auto& [type, bytes] : ordinary) {
            empty.emplace_back(c.nullType ? BinXmlType::kNull : type, std::string());
        }
        EvtxChunkWriter w;
        w.systemDependency = c.systemDependency;
        ASSERT_TRUE(w.TemplateRecord(1, 0, ordinary, 1));
        ASSERT_TRUE(w.TemplateRecord(2, 0, empty, 1));
        const Read r = ReadBytes(testdata::EvtxFileOfChunks({w.Finish(false)}, 3));
        ASSERT_EQ(r.events.size(), 2u);
        EXPECT_EQ(r.skipped, 0u);
        EXPECT_EQ(r.events[0].recordId, 2u);
        EXPECT_EQ(r.events[0].eventId, 0u);
        EXPECT_EQ(r.events[0].source, "");
        EXPECT_EQ(r.events[0].createdFileTime, 0u);
        EXPECT_EQ(r.events[1].eventId, 7u);
    }
}

std::vector<EvtxTestEvent> Events(int count) {
    std::vector<EvtxTestEvent> events(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) events[static_cast<std::size_t>(i)].strings = {"s"};
    return events;
}

// A stretch of a chunk overwritten: the chunk's header still says how many
// records it held, and all of those that were not read are counted, not
// one per damaged stretch.
TEST(EvtxHostile, ADamagedChunkCountsTheRecordsItsHeaderSays) {
    std::vector<testdata::EvtxRecordPlace> places;
    std::string bytes = BuildEvtx(Events(40), {}, &places);
    // Records 11 to 30 overwritten with bytes that frame nothing.
    for (std::size_t at = places[10].offset; at < places[29].offset + places[29].size; ++at) {
        bytes[at] = '\x77';
    }
    const Read r = ReadBytes(bytes);
    EXPECT_EQ(r.events.size(), 20u);
    EXPECT_EQ(r.skipped, 20u);
}

// A file cut while it is read (a log rotated or truncated under the reader):
// of chunks whose headers were read, their records are counted; of chunks
// never seen at all, the chunks.
TEST(EvtxHostile, AFileCutWhileItIsReadCountsWhatItLost) {
    TempDir dir;
    EvtxBuildOptions options;
    options.eventsPerChunk = 10;
    const std::string bytes = BuildEvtx(Events(30), options);
    const std::string path = dir.Write("cut.evtx", bytes);
    const auto oneChunk = static_cast<off_t>(kEvtxFileHeaderSize + kEvtxChunkSize);

    // The headers read (the first event is out), then the file cut to its
    // first chunk: the middle chunk's ten records are lost.
    std::unique_ptr<EvtxFile> file;
    ASSERT_EQ(EvtxFile::Open(path, file), EvtxOpenStatus::Ok);
    EvtxEvent first;
    ASSERT_TRUE(file->Next(first));
    ASSERT_EQ(::truncate(path.c_str(), oneChunk), 0);
    Read r = ReadAll(*file);
    EXPECT_EQ(r.events.size() + 1, 20u);
    EXPECT_EQ(r.skipped, 10u);
    EXPECT_EQ(r.unreadChunks, 0u);

    // Cut before anything was read: nothing tells what the two chunks held.
    dir.Write("cut.evtx", bytes);
    ASSERT_EQ(EvtxFile::Open(path, file), EvtxOpenStatus::Ok);
    ASSERT_EQ(::truncate(path.c_str(), oneChunk), 0);
    r = ReadAll(*file);
    EXPECT_EQ(r.events.size(), 10u);
    EXPECT_EQ(r.skipped, 0u);
    EXPECT_EQ(r.unreadChunks, 2u);
}

TEST(EvtxHostile, AFifoIsRefusedWithoutWaiting) {
    TempDir dir;
    const std::string fifo = dir.path() + "/b.evtx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto opened = std::async(std::launch::async, [&] {
        std::unique_ptr<EvtxFile> file;
        return EvtxFile::Open(fifo, file);
    });
    if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the blocked open go on, so that the test ends.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        FAIL() << "opening a FIFO waits for a writer";
    }
    EXPECT_EQ(opened.get(), EvtxOpenStatus::CannotRead);
}

}  // namespace
