// vexorin-check check --source KIND FILE -j N for every line-based kind: the
// lines are parsed, checked and rendered on the workers, and the command
// writes the same bytes, the same messages and the same status on one
// worker and on sixteen, in every output mode, for files with long lines,
// CR LF, a bad line part way, records over several lines and no final line
// feed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace {

std::string Table() {
    const char* texts[] = {"disk [0-9]+ full", "ERROR", "^job [0-9]+ ended$", "(x", "timeout"};
    std::string table = "@@@ EVNTACTDEF @@@ V3.00\n";
    for (int i = 0; i < 10; ++i) {
        table += "[DEFSTART]\nDEFNUM " + std::to_string(i + 1) +
                 "\nDEFFLAG 0\nDEFFROM 1\nEVNTTYPE 1\nACTNUM 0\nALLTIMEFLG 0\n[EVNTSTART]\n";
        if (i % 3 == 0) table += "LBLSPC 1\nLABEL ^APL\n";
        table += "MSGTXTSPC 1\nMSGTXT " + std::string(texts[i % 5]) + "\n";
        if (i % 4 == 1) table += "HOSTSPC 1\nHOST ^host[0-3]$\n";
        table += "[EVNTEND]\n[ACTCONDSTART]\nACTRANGE 0\n[ACTCONDEND]\n[DEFEND]\n";
    }
    return table;
}

const char* const kBodies[] = {"APL01: ERROR: disk 12 full", "job 7 ended", "plain text",
                               "APL03: WARNING: queue very long", "APL00: connection timeout"};

std::string MonitorLog(int lines) {
    std::string out;
    for (int i = 0; i < lines; ++i) {
        if (i % 301 == 0) {
            out += std::string(2048 * 2 + 5, 'q') + " ERROR\n";  // three messages
        } else if (i % 37 == 0) {
            out += "\r\n";  // one message of empty text
        } else {
            out += std::string(kBodies[i % 5]) + " " + std::to_string(i) + (i % 7 ? "\n" : "\r\n");
        }
    }
    return out + std::string(16384 + 10, 'z') + "\n" + "last without its end";
}

std::string HistoryLine(int i, const std::string& kind) {
    return std::to_string(i) + ",\"" + kind + "\",\"a\",\"EVT" + std::to_string(i % 9) +
           "\",\"2026/12/" + std::to_string(10 + i % 18) + " 10:15:" + std::to_string(10 + i % 50) +
           "\",\"b\",\"c\",\"host" + std::to_string(i % 7) + "/10.0.0.1\",\"" + kBodies[i % 5] +
           " " + std::to_string(i) + "\",\"d\",\"e\",\"f\",\"g\"";
}

std::string History(int lines, bool bad) {
    std::string out;
    for (int i = 0; i < lines; ++i) {
        out += HistoryLine(i, i % 13 == 0 ? "RECOVERY" : (i % 3 ? "NORMALMSG" : "REPLYMSG")) +
               (i % 5 ? "\n" : "\r\n");
        if (bad && i == lines * 2 / 3) out += "1,\"NORMALMSG\",broken\n";
    }
    return out;
}

// Events of the event viewer's CSV, some with quoted descriptions over
// several lines, one of them holding a line that starts an event.
std::string EventCsv(int events) {
    const char* types[] = {"Error", "Warning", "Information"};
    std::string out;
    for (int i = 0; i < events; ++i) {
        out += "12/" + std::to_string(1 + i % 28) + "/2026," + std::to_string(1 + i % 12) +
               ":15:30 PM,APL" + std::to_string(i % 5) + "," + types[i % 3] + ",Disk," +
               std::to_string(1000 + i % 50) + ",N/A,host" + std::to_string(i % 6) + ",";
        if (i % 7 == 0) {
            out += "\"disk " + std::to_string(i) + " full\r\nsecond \"\"line\"\"\r\n\r\nERROR\"";
        } else if (i % 401 == 0) {
            out += "\"inside\r\n12/21/2026,10:15:30 AM,X,Error,Disk,7,N/A,h,job 1 ended\r\nrest\"";
        } else {
            out += kBodies[i % 5];
        }
        out += i % 5 ? "\n" : "\r\n";
    }
    return out + std::string(16384 + 10, 'z') + "\n" + "last continuation without its end";
}

// Message-search records, some over several lines, and one too long part
// way when `bad`.
std::string MsgSearch(int records, bool bad) {
    std::string out;
    for (int i = 0; i < records; ++i) {
        out += "2026/12/" + std::to_string(10 + i % 18) + " 10:15:" + std::to_string(10 + i % 50) +
               " host" + std::to_string(i % 7) + " " + kBodies[i % 5] + " " + std::to_string(i) +
               (i % 9 ? "\n" : "\n   continued\r\n\n  more\n");
        if (bad && i == records * 2 / 3)
            out += "2026/12/21 10:15:30 h1 " + std::string(2100, 'x') + "\n";
    }
    return out;
}

ProcessResult RunTool(const std::vector<std::string>& args) {
    return RunProcess(CheckToolPath(), args, "", {{"LANG", "C"}, {"LC_ALL", "C"}});
}

// Checks the file on 1 and on 16 workers in every output mode.
void ExpectSameOnAnyWorkers(const std::string& table, const std::vector<std::string>& source,
                            int wantStatus, const std::string& what) {
    for (const char* mode : {"all", "upto", "matched"}) {
        for (bool json : {false, true}) {
            std::vector<std::string> args = {"check", "--text", table, "--mode", mode};
            args.insert(args.end(), source.begin(), source.end());
            if (json) args.push_back("--json");
            std::vector<std::string> one = args;
            one.insert(one.end(), {"-j", "1"});
            const ProcessResult first = RunTool(one);
            EXPECT_EQ(first.status, wantStatus) << what << " " << mode << ": " << first.err;
            EXPECT_FALSE(first.out.empty()) << what;
            std::vector<std::string> many = args;
            many.insert(many.end(), {"-j", "16"});
            const ProcessResult r = RunTool(many);
            EXPECT_EQ(r.status, first.status) << what << " " << mode;
            EXPECT_TRUE(r.out == first.out) << what << " " << mode << (json ? " --json" : "");
            EXPECT_TRUE(r.err == first.err) << what << " " << mode << ": " << r.err.substr(0, 300);
        }
    }
}

TEST(ParallelKindsCli, EveryLineBasedKindChecksTheSameOnAnyWorkers) {
    TempDir dir;
    const std::string table = dir.Write("corpus.abevtact", Table());
    const std::string monlog = dir.Write("monitor.log", MonitorLog(2500));
    ExpectSameOnAnyWorkers(table, {"--source", "monlog", monlog}, 0, "monlog");
    ExpectSameOnAnyWorkers(
        table, {"--source", "monlog", monlog, "--label", "APL02", "--error-type", "ERROR"}, 0,
        "monlog with a label");
    ExpectSameOnAnyWorkers(
        table, {"--source", "evhistcsv", dir.Write("h.csv", History(2500, false))}, 0, "evhistcsv");
    // A bad line part way keeps the messages before it, after its notice.
    ExpectSameOnAnyWorkers(table,
                           {"--source", "evhistcsv", dir.Write("b.csv", History(2500, true))}, 0,
                           "evhistcsv with a bad line");

    ExpectSameOnAnyWorkers(
        table, {"--source", "evtcsv", dir.Write("e.csv", EventCsv(2500)), "--log-kind", "system"},
        0, "evtcsv");
    ExpectSameOnAnyWorkers(
        table, {"--source", "msgfind", dir.Write("f.txt", MsgSearch(2500, false))}, 0, "msgfind");
    ExpectSameOnAnyWorkers(table,
                           {"--source", "msgfind", dir.Write("g.txt", MsgSearch(2500, true))}, 0,
                           "msgfind with a record too long");

    // JSON lines as read writes them, with blank lines, and a bad line part
    // way.
    const ProcessResult read = RunTool(
        {"read", "--source", "monlog", monlog, "--label", "APL01", "--error-type", "WARNING"});
    ASSERT_EQ(read.status, 0) << read.err;
    std::string jsonl;
    std::string bad;
    std::size_t lines = 0;
    for (std::size_t from = 0, nl; (nl = read.out.find('\n', from)) != std::string::npos;
         from = nl + 1, ++lines) {
        std::string line = read.out.substr(from, nl - from + 1);
        if (lines % 17 == 0) line += " \t\n";
        jsonl += line;
        bad += line;
        if (lines == 1900) bad += "{\"index\":3}\n";
    }
    EXPECT_GT(lines, 2500u);
    ExpectSameOnAnyWorkers(table, {"--source", "jsonl", dir.Write("m.jsonl", jsonl)}, 0, "jsonl");
    ExpectSameOnAnyWorkers(table, {"--source", "jsonl", dir.Write("b.jsonl", bad)}, 0,
                           "jsonl with a bad line");
    // Read back, the file gives the messages read wrote.
    const ProcessResult back = RunTool({"read", "--source", "jsonl", dir.Write("r.jsonl", jsonl)});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_TRUE(back.out == read.out);
}

}  // namespace
