// The seed corpora of the event-log and message-module fuzz targets come
// from the builders of these tests: with VEXORIN_WRITE_FUZZ_SEEDS set they
// are written anew into the source tree. Either way every committed seed
// must still be a valid log or module, so that fuzzing starts from inputs
// that reach deep into the readers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "formats/event_log.h"
#include "formats/message_module.h"
#include "tests/support/evt_builder.h"
#include "tests/support/evtx_builder.h"
#include "tests/support/run_process.h"
#include "tests/support/test_text.h"

namespace {

using namespace testdata;

// Pairs of file name and content. The first byte of each content stands ahead of the log and is no
// part of it, which is why the validity check opens only what follows it.
std::vector<std::pair<std::string, std::string>> EvtSeeds() {
    EvtRecord a;
    a.eventId = 0x40000005;
    a.strings = {"one", "%%1234", "three"};
    a.category = 2;
    a.data = std::string("\x01\x02\x03", 3);
    EvtRecord b = a;
    b.recordNumber = 2;
    b.strings = {"\xe6\x97\xa5\xe6\x9c\xac"};
    b.dataOffsetZero = true;
    EvtRecord c = a;
    c.recordNumber = 3;
    c.strings.clear();
    const std::vector<std::string> three = {EncodeRecord(a), EncodeRecord(b), EncodeRecord(c)};
    // The 48-byte file header, the 40-byte end record, the three records and 8 bytes to spare. The
    // offset size - 24 used below lies so near the end that not even the 56-byte fixed part of a
    // record fits behind it.
    const std::size_t size = 48 + 40 + three[0].size() + three[1].size() + three[2].size() + 8;
    return {
        {"plain", std::string(1, '\0') + BuildEvtFile(three)},
        {"shift_jis", std::string(1, '\1') + BuildEvtFile(three)},
        {"wrapped", std::string(1, '\0') + BuildEvtFile(three, {size, size - 24})},
        {"padded", std::string(1, '\0') +
                       BuildEvtFile(three, {size + 40, size + 40 - three[0].size() - 16, true})},
        {"dirty", std::string(1, '\0') + BuildEvtFile(three, {size, size - 24, false, true, true})},
        {"empty", std::string(1, '\0') + BuildEvtFile({})},
    };
}

// Five bytes stand ahead of each module: a mode byte and the number of a message to look up. The
// numbers chosen, 2, 0x40000005 and 1, are all in the table, so the seeds lead to messages that
// exist.
std::vector<std::pair<std::string, std::string>> ModuleSeeds() {
    const MessageTable table = {
        {1, {"Service %1 started.\r\n"}},
        {2, {"Code %1!d! hex %2!04X! %3!-8s!|%n%0", false}},
        {3, {"100%% %. %! % done\r\nnext line\r\n"}},
        {0x40000005, {"\xe6\x97\xa5\xe6\x9c\xac %1\r\n"}},
    };
    auto seed = [](char mode, std::uint32_t id, const std::string& module) {
        std::string s(1, mode);
        // Low byte first: 0x40000005 becomes 05 00 00 40.
        for (int i = 0; i < 4; ++i) s += static_cast<char>((id >> (8 * i)) & 0xff);
        return s + module;
    };
    return {
        {"pe32", seed(0, 2, BuildMessageModule(table))},
        {"pe64_shift_jis",
         seed(1, 0x40000005,
              BuildMessageModule(std::map<std::uint16_t, MessageTable>{{0x409, table}}, true))},
        {"languages", seed(2, 1, BuildMessageModule({{0, table}, {0x411, table}}))},
    };
}

// A log, the registry keys of its sources, an environment and the modules
// their lists name, joined as the event-log reader target takes them.
std::vector<std::pair<std::string, std::string>> ReaderSeeds() {
    // Eight bytes long, a length the check of these seeds relies on when it steps over a
    // separator. No part may contain this text, or the split would shift every part after it.
    const std::string part = "\n=PART=\n";
    EvtRecord started;
    started.source = "Src";
    started.eventId = 0x40000005;
    // Category 2 is within the CategoryCount of the key below and is "Printing" in the category
    // module.
    started.category = 2;
    // "%%1234" refers to a parameter message; the parameter module below holds 1234 as "the
    // spooler".
    started.strings = {"Spooler", "%%1234", "42"};
    started.dataOffsetZero = true;
    EvtRecord other = started;
    other.recordNumber = 2;
    other.source = "Other";
    other.eventId = 7;
    other.strings = {"\xe6\x97\xa5\xe6\x9c\xac"};
    EvtRecord missing = started;
    missing.recordNumber = 3;
    // No registry key below names this source, so this record has no module list of its own.
    missing.source = "Unknown";
    missing.data = "\x01\x02";
    missing.dataOffsetZero = false;
    const std::string log =
        BuildEvtFile({EncodeRecord(started), EncodeRecord(other), EncodeRecord(missing)});
    const std::string key = "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\";
    // Backslashes are doubled twice, once for C++ and once for the .reg syntax. The values come as
    // plain strings and as hex(2), an expandable string, and the lists are separated by semicolon
    // or by comma. Src has a key under both Application and System, so the log that is asked for
    // decides which list applies.
    const std::string registry =
        "REGEDIT4\r\n\r\n" + key + "Application\\Src]\r\n" +
        "\"EventMessageFile\"=\"%MODDIR%\\\\m0.dll;C:\\\\m1.dll\"\r\n"
        "\"CategoryMessageFile\"=\"C:\\\\m1.dll\"\r\n"
        "\"CategoryCount\"=dword:00000002\r\n"
        "\"ParameterMessageFile\"=\"C:\\\\m2.dll\"\r\n\r\n" +
        key + "Application\\Other]\r\n" +
        "\"EventMessageFile\"=hex(2):25,00,4d,00,4f,00,44,00,44,00,49,00,52,00,25,00,5c,00,6d,"
        "00,31,00,2e,00,64,00,6c,00,6c,00,00,00\r\n\r\n" +
        key + "System\\Src]\r\n\"EventMessageFile\"=\"C:\\\\m9.dll, m0.dll\"\r\n";
    // With this, %MODDIR%\m0.dll in the registry part becomes C:\mods\m0.dll.
    const std::string environment = "MODDIR=C:\\mods\nSystemRoot=C:\\Windows\n";
    // The two numbers are the event ids of the records above, so Src and Other each have a text to
    // expand; the third string of Src, "42", feeds the decimal insert.
    const std::string events = BuildMessageModule(MessageTable{
        {0x40000005, {"Service %1 (%2) started with code %3!d!.%n"}},
        {7, {"Width %1!-10s!| hex %1!#06x!\r\n", false}},
    });
    const std::string categories =
        BuildMessageModule(MessageTable{{1, {"Devices\r\n"}}, {2, {"Printing\r\n"}}});
    const std::string parameters = BuildMessageModule(MessageTable{{1234, {"the spooler"}}});
    const std::string system = BuildMessageModule(MessageTable{{7, {"System text %1%0"}}});
    // The order is fixed: log, registry and environment are parts 0 to 2, the modules follow from
    // part 3. No separator ends the text, so the seed that adds the system module puts one in
    // front of it.
    const std::string head = log + part + registry + part + environment + part + events + part +
                             categories + part + parameters;
    return {
        {"three_modules", std::string(1, '\0') + head},
        {"system_messages_shift_jis", std::string(1, '\3') + head + part + system},
        {"system_log", std::string(1, '\4') + head},
    };
}

// .evtx files that cost more than they hold: a template that repeats a
// 30 KB value thousands of times in one record, and events whose values are
// all null (their System part left out with them).
std::vector<std::pair<std::string, std::string>> EvtxSeeds() {
    using Values = std::vector<std::pair<std::uint8_t, std::string>>;
    // Ten pairs of type and bytes, matched to the template by position. The second is the event
    // id, low byte first; the tenth is the payload that the large seed replaces through its index.
    auto ordinary = [](std::uint16_t eventId) {
        return Values{{0x01, Utf16("Src")},
                      {0x06, std::string{char(eventId & 0xff), char(eventId >> 8)}},
                      {0x04, std::string(1, '\4')},
                      {0x06, std::string(2, '\0')},
                      {0x15, std::string(8, '\0')},
                      {0x11, std::string(8, '\0')},
                      {0x0a, std::string(8, '\0')},
                      {0x01, Utf16("Application")},
                      {0x01, Utf16("PC1")},
                      {0x01, Utf16("x")}};
    };
    EvtxChunkWriter repeated;
    repeated.TemplateRecord(1, EvtxTime(1), ordinary(1), 1, 7000);
    Values big = ordinary(2);
    // 30,000 bytes repeated 7000 times come to 210,000,000 bytes out of one record, while the seed
    // itself stays below the 65,536 bytes the check allows.
    big[9] = {0x0e, std::string(30000, '\x5a')};
    repeated.TemplateRecord(2, EvtxTime(2), big, 1, 7000);
    EvtxChunkWriter empty;
    empty.systemDependency = 8;
    Values none;
    // As many values as an ordinary event has, so that each place in the template is filled, but
    // with a null. Taking the count from ordinary() keeps the two equal when that list changes.
    none.resize(ordinary(3).size(), {0x00, std::string()});
    empty.TemplateRecord(1, EvtxTime(1), ordinary(3), 1);
    empty.TemplateRecord(2, 0, none, 1);
    // In the target's chunk form (a first byte other than 0), without the
    // chunk's zero padding, so that a seed stays within the fuzzer's length.
    auto chunkSeed = [](EvtxChunkWriter& writer) {
        std::string chunk = writer.Finish(false);
        // Cuts behind the last byte that is not zero. In a chunk of zeros only, npos + 1 would be
        // 0 and nothing would remain, but the signature at the start rules that out.
        chunk.erase(chunk.find_last_not_of('\0') + 1);
        return std::string(1, '\1') + chunk;
    };
    return {
        {"template_repeats_a_large_value", chunkSeed(repeated)},
        {"all_values_null", chunkSeed(empty)},
    };
}

// Judges the committed files and not the seeds just built: without the variable only the names of
// the seeds are used, so a changed builder shows in the corpus only after a run that writes.
void CheckOrWrite(const std::string& target,
                  const std::vector<std::pair<std::string, std::string>>& seeds,
                  bool (*valid)(const std::string&)) {
    const std::string dir = std::string(VEXORIN_SOURCE_DIR) + "/fuzz/corpus/" + target;
    // Only the presence of the variable counts; set to an empty value it still turns writing on.
    const bool write = std::getenv("VEXORIN_WRITE_FUZZ_SEEDS") != nullptr;
    for (const auto& [name, bytes] : seeds) {
        const std::string path = dir + "/" + name;
        if (write) {
            // The temporary stream is closed at the end of this statement, so the read below sees
            // the whole file. It creates no directory; where that is missing nothing is written
            // and the check for an empty file reports the path.
            std::ofstream(path, std::ios::binary) << bytes;
        }
        const std::string committed = ReadWholeFile(path);
        // Stops at the first seed that is missing or empty, also because the checks take the text
        // from behind its first byte, which throws on an empty one.
        ASSERT_FALSE(committed.empty()) << path;
        EXPECT_TRUE(valid(committed)) << path;
    }
}

TEST(FuzzSeeds, EventLogSeedsAreValidLogs) {
    CheckOrWrite("fuzz_evt_file", EvtSeeds(), [](const std::string& seed) {
        return OpenEventLogBytes(seed.substr(1), TestText().codePage) != nullptr;
    });
}

TEST(FuzzSeeds, EvtxSeedsAreEvtxFiles) {
    CheckOrWrite("fuzz_evtx", EvtxSeeds(), [](const std::string& seed) {
        // Looks at the size and the signature only, without reading any events. The eight bytes
        // are the form byte and the seven letters; the octal escape matters, as "\x1E" would
        // swallow the E.
        return seed.size() <= 65536 && seed.compare(0, 8, std::string("\1ElfChnk", 8)) == 0;
    });
}

TEST(FuzzSeeds, ModuleSeedsAreValidModules) {
    CheckOrWrite("fuzz_message_module", ModuleSeeds(), [](const std::string& seed) {
        // Leaves out the mode byte and the four bytes of the message number.
        return MessageModule::FromBytes(seed.substr(5), TestText()) != nullptr;
    });
}

TEST(FuzzSeeds, EventLogReaderSeedsHoldALogAndModules) {
    CheckOrWrite("fuzz_event_log_reader", ReaderSeeds(), [](const std::string& seed) {
        std::vector<std::string> parts;
        // Starts behind the option byte, which belongs to no part.
        std::size_t from = 1;
        for (std::size_t at; (at = seed.find("\n=PART=\n", from)) != std::string::npos;
             from = at + 8) {
            parts.push_back(seed.substr(from, at - from));
        }
        // The last part has no separator behind it, so the loop leaves it over.
        parts.push_back(seed.substr(from));
        // Six are the log, the registry, the environment and three modules; a system module makes
        // seven. The count is tested first, so parts[0] is opened only in a seed that is split as
        // expected.
        if (parts.size() < 6 || OpenEventLogBytes(parts[0], TestText().codePage) == nullptr) return false;
        // Parts 1 and 2 are plain text and are not checked; from 3 on everything must load as a
        // module.
        for (std::size_t i = 3; i < parts.size(); ++i) {
            if (MessageModule::FromBytes(parts[i], TestText()) == nullptr) return false;
        }
        return true;
    });
}

}  // namespace
