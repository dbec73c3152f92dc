// vexorin-check test, explain, lint, coverage and diff, and --source jsonl,
// run as a program against a small table:
//   10 label ^AGNT, error type Error, text "disk .* full"
//   20 host ^web (undecided while the host is unknown)
//   30 text Spooler         40 no condition at all
//   50 text Spooler (the same as 30)   60 text "disk ([ full" (does not compile)
//   70 label never, and a second 70 (label "nor this")   80 switched off
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/json_lines.h"
#include "tests/support/run_process.h"

namespace {

// The tests reach the table in two ways: by its path through Table(), and once, in DiffCli, by
// this directory with a dir: spec. Both must lead to the same table, so a second table put here or
// a new name for abevtact would touch both.
std::string DataDir() { return std::string(VEXORIN_SOURCE_DIR) + "/tests/tabletools/data"; }
std::string Table() { return DataDir() + "/abevtact"; }

// Runs the program once and waits for its exit status and both output streams. The locale is fixed
// to C, because the tests compare English messages word for word and the result must not depend on
// the environment of whoever runs them. Input is handed over as standard input, which the tests
// use for "-" as a path.
ProcessResult Tool(const std::vector<std::string>& args, const std::string& input = "") {
    return RunProcess(CheckToolPath(), args, input, {{"LANG", "C"}, {"LC_ALL", "C"}});
}

// Splits at line feeds. A final line feed adds no empty last element, so a report of five lines
// gives size 5, and empty output gives an empty vector. Tests that index the result assert its
// size first where a wrong count is a likely failure.
std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// A case file beside its own copy of the table, so "table: {text: ...}"
// resolves against the case file's directory.
std::string CaseFile(const TempDir& dir, const std::string& name, const std::string& cases) {
    dir.Write("abevtact", ReadWholeFile(Table()));
    return dir.Write(name, "table: {text: abevtact}\ncases:\n" + cases);
}

const char kPassingCases[] =
    "  - name: disk full pages the night shift\n"
    "    message: \"AGNT: ERROR: disk C full\"\n"
    "    catches: 10\n"
    "  - name: web host is caught by its host line\n"
    "    message: \"plain text\"\n"
    "    host: web02\n"
    "    catches: 20\n"
    "    matched: [20, 40]\n"
    "  - name: spooler event\n"
    "    event-log: {log-kind: application, event-id: 1000, source: MySvc, type: error,\n"
    "                description: \"Service Spooler stopped\"}\n"
    "    catches: 30\n"
    "    matched: [30, 40, 50]\n"
    "    undecided: [20]\n";

TEST(TestCli, PassingCasesReportOkAndTheUndecidedLineBeforeTheCatch) {
    TempDir dir;
    const std::string file = CaseFile(dir, "cases.yaml", kPassingCases);
    ProcessResult r = Tool({"test", file});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(lines[0], "ok - disk full pages the night shift");
    EXPECT_EQ(lines[1], "ok - web host is caught by its host line");
    EXPECT_EQ(lines[2], "ok - spooler event");
    // Line 20 is undecided (host unknown) and stands before 30.
    EXPECT_NE(lines[3].find("undecided line 20 stands before the catching line 30"),
              std::string::npos)
        << lines[3];
    EXPECT_EQ(lines[4], "3 cases, 0 failed");
}

TEST(TestCli, FailuresNameTheLinesThatDiffer) {
    TempDir dir;
    // Each case fails in its own way: a different catching line, the right catching line with
    // wrong sets, and a catch where none was expected.
    const std::string file = CaseFile(dir, "cases.yaml",
                                      "  - name: wrong line\n"
                                      "    message: \"AGNT: ERROR: disk C full\"\n"
                                      "    catches: 30\n"
                                      "  - name: wrong sets\n"
                                      "    message: \"plain text\"\n"
                                      "    host: web02\n"
                                      "    catches: 20\n"
                                      "    matched: [20, 50]\n"
                                      "    undecided: [10]\n"
                                      "  - name: nothing may catch it\n"
                                      "    message: \"x\"\n"
                                      "    catches: none\n");
    ProcessResult r = Tool({"test", file});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(lines[0], "FAIL - wrong line: catches 10, expected 30");
    EXPECT_EQ(lines[1],
              "FAIL - wrong sets: matched 20, 40, expected 20, 50 (40 not expected, 50 missing); "
              "undecided none, expected 10 (10 missing)");
    EXPECT_EQ(lines[2], "FAIL - nothing may catch it: catches 40, expected none");
    EXPECT_EQ(lines[3],
              "    undecided line 20 stands before the catching line 40: with other host, event "
              "type or code values it catches the message");
    EXPECT_EQ(lines[4], "3 cases, 3 failed");
}

// A case's record read from its source is read in the command's code page,
// as check reads the same file: a line whose text is in Shift-JIS catches a
// record of a UTF-8 syslog when the command runs in code page 932.
TEST(TestCli, RecordsOfACaseSourceAreReadInTheCommandsCodePage) {
    TempDir dir;
    // "ディスク" in Shift-JIS.
    const std::string disk = "\x83\x66\x83\x42\x83\x58\x83\x4e";
    // The table has a single line whose text condition is the Shift-JIS bytes above, while the log
    // below holds the same word in UTF-8. The bytes differ, so the case can pass only if the
    // record is converted to code page 932 before it is matched.
    dir.Write("abevtact",
              "@@@ EVNTACTDEF @@@ V3.00\r\n[DEFSTART]\r\nDEFNUM 1\r\nDEFFLAG 0\r\nDEFFROM 1\r\n"
              "EVNTTYPE 1\r\nACTNUM 0\r\nALLTIMEFLG 0\r\n[EVNTSTART]\r\nMSGTXTSPC 1\r\nMSGTXT " +
                  disk +
                  "\r\n[EVNTEND]\r\n[ACTCONDSTART]\r\nACTRANGE 0\r\n[ACTCONDEND]\r\n[DEFEND]\r\n");
    dir.Write("messages.syslog",
              "Jan  1 00:00:00 web01 app: ERROR: \xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF "
              "full\n");
    const std::string file =
        dir.Write("cases.yaml",
                  "table: {text: abevtact}\ncases:\n"
                  "  - name: the disk record\n"
                  "    source: {kind: syslog, path: messages.syslog, index: 0}\n"
                  "    catches: 1\n");
    // The outcome must be the same in both languages: the code page comes from its own option, not
    // from the language. Both options belong to the program as a whole and stand before the
    // command name.
    for (const char* language : {"en", "ja"}) {
        ProcessResult r = Tool({"--codepage", "932", "--language", language, "test", file});
        EXPECT_EQ(r.status, 0) << language << "\n" << r.out << r.err;
        EXPECT_EQ(Lines(r.out).front(), "ok - the disk record") << language;
    }
}

TEST(TestCli, TableOnTheCommandLineOverridesTheFile) {
    TempDir dir;
    // The file names a table that does not exist; --text replaces it.
    const std::string file = dir.Write("cases.yaml",
                                       "table: {text: missing}\n"
                                       "cases:\n"
                                       "  - name: disk\n"
                                       "    message: \"AGNT: ERROR: disk C full\"\n"
                                       "    catches: 10\n");
    // This first run shows that the table named in the file really cannot be loaded. Without it,
    // the success of the next run would not prove that --text took its place.
    EXPECT_EQ(Tool({"test", file}).status, 3);
    ProcessResult r = Tool({"test", file, "--text", Table()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).back(), "1 cases, 0 failed");
}

TEST(TestCli, BadCaseFilesNameTheirPlaceAndExit3WithNothingOnStdout) {
    // The place is where the faulty node begins, counted from 1. In "    catches: ten" the key
    // fills columns 5 to 12 and the value starts at 14, hence :5:14:. An unknown key is reported
    // at the key itself. A missing key, or a wrong number of message keys, has no node of its own
    // and is reported at the start of the case, :3:5:, just after "  - ".
    struct Case {
        const char* text;
        const char* place;  // LINE:COLUMN
        const char* what;
    } cases[] = {
        {"table: {text: abevtact}\ncases:\n  - name: a\n    mesage: x\n    catches: 10\n",
         ":4:5:", "unknown key \"mesage\""},
        {"table: {text: abevtact}\ncases:\n  - name: a\n    message: x\n",
         ":3:5:", "has no \"catches\""},
        {"table: {text: abevtact}\ncases:\n  - name: a\n    message: x\n    catches: [1]\n",
         ":5:14:", "must be a text or number"},
        {"table: {text: abevtact}\ncases:\n  - name: a\n    message: x\n    catches: ten\n",
         ":5:14:", "must be a DEFNUM or none"},
        {"table: {text: abevtact}\ncases:\n  - name: a\n    message: x\n    catches: 1\n"
         "    matched: 10\n",
         ":6:14:", "must be a list of DEFNUMs"},
        {"table: {text: abevtact}\ncases:\n  - name: a\n    message: [x\n", ":", ""},
        {"table: {text: abevtact}\ncases:\n  - name: a\n    message: x\n    event-log: {}\n"
         "    catches: 1\n",
         ":3:5:", "exactly one of"},
        {"table: {txt: abevtact}\ncases: []\n", ":1:9:", "unknown table kind"},
        {"table: {text: nothere}\ncases:\n  - name: a\n    message: x\n    catches: 1\n",
         ":1:15:", "cannot be read"},
    };
    for (const Case& c : cases) {
        // A new directory for each file, with a good table in it, so the only thing wrong is what
        // the case file says. The entry that names "nothere" fails because no such file is beside
        // it.
        TempDir dir;
        dir.Write("abevtact", ReadWholeFile(Table()));
        const std::string file = dir.Write("bad.yaml", c.text);
        ProcessResult r = Tool({"test", file});
        EXPECT_EQ(r.status, 3) << c.text;
        EXPECT_EQ(r.out, "") << c.text;
        // The position must follow the path directly, as in "bad.yaml:4:5:", so that the whole
        // place is checked and not just the numbers somewhere in the text.
        EXPECT_NE(r.err.find(file + c.place), std::string::npos) << c.text << "\n" << r.err;
        EXPECT_NE(r.err.find(c.what), std::string::npos) << c.text << "\n" << r.err;
    }
}

TEST(TestCli, AMessageTheWindowRefusesIsACaseFileError) {
    TempDir dir;
    const std::string file = CaseFile(dir, "cases.yaml",
                                      "  - name: no event id\n"
                                      "    event-log: {source: MySvc}\n"
                                      "    catches: none\n");
    ProcessResult r = Tool({"test", file});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(file + ":3:5: the case \"no event id\""), std::string::npos) << r.err;
}

// The JUnit file is read back by a real XML parser: one testsuite per case
// file, one testcase per case, a failure element on the failed case, and a
// name with XML's special characters intact.
TEST(TestCli, JUnitFileParsesWithSuitesCasesAndFailures) {
    TempDir dir;
    const std::string passing = CaseFile(dir, "passing.yaml", kPassingCases);
    // Written without CaseFile, since the call above has already put the table into this
    // directory. The YAML escapes resolve to the name <disk> & "quotes", which holds characters
    // that XML must escape in an attribute.
    const std::string failing = dir.Write("failing.yaml",
                                          "table: {text: abevtact}\n"
                                          "cases:\n"
                                          "  - name: \"<disk> & \\\"quotes\\\"\"\n"
                                          "    message: \"AGNT: ERROR: disk C full\"\n"
                                          "    catches: 30\n");
    const std::string junit = dir.path() + "/junit.xml";
    ProcessResult r = Tool({"test", passing, failing, "--junit", junit});
    // One failed case among two files is enough for status 1. The JUnit file must be complete in
    // that case too, as it is read below.
    ASSERT_EQ(r.status, 1) << r.err;

    // The parser turns XML escapes back into characters, so the expected output below shows the
    // case name as it was in the YAML. The suite name is cut to its last path part because the
    // temporary directory has a different name in each run.
    const std::string script =
        "import sys, xml.etree.ElementTree as ET\n"
        "root = ET.parse(sys.argv[1]).getroot()\n"
        "assert root.tag == 'testsuites', root.tag\n"
        "print(root.get('tests'), root.get('failures'))\n"
        "for s in root.findall('testsuite'):\n"
        "    print(s.get('name').split('/')[-1], s.get('tests'), s.get('failures'))\n"
        "    for c in s.findall('testcase'):\n"
        "        f = c.find('failure')\n"
        "        print(' ', c.get('name'), '|', f.get('message') if f is not None else 'ok')\n";
    // Started through env so that python3 is found on the PATH. The script ends with a nonzero
    // status if the XML does not parse or its root is not testsuites, and the assertion below then
    // shows the traceback.
    ProcessResult py = RunProcess("/usr/bin/env", {"python3", "-c", script, junit});
    ASSERT_EQ(py.status, 0) << py.err;
    EXPECT_EQ(py.out,
              "4 1\n"
              "passing.yaml 3 0\n"
              "  disk full pages the night shift | ok\n"
              "  web host is caught by its host line | ok\n"
              "  spooler event | ok\n"
              "failing.yaml 1 1\n"
              "  <disk> & \"quotes\" | catches 10, expected 30\n");
}

TEST(ExplainCli, SpanVerdictAndExitStatus) {
    ProcessResult r = Tool({"explain", "--text", Table(), "--message", "AGNT: ERROR: disk C full",
                            "--line", "10", "--json"});
    // Explain answers through its exit status as well: 0 when the line matches, 1 for the other
    // verdicts tried below, 2 for wrong options or an unknown number, 3 for a table that cannot be
    // read.
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["DEFNUM"], 10);
    EXPECT_EQ(j["verdict"], "matched");
    // All eight attributes are listed in a fixed order, whether the line sets a condition on them
    // or not. The checks below rely on that order: index 0 is the label, 2 the text, 3 the host.
    ASSERT_EQ(j["attributes"].size(), 8u);
    const char* names[] = {"label",      "error-type",   "text",         "host",
                           "event-type", "display-mode", "message-type", "number"};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(j["attributes"][i]["name"], names[i]);
    EXPECT_EQ(j["attributes"][0]["condition"], "^AGNT");
    // Both spans in this document begin at 0, so their second number is the length as well as the
    // end: 4 for "AGNT" and 11 for "disk C full". The text form below uses a match that does not
    // start at 0.
    EXPECT_EQ(j["attributes"][0]["span"], nlohmann::json::array({0, 4}));
    // "disk .* full" over "disk C full": the whole value.
    EXPECT_EQ(j["attributes"][2]["value"], "disk C full");
    EXPECT_EQ(j["attributes"][2]["span"], nlohmann::json::array({0, 11}));
    EXPECT_EQ(j["attributes"][3]["condition"], "any");
    EXPECT_EQ(j["attributes"][3]["span"], nullptr);

    // Text form: the span is marked under the value.
    r = Tool(
        {"explain", "--text", Table(), "--message", "AGNT: ERROR: my disk C full", "--line", "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "DEFNUM 10: matched");
    std::size_t text = 0;
    // Looks for the row of the text attribute by its name at the start of the line. Index 0 serves
    // as "not found", which works because the first line is always the verdict, as asserted above.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("text ", 0) == 0) text = i;
    }
    ASSERT_GT(text, 0u);
    const std::size_t value = lines[text].find("my disk C full");
    ASSERT_NE(value, std::string::npos);
    // In "my disk C full" the match starts 3 characters in and is 11 long. The marks must
    // therefore start 3 columns after the value, and the line must end with the last caret, since
    // the whole line is compared.
    EXPECT_EQ(lines[text + 1], std::string(value + 3, ' ') + std::string(11, '^'));

    struct Case {
        std::vector<std::string> args;
        int status;
        const char* verdict;
    } cases[] = {
        {{"--message", "plain", "--line", "20"}, 1, "undecided"},
        {{"--message", "plain", "--line", "10"}, 1, "not-matched"},
        {{"--message", "plain", "--line", "80"}, 1, "off"},
        {{"--message", "plain", "--host", "web1", "--line", "20"}, 0, "matched"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"explain", "--text", Table(), "--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        r = Tool(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(nlohmann::json::parse(r.out)["verdict"], c.verdict);
    }
}

TEST(ExplainCli, UnknownLineAndBadOptions) {
    ProcessResult r = Tool({"explain", "--text", Table(), "--message", "x", "--line", "99"});
    // An unknown line number ranks with wrong usage, as does leaving out --line or --message in
    // the next two runs. A table that cannot be read gets status 3 instead.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("DEFNUM 99"), std::string::npos);
    EXPECT_EQ(Tool({"explain", "--text", Table(), "--message", "x"}).status, 2);
    EXPECT_EQ(Tool({"explain", "--text", Table(), "--line", "10"}).status, 2);
    EXPECT_EQ(Tool({"explain", "--text", "/nonexistent/t", "--message", "x", "--line", "1"}).status,
              3);
}

TEST(LintCli, FindingsCodesAndExitStatus) {
    ProcessResult r = Tool({"lint", "--text", Table(), "--json"});
    EXPECT_EQ(r.status, 2) << r.err;  // the bad pattern is an error
    const nlohmann::json j = nlohmann::json::parse(r.out);
    // Each finding is flattened into "number code severity by attribute", with "-" for null, so
    // that one comparison covers content and order, and a failure prints the whole list.
    std::vector<std::string> found;
    for (const auto& f : j["findings"]) {
        found.push_back(std::to_string(f["DEFNUM"].get<int>()) + " " +
                        f["code"].get<std::string>() + " " + f["severity"].get<std::string>() +
                        " " + (f["by"].is_null() ? "-" : std::to_string(f["by"].get<int>())) + " " +
                        (f["attribute"].is_null() ? "-" : f["attribute"].get<std::string>()));
    }
    EXPECT_EQ(found, (std::vector<std::string>{
                         "50 shadowed warning 30 -",
                         "60 bad-pattern error - text",
                         "70 shadowed warning 40 -",
                         "70 duplicate-number warning 70 -",
                         "70 shadowed warning 40 -",
                     }));
    r = Tool({"lint", "--text", Table()});
    EXPECT_EQ(Lines(r.out)[1].rfind("60: bad-pattern: ", 0), 0u) << r.out;

    // Warnings only: 1; a clean table: 0.
    TempDir dir;
    std::string table = ReadWholeFile(Table());
    // The bad pattern is the only error in the table; once it is replaced, just warnings are left
    // and the status falls from 2 to 1. The 19 below is the length of the text searched for, so
    // whatever follows it on the line stays. If the table's wording changes, both must change
    // together.
    const std::size_t bad = table.find("MSGTXT disk ([ full");
    ASSERT_NE(bad, std::string::npos);
    table.replace(bad, 19, "MSGTXT disk");
    r = Tool({"lint", "--text", dir.Write("warn", table)});
    EXPECT_EQ(r.status, 1) << r.out;
    r = Tool(
        {"lint", "--text", std::string(VEXORIN_SOURCE_DIR) + "/tests/cli/data/check.abevtact"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
}

// A corpus of syslog lines: some caught by 10, some by 20 (host web*), the
// rest by 40 (no condition), and repeated texts.
std::string Corpus(int n) {
    std::string out;
    // The host goes by i % 3 and the text by i % 5, so each kind of text occurs with both hosts.
    // For i = 0 to 2: web01 with the disk error, db01 with Spooler, db01 with "note 2". The i % 7
    // limits the notes to seven texts, so they repeat and the counts of uncaught texts go above 1.
    for (int i = 0; i < n; ++i) {
        const char* host = i % 3 == 0 ? "web01" : "db01";
        switch (i % 5) {
            case 0:
                out += std::string("Dec 21 10:15:30 ") + host + " AGNT: ERROR: disk C full\n";
                break;
            case 1:
                out += std::string("Dec 21 10:15:31 ") + host + " Service Spooler stopped\n";
                break;
            default:
                out += std::string("Dec 21 10:15:32 ") + host + " note " + std::to_string(i % 7) +
                       "\n";
        }
    }
    return out;
}

// A table without the catch-all line 40, so that some messages stay uncaught.
std::string TableWithout40(const TempDir& dir) {
    std::string table = ReadWholeFile(Table());
    const std::size_t at = table.find("DEFNUM 40");
    const std::size_t start = table.rfind("[DEFSTART]", at);
    const std::size_t end = table.find("[DEFEND]", at) + 9;
    table.erase(start, end - start);
    return dir.Write("no40", table);
}

// Coverage agrees with running check on each message.
TEST(CoverageCli, FiguresAgreeWithCheckMessageByMessage) {
    TempDir dir;
    const std::string corpus = dir.Write("corpus.log", Corpus(200));
    const std::string table = TableWithout40(dir);
    ProcessResult r =
        Tool({"coverage", "--text", table, "--source", "syslog", corpus, "--json", "--top", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json cov = nlohmann::json::parse(r.out);

    // Check is the independent source of the figures: it gets the same table and corpus, and the
    // loop below counts its verdicts per line without help from coverage.
    ProcessResult check = Tool({"check", "--text", table, "--source", "syslog", corpus, "--json"});
    ASSERT_EQ(check.status, 0) << check.err;
    std::map<int, std::array<int, 3>> perLine;  // catches, matched, undecided
    std::map<std::string, int> uncaught;
    int messages = 0;
    int caught = 0;
    for (const nlohmann::json& m : JsonLines(check.out)) {
        ++messages;
        // Rows come in table order, so the first row with verdict 1 is the catching line and later
        // ones are merely matched. If verdicts read 2, 1, 1, the first line counts as undecided,
        // the second as catching and matched, the third as matched only. An undecided line does
        // not use up the catch.
        bool first = true;
        for (const auto& row : m["results"]) {
            const int defnum = row["DEFNUM"];
            const int verdict = row["cells"][0];
            auto& counts = perLine[defnum];
            if (verdict == 1) {
                ++counts[1];
                if (first) ++counts[0];
                first = false;
            } else if (verdict == 2) {
                ++counts[2];
            }
        }
        // The flag is still set only if no row had verdict 1, which makes the message uncaught
        // even if some line was undecided.
        if (first) {
            ++uncaught[m["message"]["message"]];
        } else {
            ++caught;
        }
    }
    EXPECT_EQ(cov["messages"], messages);
    EXPECT_EQ(cov["caught"], caught);
    EXPECT_EQ(cov["uncaught"], messages - caught);
    // Guards against an empty comparison: the corpus must contain caught and uncaught messages, or
    // half of the figures would agree at zero.
    EXPECT_GT(caught, 0);
    EXPECT_LT(caught, messages);
    for (const auto& line : cov["lines"]) {
        const auto& counts = perLine[line["DEFNUM"].get<int>()];
        EXPECT_EQ(line["catches"], counts[0]) << line;
        EXPECT_EQ(line["matched"], counts[1]) << line;
        EXPECT_EQ(line["undecided"], counts[2]) << line;
    }
    std::map<std::string, int> top;
    // With --top 0 the list is not cut, so it can be compared with every uncaught text that was
    // counted from check. A shorter list would fail here.
    for (const auto& u : cov["uncaughtTop"]) top[u["message"]] = u["count"];
    EXPECT_EQ(top, uncaught);
}

TEST(CoverageCli, TextFormMarksLinesThatCatchNothingAndTopLimits) {
    TempDir dir;
    const std::string corpus = dir.Write("corpus.log", Corpus(50));
    ProcessResult r = Tool(
        {"coverage", "--text", TableWithout40(dir), "--source", "syslog", corpus, "--top", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    EXPECT_EQ(lines[0], "messages: 50");
    std::size_t nothing = 0;
    std::size_t uncaughtRows = 0;
    bool inUncaught = false;
    for (const std::string& l : lines) {
        nothing += l.find("catches nothing") != std::string::npos ? 1 : 0;
        // Counted before the flag is set, so the heading itself is left out. Every line after it
        // counts as a row, which requires the uncaught messages to be the last block of the
        // report.
        if (inUncaught) ++uncaughtRows;
        inUncaught = inUncaught || l.rfind("uncaught messages", 0) == 0;
    }
    // 50, 60, 70, 70 and 80 catch nothing in this corpus.
    EXPECT_EQ(nothing, 5u) << r.out;
    // The 50 messages leave more than two different notes uncaught, such as "note 2" at index 2
    // and "note 4" at index 4, so the limit of --top 2 really cuts the list.
    EXPECT_EQ(uncaughtRows, 2u) << r.out;
}

// Parts of a corpus, read once, split as jsonl and covered one by one, merge
// to the figures of the whole.
TEST(CoverageCli, JsonlPartsMergeToTheWhole) {
    TempDir dir;
    const std::string table = TableWithout40(dir);
    const std::string corpus = dir.Write("corpus.log", Corpus(120));
    ProcessResult read = Tool({"read", "--source", "syslog", corpus});
    ASSERT_EQ(read.status, 0) << read.err;
    const std::vector<std::string> all = Lines(read.out);
    std::string part1;
    std::string part2;
    // 50 messages go to the first part and the other 70 to the second. The line feed that Lines
    // removed is put back, since each record must stand on its own line.
    for (std::size_t i = 0; i < all.size(); ++i) (i < 50 ? part1 : part2) += all[i] + "\n";
    const std::string p1 = dir.Write("p1.jsonl", part1);
    // The parts are written with --top 0 because a merge can add up only what its documents
    // contain: a text cut from one part's list would be missing from the merged counts.
    ProcessResult c1 =
        Tool({"coverage", "--text", table, "--source", "jsonl", p1, "--json", "--top", "0"});
    // The second part comes from standard input.
    ProcessResult c2 = Tool(
        {"coverage", "--text", table, "--source", "jsonl", "-", "--json", "--top", "0"}, part2);
    ASSERT_EQ(c1.status, 0) << c1.err;
    ASSERT_EQ(c2.status, 0) << c2.err;
    ProcessResult merged = Tool({"coverage", "--merge", dir.Write("c1.json", c1.out),
                                 dir.Write("c2.json", c2.out), "--json", "--top", "0"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    ProcessResult whole =
        Tool({"coverage", "--text", table, "--source", "syslog", corpus, "--json", "--top", "0"});
    ASSERT_EQ(whole.status, 0) << whole.err;
    // Compared as parsed JSON, so only the figures and the order of the lists count. The next
    // comparison, between two merges of the same parts, is one of bytes.
    EXPECT_EQ(nlohmann::json::parse(merged.out), nlohmann::json::parse(whole.out));

    // The documents one a line on standard input, as a reducer gets them.
    ProcessResult fromStdin =
        Tool({"coverage", "--merge", "-", "--json", "--top", "0"}, c1.out + c2.out);
    ASSERT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, merged.out);

    // Parts of different tables do not merge.
    ProcessResult other = Tool({"coverage", "--text", Table(), "--source", "jsonl", p1, "--json"});
    ProcessResult bad =
        Tool({"coverage", "--merge", dir.path() + "/c1.json", dir.Write("other.json", other.out)});
    EXPECT_EQ(bad.status, 3);
    EXPECT_EQ(bad.out, "");
}

// Counts that would wrap around, and documents that cannot come from one
// corpus, are refused with the file (and the line of a document in JSON
// lines) and the reason; nothing is printed.
TEST(CoverageCli, MergeRefusesOverflowAndInconsistentDocuments) {
    TempDir dir;
    // The counts are passed as text so that numbers up to the limit of 64 bits get into the
    // document unchanged. Matched repeats catches, because a line that catches a message also
    // matches it.
    auto document = [](const std::string& messages, const std::string& caught,
                       const std::string& uncaught, const std::string& catches) {
        return R"({"messages": )" + messages + R"(, "caught": )" + caught + R"(, "uncaught": )" +
               uncaught + R"(, "uncaughtTop": [], "lines": [{"DEFNUM": 10, "catches": )" + catches +
               R"(, "matched": )" + catches + R"(, "undecided": 0}]})";
    };
    const std::string twelve = dir.Write("twelve.json", document("12", "0", "12", "0"));
    // 18446744073709551615 is the largest unsigned 64-bit number, so adding the 12 messages of the
    // other document would wrap around to 11. The document is consistent in itself, with messages
    // equal to caught plus uncaught; only the merge fails.
    const std::string huge =
        dir.Write("huge.json", document("18446744073709551615", "0", "18446744073709551615", "0"));
    // Merging this file with itself overflows the message total and the counts of its line. The
    // expected error names the line, so the lines must be reported ahead of the totals.
    const std::string manyCatches = dir.Write(
        "catches.json",
        document("18446744073709551615", "18446744073709551615", "0", "18446744073709551615"));
    const std::string moreCatchesThanMessages = dir.Write(
        "more.json", document("12", "0", "12", "0") + "\n" + document("1", "1", "0", "5") + "\n");
    struct Case {
        std::vector<std::string> files;
        std::string error;
    } cases[] = {
        {{twelve, huge}, huge + ": the merged counts overflow"},
        {{manyCatches, manyCatches},
         manyCatches + ": line 1 (DEFNUM 10): the merged counts overflow"},
        {{moreCatchesThanMessages},
         moreCatchesThanMessages +
             ":2: line 1 (DEFNUM 10) has more verdicts than there are messages"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"coverage", "--merge"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const ProcessResult r = Tool(args);
        EXPECT_EQ(r.status, 3) << r.out;
        EXPECT_EQ(r.out, "");
        // The whole of stderr is compared, so a refused merge must give exactly one message and no
        // follow-up errors.
        EXPECT_EQ(r.err, "vexorin-check: coverage: " + c.error + "\n");
    }
}

TEST(CoverageCli, SeveralPathsAndTheirErrors) {
    TempDir dir;
    const std::string a = dir.Write("a.log", Corpus(10));
    const std::string b = dir.Write("b.log", Corpus(15));
    ProcessResult r = Tool({"coverage", "--text", Table(), "--source", "syslog", a, b, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // 10 messages from the first file and 15 from the second are counted as one corpus.
    EXPECT_EQ(nlohmann::json::parse(r.out)["messages"], 25);

    // Status 2 stands for options that are missing or have a wrong value, and 3 for input that
    // cannot be read or holds no messages. The two mixed-source entries put a good file first, so
    // the failure comes only after work has been done.
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"--text", Table(), "--source", "syslog", a, dir.path() + "/missing"}, 3},
        // A later source without messages fails the run after the first was
        // checked: nothing of it is written.
        {{"--text", Table(), "--source", "syslog", a, dir.Write("empty.log", "")}, 3},
        {{"--text", Table(), "--source", "syslog"}, 2},
        {{"--text", Table()}, 2},
        {{"--source", "syslog", a}, 2},
        {{"--text", Table(), "--source", "nosuch", a}, 2},
        {{"--text", Table(), "--source", "syslog", a, "--top", "x"}, 2},
        {{"--text", dir.path() + "/none", "--source", "syslog", a}, 3},
        {{"--text", Table(), "--source", "jsonl", dir.Write("bad.jsonl", "{\"index\": 0}\n")}, 3},
        {{"--text", Table(), "--source", "syslog", a, "-j", "0"}, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"coverage"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        r = Tool(args);
        EXPECT_EQ(r.status, c.status) << args.back() << "\n" << r.err;
        // Checked for every entry: a failed run prints no partial figures, and always gives a
        // reason on stderr.
        EXPECT_EQ(r.out, "") << args.back();
        EXPECT_NE(r.err, "") << args.back();
    }
}

// A corpus of a few thousand messages gives the same bytes on 8 jobs as on 1.
TEST(CoverageCli, EightJobsGiveTheBytesOfOne) {
    TempDir dir;
    const std::string corpus = dir.Write("corpus.log", Corpus(5000));
    const std::string table = TableWithout40(dir);
    for (const char* form : {"--json", "--top"}) {
        std::vector<std::string> base = {"coverage", "--text", table, "--source",
                                         "syslog",   corpus,   form};
        // --top needs a value, and it is the last element so far, so the value has to be added
        // before -j. With 0 the text report lists all uncaught messages, and their order is
        // compared as well.
        if (std::string(form) == "--top") base.push_back("0");
        std::vector<std::string> one = base;
        one.insert(one.end(), {"-j", "1"});
        std::vector<std::string> eight = base;
        eight.insert(eight.end(), {"-j", "8"});
        ProcessResult r1 = Tool(one);
        ProcessResult r8 = Tool(eight);
        ASSERT_EQ(r1.status, 0) << r1.err;
        EXPECT_EQ(r1.out, r8.out);
        EXPECT_EQ(r1.err, r8.err);
    }
}

TEST(DiffCli, ChangedCatchingLinesAgreeWithCheck) {
    TempDir dir;
    const std::string corpus = dir.Write("corpus.log", Corpus(300));
    const std::string without40 = TableWithout40(dir);
    ProcessResult r = Tool({"diff", "--old", "text:" + Table(), "--new", "text:" + without40,
                            "--source", "syslog", corpus, "--json"});
    // As with the usual diff tools, status 1 means that differences were found. It is not an error
    // here, and the output is complete.
    ASSERT_EQ(r.status, 1) << r.err;
    const std::vector<nlohmann::json> changes = JsonLines(r.out);

    // The catching line of each message under both tables, from check.
    auto catching = [&](const std::string& table) {
        std::vector<nlohmann::json> lines;
        ProcessResult c = Tool(
            {"check", "--text", table, "--source", "syslog", corpus, "--json", "--mode", "upto"});
        EXPECT_EQ(c.status, 0) << c.err;
        for (const nlohmann::json& m : JsonLines(c.out)) {
            nlohmann::json line = nullptr;
            for (const auto& row : m["results"]) {
                if (row["cells"][0] == 1) line = row["DEFNUM"];
            }
            lines.push_back(line);
        }
        return lines;
    };
    const std::vector<nlohmann::json> before = catching(Table());
    const std::vector<nlohmann::json> after = catching(without40);
    std::vector<nlohmann::json> expected;
    ProcessResult msgs = Tool({"read", "--source", "syslog", corpus});
    const std::vector<nlohmann::json> messages = JsonLines(msgs.out);
    // The results of check and read are joined by position, which works because all of them go
    // through the same corpus in the same order. Only messages caught by 40 change, the notes from
    // db01: three of five texts on two of three hosts, 120 of the 300. The first is index 2, from
    // 40 to null.
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        expected.push_back({{"index", i},
                            {"message", messages[i]["message"]},
                            {"old", before[i]},
                            {"new", after[i]}});
    }
    // Without this, an empty diff would agree with an empty expectation and the test would prove
    // nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(changes, expected);
    // After the bad pattern's message (once for each table), the count.
    const std::string count = std::to_string(expected.size()) + " of 300 messages change\n";
    // The count must be the very end of stderr. The min keeps the start position from wrapping
    // below zero when stderr is shorter than the expected text, so the comparison fails with a
    // readable message instead of an exception.
    EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), count.size())), count) << r.err;
    std::size_t fatal = 0;
    for (std::size_t at = r.err.find("fatal error"); at != std::string::npos;
         at = r.err.find("fatal error", at + 1)) {
        ++fatal;
    }
    EXPECT_EQ(fatal, 2u) << "once per table, not once per message:\n" << r.err;

    // Text form of the first change, and 8 jobs give the same bytes.
    r = Tool({"diff", "--old", "text:" + Table(), "--new", "text:" + without40, "--source",
              "syslog", corpus, "-j", "1"});
    // at() throws if there is no line, which ends the test cleanly when the output is unexpectedly
    // empty. The text form prints null as "none".
    const std::string first = Lines(r.out).at(0);
    EXPECT_EQ(first, std::to_string(expected[0]["index"].get<int>()) +
                         ": 40 -> none: " + expected[0]["message"].get<std::string>());
    ProcessResult r8 = Tool({"diff", "--old", "text:" + Table(), "--new", "text:" + without40,
                             "--source", "syslog", corpus, "-j", "8"});
    EXPECT_EQ(r.out, r8.out);
}

TEST(DiffCli, SameTableChangesNothingAndBadSpecsAreUsageErrors) {
    TempDir dir;
    const std::string corpus = dir.Write("corpus.log", Corpus(20));
    // The new table is given as a directory that holds the same abevtact file, so the two specs
    // differ in form but not in content, and the status is 0.
    ProcessResult r = Tool({"diff", "--old", "text:" + Table(), "--new", "dir:" + DataDir(),
                            "--source", "syslog", corpus});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // The count is printed even when it is zero. It goes to stderr, which leaves stdout for the
    // changes alone.
    EXPECT_NE(r.err.find("0 of 20 messages change\n"), std::string::npos) << r.err;
    // A source that fails after messages were compared leaves stdout empty.
    r = Tool({"diff", "--old", "text:" + Table(), "--new", "text:" + TableWithout40(dir),
              "--source", "syslog", corpus, dir.Write("empty.log", "")});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, "");
    // An unknown kind, a kind without a path, and a missing --old. The corpus is good in each run,
    // so the specs are the only reason for status 2.
    const std::vector<std::vector<std::string>> bad = {
        {"--old", "txt:" + Table(), "--new", "text:" + Table()},
        {"--old", "text:", "--new", "text:" + Table()},
        {"--new", "text:" + Table()},
    };
    // Taken by value, as the command name and the source options are added to each list. After
    // that, element 2 is the value of the first option, which the failure message shows.
    for (std::vector<std::string> args : bad) {
        args.insert(args.begin(), "diff");
        args.insert(args.end(), {"--source", "syslog", corpus});
        r = Tool(args);
        EXPECT_EQ(r.status, 2) << args[2];
        EXPECT_EQ(r.out, "");
    }
}

TEST(JsonlSource, ReadOutputReadsBackToTheSameLinesAndChecks) {
    TempDir dir;
    const std::string corpus = dir.Write("corpus.log", Corpus(40));
    ProcessResult read = Tool({"read", "--source", "syslog", corpus});
    ASSERT_EQ(read.status, 0);
    const std::string jsonl = dir.Write("corpus.jsonl", read.out);
    ProcessResult again = Tool({"read", "--source", "jsonl", jsonl, "--json"});
    ASSERT_EQ(again.status, 0) << again.err;
    // The first run had no --json and the second has it, so this also requires read to print the
    // same JSON lines with and without the option.
    EXPECT_EQ(again.out, read.out);

    ProcessResult direct =
        Tool({"check", "--text", Table(), "--source", "syslog", corpus, "--json"});
    ProcessResult viaJsonl =
        Tool({"check", "--text", Table(), "--source", "jsonl", "-", "--json"}, read.out);
    ASSERT_EQ(viaJsonl.status, 0) << viaJsonl.err;
    // The messages arrive as JSON on standard input in one run and as syslog in the other, yet the
    // check must print the same bytes. Anything lost on the way through jsonl that affects a
    // verdict or the printed message shows up here.
    EXPECT_EQ(viaJsonl.out, direct.out);
}

// JSON texts are UTF-8; read back they are the code page's bytes again.
TEST(JsonlSource, ShiftJisTextsComeBackAsTheirBytes) {
    TempDir dir;
    // "AGNT: ERROR: <disk in katakana> full" in code page 932.
    const std::string corpus =
        dir.Write("sjis.log",
                  "Dec 21 10:15:30 web01 AGNT: ERROR: \x83\x66\x83\x42\x83\x58"
                  "\x83\x4e full\n");
    ProcessResult read = Tool({"--codepage", "932", "read", "--source", "syslog", corpus});
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_NE(read.out.find("\xe3\x83\x87\xe3\x82\xa3\xe3\x82\xb9\xe3\x82\xaf"), std::string::npos)
        << read.out;
    const std::string jsonl = dir.Write("sjis.jsonl", read.out);
    ProcessResult again = Tool({"--codepage", "932", "read", "--source", "jsonl", jsonl});
    EXPECT_EQ(again.out, read.out);
    // The check sees the Shift-JIS bytes: the result-log block holds them.
    ProcessResult direct =
        Tool({"--codepage", "932", "check", "--text", Table(), "--source", "syslog", corpus});
    ProcessResult viaJsonl =
        Tool({"--codepage", "932", "check", "--text", Table(), "--source", "jsonl", jsonl});
    ASSERT_EQ(viaJsonl.status, 0) << viaJsonl.err;
    EXPECT_NE(viaJsonl.out.find("\x83\x66\x83\x42"), std::string::npos);
    EXPECT_EQ(viaJsonl.out, direct.out);
}

// A line that is not a message ends the reading, as in every other reader:
// it is named, and the messages before it are checked.
TEST(JsonlSource, BadLinesAreNamedAndWhatCameBeforeIsChecked) {
    TempDir dir;
    ProcessResult read =
        Tool({"read", "--source", "syslog", dir.Write("one.log", "Dec 21 10:15:30 h m\n")});
    const std::string good = read.out;
    // The expected output for one good message. The cases below that have a good line first must
    // print exactly this, whatever follows it.
    const ProcessResult checked =
        Tool({"check", "--text", Table(), "--source", "jsonl", dir.Write("good.jsonl", good)});
    ASSERT_EQ(checked.status, 0) << checked.err;
    // In the second entry a good line also follows the bad one; the output must still be that of
    // one message, so reading does not resume. In the third, the empty first line is skipped but
    // counted, which makes the bad line number 3. The last two spoil one field of the only
    // message; 13 and 19 are the lengths of the texts replaced, and replace throws if a text is
    // not found.
    struct Case {
        std::string content;
        const char* where;
        bool before;  // a message comes before the bad line
    } cases[] = {
        {good + "not json\n", "Line 2 (not valid JSON)", true},
        {good + "[1]\n" + good, "Line 2 (not a JSON object)", true},
        {"\n" + good + "{\"index\":0}\n", "Line 3 (\"message\" is missing)", true},
        {std::string(good).replace(good.find("\"errorType\":0"), 13, "\"errorType\":9"),
         "Line 1 (\"errorType\" is out of range)", false},
        {std::string(good).replace(good.find("\"state\":\"specified\""), 19, "\"state\":\"x\""),
         "Line 1 (\"host\"", false},
    };
    for (const Case& c : cases) {
        const std::string file = dir.Write("bad.jsonl", c.content);
        ProcessResult r = Tool({"check", "--text", Table(), "--source", "jsonl", file});
        // Messages before the bad line make the run a success with status 0, and the bad line is
        // only named on stderr. If the first line is bad, no message is left and the status is 3.
        EXPECT_EQ(r.status, c.before ? 0 : 3) << c.content;
        EXPECT_EQ(r.out, c.before ? checked.out : "");
        EXPECT_NE(r.err.find(c.where), std::string::npos) << r.err;
    }
    // A file with nothing but an empty line holds no message. The skipped line is not an error in
    // itself, but a source without messages is, as with a missing file.
    EXPECT_EQ(Tool({"read", "--source", "jsonl", dir.Write("empty.jsonl", "\n")}).status, 3);
    EXPECT_EQ(Tool({"read", "--source", "jsonl", dir.path() + "/missing"}).status, 3);
}

TEST(HelpAndVersion, EveryCommandAnswersHelp) {
    for (const char* command : {"dump", "stats", "match", "check", "read", "info", "test",
                                "explain", "lint", "coverage", "diff", "capture", "suggest"}) {
        // Help is asked for without the options a command normally requires, so it has to be
        // answered before they are checked.
        ProcessResult r = Tool({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        // A search that may only start at position 0 is a test for a prefix: the usage line must
        // come first and name the command that was asked.
        EXPECT_EQ(r.out.rfind(std::string("usage: vexorin-check ") + command, 0), 0u)
            << command << ": " << r.out;
        EXPECT_EQ(r.err, "") << command;
    }
    ProcessResult r = Tool({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("vexorin-check ", 0), 0u);
}

}  // namespace
