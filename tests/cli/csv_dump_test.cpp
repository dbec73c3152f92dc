// vexorin-check dump --csv: CSV definition files of both layouts, as a program.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "platform/string_table.h"
#include "tests/support/run_process.h"

namespace {

std::string CsvFixture(const std::string& name) {
    return std::string(VEXORIN_SOURCE_DIR) + "/tests/definitions/data/csv/" + name;
}

ProcessResult Tool(const std::vector<std::string>& args) {
    return RunProcess(CheckToolPath(), args);
}

// Columns count from 1, as in the reader's messages. cells is taken by value because cells[col]
// adds an empty entry for each column not given: width 3 with {1, "a"} and {3, "b"} gives "a,,b".
// The text is written as it stands, without quoting, so a cell that needs quotes must bring them.
std::string Row(int width, std::map<int, std::string> cells) {
    std::string line;
    for (int col = 1; col <= width; ++col) {
        line += (col > 1 ? "," : "") + cells[col];
    }
    return line + "\r\n";
}

std::string CurrentRow(const std::string& n, std::map<int, std::string> cells = {}) {
    // insert leaves keys that are already there alone, so a cell given by the caller wins over the
    // default. CurrentRow("1", {{20, "16"}}) keeps all defaults and adds column 20, while a given
    // column 2 replaces the "0". The row's number stands in the first and the last column.
    cells.insert({{1, n}, {2, "0"}, {15, "SEND"}, {16, "LOG"}, {81, n}});
    return Row(81, cells);
}

TEST(CsvDumpCli, CurrentLayoutLoadsEveryColumn) {
    ProcessResult r =
        Tool({"--codepage", "932", "dump", "--csv", CsvFixture("current_all_kinds.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    nlohmann::json doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["source"], "csv");
    EXPECT_EQ(doc["code"], 0);
    // The current layout is reported as version 5, the earlier one as 4 in the next test.
    EXPECT_EQ(doc["version"], 5);
    const auto& defs = doc["definitions"];
    ASSERT_EQ(defs.size(), 3u);

    const auto& first = defs[0];
    EXPECT_EQ(first["DEFNUM"], 10);
    EXPECT_EQ(first["DEFFROM"], 240);
    EXPECT_EQ(first["DEFFLAG"], 0);
    EXPECT_EQ(first["EVNTTYPE"], 1);
    EXPECT_EQ(first["ACTNUM"], 9);
    EXPECT_EQ(first["ALLTIMEFLG"], 1);
    const auto& cond = first["condition"];
    EXPECT_EQ(cond["record"], "LuMsg");
    EXPECT_EQ(cond["HOSTSPC"], 1);
    EXPECT_EQ(cond["HOST"], "host0[1-3]");
    EXPECT_EQ(cond["EVNTTYPE"], "System");
    EXPECT_EQ(cond["ERRKIND"], 3);
    EXPECT_EQ(cond["REPNUM"], 12);
    EXPECT_EQ(cond["LABEL"], "テスト");  // Shift-JIS bytes in the file
    // The comma belongs to the value; if it were taken as a separator, the later columns would
    // shift and the checks on them would fail too.
    EXPECT_EQ(cond["MSGTXT"], "disk, full");
    EXPECT_EQ(cond["MSGTYPE"], 4);
    EXPECT_EQ(cond["ATTRKIND"], 2);
    // The whole object is compared, so a key too many or missing fails here as well as a wrong
    // value.
    EXPECT_EQ(first["ActCond"], nlohmann::json({{"ACTRANGE", 1},
                                                {"ACTDAY", 1},
                                                {"CALENDAR", "CAL1"},
                                                {"ACTTIME", 2},
                                                {"STARTTIME", "0900"},
                                                {"ENDTIME", "1800"}}));

    const auto& a = first["actions"];
    ASSERT_EQ(a.size(), 9u);
    // The kinds run from 1 to 9 in array order, so a[0] below is kind 1 and a[8] is kind 9.
    for (std::size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(a[k]["kind"], k + 1);
    }
    EXPECT_EQ(a[0]["CHARCLRSPC"], 2);
    EXPECT_EQ(a[0]["BACKCLR"], 3);
    EXPECT_EQ(a[0]["TCLPRCDR"], "edit.tcl");
    // The continuation row added one recipient to each recipient action.
    EXPECT_EQ(a[1]["ADDRNUM"], 2);
    EXPECT_EQ(a[1]["addresses"][1]["ADDREXT"], "ext");
    EXPECT_EQ(a[1]["MESSAGE"], "pager message");
    EXPECT_EQ(a[2]["ADDRNUM"], 2);
    EXPECT_EQ(a[2]["addresses"][0]["ADDRTYPE"], 2);
    EXPECT_EQ(a[2]["addresses"][1]["ADDRID"], "id2");
    // A line break inside a cell must survive as CR LF and must not end the row.
    EXPECT_EQ(a[2]["COMMENT"], "line one\r\nline two");
    EXPECT_EQ(a[3]["addresses"][1]["ADDRNAME"], "user2");
    EXPECT_EQ(a[4]["ADDRNUM"], 2);
    EXPECT_EQ(a[4]["addresses"][1]["ADDRNAME"], "speaker2");
    EXPECT_EQ(a[4]["REPEATNUM"], 2);
    EXPECT_EQ(a[5]["EVNTERRKIND"], 4);
    EXPECT_EQ(a[6]["CMDNAME"], "C:\\bin\\clean.exe");
    EXPECT_EQ(a[6]["PRACMETH"], 2);
    EXPECT_EQ(a[7]["HOSTMODE"], 2);
    EXPECT_EQ(a[7]["HOST"], "server1");
    EXPECT_EQ(a[8]["CMTYNAME"], "public");

    EXPECT_EQ(defs[1]["DEFNUM"], 20);
    EXPECT_EQ(defs[1]["DEFFLAG"], 1);
    // The record name goes with the set of keys: the message text is MSGTXT in a LuMsg condition
    // but MESSAGE in a LogWatch one.
    EXPECT_EQ(defs[1]["condition"]["record"], "EvntLog");
    EXPECT_EQ(defs[1]["condition"]["EVENTID"], 529);
    EXPECT_EQ(defs[1]["condition"]["EVNTKIND"], 5);
    EXPECT_EQ(defs[1]["ACTNUM"], 1);
    EXPECT_EQ(defs[2]["condition"]["record"], "LogWatch");
    EXPECT_EQ(defs[2]["condition"]["MESSAGE"], "failed, retry");
}

TEST(CsvDumpCli, EarlierLayoutLoadsEveryColumn) {
    ProcessResult r = Tool({"dump", "--csv", CsvFixture("earlier_all_kinds.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["version"], 4);
    const auto& defs = doc["definitions"];
    ASSERT_EQ(defs.size(), 2u);
    const auto& first = defs[0];
    EXPECT_EQ(first["condition"]["HOST"], "host1");
    EXPECT_EQ(first["condition"]["LBLSPC"], 255);
    EXPECT_EQ(first["ActCond"]["ACTTIME"], 3);
    const auto& a = first["actions"];
    ASSERT_EQ(a.size(), 9u);
    EXPECT_EQ(a[0]["CHARCLR"], 7);
    EXPECT_EQ(a[0]["BACKCLRSPC"], 2);
    EXPECT_EQ(a[1]["ADDRNUM"], 2);
    EXPECT_EQ(a[1]["addresses"][1]["ADDRID"], "i2");
    EXPECT_EQ(a[2]["COMMENT"], "a\r\nb");
    // An action without recipients still has its other fields loaded, as TXTFILE shows.
    EXPECT_EQ(a[4]["ADDRNUM"], 0);
    EXPECT_EQ(a[4]["TXTFILE"], "say");
    EXPECT_EQ(a[7]["HOSTMODE"], 2);
    EXPECT_EQ(a[8]["PRACMETH"], 2);
    EXPECT_EQ(defs[1]["condition"]["record"], "EvntLog");
    EXPECT_EQ(defs[1]["condition"]["CLASS"], "c");
}

// Each bad file: where and why, the message for the reader's code with the
// code, and the reader's own detail text, exactly.
TEST(CsvDumpCli, InvalidFilesFailWithMessageCodeAndDetail) {
    // This message goes with reader code -5; the one below goes with -2 and -3.
    const std::string invalid =
        "Format of the CSV file for event monitoring conditions is invalid.";
    const std::string failed = "Failed to read the CSV file for event monitoring conditions.";
    // Compared byte for byte, including the comma with no space after it.
    const std::string version =
        "ERROR: Because the version of the input file is different,it is not possible to read.";
    struct Case {
        std::string content;
        // Appended directly to the path, so it starts with its own colon. The empty file has no
        // line to name and gives only the reason.
        std::string where;  // after "FILE"
        std::string message;
        int code;
        // Empty when the reader gives no detail; then no third line is expected.
        std::string detail;
    } cases[] = {
        {"cvl=6.0\r\nV3.00\r\n" + CurrentRow("1") + CurrentRow("2", {{20, "16"}}),
         ":4: row 2, column 20 (ACTMSG CHARCLR): expected \"\" | 0..15 | 20; found \"16\" (a row "
         "has 81 columns, listed in vexorin-table(5))",
         invalid, -5, "ERROR: The specified item is not correct. Line:2 Row:20"},
        {"cvl=6.0\r\nV3.00\r\n" + CurrentRow("1", {{30, std::string(4099, 'm')}}),
         ":3: row 1, column 30 (ACTPKBELL MESSAGE): the item could not be read or is longer than "
         "4098 bytes",
         failed, -3, "ERROR: Failed in reading the item. Line:1 Row:30"},
        {"cvl=6.0\r\nV3.0\r\n",
         ":2: the version is not accepted: expected V1.00, V1.50, V2.00, V2.50 or V3.00; found "
         "\"V3.0\"",
         invalid, -5, version},
        {"cvl=5.0\r\nV3.00\r\n",
         ":1: the command version is not known: expected cvl=6.0; found \"cvl=5.0\"", failed, -2,
         version},
        {"V2.50\r\n" + Row(70, {{1, ";5"}}),
         ":2: row 1, column 1 (DEFNUM): expected DEFNUM 1 or more; found \";5\" (a row has 70 "
         "columns, listed in vexorin-table(5))",
         invalid, -5, "ERROR: The specified item is not correct. Line:1 Row:1"},
        {"hello\r\n",
         ":1: not a CSV definition file: expected cvl=6.0 (current layout) or V1.00, V1.50, V2.00 "
         "or V2.50 (earlier layout); found \"hello\"",
         invalid, -5, version},
        {"V2.50",
         ":1: a header line could not be read: expected cvl=6.0 and a version, each on a line of "
         "its own ending with a line break",
         failed, -3, ""},
        {"", ": the file is empty", failed, -3, ""},
    };
    for (const Case& c : cases) {
        // A new directory for each case, so bad.csv never holds content from the case before.
        TempDir dir;
        const std::string file = dir.Write("bad.csv", c.content);
        ProcessResult r = Tool({"dump", "--csv", file});
        EXPECT_EQ(r.status, 3) << c.where;
        EXPECT_EQ(r.out, "");
        // Two lines, each with the program name and the file: first the place, then the message
        // with the reader's code.
        std::string expected = "vexorin-check: " + file + c.where + "\nvexorin-check: " + file +
                               ": " + c.message + " (reader code " + std::to_string(c.code) + ")\n";
        if (!c.detail.empty()) {
            expected += c.detail + "\n";
        }
        EXPECT_EQ(r.err, expected);
    }

    // In Japanese the messages are the Japanese resources; the detail stays as the reader wrote it.
    TempDir dir;
    // The given column 2 replaces the default 0 by the same digit in quotes, which is refused
    // because this column must be unquoted. The error prints what it found inside quotes of its
    // own, hence the doubled ones below.
    std::string bad =
        dir.Write("bad.csv", "cvl=6.0\r\nV3.00\r\n" + CurrentRow("1", {{2, "\"0\""}}));
    ProcessResult ja = Tool({"--language", "ja", "--codepage", "65001", "dump", "--csv", bad});
    EXPECT_EQ(ja.status, 3);
    // The general message is taken from the string table, so this checks that the tool prints that
    // resource and not a particular wording. The text about the place is spelled out.
    EXPECT_EQ(ja.err,
              "vexorin-check: " + bad +
                  ":3: 1 番目のデータ行、2 列目 (EVNTTYPE): 0 | 1 | 2, unquoted が必要です。見つか"
                  "ったもの: \"\"0\"\" (1 行は 81 列。列は vexorin-table(5) "
                  "にあります)\nvexorin-check: " +
                  bad + ": " + ResStringUtf8(UiLanguage::Japanese, 61472) +
                  " (読み込みコード -5)\nERROR: The specified item is not correct. Line:1 "
                  "Row:2\n");

    // A file that cannot be found gives code -2 with the general "failed" message, as an unknown
    // command version does; the first line tells the two apart. There is no line number and no
    // detail.
    const std::string gone = "/nonexistent/dir/table.csv";
    ProcessResult missing = Tool({"dump", "--csv", gone});
    EXPECT_EQ(missing.status, 3);
    EXPECT_EQ(missing.err, "vexorin-check: " + gone +
                               ": no such file or directory\nvexorin-check: " + gone + ": " +
                               failed + " (reader code -2)\n");
}

}  // namespace
