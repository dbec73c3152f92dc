// Every command of vexorin-check flushes its output and checks it: output
// that is lost (a full disk, a closed standard output) is told on stderr and
// fails the command with status 3, as a source that cannot be read does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace {

std::string Examples() { return std::string(VEXORIN_SOURCE_DIR) + "/examples"; }

// Runs the tool with standard output redirected as `redirect` says.
ProcessResult ToolWithOutput(const std::string& redirect, const std::vector<std::string>& args) {
    std::vector<std::string> all{"-c", "exec \"$0\" \"$@\" " + redirect, CheckToolPath()};
    all.insert(all.end(), args.begin(), args.end());
    return RunProcess("/bin/sh", all, "", {{"LANG", "C"}, {"LC_ALL", "C"}});
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

struct LostCase {
    const char* command;  // as the message names it
    std::vector<std::string> args;
};

std::vector<LostCase> LostCases() {
    const std::string dir = Examples();
    const std::vector<std::string> table{"--dir", dir};
    auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const std::vector<std::string> syslog{"--source", "syslog", dir + "/syslog"};
    std::vector<LostCase> cases;
    for (const char* mode : {"all", "upto", "matched"}) {
        cases.push_back({"check", with(with({"check"}, table), {"--mode", mode, "--message",
                                                                "WEBAP: ERROR: disk 3 full"})});
        cases.push_back({"check", with(with(with({"check"}, table), syslog), {"--mode", mode})});
        cases.push_back(
            {"check", with(with(with({"check"}, table), syslog), {"--mode", mode, "--json"})});
    }
    for (const char* jobs : {"1", "15"}) {
        cases.push_back({"check", with(with(with({"check"}, table), syslog), {"-j", jobs})});
        cases.push_back(
            {"check", with(with(with({"check"}, table), syslog), {"-j", jobs, "--json"})});
    }
    cases.push_back({"check", with(with({"check"}, table), {"--json", "--message", "x"})});
    cases.push_back({"stats", with({"stats"}, table)});
    cases.push_back({"info", {"info"}});
    cases.push_back({"dump", with({"dump"}, table)});
    cases.push_back({"read", with({"read"}, syslog)});
    cases.push_back({"match", {"match", "a", "abc"}});
    cases.push_back({"test", {"test", dir + "/cases.yaml"}});
    cases.push_back(
        {"explain", with(with({"explain"}, table), {"--message", "x", "--line", "10"})});
    // The examples' table has no findings; this one has.
    cases.push_back(
        {"lint",
         {"lint", "--text", std::string(VEXORIN_SOURCE_DIR) + "/tests/tabletools/data/abevtact"}});
    cases.push_back({"coverage", with(with({"coverage"}, table), syslog)});
    cases.push_back({"help", {"--help"}});
    cases.push_back({"--version", {"--version"}});
    cases.push_back({"check", {"check", "--help"}});
    return cases;
}

TEST(LostOutput, EveryCommandToldAndFailed) {
    for (const char* redirect : {">/dev/full", ">&-"}) {
        for (const LostCase& c : LostCases()) {
            std::string shown = redirect;
            for (const std::string& a : c.args) shown += " " + a;
            const ProcessResult r = ToolWithOutput(redirect, c.args);
            EXPECT_EQ(r.status, 3) << shown << "\n" << r.err;
            const std::string told =
                std::string("vexorin-check: ") + c.command + ": cannot write the output\n";
            EXPECT_EQ(Count(r.err, told), 1u) << shown << "\n" << r.err;
        }
    }
}

// Nothing written, nothing lost: a diff without changes prints only its
// count on stderr, and a closed standard output does not fail it.
TEST(LostOutput, NothingWrittenIsNothingLost) {
    const std::string dir = Examples();
    const ProcessResult r =
        ToolWithOutput(">&-", {"diff", "--old", "dir:" + dir, "--new", "csv:" + dir + "/table.csv",
                               "--source", "syslog", dir + "/syslog"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("cannot write"), std::string::npos) << r.err;
}

// With standard output closed, a file the command opens never takes its
// place: the log file holds the log blocks alone.
TEST(LostOutput, ClosedOutputNeverLandsInTheLogFile) {
    TempDir tmp;
    const std::string log = tmp.path() + "/result.log";
    const std::string dir = Examples();
    const ProcessResult r = ToolWithOutput(
        ">&-", {"check", "--dir", dir, "--source", "syslog", dir + "/syslog", "--log", log});
    EXPECT_EQ(r.status, 3) << r.err;
    const ProcessResult good =
        RunProcess(CheckToolPath(), {"check", "--dir", dir, "--source", "syslog", dir + "/syslog"},
                   "", {{"LANG", "C"}, {"LC_ALL", "C"}});
    ASSERT_EQ(good.status, 0) << good.err;
    std::string expected;
    for (char ch : good.out) {
        if (ch == '\n') expected += '\r';
        expected += ch;
    }
    EXPECT_EQ(ReadWholeFile(log), expected);
}

}  // namespace
