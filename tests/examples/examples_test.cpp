// The files in examples/: every one loads or reads, the text and the CSV form
// of the table are the same table, and each example message is caught by the
// line the examples' README and cases describe. A change to a reader or to an
// example file that breaks the tour fails here.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace {

std::string Example(const std::string& name) {
    return std::string(VEXORIN_SOURCE_DIR) + "/examples/" + name;
}

// The examples hold Shift-JIS texts: every run uses code page 932.
ProcessResult Tool(std::vector<std::string> args) {
    args.insert(args.begin(), {"--codepage", "932"});
    return RunProcess(CheckToolPath(), args);
}

nlohmann::json Dump(const std::vector<std::string>& table) {
    std::vector<std::string> args{"dump"};
    args.insert(args.end(), table.begin(), table.end());
    ProcessResult r = Tool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
}

TEST(Examples, TextAndCsvTablesAreTheSameTable) {
    nlohmann::json text = Dump({"--dir", Example("")});
    nlohmann::json csv = Dump({"--csv", Example("table.csv")});
    EXPECT_EQ(text["source"], "text");
    EXPECT_EQ(text["code"], 31);  // the text reader counts the definitions
    EXPECT_EQ(csv["source"], "csv");
    EXPECT_EQ(csv["code"], 0);
    EXPECT_EQ(csv["version"], 5);
    ASSERT_EQ(text["definitions"].size(), csv["definitions"].size());
    for (std::size_t i = 0; i < text["definitions"].size(); ++i) {
        EXPECT_EQ(text["definitions"][i], csv["definitions"][i])
            << "definition " << text["definitions"][i]["DEFNUM"] << " differs";
    }
}

// What the README promises of the table: every condition record, every action
// kind, recipients, a schedule, lines switched off and Japanese texts.
TEST(Examples, TableCoversWhatTheReadmeSays) {
    nlohmann::json defs = Dump({"--dir", Example("")})["definitions"];
    EXPECT_EQ(defs.size(), 31u);
    std::set<std::string> records;
    std::set<int> kinds;
    int switchedOff = 0;
    int scheduled = 0;
    int severalRecipients = 0;
    std::set<std::string> labels;
    for (const auto& d : defs) {
        if (!d["condition"].is_null()) {
            records.insert(d["condition"]["record"].get<std::string>());
            if (d["condition"].contains("LABEL")) {
                labels.insert(d["condition"]["LABEL"].get<std::string>());
            }
        }
        switchedOff += d["DEFFLAG"] == 1 ? 1 : 0;
        scheduled += d["ActCond"]["ACTRANGE"] != 0 ? 1 : 0;
        EXPECT_EQ(d["ACTNUM"], d["actions"].size()) << d["DEFNUM"];
        for (const auto& a : d["actions"]) {
            kinds.insert(a["kind"].get<int>());
            if (a.contains("addresses") && a["addresses"].size() > 1) {
                ++severalRecipients;
            }
        }
    }
    EXPECT_EQ(records, (std::set<std::string>{"LuMsg", "EvntLog", "LogWatch"}));
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(switchedOff, 4);
    EXPECT_GE(scheduled, 1);
    EXPECT_GE(severalRecipients, 1);
    EXPECT_TRUE(labels.count("BATCH"));

    // Japanese texts come through the Shift-JIS file as the same characters.
    bool japanese = false;
    for (const auto& d : defs) {
        if (d["DEFNUM"] == 50) {
            EXPECT_EQ(d["condition"]["MSGTXT"], "ジョブ .* 異常終了");
            EXPECT_EQ(d["ActCond"]["CALENDAR"], "営業日");
            japanese = true;
        }
    }
    EXPECT_TRUE(japanese);
}

TEST(Examples, StatsOfTheTable) {
    ProcessResult r = Tool({"stats", "--csv", Example("table.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "definitions: 31\nmonitor-message: 21\nevent-log: 7\nlog-file: 3\n"
              "no-condition: 0\nswitched-off: 4\nactions: 57\n");
}

// The first matched line of each message in the check's JSON output (0 when
// none matches), in message order.
std::vector<int> Catches(const std::string& out) {
    std::vector<int> catches;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json o = nlohmann::json::parse(line);
        catches.push_back(o["results"].empty() ? 0 : o["results"][0]["DEFNUM"].get<int>());
    }
    return catches;
}

struct SourceCase {
    const char* name;
    std::vector<std::string> source;
    std::vector<int> catches;
};

class ExampleSource : public testing::TestWithParam<SourceCase> {};

TEST_P(ExampleSource, EachMessageIsCaughtByItsLine) {
    const SourceCase& c = GetParam();
    for (const char* table : {"--dir", "--csv"}) {
        std::vector<std::string> args{
            "check", table, std::string(table) == "--dir" ? Example("") : Example("table.csv")};
        args.insert(args.end(), c.source.begin(), c.source.end());
        args.insert(args.end(), {"--mode", "matched", "--json"});
        ProcessResult r = Tool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Catches(r.out), c.catches) << table;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleSource,
    testing::Values(SourceCase{"syslog",
                               {"--source", "syslog", Example("syslog")},
                               {130, 20, 10, 60, 50, 40, 70, 140, 110, 30, 990, 90}},
                    SourceCase{"event_viewer_csv",
                               {"--source", "evtcsv", Example("system-events.csv"), "--log-kind",
                                "system"},
                               {160, 180, 990, 180, 990}},
                    // No host in a monitoring log: the lines on batch01 stay undecided.
                    SourceCase{"monitoring_log",
                               {"--source", "monlog", Example("monitor.log"), "--label", "BATCH",
                                "--error-type", "ERROR"},
                               {900, 900, 900, 900, 900}},
                    SourceCase{"typed_message_with_host",
                               {"--message", "WEBAP: ERROR: disk /var full", "--host", "web02"},
                               {10}},
                    SourceCase{"event_log_window",
                               {"--event-log", "--log-kind", "security", "--event-id", "4625",
                                "--source", "Microsoft-Windows-Security-Auditing", "--type",
                                "audit-failure", "--description", "An account failed to log on."},
                               {170}}),
    [](const testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

// The monitoring log's messages carry the label and error type chosen for it.
TEST(Examples, MonitoringLogReadsWithLabelAndErrorType) {
    ProcessResult r = Tool({"read", "--source", "monlog", Example("monitor.log"), "--label",
                            "BATCH", "--error-type", "ERROR"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string first;
    ASSERT_TRUE(std::getline(lines, first));
    nlohmann::json o = nlohmann::json::parse(first);
    EXPECT_EQ(o["label"], "BATCH");
    EXPECT_EQ(o["errorTypeName"], "Error");
    EXPECT_EQ(o["text"], "ジョブ NIGHTLY 異常終了 (step 3)");
    EXPECT_EQ(o["host"]["state"], "unknown");
}

// An event whose description runs over two lines of the event-viewer file
// stays one message.
TEST(Examples, EventViewerCsvJoinsContinuedDescriptions) {
    ProcessResult r =
        Tool({"read", "--source", "evtcsv", Example("system-events.csv"), "--log-kind", "system"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<nlohmann::json> messages;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        messages.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_NE(messages[3]["text"].get<std::string>().find("recently used\r\nto connect"),
              std::string::npos);
    EXPECT_EQ(messages[2]["text"],
              "7036:The Windows Update service entered the \"running\" state.");
}

// Commands another part of the tool brings; until they are there these tests
// say so instead of passing.
bool ToolKnows(const std::vector<std::string>& args) {
    ProcessResult r = Tool(args);
    return r.err.find("unknown command") == std::string::npos &&
           r.err.find("--source takes") == std::string::npos;
}

// The Windows XML event-log samples, counted by evtxexport (libevtx-utils),
// a reader of the format that is not ours.
struct EvtxSample {
    const char* file;
    int records;
};
const EvtxSample kEvtxSamples[] = {
    {"Application_no_crc32.evtx", 17},
    {"Security_short_selected.evtx", 7},
    {"new-user-security.evtx", 4},
};

int EvtxexportRecords(const std::string& path) {
    ProcessResult r = RunProcess("/usr/bin/evtxexport", {path});
    if (r.status != 0) {
        return -1;
    }
    int records = 0;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        records += line.rfind("Event number", 0) == 0 ? 1 : 0;
    }
    return records;
}

TEST(Examples, EvtxSamplesAreIntactWithTheirLicence) {
    EXPECT_FALSE(ReadWholeFile(Example("evtx/LICENSE-MIT")).empty());
    if (ReadWholeFile("/usr/bin/evtxexport").empty()) {
        GTEST_SKIP() << "evtxexport (libevtx-utils) is not installed";
    }
    for (const EvtxSample& sample : kEvtxSamples) {
        EXPECT_EQ(EvtxexportRecords(Example(std::string("evtx/") + sample.file)), sample.records)
            << sample.file;
    }
}

TEST(Examples, CaseFilePasses) {
    if (!ToolKnows({"test", "--help"})) {
        GTEST_SKIP() << "vexorin-check has no `test` command yet";
    }
    ProcessResult r = Tool({"test", Example("cases.yaml")});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("10 cases, 0 failed"), std::string::npos) << r.out;
}

TEST(Examples, EvtxSamplesReadLikeEvtxexportReadsThem) {
    if (!ToolKnows({"read", "--source", "evtx", Example("evtx/new-user-security.evtx")})) {
        GTEST_SKIP() << "vexorin-check has no `--source evtx` reader yet";
    }
    for (const EvtxSample& sample : kEvtxSamples) {
        ProcessResult r =
            Tool({"read", "--source", "evtx", Example(std::string("evtx/") + sample.file)});
        ASSERT_EQ(r.status, 0) << sample.file << ": " << r.err;
        std::istringstream lines(r.out);
        int messages = 0;
        for (std::string line; std::getline(lines, line);) {
            ++messages;
        }
        EXPECT_EQ(messages, sample.records) << sample.file;
    }
    // The whole folder through the table: every event is checked.
    ProcessResult r = Tool({"check", "--dir", Example(""), "--source", "evtx", Example("evtx"),
                            "--mode", "matched", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Catches(r.out).size(), 17u + 7u + 4u);
}

}  // namespace

namespace {

// The README's replay of the syslog night: what it says of the summary.
TEST(Examples, ReplayOfTheNightIsWhatTheReadmeSays) {
    ProcessResult r = Tool({"replay", "--dir", Example(""), "--source", "syslog", Example("syslog"),
                            "--calendar", Example("calendar.yaml"), "--year", "2026", "--storm",
                            "2/60", "--summary-json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const nlohmann::json summary = nlohmann::json::parse(r.out);
    EXPECT_EQ(summary["messages"], 12);
    EXPECT_EQ(summary["caught"], 12);
    EXPECT_EQ(summary["actions"]["unknown"], 0);
    // Line 20's pop-up to webteam at 23:59 is held back.
    bool heldPopup = false;
    for (const auto& recipient : summary["recipients"]) {
        heldPopup = heldPopup || (recipient["recipient"] == "webteam" && recipient["held"] == 1 &&
                                  recipient["runs"] == 0);
    }
    EXPECT_TRUE(heldPopup) << summary["recipients"].dump();
    // Five lines run three actions within a minute.
    ProcessResult text = Tool({"replay", "--dir", Example(""), "--source", "syslog",
                               Example("syslog"), "--calendar", Example("calendar.yaml"), "--year",
                               "2026", "--storm", "2/60"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("storms (more than 2 running actions of one line within 60 minutes): 5"),
              std::string::npos)
        << text.out;
    // Without a calendar file line 50's work days are not known; its message
    // at 00:12 runs all the same, as it is outside 09:00-18:00.
    ProcessResult none = Tool({"replay", "--dir", Example(""), "--source", "syslog",
                               Example("syslog"), "--year", "2026", "--summary-json"});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(nlohmann::json::parse(none.out)["actions"], summary["actions"]);
}

}  // namespace
