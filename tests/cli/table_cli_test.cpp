// vexorin-check dump and stats, and the TABLE option, run as a program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/run_process.h"

namespace {

std::string Fixture(const std::string& name) {
    return std::string(VEXORIN_SOURCE_DIR) + "/tests/definitions/data/" + name;
}

// Sets no code page or environment of its own; tests whose texts depend on the code page pass
// --codepage themselves.
ProcessResult Tool(const std::vector<std::string>& args) {
    return RunProcess(CheckToolPath(), args);
}

// DEFFLAG takes only 0 or 1, so the 7 on the fourth line stops the reader there. The tests below
// expect that line number together with reader code -5.
const char kCorrupted[] =
    "@@@ EVNTACTDEF @@@ V3.00\r\n[DEFSTART]\r\nDEFNUM 1\r\nDEFFLAG 7\r\n[DEFEND]\r\n";

// Walks one table that holds each kind of condition and the action kinds 1 to 9, and checks sample
// fields of each record in the JSON.
TEST(TableCli, DumpWritesEveryRecordAndField) {
    ProcessResult r = Tool({"dump", "--text", Fixture("all_kinds.abevtact")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    nlohmann::json doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["source"], "text");
    EXPECT_EQ(doc["code"], 4);
    EXPECT_TRUE(doc["version"].is_null());
    const auto& defs = doc["definitions"];
    ASSERT_EQ(defs.size(), 4u);

    const auto& first = defs[0];
    EXPECT_EQ(first["DEFNUM"], 10);
    EXPECT_EQ(first["ALLTIMEFLG"], 1);
    EXPECT_EQ(first["condition"]["record"], "LuMsg");
    EXPECT_EQ(first["condition"]["HOST"], "host0[1-3]");
    EXPECT_EQ(first["condition"].size(), 14u);  // "record" and the 13 fields
    EXPECT_EQ(first["ActCond"]["STARTTIME"], "0900");
    const auto& actions = first["actions"];
    ASSERT_EQ(actions.size(), 9u);
    std::vector<int> kinds;
    for (const auto& a : actions) {
        kinds.push_back(a["kind"]);
    }
    // The actions must come in this very order, which the indexes below rely on: actions[n] has
    // kind n + 1.
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(actions[0]["PRACMETH"], 1);
    // An action without addresses has no such key at all, rather than an empty list.
    EXPECT_FALSE(actions[0].contains("addresses"));
    EXPECT_EQ(actions[1]["ADDRNUM"], 2);
    EXPECT_EQ(actions[1]["addresses"][1]["ADDREXT"], "ext");
    // The line break inside a comment text stays CR LF in the JSON value.
    EXPECT_EQ(actions[2]["COMMENT"], "The disk is full.\r\nPlease check.");
    EXPECT_EQ(actions[2]["addresses"][0]["ADDRTYPE"], 3);
    EXPECT_EQ(actions[2]["addresses"][1]["ADDRNAME"], "admin@example.com");
    EXPECT_EQ(actions[3]["addresses"][2]["ADDRKIND"], 3);
    EXPECT_EQ(actions[4]["addresses"][0]["ADDRNAME"], "PC0002");
    EXPECT_EQ(actions[6]["CMDNAME"], "C:\\bin\\clean.exe");
    EXPECT_EQ(actions[7]["HOST"], "server1");
    EXPECT_EQ(actions[8]["CMTYNAME"], "public");

    EXPECT_EQ(defs[1]["condition"]["record"], "EvntLog");
    EXPECT_EQ(defs[1]["condition"]["EVENTID"], 7031);
    EXPECT_EQ(defs[2]["condition"]["record"], "LogWatch");
    // A definition without a condition gives null here, while its missing actions give an empty
    // array, so a reader of the dump can loop over the actions without a check.
    EXPECT_TRUE(defs[3]["condition"].is_null());
    EXPECT_EQ(defs[3]["actions"].size(), 0u);
}

TEST(TableCli, DumpDecodesTextsFromTheActiveCodePage) {
    // Shift-JIS with a trail byte 0x5C ("\") inside a character.
    ProcessResult r = Tool({"--codepage", "932", "dump", "--text", Fixture("shift_jis.abevtact")});
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json doc = nlohmann::json::parse(r.out);
    // The text is compared as UTF-8, so the dump must have converted it from code page 932. Taking
    // the 0x5C byte for a backslash of its own would spoil the label.
    EXPECT_EQ(doc["definitions"][0]["condition"]["LABEL"], "テスト表");
    EXPECT_EQ(doc["definitions"][0]["condition"]["MSGTXT"], "ディスク容量");

    // Bytes that do not decode become U+FFFD.
    TempDir dir;
    std::string file = dir.Write(
        "t",
        "@@@ EVNTACTDEF @@@ V3.00\r\n[DEFSTART]\r\nEVNTTYPE 3\r\n[EVNTSTART]\r\nLBLSPC 1\r\n"
        "LABEL a\x81\r\n[EVNTEND]\r\n[DEFEND]\r\n");
    ProcessResult bad = Tool({"--codepage", "65001", "dump", "--text", file});
    ASSERT_EQ(bad.status, 0) << bad.err;
    // Code page 65001 is UTF-8, where 0x81 cannot start a character. It is replaced by EF BF BD,
    // the UTF-8 form of U+FFFD, and the load still succeeds.
    EXPECT_EQ(nlohmann::json::parse(bad.out)["definitions"][0]["condition"]["LABEL"],
              "a\xEF\xBF\xBD");
}

TEST(TableCli, Stats) {
    ProcessResult r = Tool({"stats", "--text", Fixture("all_kinds.abevtact")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The four condition counts add up to the 4 definitions; switched-off is counted beside them.
    // Of the 10 actions nine belong to the first definition and none to the last, so the two
    // between them hold one.
    EXPECT_EQ(r.out,
              "definitions: 4\nmonitor-message: 1\nevent-log: 1\nlog-file: 1\nno-condition: 1\n"
              "switched-off: 1\nactions: 10\n");
}

TEST(TableCli, DirOptionReadsAbevtactInTheDirectory) {
    TempDir dir;
    // The option names only the directory, so the copy has to carry the fixed file name abevtact.
    dir.Write("abevtact", ReadWholeFile(Fixture("all_kinds.abevtact")));
    ProcessResult r = Tool({"stats", "--dir", dir.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "definitions: 4");
}

TEST(TableCli, FailedLoadsShowTheMessageTheCodeAndTheLine) {
    TempDir dir;
    std::string corrupted = dir.Write("bad", kCorrupted);
    const std::string missing = dir.path() + "/missing";
    // Nothing writes this file in the test, so --dir fails on it, and the message must show the
    // full path although only the directory was given.
    const std::string inDir = dir.path() + "/abevtact";
    // A failed load gives two lines on stderr: what was wrong and where, then the reader's general
    // message with its code, -5 for a corrupted file and -2 for one that could not be opened. The
    // --product case has one line and no path, and expects that no such file can be found where
    // the test runs.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"dump", "--text", corrupted},
         "vexorin-check: " + corrupted +
             ":4: DEFFLAG on the definition level: expected a number from 0 to 1; found \"7\"\n"
             "vexorin-check: " +
             corrupted + ": The definition file for conditions is corrupted. (reader code -5)\n"},
        {{"stats", "--text", missing},
         "vexorin-check: " + missing + ": no such file or directory\nvexorin-check: " + missing +
             ": Failed to open the definition file for conditions. (reader code -2)\n"},
        {{"stats", "--dir", dir.path()},
         "vexorin-check: " + inDir + ": no such file or directory\nvexorin-check: " + inDir +
             ": Failed to open the definition file for conditions. (reader code -2)\n"},
        {{"stats", "--text", dir.path()},
         "vexorin-check: " + dir.path() +
             ": not a regular file (a directory, FIFO or device)\nvexorin-check: " + dir.path() +
             ": Failed to open the definition file for conditions. (reader code -2)\n"},
        {{"stats", "--text", dir.Write("empty", "")},
         "vexorin-check: " + dir.path() +
             "/empty: the file is empty\nvexorin-check: " + dir.path() +
             "/empty: Failed to open the definition file for conditions. (reader code -2)\n"},
        {{"dump", "--product"}, "vexorin-check: Could not find the specified definition file.\n"},
    };
    for (const Case& c : cases) {
        ProcessResult r = Tool(c.args);
        // The option in args[1] labels a failure, so each case needs at least two arguments.
        EXPECT_EQ(r.status, 3) << c.args[1];
        EXPECT_EQ(r.out, "") << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[1];
    }
    // In Japanese the messages are the Japanese resources, in the active code page.
    ProcessResult ja =
        Tool({"--language", "ja", "--codepage", "65001", "stats", "--text", corrupted});
    // The language changes the words only: the status, the line number, the keyword and the reader
    // code are the same as in English.
    EXPECT_EQ(ja.status, 3);
    EXPECT_EQ(ja.err, "vexorin-check: " + corrupted +
                          ":4: DEFFLAG (定義の階層): 0 から 1 までの数が必要です。見つかったもの: "
                          "\"7\"\nvexorin-check: " +
                          corrupted + ": 条件の定義ファイルが壊れています。 (読み込みコード -5)\n");
}

// With --json the failure is also one JSON line on stdout, with the reader's
// code and where it stopped.
TEST(TableCli, FailedLoadWithJsonIsAJsonLine) {
    TempDir dir;
    const std::string corrupted = dir.Write("bad", kCorrupted);
    // The three commands differ in their other options but must report the same failed load in the
    // same way.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"lint", "--text", corrupted, "--json"},
          {"check", "--text", corrupted, "--message", "x", "--json"},
          {"explain", "--text", corrupted, "--message", "x", "--line", "1", "--json"}}) {
        ProcessResult r = Tool(args);
        EXPECT_EQ(r.status, 3) << args[0];
        // Parses the whole of stdout, so anything printed beside the one JSON object would make
        // the test fail.
        const nlohmann::json line = nlohmann::json::parse(r.out);
        const nlohmann::json& error = line["error"];
        EXPECT_EQ(error["file"], corrupted);
        EXPECT_EQ(error["line"], 4);
        EXPECT_EQ(error["keyword"], "DEFFLAG");
        EXPECT_EQ(error["readerCode"], -5);
        EXPECT_EQ(error["readerMessage"], "The definition file for conditions is corrupted.");
        // The same text as the first stderr line of the plain failure, without the program name in
        // front.
        EXPECT_EQ(error["message"], corrupted +
                                        ":4: DEFFLAG on the definition level: expected a "
                                        "number from 0 to 1; found \"7\"");
    }
    // A CSV file gives its row and column.
    const std::string csv = dir.Write("bad.csv", "cvl=6.0\nV3.00\nx\n");
    ProcessResult r = Tool({"lint", "--csv", csv, "--json"});
    const nlohmann::json error = nlohmann::json::parse(r.out)["error"];
    EXPECT_EQ(error["line"], 3);
    EXPECT_EQ(error["row"], 1);
    EXPECT_EQ(error["column"], 1);
    EXPECT_EQ(error["readerCode"], -5);
}

// Code -2 is the same as for a text table that cannot be opened, but the message is the one for
// CSV files.
TEST(TableCli, CsvFailureUsesTheCsvMessages) {
    TempDir dir;
    const std::string missing = dir.path() + "/missing.csv";
    ProcessResult r = Tool({"stats", "--csv", missing});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "vexorin-check: " + missing +
                         ": no such file or directory\nvexorin-check: " + missing +
                         ": Failed to read the CSV file for event monitoring conditions. (reader "
                         "code -2)\n");
}

TEST(TableCli, TableOptionUsageErrors) {
    std::string file = Fixture("all_kinds.abevtact");
    // In turn: no table given, an option without its value, two different tables, the same option
    // twice, and an argument left over. The fixture itself loads without error, so status 2 can
    // only come from the command line.
    const std::vector<std::string> cases[] = {
        {"dump"},
        {"stats", "--text"},
        {"dump", "--text", file, "--dir", "/tmp"},
        {"dump", "--product", "--product"},
        {"stats", "--text", file, "extra"},
    };
    for (const auto& args : cases) {
        ProcessResult r = Tool(args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "") << testing::PrintToString(args);
        EXPECT_NE(r.err.find("vexorin-check: "), std::string::npos);
    }
}

}  // namespace
