// Keeping a table right, run as a program on the examples: capture writes
// cases that test passes (and fails once the table changes); the coverage
// gate fails and passes as stated; an overlap's witness, given to check as
// printed, is caught by both lines; a FIFO named as a case file is refused
// at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "tests/support/run_process.h"

namespace {

std::string Examples() { return std::string(VEXORIN_SOURCE_DIR) + "/examples"; }

ProcessResult Tool(std::vector<std::string> args) {
    args.insert(args.begin(), {"--codepage", "932", "--language", "en"});
    return RunProcess(CheckToolPath(), args, "", {{"LANG", "C"}, {"LC_ALL", "C"}});
}

std::string LastLine(const std::string& out) {
    std::istringstream in(out);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
}

TEST(CaptureCli, CasesFromEverySourceKindPassTest) {
    struct Source {
        std::vector<std::string> args;
        bool refer;
    };
    const std::string e = Examples();
    const Source sources[] = {
        {{"--source", "syslog", e + "/syslog"}, false},
        {{"--source", "monlog", e + "/monitor.log", "--label", "BATCH", "--error-type", "ERROR"},
         false},
        {{"--source", "evtcsv", e + "/system-events.csv", "--log-kind", "system"}, false},
        {{"--source", "evtx", e + "/evtx/Application_no_crc32.evtx"}, false},
        {{"--source", "evtx", e + "/evtx/Security_short_selected.evtx"}, true},
    };
    for (const Source& s : sources) {
        TempDir dir;
        std::vector<std::string> args = {"capture", "--dir", e};
        args.insert(args.end(), s.args.begin(), s.args.end());
        if (s.refer) args.push_back("--refer");
        args.push_back("-o");
        args.push_back(dir.path() + "/cases.yaml");
        ProcessResult r = Tool(args);
        ASSERT_EQ(r.status, 0) << s.args[1] << r.err;
        const std::string yaml = ReadWholeFile(dir.path() + "/cases.yaml");
        EXPECT_EQ(yaml.find("source: {") != std::string::npos, s.refer) << yaml;
        r = Tool({"test", dir.path() + "/cases.yaml"});
        EXPECT_EQ(r.status, 0) << s.args[1] << r.out << r.err;
        EXPECT_NE(LastLine(r.out).find(" failed"), std::string::npos);
        EXPECT_NE(LastLine(r.out).find(", 0 failed"), std::string::npos) << r.out;
    }
}

// A table change that moves a captured message to another line fails the
// captured cases; the table path is relative to the case file.
TEST(CaptureCli, ATableChangeFailsTheCapturedCases) {
    TempDir dir;
    std::string table = ReadWholeFile(Examples() + "/abevtact");
    dir.Write("abevtact", table);
    ProcessResult r =
        Tool({"capture", "--dir", dir.path(), "--source", "syslog", Examples() + "/syslog",
              "--select", "2", "-o", dir.path() + "/cases.yaml"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string yaml = ReadWholeFile(dir.path() + "/cases.yaml");
    EXPECT_EQ(yaml.rfind("table: {dir: .}", 0), 0u) << yaml;
    EXPECT_NE(yaml.find("catches: 10"), std::string::npos) << yaml;
    ASSERT_EQ(Tool({"test", dir.path() + "/cases.yaml"}).status, 0);
    // Line 10 switched off: the disk message goes elsewhere.
    const std::size_t at = table.find("DEFNUM 10\r\n");
    ASSERT_NE(at, std::string::npos);
    const std::size_t flag = table.find("DEFFLAG 0", at);
    table.replace(flag, 9, "DEFFLAG 1");
    dir.Write("abevtact", table);
    r = Tool({"test", dir.path() + "/cases.yaml"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("expected 10"), std::string::npos) << r.out;
}

TEST(CaptureCli, BadRequestsAndRecordsThatDoNotExist) {
    const std::string e = Examples();
    EXPECT_EQ(
        Tool({"capture", "--dir", e, "--source", "syslog", e + "/syslog", "--select", "x"}).status,
        2);
    EXPECT_EQ(Tool({"capture", "--dir", e, "--source", "syslog", e + "/syslog", "--select", "999"})
                  .status,
              2);
    EXPECT_EQ(Tool({"capture", "--dir", e}).status, 2);
    // A case pointing at a record its source does not hold.
    TempDir dir;
    dir.Write("cases.yaml", "table: {dir: " + e +
                                "}\ncases:\n  - name: gone\n    source: {kind: syslog, path: " + e +
                                "/syslog, index: 500}\n    catches: none\n");
    ProcessResult r = Tool({"test", dir.path() + "/cases.yaml"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("names record 500"), std::string::npos) << r.err;
}

TEST(CoverageGate, FailsBelowTheMinimumAndNamesTheLines) {
    const std::string cases = Examples() + "/cases.yaml";
    ProcessResult r = Tool({"test", cases, "--coverage"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("coverage: 8 of 19 lines caught by a case (42.1%)"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("caught by no case: 50, 60,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("touched by no case: 50,"), std::string::npos) << r.out;
    r = Tool({"test", cases, "--min-coverage", "42"});
    EXPECT_EQ(r.status, 0) << r.out;
    r = Tool({"test", cases, "--min-coverage", "42.2"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("coverage 42.1% is below the minimum 42.2%"), std::string::npos) << r.out;
    for (const char* bad : {"101", "-1", "x", "", "4.2.1"}) {
        EXPECT_EQ(Tool({"test", cases, "--min-coverage", bad}).status, 2) << bad;
    }
}

TEST(CoverageGate, UncoveredLinesBecomeFailedCasesInJUnit) {
    TempDir dir;
    const std::string junit = dir.path() + "/junit.xml";
    ProcessResult r =
        Tool({"test", Examples() + "/cases.yaml", "--uncovered-fail", "--junit", junit});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("FAIL - line 50 is caught by a case: no case is caught by line 50"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("21 cases, 11 failed"), std::string::npos) << r.out;
    const std::string xml = ReadWholeFile(junit);
    EXPECT_NE(xml.find("<property name=\"coverage.percent\" value=\"42.1\"/>"), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<property name=\"coverage.uncaught\" value=\"50,60,70,80,90,100,110,130,"
                       "140,180,910\"/>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("name=\"line 910 is caught by a case\""), std::string::npos);
    EXPECT_NE(xml.find("failures=\"11\""), std::string::npos);
}

TEST(CaseFiles, AFifoIsRefusedAtOnce) {
    TempDir dir;
    const std::string fifo = dir.path() + "/cases.yaml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ProcessResult r = Tool({"test", fifo});  // would block without a writer
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot be read"), std::string::npos) << r.err;
    r = Tool(
        {"capture", "--dir", Examples(), "--source", "syslog", Examples() + "/syslog", "-o", fifo});
    EXPECT_NE(r.status, 0);
}

// The witness of every overlap of the examples, given to check as the
// finding states it, is matched by both lines.
TEST(LintAll, EveryWitnessIsMatchedByBothLines) {
    ProcessResult r = Tool({"lint", "--dir", Examples(), "--all", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    int overlaps = 0;
    for (const auto& f : j["findings"]) {
        if (f["code"] != "overlap") continue;
        ++overlaps;
        const auto& w = f["witness"];
        // JSON is UTF-8; arguments are bytes in the code page.
        auto bytes = [](const nlohmann::json& v) { return FromUtf8(v.get<std::string>(), 932); };
        std::vector<std::string> args = {"check",  "--dir",     Examples(),
                                         "--json", "--message", bytes(w["message"])};
        if (w.contains("host")) {
            args.insert(args.end(), {"--host", bytes(w["host"])});
            if (w["local"].get<bool>()) args.push_back("--local");
        }
        if (w.contains("event-type"))
            args.insert(args.end(), {"--event-type", bytes(w["event-type"])});
        if (w.contains("event-type-none")) args.push_back("--event-type-none");
        if (w.contains("event-type-unknown")) args.push_back("--event-type-unknown");
        for (const char* key : {"display-mode", "message-type", "number"}) {
            if (w.contains(key)) args.insert(args.end(), {std::string("--") + key, bytes(w[key])});
        }
        ProcessResult c = Tool(args);
        ASSERT_EQ(c.status, 0) << c.err;
        const nlohmann::json result = nlohmann::json::parse(c.out);
        std::vector<int> matched;
        for (const auto& row : result["results"]) {
            if (row["cells"][0] == 1) matched.push_back(row["DEFNUM"].get<int>());
        }
        auto has = [&](int n) {
            return std::find(matched.begin(), matched.end(), n) != matched.end();
        };
        EXPECT_TRUE(has(f["DEFNUM"].get<int>())) << f.dump();
        EXPECT_TRUE(has(f["by"].get<int>())) << f.dump();
    }
    EXPECT_GT(overlaps, 20);
}

// The examples' table without its response-time, login and catch-all lines,
// and a night of syslog that needs them: suggest proposes the lines back,
// writes a table that loads, and moves no message that was caught before.
std::string TableWithout(std::string table, const std::vector<int>& defnums) {
    for (int n : defnums) {
        const std::size_t at = table.find("DEFNUM " + std::to_string(n) + "\r\n");
        if (at == std::string::npos) continue;
        const std::size_t start = table.rfind("[DEFSTART]", at);
        const std::size_t end = table.find("[DEFEND]", at) + 10;
        table.erase(start, end - start);
    }
    return table;
}

TEST(SuggestCli, ProposesTheMissingLinesAndWritesATableThatLoads) {
    TempDir dir;
    dir.Write("abevtact", TableWithout(ReadWholeFile(Examples() + "/abevtact"), {20, 110, 990}));
    std::string syslog = ReadWholeFile(Examples() + "/syslog");
    for (int i = 0; i < 6; ++i) {
        syslog += "Dec 22 01:0" + std::to_string(i) + ":00 web0" + std::to_string(1 + i % 2) +
                  " WEBAP: WARNING: response time " + std::to_string(2000 + 37 * i) +
                  " ms on /checkout\n";
        syslog +=
            "Dec 22 01:0" + std::to_string(i) + ":30 web01 WEBAP: WARNING: login failed for " +
            std::string(i % 2 ? "admin" : "guest") + " from 198.51.100." + std::to_string(i) + "\n";
    }
    const std::string corpus = dir.Write("syslog", syslog);
    // What the cut table catches today, as cases.
    ProcessResult r = Tool({"capture", "--dir", dir.path(), "--source", "syslog", corpus, "-o",
                            dir.path() + "/before.yaml"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = Tool({"suggest", "--dir", dir.path(), "--source", "syslog", corpus, "--min", "3", "--json",
              "--write", dir.path() + "/proposed"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["proposals"].size(), 2u) << r.out;
    EXPECT_EQ(j["proposals"][0]["condition"]["MSGTXT"], "^response time [^ ]+ ms on /checkout$");
    EXPECT_EQ(j["proposals"][0]["count"], 7);  // the six and the one of the night
    EXPECT_EQ(j["proposals"][0]["condition"]["LABEL"], "^WEBAP$");
    EXPECT_EQ(j["proposals"][1]["condition"]["MSGTXT"], "^login failed for [^ ]+ from [^ ]+$");
    EXPECT_EQ(j["proposals"][1]["count"], 7);
    EXPECT_EQ(j["proposals"][1]["condition"]["HOSTSPC"], 0);  // web01 and the night's web03
    EXPECT_EQ(j["proposals"][1]["examples"].size(), 3u);
    // The written table loads, lints without a finding about the new lines,
    // and moves only the messages nothing caught: the cases that said
    // "none" for them fail, every other case passes.
    r = Tool({"lint", "--text", dir.path() + "/proposed", "--json"});
    const nlohmann::json lint = nlohmann::json::parse(r.out);
    for (const auto& f : lint["findings"]) {
        EXPECT_LT(f["DEFNUM"].get<int>(), j["proposals"][0]["DEFNUM"].get<int>()) << f.dump();
    }
    r = Tool({"test", dir.path() + "/before.yaml", "--text", dir.path() + "/proposed"});
    EXPECT_EQ(r.status, 1);
    std::istringstream lines(r.out);
    std::string line;
    int failures = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("FAIL - ", 0) != 0) continue;
        ++failures;
        EXPECT_NE(line.find("expected none"), std::string::npos) << line;
    }
    EXPECT_EQ(failures, 14) << r.out;  // 7 response times, 7 logins
    // --write needs a text table; --min needs a number.
    EXPECT_EQ(Tool({"suggest", "--csv", Examples() + "/table.csv", "--source", "syslog", corpus,
                    "--write", dir.path() + "/x"})
                  .status,
              2);
    EXPECT_EQ(
        Tool({"suggest", "--dir", dir.path(), "--source", "syslog", corpus, "--min", "0"}).status,
        2);
}

}  // namespace
