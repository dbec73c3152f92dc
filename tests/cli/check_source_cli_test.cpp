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
    // The caller's arguments are appended after the fixed start, so a test passes only its source
    // and options and every run here is checked against the same table.
    std::vector<std::string> all = {"check", "--text", Table()};
    all.insert(all.end(), args.begin(), args.end());
    // The error texts compared in these tests are English, so both locale variables are set to C
    // instead of being left to the environment the tests run in.
    return RunProcess(CheckToolPath(), all, "", {{"LANG", "C"}, {"LC_ALL", "C"}});
}

// Expects one whole JSON document per line. A line that is not JSON, an empty one included, makes
// parse throw, which gtest reports as a failure of the calling test. The final line break adds no
// element, and empty output gives an empty vector.
std::vector<nlohmann::json> JsonLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa". The parts searched for here cannot overlap themselves, so the result is their
// plain number of occurrences.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t i = text.find(part); i != std::string::npos; i = text.find(part, i + 1)) ++n;
    return n;
}

TEST(CheckSourceCli, EveryMessageOfTheFileIsChecked) {
    TempDir dir;
    // The first message has a label that row 1 matches and the second has none, so one run shows
    // both outcomes.
    std::string file = dir.Write("messages",
                                 "Dec 21 10:15:30 h1 APL01: ERROR: disk full\n"
                                 "Dec 21 10:15:31 h2 plain text\n");
    ProcessResult r = CheckSource({"--source", "syslog", file, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<nlohmann::json> lines = JsonLines(r.out);
    // Must stop the test on a wrong count, because the lines are indexed without a range check
    // below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["index"], 0);
    // The date and the host are taken off the line; label, error type and text stay together as
    // the message.
    EXPECT_EQ(lines[0]["message"]["message"], "APL01: ERROR: disk full");
    EXPECT_EQ(lines[0]["message"]["host"]["name"], "h1");
    // results[0] is the first table row. Its first cell is 1 when the row matches and 0 when it
    // does not, as for the second message below.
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
    // Each case is a file with a single message and the message text the reader must build from
    // it. For monlog the options supply what the line lacks: "disk full" with APL01 and ERROR
    // becomes "APL01: ERROR: disk full". For evtcsv the fields are reordered, the 7 coming before
    // Cat, and the date, N/A and PC do not appear in the text. In the Shift-JIS case two input
    // bytes form one character, so they give one question mark, not two.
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
        // A Shift-JIS "あ" read as Shift-JIS into Windows-1252, which lacks it.
        {{"--source", "monlog", dir.Write("sjis.log", "\x82\xa0 full\n"), "--label", "APL01",
          "--error-type", "ERROR", "--encoding", "shift-jis"},
         "APL01: ERROR: ? full"},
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
    // The second line has no date or host, so the reader stops there after one good message. The
    // run still ends with status 0: the stop is told on stderr only, and the result of the first
    // message is written.
    std::string file = dir.Write("messages", "Dec 21 10:15:30 h1 first\nbroken\n");
    ProcessResult r = CheckSource({"--source", "syslog", file, "--json"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Invalid file type.\n");
    EXPECT_EQ(JsonLines(r.out).size(), 1u);
}

TEST(CheckSourceCli, RefusedAndUnreadableSources) {
    TempDir dir;
    // Status 3 is for a source that cannot be opened or holds no message, status 2 for options
    // that do not go together. In the last case the file itself exists; --label is what the syslog
    // source refuses.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"--source", "evtlog", "NoSuchLog"}, 3, "Cannot open the event log.\n"},
        {{"--source", "syslog", dir.path() + "/none"},
         3,
         "vexorin-check: " + dir.path() + "/none: The specified file does not exist.\n"},
        {{"--source", "syslog", dir.Write("blank", "\n")}, 3, "No message to read.\n"},
        {{"--source", "syslog", dir.Write("x", "x\n"), "--label", "L"},
         2,
         "vexorin-check: check: --label and --error-type belong"},
    };
    for (const Case& c : cases) {
        ProcessResult r = CheckSource(c.args);
        EXPECT_EQ(r.status, c.status) << c.err << ": " << r.err;
        // Only the start of stderr is compared, so a case may give just the beginning of a longer
        // message, as the last one does. substr from 0 is valid even when stderr is shorter than
        // expected.
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace

namespace {

// A table of a few monitor-message lines over label, text and host.
std::string CorpusTable() {
    // "(x" is an unclosed group and so no valid pattern. With i % 6 it lands on i = 3 and i = 9,
    // that is DEFNUM 4 and 10. The tests that count notices rely on there being exactly two such
    // rows: 3000 messages give 6000 notices.
    const char* texts[] = {"disk [0-9]+ full", "ERROR",      "^job [0-9]+ ended$", "(x",
                           "timeout",          "queue.*long"};
    std::string table = "@@@ EVNTACTDEF @@@ V3.00\n";
    // The different divisors mix the conditions over the twelve rows. Labels go to i = 0, 3, 6 and
    // 9, with i % 4 giving ^APL00, ^APL03, ^APL02 and ^APL01; hosts go to i = 1, 5 and 9. So there
    // are rows with text alone, with text and label, with text and host, and one, i = 9, with all
    // three. DEFFLAG is 1 for DEFNUM 6 alone.
    for (int i = 0; i < 12; ++i) {
        table += "[DEFSTART]\nDEFNUM " + std::to_string(i + 1) + "\nDEFFLAG " +
                 (i == 5 ? "1" : "0") +
                 "\nDEFFROM 1\nEVNTTYPE 1\nACTNUM 0\n"
                 "ALLTIMEFLG 0\n[EVNTSTART]\n";
        if (i % 3 == 0) table += "LBLSPC 1\nLABEL ^APL0" + std::to_string(i % 4) + "\n";
        table += "MSGTXTSPC 1\nMSGTXT " + std::string(texts[i % 6]) + "\n";
        if (i % 4 == 1) table += "HOSTSPC 1\nHOST ^h[0-4]$\n";
        table += "[EVNTEND]\n[ACTCONDSTART]\nACTRANGE 0\n[ACTCONDEND]\n[DEFEND]\n";
    }
    return table;
}

std::string Corpus(int lines) {
    const char* bodies[] = {"APL01: ERROR: disk 12 full", "job 7 ended", "plain text",
                            "APL03: WARNING: queue very long", "APL00: connection timeout"};
    std::string out;
    for (int i = 0; i < lines; ++i) {
        // The minute stays within 10 to 59 and the host within h0 to h8, so the header keeps its
        // form for any count. The line number at the end makes each message different, so a lost,
        // doubled or swapped message changes the output.
        out += "Dec 21 10:" + std::to_string(10 + i % 50) + ":30 h" + std::to_string(i % 9) + " " +
               bodies[i % 5] + " " + std::to_string(i) + "\n";
    }
    return out;
}

}  // namespace

// Any number of workers writes the same bytes; rows carry their verdict.
TEST(CheckSourceCli, WorkersWriteTheSameOutput) {
    TempDir dir;
    const std::string table = dir.Write("corpus.abevtact", CorpusTable());
    const std::string file = dir.Write("corpus.log", Corpus(3000));
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--json"}, std::vector<std::string>{"--mode", "matched"}}) {
        std::vector<std::string> args = {"check", "--text", table, "--source", "syslog", file};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<std::string> one = args;
        // The run with one worker is the reference for the others. It uses the short option -j,
        // the runs below the long --jobs, so both spellings are exercised.
        one.insert(one.end(), {"-j", "1"});
        const ProcessResult first = RunProcess(CheckToolPath(), one, "", {{"LANG", "C"}});
        ASSERT_EQ(first.status, 0) << first.err;
        // A notice per message for each of the two bad-pattern lines, in
        // message order, and no progress on a pipe.
        EXPECT_EQ(Count(first.err, "\n"), 6000u) << first.err.substr(0, 200);
        EXPECT_EQ(first.err.find("messages/s"), std::string::npos);
        for (const char* jobs : {"2", "5", "16"}) {
            std::vector<std::string> many = args;
            many.insert(many.end(), {"--jobs", jobs});
            const ProcessResult r = RunProcess(CheckToolPath(), many, "", {{"LANG", "C"}});
            ASSERT_EQ(r.status, 0) << r.err;
            // Compared inside EXPECT_TRUE so that a failure prints the worker count and not two
            // very long strings.
            EXPECT_TRUE(r.out == first.out) << "-j " << jobs;
            EXPECT_TRUE(r.err == first.err) << "-j " << jobs;
        }
        if (extra[0] == "--json") {
            const std::vector<nlohmann::json> lines = JsonLines(first.out);
            ASSERT_EQ(lines.size(), 3000u);
            std::size_t matched = 0;
            for (const nlohmann::json& line : lines) {
                for (const nlohmann::json& row : line["results"]) {
                    const int cell = row["cells"][0];
                    const std::string verdict = row["verdict"];
                    // Ties the verdict word to the number in the same row: 1, 2 and 1073741824
                    // have words of their own, and any other number must read "not-matched".
                    const char* expected = cell == 1            ? "matched"
                                           : cell == 2          ? "undecided"
                                           : cell == 1073741824 ? "off"
                                                                : "not-matched";
                    EXPECT_EQ(verdict, expected) << row.dump();
                    matched += cell == 1;
                }
            }
            // Guards against a corpus in which hardly anything matches. The pattern "timeout"
            // stands alone in DEFNUM 5 and 11 and fits every fifth message, so these two rows give
            // 2 * 600 = 1200 matches by themselves.
            EXPECT_GT(matched, 1000u);
        }
    }
}

// An output of many megabytes, which the workers' writer sends in large
// writes while the file is still read: the same bytes and notices as one
// worker, and to a full disk the check fails once told, as on one worker.
TEST(CheckSourceCli, LargeOutputOfWorkersIsTheOutputOfOne) {
    TempDir dir;
    const std::string table = dir.Write("corpus.abevtact", CorpusTable());
    const std::string file = dir.Write("corpus.log", Corpus(40000));
    const std::vector<std::string> args = {"check",  "--text", table,    "--source",
                                           "syslog", file,     "--mode", "all"};
    // Returns a fresh copy of the arguments on each call, so the runs do not add up each other's
    // -j options.
    auto with = [&args](const char* jobs) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"-j", jobs});
        return all;
    };
    const ProcessResult one = RunProcess(CheckToolPath(), with("1"), "", {{"LANG", "C"}});
    ASSERT_EQ(one.status, 0) << one.err.substr(0, 200);
    // 8u << 20 is 8388608 bytes, about 210 for each of the 40000 messages. If the corpus or table
    // shrinks below this, the test stops here instead of passing on a small output.
    ASSERT_GT(one.out.size(), 8u << 20);  // several writes' worth
    const ProcessResult many = RunProcess(CheckToolPath(), with("8"), "", {{"LANG", "C"}});
    EXPECT_EQ(many.status, 0);
    EXPECT_TRUE(many.out == one.out);
    EXPECT_TRUE(many.err == one.err);
    for (const char* jobs : {"1", "8"}) {
        // After -c and the script, the shell takes the next argument as $0 and the rest as $@, so
        // the tool's path and arguments arrive without further quoting. exec replaces the shell,
        // so the status is the tool's own. Each write to /dev/full fails as on a full disk.
        std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" >/dev/full", CheckToolPath()};
        for (const std::string& a : with(jobs)) shell.push_back(a);
        const ProcessResult full = RunProcess("/bin/sh", shell, "", {{"LANG", "C"}});
        EXPECT_EQ(full.status, 3) << jobs;
        const std::string told = "vexorin-check: check: cannot write the output\n";
        const std::size_t at = full.err.find(told);
        // Must stop here when the message is absent: npos + 1 wraps to 0, and the search below
        // would then pass without having found anything.
        ASSERT_NE(at, std::string::npos) << jobs;
        EXPECT_EQ(full.err.find(told, at + 1), std::string::npos) << jobs;
    }
}

// Without --log the command makes rows only where its output shows them
// (matched: the lines a message can match; upto: the lines up to the first
// match); with --log it checks every line as the desktop does. Both write
// the same bytes in every output mode, for the messages' own attributes and
// for unknown ones (lines then undecided), on one worker and on sixteen,
// and the log file holds the same blocks.
TEST(CheckSourceCli, RowsMadeWhereShownAreThoseOfTheFullCheck) {
    TempDir dir;
    const std::string table = dir.Write("corpus.abevtact", CorpusTable());
    const std::string file = dir.Write("corpus.log", Corpus(400));
    for (const char* mode : {"all", "upto", "matched"}) {
        for (const std::vector<std::string>& extra :
             {std::vector<std::string>{}, std::vector<std::string>{"--json"},
              std::vector<std::string>{"--host-unknown", "--event-type-unknown"}}) {
            std::vector<std::string> args = {"check",  "--text", table,    "--source",
                                             "syslog", file,     "--mode", mode};
            args.insert(args.end(), extra.begin(), extra.end());
            // The number of extra options is 0, 1 or 2, so together with the mode each combination
            // gets a log file of its own.
            const std::string log = dir.path() + "/full-" + mode + std::to_string(extra.size());
            std::vector<std::string> full = args;
            full.insert(full.end(), {"--log", log, "-j", "1"});
            const ProcessResult expected = RunProcess(CheckToolPath(), full, "", {{"LANG", "C"}});
            ASSERT_EQ(expected.status, 0) << expected.err;
            // With --json the output is not in blocks, so it cannot be compared with the log file.
            // The empty test comes first because extra[0] does not exist for the first entry.
            if (extra.empty() || extra[0] != "--json") {
                std::string crlf;
                // The log file ends its lines with CR LF and standard output with LF, so the
                // output is converted before the two are compared.
                for (char c : expected.out)
                    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
                EXPECT_TRUE(ReadWholeFile(log) == crlf) << mode;
            }
            for (const char* jobs : {"1", "16"}) {
                // Built from args and not from full, so these runs have no --log and take the path
                // that makes only the rows shown.
                std::vector<std::string> shown = args;
                shown.insert(shown.end(), {"-j", jobs});
                const ProcessResult r = RunProcess(CheckToolPath(), shown, "", {{"LANG", "C"}});
                ASSERT_EQ(r.status, 0) << r.err;
                EXPECT_TRUE(r.out == expected.out) << mode << " -j " << jobs;
                EXPECT_TRUE(r.err == expected.err) << mode << " -j " << jobs;
            }
        }
    }
}

TEST(CheckSourceCli, WorkerCountMustBeANumber) {
    // Covers zero, a word, a negative number and a number that is too large. The message is given
    // on the command line, so no source file plays a part, and the error has to name the option.
    for (const char* jobs : {"0", "x", "-3", "99999"}) {
        const ProcessResult r = CheckSource({"--message", "APL01: ERROR: x", "-j", jobs});
        EXPECT_NE(r.status, 0) << jobs;
        EXPECT_NE(r.err.find("-j"), std::string::npos) << r.err;
    }
}
