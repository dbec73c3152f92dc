// An .evtx event becomes the fields of a classic record directly; they are
// the fields that the classic record of the event, once encoded, parses back
// to: texts cut at their first NUL and in the active code page, binary data
// kept, for the sample files and for events made to reach every edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/event_log.h"
#include "formats/evtx_event_log.h"
#include "formats/evtx_file.h"
#include "platform/codepage.h"
#include "tests/support/test_text.h"

namespace {

// Runs one event through both routes, encoding it as a classic record that is parsed back and
// taking its fields directly, then compares field by field. Both routes get the same code page, so
// a difference comes from the conversion and not from the settings. Failures are reported at the
// lines in here, so callers name the case with SCOPED_TRACE.
void ExpectSameFields(const EvtxEvent& event) {
    const std::string record = ClassicEventLogRecord(event, TestText().codePage);
    const std::optional<EventLogRecordFields> parsed =
        ParseEventLogRecord(record.data(), record.size());
    // Ends only this function, before the dereferences below; the caller goes on with its next
    // event.
    ASSERT_TRUE(parsed);
    const EventLogRecordFields direct = EvtxEventRecordFields(event, TestText().codePage);
    EXPECT_EQ(direct.recordNumber, parsed->recordNumber);
    EXPECT_EQ(direct.timeWritten, parsed->timeWritten);
    EXPECT_EQ(direct.eventId, parsed->eventId);
    EXPECT_EQ(direct.eventType, parsed->eventType);
    EXPECT_EQ(direct.numStrings, parsed->numStrings);
    EXPECT_EQ(direct.eventCategory, parsed->eventCategory);
    EXPECT_EQ(direct.sourceName, parsed->sourceName);
    EXPECT_EQ(direct.computerName, parsed->computerName);
    EXPECT_EQ(direct.strings, parsed->strings);
    // Compared apart from the data, because an event with empty data and one without data both
    // give an empty text.
    EXPECT_EQ(direct.hasData, parsed->hasData);
    EXPECT_EQ(direct.data, parsed->data);
}

TEST(EvtxRecordFields, TheSamplesGiveTheFieldsOfTheirClassicRecords) {
    for (const char* name :
         {"Security_short_selected.evtx", "Application_no_crc32.evtx", "new-user-security.evtx"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<EvtxFile> file;
        ASSERT_EQ(EvtxFile::Open(std::string(VEXORIN_SOURCE_DIR) + "/tests/data/evtx/" + name, file),
                  EvtxOpenStatus::Ok);
        EvtxEvent event;
        int events = 0;
        while (file->Next(event)) {
            ExpectSameFields(event);
            ++events;
        }
        // A file that yields no event would otherwise pass without one comparison.
        EXPECT_GT(events, 0);
    }
}

TEST(EvtxRecordFields, EdgesOfTheClassicForm) {
    EvtxEvent base;
    base.recordId = 0x1234567890ULL;  // only the low 32 bits are a record number
    // A FILETIME counts 100 ns steps from 1601; the first term is 1970, so this is 1798884930
    // seconds of Unix time.
    base.writtenFileTime = 116444736000000000ULL + 10000000ULL * 1798884930ULL;
    base.eventId = 0x80001234u;
    base.eventType = 16;
    base.category = 7;
    base.source = "Src";
    base.computer = "PC1";
    // The length is given because the bytes hold NULs; without it the text would end after two
    // bytes.
    base.userSid = std::string("\x01\x01\x00\x00\x00\x00\x00\x05\x12\x00\x00\x00", 12);
    struct Case {
        const char* name;
        void (*change)(EvtxEvent&);
    } cases[] = {
        {"plain", [](EvtxEvent&) {}},
        {"no strings, no data", [](EvtxEvent& e) { e.strings.clear(); }},
        {"empty strings", [](EvtxEvent& e) { e.strings = {"", "", ""}; }},
        {"NULs cut texts", [](EvtxEvent& e) {
             // Here too the length keeps the NUL inside the text, so the cut is made by the code
             // under test.
             e.source = std::string("a\0b", 3);
             e.strings = {std::string("x\0y", 3), "z"};
         }},
        {"non-ASCII", [](EvtxEvent& e) {
             // These characters do not exist in Windows-1252, so the replacement made for them has
             // to agree as well.
             e.computer = "\xe6\x97\xa5\xe6\x9c\xac";
             e.strings = {"caf\xc3\xa9"};
         }},
        {"data", [](EvtxEvent& e) {
             e.hasData = true;
             e.data = std::string("\x00\x01\xff", 3);
         }},
        {"empty data", [](EvtxEvent& e) { e.hasData = true; }},
        {"odd lengths", [](EvtxEvent& e) {
             e.source = "S";
             e.computer = "";
             e.userSid.clear();
             e.strings = {"ab", "c"};
             e.hasData = true;
             e.data = "q";
         }},
        {"before 1970", [](EvtxEvent& e) { e.writtenFileTime = 0; }},
    };
    for (int codePage : {CODEPAGE_WINDOWS_1252, CODEPAGE_SHIFT_JIS, CODEPAGE_UTF8}) {
        // Set before ExpectSameFields, which asks TestText() for the code page.
        SetTestCodePage(codePage);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(codePage));
            EvtxEvent event = base;
            // Set before the change, so a case that clears or replaces the strings has the last
            // word.
            event.strings = {"one", "two"};
            c.change(event);
            ExpectSameFields(event);
        }
    }
    // The loop ends with UTF-8 set, which later tests in this process would otherwise inherit.
    SetTestCodePage(CODEPAGE_WINDOWS_1252);
}

}  // namespace
