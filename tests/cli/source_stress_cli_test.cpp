// Every source kind checked on 16 workers, each run a fresh process (nothing
// built yet that the workers could share): the run ends normally and gives
// the same output as the same check on one thread. Under ThreadSanitizer a
// race ends the process with an error status, so the test also stands for
// "no race in a worker pool that starts cold".
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/evt_builder.h"
#include "tests/support/run_process.h"

namespace {

constexpr int kRuns = 4;         // fresh processes per kind
constexpr int kMessages = 1200;  // enough for every worker to get batches

const std::string kExamples = std::string(VEXORIN_SOURCE_DIR) + "/examples";

std::string Repeat(const std::string& lines, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += lines;
    return out;
}

class SourceStress : public ::testing::Test {
protected:
    ProcessResult Tool(const std::vector<std::string>& args) {
        return RunProcess(CheckToolPath(), args, std::string(), env);
    }

    // The check of a source on `jobs` workers, every line of every message.
    ProcessResult Check(const std::vector<std::string>& source, const std::string& jobs) {
        std::vector<std::string> args = {"check", "--dir", kExamples, "--mode", "all"};
        args.insert(args.end(), source.begin(), source.end());
        args.insert(args.end(), {"-j", jobs});
        return Tool(args);
    }

    // An application log of `count` events on drive C, with the registry that
    // names it and the message file of its source.
    void WriteEventLog(int count) {
        ::mkdir((dir.path() + "/Windows").c_str(), 0755);
        ::mkdir((dir.path() + "/Windows/System32").c_str(), 0755);
        std::vector<std::string> records;
        for (int i = 0; i < count; ++i) {
            testdata::EvtRecord r;
            r.recordNumber = static_cast<std::uint32_t>(i + 1);
            r.timeWritten = 1766312130u + static_cast<std::uint32_t>(i);
            r.eventId = i % 3 == 0 ? 1000 : 7;
            r.eventType = i % 2 == 0 ? 1 : 2;
            r.source = "StressSvc";
            r.computer = i % 5 == 0 ? "DB01" : "WEB01";
            r.strings = {"disk", std::to_string(i)};
            r.dataOffsetZero = true;
            records.push_back(testdata::EncodeRecord(r));
        }
        dir.Write("Windows/System32/AppEvent.Evt", testdata::BuildEvtFile(records));
        dir.Write("Windows/System32/stress.dll",
                  testdata::BuildMessageModule({{1000, {"ERROR: %1 full at %2!d!.\r\n"}}}));
        const std::string key =
            "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\";
        env["VEXORIN_REGISTRY"] =
            dir.Write("registry.reg",
                      "REGEDIT4\r\n\r\n" + key + "Application]\r\n" +
                          "\"File\"=\"%SystemRoot%\\\\System32\\\\AppEvent.Evt\"\r\n\r\n" + key +
                          "Application\\StressSvc]\r\n" +
                          "\"EventMessageFile\"=\"%SystemRoot%\\\\system32\\\\STRESS.DLL\"\r\n");
        env["VEXORIN_DRIVE_C"] = dir.path();
        env["SystemRoot"] = "C:\\Windows";
    }

    // A folder of copies of the example .evtx files.
    std::string WriteEvtxFolder(int copies) {
        const std::string folder = dir.path() + "/evtx";
        ::mkdir(folder.c_str(), 0755);
        for (const char* name :
             {"Application_no_crc32", "Security_short_selected", "new-user-security"}) {
            const std::string bytes = ReadWholeFile(kExamples + "/evtx/" + name + ".evtx");
            for (int i = 0; i < copies; ++i) {
                dir.Write("evtx/" + std::string(name) + "-" + std::to_string(i) + ".evtx", bytes);
            }
        }
        return folder;
    }

    // A journal file of `count` entries; empty when the writer is missing.
    std::string WriteJournal(int count) {
        const std::string tool = JournalRemote();
        if (tool.empty()) return std::string();
        std::string entries;
        for (int i = 0; i < count; ++i) {
            entries += "__REALTIME_TIMESTAMP=" + std::to_string(1797848130 + i) + "000000\n" +
                       "__MONOTONIC_TIMESTAMP=" + std::to_string(1000 + i) +
                       "\n_BOOT_ID=0123456789abcdef0123456789abcdef\n_HOSTNAME=web01\n"
                       "SYSLOG_IDENTIFIER=app\n_PID=9\nMESSAGE=WEBAP: ERROR: step " +
                       std::to_string(i) + "\n\n";
        }
        const std::string journal = dir.path() + "/stress.journal";
        if (RunProcess(tool, {"--output=" + journal, dir.Write("e.export", entries)}).status != 0) {
            return std::string();
        }
        return journal;
    }

    TempDir dir;
    std::map<std::string, std::string> env = {{"LC_ALL", "C"}, {"TZ", "UTC"}};
};

TEST_F(SourceStress, EveryKindOnSixteenWorkersFromAColdStart) {
    const std::string syslog =
        dir.Write("syslog", Repeat(ReadWholeFile(kExamples + "/syslog"), kMessages / 12 + 1));
    const std::string monitor = dir.Write(
        "monitor.log", Repeat(ReadWholeFile(kExamples + "/monitor.log"), kMessages / 5 + 1));
    const std::string csv = dir.Write(
        "events.csv", Repeat(ReadWholeFile(kExamples + "/system-events.csv"), kMessages / 6 + 1));
    const std::string found =
        dir.Write("found.txt", Repeat("2026/12/21 10:15:30 web01 WEBAP: ERROR: disk full\n"
                                      "2026/12/21 10:15:31 db01 JOB: WARNING: slow\n",
                                      kMessages / 2));
    const std::string history = dir.Write(
        "history.csv",
        Repeat("1,\"REPLYMSG\",\"a\",\"T\",\"2026/12/21 10:15:30\",\"b\",\"c\",\"web01/1.2.3.4\","
               "\"WEBAP: ERROR: disk full\",\"d\",\"e\",\"f\",\"g\"\n",
               kMessages));
    WriteEventLog(kMessages);
    const std::string evtx = WriteEvtxFolder(4);
    // The JSON lines of what the syslog reader read, as `read` writes them.
    ProcessResult read = Tool({"read", "--source", "syslog", syslog});
    ASSERT_EQ(read.status, 0) << read.err;
    const std::string jsonl = dir.Write("messages.jsonl", read.out);
    const std::string journal = WriteJournal(kMessages);

    struct Kind {
        const char* name;
        std::vector<std::string> source;
    };
    std::vector<Kind> kinds = {
        {"syslog", {"--source", "syslog", syslog}},
        {"monlog", {"--source", "monlog", monitor, "--label", "JOB", "--error-type", "ERROR"}},
        {"evtcsv", {"--source", "evtcsv", csv, "--log-kind", "system"}},
        {"msgfind", {"--source", "msgfind", found}},
        {"evhistcsv", {"--source", "evhistcsv", history}},
        {"evtlog", {"--source", "evtlog", "application"}},
        {"evtx", {"--source", "evtx", evtx}},
        {"jsonl", {"--source", "jsonl", jsonl}},
    };
    if (!journal.empty()) {
        kinds.push_back({"journal", {"--source", "journal", journal}});
    }
    for (const Kind& kind : kinds) {
        const ProcessResult one = Check(kind.source, "1");
        ASSERT_EQ(one.status, 0) << kind.name << ": " << one.err;
        // Every kind gives many messages, so that the workers share the work.
        ASSERT_GT(std::count(one.out.begin(), one.out.end(), '\n'), 400) << kind.name;
        for (int run = 0; run < kRuns; ++run) {
            const ProcessResult many = Check(kind.source, "16");
            ASSERT_EQ(many.status, 0) << kind.name << " run " << run << ": " << many.err;
            EXPECT_EQ(many.err, one.err) << kind.name << " run " << run;
            EXPECT_TRUE(many.out == one.out) << kind.name << " run " << run;
        }
    }
}

}  // namespace
