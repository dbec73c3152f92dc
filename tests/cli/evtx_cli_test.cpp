// vexorin-check with --source evtx FILE|FOLDER, run as a program: the sample
// files, a folder of them, --log-kind, a log named by the registry that is an
// .evtx file, damaged files and files that are not .evtx files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/evtx_builder.h"
#include "tests/support/json_lines.h"
#include "tests/support/run_process.h"
#include "tests/support/sanitizers.h"

namespace {

// Runs the built tool on .evtx input and compares its exit status, standard error and JSON lines
// with what the files are known to hold. Most tests go through the fixture's Tool, which supplies
// a fixed locale, time zone and registry file; the last one starts a shell instead, so that it can
// lower the memory limit first. Good input comes from the sample folder this function names, while
// damaged and costly input is built in the fixture's temporary directory before the tool starts.
std::string Samples() { return std::string(VEXORIN_SOURCE_DIR) + "/tests/data/evtx"; }

class EvtxCli : public ::testing::Test {
protected:
    // The C locale and UTC keep the expected texts and times the same on each machine. A registry
    // file is passed on each run: the test's own, or one with nothing but its header line, so a
    // test that names none still runs against a known registry.
    ProcessResult Tool(const std::vector<std::string>& args) {
        return RunProcess(CheckToolPath(), args, std::string(),
                          {{"LC_ALL", "C"},
                           {"TZ", "UTC"},
                           {"VEXORIN_REGISTRY",
                            registry.empty() ? dir.Write("empty.reg", "REGEDIT4\r\n") : registry}});
    }
    TempDir dir;
    // Path of the registry file for the next Tool call. A test that needs one must set it before
    // calling; while it is empty, Tool writes the bare file.
    std::string registry;
};

TEST_F(EvtxCli, ReadsASampleNewestFirst) {
    ProcessResult r =
        Tool({"read", "--source", "evtx", Samples() + "/Security_short_selected.evtx"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<nlohmann::json> lines = JsonLines(r.out);
    // Fatal on a mismatch, because the checks below index up to lines[6].
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0]["message"],
              "SE:Microsoft-Windows-Security-Auditing: Error: 4673:S-1-5-18 TEMPORAL$ "
              "WORKGROUP 0x3e7 Security Account Manager Security Account Manager SeTcbPrivilege "
              "0x300 C:\\Windows\\System32\\lsass.exe ");
    EXPECT_EQ(lines[0]["host"]["name"], "temporal");
    EXPECT_EQ(lines[0]["eventType"]["text"], "Security");
    EXPECT_EQ(lines[0]["occurred"]["text"], "06/29/2016 15:25:08");
    // The last line is the oldest: 15:24:34 is 34 seconds before the first line's 15:25:08.
    EXPECT_EQ(lines[6]["occurred"]["text"], "06/29/2016 15:24:34");
}

TEST_F(EvtxCli, AFolderAndTheLogKind) {
    // Both rows expect 28 messages, because --log-kind changes the prefix from AP: to SY: and
    // drops no record.
    struct Case {
        std::vector<std::string> extra;
        std::size_t count;
        std::string firstPrefix;
    } cases[] = {
        {{}, 28, "AP:"},  // Application_no_crc32.evtx comes first by name
        {{"--log-kind", "system"}, 28, "SY:"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"read", "--source", "evtx", Samples()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ProcessResult r = Tool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<nlohmann::json> lines = JsonLines(r.out);
        ASSERT_EQ(lines.size(), c.count);
        EXPECT_EQ(lines[0]["message"].get<std::string>().substr(0, 3), c.firstPrefix);
        // The index runs from 0 through the whole folder and does not restart with each file, so
        // the last of 28 messages has 27.
        EXPECT_EQ(lines[27]["index"], 27);
    }
}

TEST_F(EvtxCli, ChecksEveryMessageOfTheFile) {
    const std::string table = std::string(VEXORIN_SOURCE_DIR) + "/tests/cli/data/check.abevtact";
    ProcessResult r = Tool({"check", "--text", table, "--source", "evtx",
                            Samples() + "/new-user-security.evtx", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The registry test below reads 4 messages from the same file, so 4 result lines mean that
    // none was left out.
    EXPECT_EQ(JsonLines(r.out).size(), 4u);
}

TEST_F(EvtxCli, ALogOfTheRegistryThatIsAnEvtxFile) {
    // Must be set before Tool runs, or the bare registry would be used. The File value names an
    // .evtx file although the command below asks for the evtlog source.
    registry = dir.Write(
        "registry.reg",
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\"
        "Security]\r\n\"File\"=\"" +
            Samples() + "/new-user-security.evtx\"\r\n");
    ProcessResult r = Tool({"read", "--source", "evtlog", "security"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<nlohmann::json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 4u);
    // A source without a key has no description, as for a classic log.
    EXPECT_EQ(lines[0]["message"], "SE:Microsoft-Windows-Security-Auditing: Information: 4732:");
}

TEST_F(EvtxCli, DamagedAndWrongFiles) {
    std::vector<testdata::EvtxRecordPlace> places;
    testdata::EvtxTestEvent event;
    event.strings = {"kept"};
    std::string bytes = testdata::BuildEvtx({event, event, event}, {}, &places);
    // Changing one byte inside the first record spoils it, and the cut 40 bytes into the third
    // leaves that one incomplete, so only the second stays whole. The first row below therefore
    // expects 1 line and 2 skipped records, with status 0 because partial damage does not fail the
    // run.
    bytes[places[0].offset + 28] = 0x77;
    const std::string damaged = dir.Write("damaged.evtx", bytes.substr(0, places[2].offset + 40));
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::size_t lines;
        // Compared in full with standard error. An empty text means that only the status and the
        // number of lines are checked.
        std::string err;
    } cases[] = {
        {"damaged",
         {"read", "--source", "evtx", damaged},
         0,
         1,
         "2 records that could not be read were skipped.\n"},
        {"not an evtx file",
         {"read", "--source", "evtx", Samples() + "/LICENSE-MIT"},
         3,
         0,
         "The file is not an event log file (.evtx).\n"},
        {"missing",
         {"read", "--source", "evtx", dir.path() + "/none.evtx"},
         3,
         0,
         "vexorin-check: " + dir.path() + "/none.evtx: The specified file does not exist.\n"},
        {"log kind of another source",
         {"read", "--source", "syslog", damaged, "--log-kind", "system"},
         2,
         0,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessResult r = Tool(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(JsonLines(r.out).size(), c.lines);
        if (!c.err.empty()) {
            EXPECT_EQ(r.err, c.err);
        }
    }
}

// A folder whose middle file holds a record that renders to hundreds of
// megabytes (a template repeating a 30 KB value): that record is skipped and
// counted, the rest of the folder is read, and memory stays small enough to
// read it under a limit the unbounded record would exceed.
TEST_F(EvtxCli, AFolderWithACostlyRecordInTheMiddle) {
    const std::string folder = dir.path() + "/logs";
    // Made first, because the three files below are written into it.
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    testdata::EvtxTestEvent event;
    event.strings = {"first"};
    dir.Write("logs/a.evtx", testdata::BuildEvtx({event}));
    using Values = std::vector<std::pair<std::uint8_t, std::string>>;
    // The last value is the large one, at 30000 bytes; the others are short. Since the template
    // repeats it, a small file grows enormously when rendered.
    Values values = {{0x01, testdata::Utf16("Src")}, {0x06, std::string(2, '\0')},
                     {0x04, std::string(1, '\4')},   {0x06, std::string(2, '\0')},
                     {0x15, std::string(8, '\0')},   {0x11, std::string(8, '\0')},
                     {0x0a, std::string(8, '\0')},   {0x01, testdata::Utf16("Application")},
                     {0x01, testdata::Utf16("PC1")}, {0x0e, std::string(30000, '\x5a')}};
    testdata::EvtxChunkWriter writer;
    ASSERT_TRUE(writer.TemplateRecord(1, testdata::EvtxTime(1), values, 1, 7000));
    dir.Write("logs/b.evtx", testdata::EvtxFileOfChunks({writer.Finish(false)}, 2));
    event.strings = {"third"};
    dir.Write("logs/c.evtx", testdata::BuildEvtx({event}));
    // Under AddressSanitizer and ThreadSanitizer (whose shadow memory takes
    // address space) the run goes without the limit.
    const std::string limit =
        kAddressSanitizer || kThreadSanitizer ? "" : "ulimit -v 1000000; ";
    // The shell receives the tool as $0 and the folder as $1, so neither path is parsed as shell
    // text. exec replaces the shell with the tool, which keeps the limit and gives its own exit
    // status.
    const ProcessResult r = RunProcess(
        "/bin/sh", {"-c", limit + "exec \"$0\" read --source evtx \"$1\"", CheckToolPath(), folder},
        std::string(), {{"LC_ALL", "C"}, {"TZ", "UTC"}, {"VEXORIN_REGISTRY", dir.Write("e.reg", "REGEDIT4\r\n")}});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<nlohmann::json> lines = JsonLines(r.out);
    // Three files give two lines: a.evtx and c.evtx are read in full, and b.evtx adds only to the
    // count of skipped records.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["text"], "1:first ");
    EXPECT_EQ(lines[1]["text"], "1:third ");
    EXPECT_EQ(r.err, "1 records that could not be read were skipped.\n");
}

}  // namespace
