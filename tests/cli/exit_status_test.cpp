// The exit statuses of --help and vexorin-check(1) hold for every command:
// each command is run into each of its failures, and the status and the
// file that standard error names are checked. (Lost output, status 3 with
// "cannot write the output", has its own tests.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace {

// Runs the tool once for each row of a table of command lines and checks the exit status and a
// piece of standard error. The rows share inputs prepared beforehand: a good table and syslog from
// the examples, a path where nothing exists, and small files that are each wrong in one way. As
// the table shows, 1 means that the answer is no, 2 a refused request, 3 input that cannot be used
// and 4 a result log that cannot be written. A second test checks that the help text and the
// manual page both list the statuses 0 to 4.
ProcessResult Tool(const std::vector<std::string>& args) {
    return RunProcess(CheckToolPath(), args, "", {{"LANG", "C"}, {"LC_ALL", "C"}});
}

std::string Example(const std::string& name) {
    return std::string(VEXORIN_SOURCE_DIR) + "/examples/" + name;
}

TEST(ExitStatus, EveryCommandIntoEveryFailure) {
    TempDir dir;
    const std::string table = Example("abevtact");
    // The bad value is on the third line, so the expected error reads ":3: DEFFLAG", with the
    // file's path in front.
    const std::string corrupted =
        dir.Write("bad", "@@@ EVNTACTDEF @@@ V3.00\n[DEFSTART]\nDEFFLAG 7\n");
    // Nothing is created here. The path serves as a missing file and, in the --log row, as a
    // missing parent directory.
    const std::string missing = dir.path() + "/missing";
    const std::string syslog = Example("syslog");
    const std::string noTable = dir.Write("no-table.yaml", "table: {text: missing}\ncases: []\n");
    const std::string badYaml = dir.Write("bad.yaml", "table: [\n");
    const std::string failing =
        dir.Write("fail.yaml", "table: {text: " + table +
                                   "}\ncases:\n  - name: n\n    message: \"x\"\n"
                                   "    catches: 10\n");
    const std::string json = dir.Write("bad.json", "{not json\n");
    const std::string noLine =
        dir.Write("no-line.yaml", "table: {text: " + table +
                                      "}\ncases:\n  - name: gone\n    message: \"x\"\n"
                                      "    catches: 45\n");
    const std::string noMatched =
        dir.Write("no-matched.yaml", "table: {text: " + table +
                                         "}\ncases:\n  - name: gone\n    message: \"x\"\n"
                                         "    catches: none\n    matched: [10, 46]\n");
    struct Case {
        std::vector<std::string> args;
        // The status is compared exactly, so a row fails if the right error comes with the wrong
        // class of status.
        int status;
        std::string named;  // what standard error must name ("" when nothing)
    } cases[] = {
        // Tables.
        {{"dump", "--text", missing}, 3, missing + ": no such file or directory"},
        {{"stats", "--text", corrupted}, 3, corrupted + ":3: DEFFLAG"},
        {{"stats", "--dir", dir.path()}, 3, dir.path() + "/abevtact: no such file"},
        {{"dump", "--csv", missing}, 3, missing + ": no such file or directory"},
        {{"check", "--text", missing, "--message", "x"}, 3, missing + ":"},
        {{"lint", "--text", corrupted}, 3, corrupted + ":3:"},
        {{"explain", "--text", missing, "--message", "x", "--line", "10"}, 3, missing + ":"},
        {{"coverage", "--text", missing, "--source", "syslog", syslog}, 3, missing + ":"},
        {{"diff", "--old", "text:" + missing, "--new", "text:" + table, "--source", "syslog",
          syslog},
         3,
         missing + ":"},
        // Sources.
        {{"check", "--text", table, "--source", "syslog", missing},
         3,
         missing + ": The specified file does not exist."},
        {{"check", "--text", table, "--source", "evtx", missing}, 3, missing + ":"},
        {{"check", "--text", table, "--source", "jsonl", missing}, 3, missing + ":"},
        {{"read", "--source", "syslog", missing},
         3,
         missing + ": The specified file does not exist."},
        {{"read", "--source", "journal", missing}, 3, missing + ":"},
        {{"coverage", "--text", table, "--source", "monlog", missing, "--label", "L"},
         3,
         missing + ":"},
        {{"diff", "--old", "text:" + table, "--new", "text:" + table, "--source", "syslog",
          missing},
         3,
         missing + ":"},
        // The commands that replay, capture and suggest.
        {{"replay", "--text", missing, "--source", "syslog", syslog}, 3, missing + ":"},
        {{"replay", "--text", table, "--source", "syslog", missing}, 3, missing + ":"},
        {{"replay", "--text", table, "--source", "syslog", syslog, "--calendar", missing},
         3,
         missing},
        {{"replay", "--merge", missing}, 3, missing},
        {{"capture", "--text", table, "--source", "syslog", missing, "--select", "1"},
         3,
         missing + ":"},
        {{"suggest", "--text", missing, "--source", "syslog", syslog}, 3, missing + ":"},
        {{"suggest", "--text", table, "--source", "syslog", missing}, 3, missing + ":"},
        // Case files and coverage documents.
        {{"test", missing}, 3, missing},
        {{"test", noTable}, 3, noTable + ":1:"},
        {{"test", badYaml}, 3, badYaml + ":2:"},
        {{"test", noLine},
         3,
         noLine + ":3:5: the case \"gone\" names line 45, which the table does not have"},
        {{"test", noMatched}, 3, noMatched + ":3:5: the case \"gone\" names line 46"},
        {{"coverage", "--merge", missing}, 3, missing},
        {{"coverage", "--merge", json}, 3, json},
        // The answer is no.
        {{"match", "disk", "memory"}, 1, ""},
        {{"test", failing}, 1, ""},
        {{"explain", "--text", table, "--message", "x", "--line", "10"}, 1, ""},
        // Usage errors and refused requests.
        {{"nothere"}, 2, "nothere"},
        {{"check", "--text", table, "--source", "sislog", syslog}, 2, "--source takes evtcsv"},
        {{"read", "--source", "sislog", syslog}, 2, "--source takes evtcsv"},
        {{"check", "--text", table}, 2, "give exactly one of"},
        {{"match", "("}, 2, "does not compile"},
        {{"explain", "--text", table, "--message", "x", "--line", "12345"}, 2, "DEFNUM 12345"},
        {{"info", "extra"}, 2, "info takes no arguments"},
        // The result log.
        {{"check", "--text", table, "--message", "x", "--log", missing + "/log"},
         4,
         missing + "/log"},
    };
    for (const Case& c : cases) {
        ProcessResult r = Tool(c.args);
        // The checks in this loop do not stop the test, so the arguments are printed to tell which
        // row failed.
        const std::string what = testing::PrintToString(c.args);
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
        // Rows without a name are those whose answer is no; for them the status alone is checked.
        if (!c.named.empty()) {
            // A search and not a full comparison, so a row may give just the start of a message,
            // such as the path and its colon.
            EXPECT_NE(r.err.find(c.named), std::string::npos) << what << "\n" << r.err;
        }
    }
}

// The table in --help is the one the man page has: every status it lists.
TEST(ExitStatus, HelpListsEveryStatus) {
    ProcessResult r = Tool({"--help"});
    ASSERT_EQ(r.status, 0);
    // The position is kept so that the searches below start at the heading and cannot be satisfied
    // by a number earlier in the help.
    const std::size_t table = r.out.find("exit status, the same for every command:");
    ASSERT_NE(table, std::string::npos) << r.out;
    // The newline and the spaces around each digit tie the match to the first column of the table,
    // so a digit inside a sentence does not count.
    for (const char* status : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  ", "\n  4  "}) {
        EXPECT_NE(r.out.find(status, table), std::string::npos) << status;
    }
    const std::string page =
        ReadWholeFile(std::string(VEXORIN_SOURCE_DIR) + "/docs/man/vexorin-check.1.scd");
    // As with the help, the search starts at the section's heading. The statuses are looked for in
    // the page's source, where asterisks mark them as bold.
    const std::size_t section = page.find("# EXIT STATUS");
    ASSERT_NE(section, std::string::npos);
    for (const char* status : {"*0*", "*1*", "*2*", "*3*", "*4*"}) {
        EXPECT_NE(page.find(status, section), std::string::npos) << status;
    }
}

}  // namespace
