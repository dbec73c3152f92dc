// vexorin-check with --source evtlog LOGNAME: an event log of this machine,
// found through the registry, read with its message files, run as a program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/evt_builder.h"
#include "tests/support/json_lines.h"
#include "tests/support/run_process.h"

namespace {

// A machine with drive C holding an application log of two events and the
// message file of their source.
class EvtlogCli : public ::testing::Test {
protected:
    // mkdir makes one level at a time, so Windows has to exist before System32. The files written
    // here must agree with one another: the registry leads to the log, and the source name in the
    // records leads through the registry to the message file.
    void SetUp() override {
        ::mkdir((drive.path() + "/Windows").c_str(), 0755);
        ::mkdir((drive.path() + "/Windows/System32").c_str(), 0755);
        testdata::EvtRecord older;
        older.recordNumber = 1;
        older.timeWritten = 1766312130;  // 2025-12-21 10:15:30 UTC
        older.eventId = 1000;
        older.eventType = 1;
        older.source = "MySvc";
        older.computer = "ELSEWHERE";
        older.strings = {"Spooler", "42"};
        older.dataOffsetZero = true;
        // The copy keeps source and computer, so both events look for the same message file and
        // only the fields set below differ.
        testdata::EvtRecord newer = older;
        newer.recordNumber = 2;
        newer.timeWritten += 60;
        newer.eventId = 0x40000007;  // event ID 7, an unknown message
        newer.eventType = 2;
        newer.strings = {"left", "as is"};
        // The records are stored oldest first, while the program is expected to list the newest
        // first.
        drive.Write(
            "Windows/System32/AppEvent.Evt",
            testdata::BuildEvtFile({testdata::EncodeRecord(older), testdata::EncodeRecord(newer)}));
        // The registry below spells this path system32 and MYSVC.DLL, so it is found only if case
        // is ignored. The module has a text for 1000 alone, which leaves event 7 without a
        // description.
        drive.Write(
            "Windows/System32/mysvc.dll",
            testdata::BuildMessageModule({{1000, {"Service %1 stopped with code %2!d!.\r\n"}}}));
        // The bracket stays open so that a log name, or a log and a source, can be added before it
        // is closed.
        const std::string key =
            "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\";
        registry =
            drive.Write("registry.reg",
                        "REGEDIT4\r\n\r\n" + key + "Application]\r\n" +
                            "\"File\"=\"%SystemRoot%\\\\System32\\\\AppEvent.Evt\"\r\n\r\n" + key +
                            "Application\\MySvc]\r\n" +
                            "\"EventMessageFile\"=\"%SystemRoot%\\\\system32\\\\MYSVC.DLL\"\r\n");
    }

    // The variables replace the machine: the registry file, the directory behind drive C, and the
    // value for %SystemRoot% in the registry paths. TZ is UTC so that the expected times hold in
    // any zone.
    ProcessResult Tool(const std::vector<std::string>& args) {
        return RunProcess(CheckToolPath(), args, std::string(),
                          {{"LC_ALL", "C"},
                           {"TZ", "UTC"},
                           {"VEXORIN_REGISTRY", registry},
                           {"VEXORIN_DRIVE_C", drive.path()},
                           {"SystemRoot", "C:\\Windows"}});
    }

    TempDir drive;
    // Path of the registry file, read anew at each Tool call, so a test can point to another
    // registry before it runs the program.
    std::string registry;
};

TEST_F(EvtlogCli, ReadsTheLogNewestFirstWithItsDescriptions) {
    // The name is in lower case here and in capitals in the check test, while the key says
    // Application.
    ProcessResult r = Tool({"read", "--source", "evtlog", "application"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<nlohmann::json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["index"], 0);
    // No text exists for event 7, so its strings are joined instead, each followed by a blank:
    // "left as is ".
    EXPECT_EQ(lines[0]["message"], "AP:MySvc: Warning: 7:left as is ");
    // %1 and %2!d! take the two strings of the record, and the line break that ends the message
    // text becomes a blank.
    EXPECT_EQ(lines[1]["message"], "AP:MySvc: Error: 1000:Service Spooler stopped with code 42. ");
    EXPECT_EQ(lines[1]["host"]["name"], "ELSEWHERE");
    // The record names the computer ELSEWHERE, so the host counts as not local.
    EXPECT_EQ(lines[1]["host"]["local"], 0);
    EXPECT_EQ(lines[1]["eventType"]["text"], "Application");
    EXPECT_EQ(lines[1]["occurred"]["text"], "12/21/2025 10:15:30");
    // 60 seconds after the older event.
    EXPECT_EQ(lines[0]["occurred"]["text"], "12/21/2025 10:16:30");
}

TEST_F(EvtlogCli, ChecksEveryMessageOfTheLog) {
    const std::string table = std::string(VEXORIN_SOURCE_DIR) + "/tests/cli/data/check.abevtact";
    ProcessResult r =
        Tool({"check", "--text", table, "--source", "evtlog", "APPLICATION", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<nlohmann::json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["message"]["message"],
              "AP:MySvc: Error: 1000:Service Spooler stopped with code 42. ");
    // Asks only that the table's rows were evaluated for the message, not that one of them
    // matched.
    EXPECT_FALSE(lines[1]["results"].empty());
}

TEST_F(EvtlogCli, LogsThatCannotBeRead) {
    // A log key without a file, and an empty log.
    const std::string key = "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\";
    // A valid log file that holds no records, in contrast to a log whose file was never written.
    drive.Write("Windows/System32/SysEvent.Evt", testdata::BuildEvtFile({}));
    // Takes the place of the registry from SetUp. Security now has a key whose file does not
    // exist, Application has lost its key, and System leads to the empty log.
    registry = drive.Write(
        "registry.reg", "REGEDIT4\r\n\r\n" + key + "Security]\r\n" +
                            "\"File\"=\"C:\\\\Windows\\\\System32\\\\SecEvent.Evt\"\r\n\r\n" + key +
                            "System]\r\n" +
                            "\"File\"=\"C:\\\\Windows\\\\System32\\\\SysEvent.Evt\"\r\n");
    // A log without a key and one without its file give the same error; only the empty log is told
    // apart, by its message, since the status is 3 in all three cases.
    struct Case {
        const char* log;
        int status;
        const char* err;
    } cases[] = {
        {"Security", 3, "Cannot open the event log.\n"},
        {"Application", 3, "Cannot open the event log.\n"},
        {"System", 3, "No message to read.\n"},
    };
    for (const Case& c : cases) {
        ProcessResult r = Tool({"read", "--source", "evtlog", c.log});
        EXPECT_EQ(r.status, c.status) << c.log;
        EXPECT_EQ(r.err, c.err) << c.log;
        EXPECT_EQ(r.out, "") << c.log;
    }
}

}  // namespace
