// vexorin-check with --source journal [PATH] [--since T] [--until T], run as
// a program on a journal file the test writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/json_lines.h"
#include "tests/support/run_process.h"

namespace {

// Writes three journal entries a minute apart, has systemd-journal-remote turn them into a journal
// file, and reads that file back through the tool. The same file then serves read with time
// limits, check without them, and a table of requests that must fail. The whole test is skipped
// where the converter is not installed.
TEST(JournalCli, ReadsAJournalFileWithinItsTimes) {
    const std::string tool = JournalRemote();
    if (tool.empty()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    TempDir dir;
    std::string entries;
    for (int i = 0; i < 3; ++i) {
        // The time is in microseconds, hence the six zeros added to the seconds. The entries fall
        // at 10:15:30, 10:16:30 and 10:17:30 UTC.
        entries += "__REALTIME_TIMESTAMP=" + std::to_string(1797848130 + 60 * i) + "000000\n" +
                   "__MONOTONIC_TIMESTAMP=" + std::to_string(1000 + i) +
                   "\n_BOOT_ID=0123456789abcdef0123456789abcdef\n_HOSTNAME=web01\n"
                   "SYSLOG_IDENTIFIER=app\n_PID=9\nMESSAGE=ERROR: step " +
                   std::to_string(i) + "\n\n";
    }
    const std::string journal = dir.path() + "/cli.journal";
    ASSERT_EQ(RunProcess(tool, {"--output=" + journal, dir.Write("e.export", entries)}).status, 0);
    const std::map<std::string, std::string> env = {{"LC_ALL", "C"}, {"TZ", "UTC"}};

    // The lower limit 10:16:00 drops step 0. The upper limit is 1797848130 + 120, exactly the time
    // of step 2, which is still expected, so the end is inclusive.
    ProcessResult r = RunProcess(CheckToolPath(),
                                 {"read", "--source", "journal", journal, "--since",
                                  "2026-12-21 10:16:00", "--until", "@1797848250"},
                                 "", env);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<nlohmann::json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["message"], "app[9]: ERROR: step 1");
    EXPECT_EQ(lines[0]["host"]["name"], "web01");
    EXPECT_EQ(lines[0]["occurred"]["text"], "12/21 10:16:30");
    EXPECT_EQ(lines[1]["message"], "app[9]: ERROR: step 2");

    const std::string table = std::string(VEXORIN_SOURCE_DIR) + "/tests/cli/data/check.abevtact";
    r = RunProcess(CheckToolPath(),
                   {"check", "--text", table, "--source", "journal", journal, "--json"}, "", env);
    ASSERT_EQ(r.status, 0) << r.err;
    // Without time limits all three entries are checked.
    EXPECT_EQ(JsonLines(r.out).size(), 3u);

    // Status 2 is for a request that is refused, such as a time that cannot be read or --since
    // with evtx; 3 is for a source that gives nothing to read.
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        // This machine's journal, from a time still to come: nothing to read.
        {{"check", "--text", table, "--source", "journal", "--since", "@4000000000"}, 3},
        {{"read", "--source", "journal", journal, "--since", "soon"}, 2},
        {{"read", "--source", "journal", dir.path() + "/none"}, 3},
        {{"read", "--source", "journal", dir.path() + "/e.export"}, 3},
        {{"read", "--source", "evtx", journal, "--since", "2026-12-21"}, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunProcess(CheckToolPath(), c.args, "", env).status, c.status)
            << testing::PrintToString(c.args);
    }
}

}  // namespace
