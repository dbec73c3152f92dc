// vexorin-check check --source KIND FILE: every message of a source file
// checked against a table, run as a program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace {

std::string Table() { return std::string(VEXORIN_SOURCE_DIR) + "/tests/cli/data/check.abevtact"; }

// Row 1 of the table matches label ^APL with error type Error.
ProcessResult CheckSource(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"check", "--text", Table()};
    all.insert(all.end(), args.begin(), args.end());
    return RunProcess(CheckToolPath(), all, "", {{"LANG", "C"}, {"LC_ALL", "C"}});
}

std::vector<nlohmann::json> JsonLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t i = text.find(part); i != std::string::npos; i = text.find(part, i + 1)) ++n;
    return n;
}

TEST(CheckSourceCli, EveryMessageOfTheFileIsChecked) {
    TempDir dir;
    std::string file = dir.Write("messages",
                                 "Dec 21 10:15:30 h1 APL01: ERROR: disk full\n"
                                 "Dec 21 10:15:31 h2 plain text\n");
    ProcessResult r = CheckSource({"--source", "syslog", file, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<nlohmann::json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["index"], 0);
    EXPECT_EQ(lines[0]["message"]["message"], "APL01: ERROR: disk full");
    EXPECT_EQ(lines[0]["message"]["host"]["name"], "h1");
    EXPECT_EQ(lines[0]["results"][0]["cells"][0], 1);
    EXPECT_EQ(lines[1]["index"], 1);
    EXPECT_EQ(lines[1]["results"][0]["cells"][0], 0);

    // The same as result-log blocks: one block per message.
    r = CheckSource({"--source", "syslog", file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Count(r.out, "LINE,FILTER,"), 2u);
    EXPECT_EQ(Count(r.out, "MSG,"), 2u);
}

TEST(CheckSourceCli, SourceOptionsReachTheReader) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--source", "monlog", dir.Write("mon.log", "disk full\n"), "--label", "APL01",
          "--error-type", "ERROR"},
         "APL01: ERROR: disk full"},
        {{"--log-kind", "system", "--source", "evtcsv",
          dir.Write("sys.csv", "12/21/2026,10:15:30,Src,Error,Cat,7,N/A,PC,d\n")},
         "SY:Src: Error: 7:Cat:d"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        ProcessResult r = CheckSource(args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<nlohmann::json> lines = JsonLines(r.out);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["message"]["message"], c.message);
    }
}

TEST(CheckSourceCli, ReaderThatStopsPartWayChecksWhatItRead) {
    TempDir dir;
    std::string file = dir.Write("messages", "Dec 21 10:15:30 h1 first\nbroken\n");
    ProcessResult r = CheckSource({"--source", "syslog", file, "--json"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Invalid file type.\n");
    EXPECT_EQ(JsonLines(r.out).size(), 1u);
}

TEST(CheckSourceCli, RefusedAndUnreadableSources) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"--source", "evtlog", "NoSuchLog"}, 3, "Cannot open the event log.\n"},
        {{"--source", "syslog", dir.path() + "/none"}, 2, "The specified file does not exist.\n"},
        {{"--source", "syslog", dir.Write("blank", "\n")}, 3, "No message to read.\n"},
        {{"--source", "syslog", dir.Write("x", "x\n"), "--label", "L"},
         2,
         "vexorin-check: check: --label and --error-type belong"},
    };
    for (const Case& c : cases) {
        ProcessResult r = CheckSource(c.args);
        EXPECT_EQ(r.status, c.status) << c.err << ": " << r.err;
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
