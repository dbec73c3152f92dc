// Recognition of CSV definition files and the row loop of the current layout.
#include "definitions/csv_rows.h"

#include <gtest/gtest.h>

#include "definitions/csv_reader.h"
#include "tests/definitions/csv_test_files.h"

namespace {

using namespace csv_test;

TEST(CsvRows, CommandVersionLineChoosesTheLayout) {
    struct Case {
        std::string first;
        int result;
    } cases[] = {
        {"cvl=6.0\r\n", CMDVERSION_60},
        {"cvl=6.0,,,,\r\n", CMDVERSION_60},
        {"cvl=6.0\n", CMDVERSION_60},
        {"cvl=5.0\r\n", CMDVERSION_OTHER},
        {"cvl=6.00\r\n", CMDVERSION_OTHER},
        {"cvl=\r\n", CMDVERSION_OTHER},
        {"V2.50\r\n", CMDVERSION_NONE},
        {"CVL=6.0\r\n", CMDVERSION_NONE},
        {"cvl=6.0", LOAD_READ_ERROR},  // no line break
        {"", LOAD_READ_ERROR},
    };
    for (const Case& c : cases) {
        TempDir dir;
        EXPECT_EQ(check_cmdversion(dir.Write("f.csv", c.first)), c.result) << c.first;
    }
    EXPECT_EQ(check_cmdversion("/nonexistent/dir/f.csv"), LOAD_CANNOT_OPEN);
}

TEST(CsvRows, HeaderLinesDecideVersionOrFail) {
    struct Case {
        std::string content;
        int code;
        int version;
    } cases[] = {
        {"cvl=6.0\r\nV1.00\r\n", 0, 1},
        {"cvl=6.0\r\nV1.50\r\n", 0, 2},
        {"cvl=6.0\r\nV2.00\r\n", 0, 3},
        {"cvl=6.0\r\nV2.50\r\n", 0, 4},
        {"cvl=6.0,,,\r\nV3.00,,,,,\r\n", 0, 5},
        {"cvl=6.0\r\nV3.0\r\n", LOAD_CORRUPTED, 0},
        {"cvl=6.0\r\nv3.00\r\n", LOAD_CORRUPTED, 0},
        {"cvl=6.0\r\nV3.00", LOAD_READ_ERROR, 0},  // version line without line break
        {"cvl=6.0\r\n", LOAD_READ_ERROR, 0},
        {"cvl=5.0\r\nV3.00\r\n", LOAD_CANNOT_OPEN, 0},
    };
    for (const Case& c : cases) {
        TableLoad load = Load(c.content);
        EXPECT_EQ(load.code, c.code) << c.content;
        EXPECT_EQ(load.versionCode, c.version) << c.content;
        EXPECT_EQ(load.table != nullptr, c.code == 0) << c.content;
        if (c.code == 0) {
            EXPECT_TRUE(load.table->definitions.empty());
            EXPECT_EQ(load.definitionCount, 0);
        }
    }
    TableLoad other = Load("cvl=6.0\r\nV9.99\r\n");
    EXPECT_EQ(ErrorDetail(other),
              "ERROR: Because the version of the input file is different,it is not possible to "
              "read.");
}

TEST(CsvRows, MissingFileCannotBeOpened) {
    TableLoad load = ReadCsvDefinitionFile("/nonexistent/dir/table.csv");
    EXPECT_EQ(load.code, LOAD_CANNOT_OPEN);
    EXPECT_EQ(load.table, nullptr);
}

TEST(CsvRows, RowsMakeDefinitionsInFileOrder) {
    TableLoad load = Load(
        CurrentFile("V3.00", CurrentRow("5") + CurrentRow("5") + CurrentRow("6") + CurrentRow("5") +
                                 CurrentRow(";12", {{81, "12"}}) + "\r\n\r\n" + CurrentRow("3")));
    ASSERT_EQ(load.code, 0) << ErrorDetail(load);
    ASSERT_NE(load.table, nullptr);
    std::vector<uint32_t> numbers;
    std::vector<int> flags;
    for (const EvntActDef& def : load.table->definitions) {
        numbers.push_back(def.DEFNUM);
        flags.push_back(def.DEFFLAG);
        EXPECT_EQ(def.DEFFROM, 240);
        EXPECT_EQ(def.EVNTTYPE, 1);
        // A continuation row never adds a second message action.
        EXPECT_EQ(def.ACTNUM, 1);
        EXPECT_EQ(def.actions.size(), 1u);
    }
    EXPECT_EQ(numbers, (std::vector<uint32_t>{5, 6, 5, 12, 3}));
    EXPECT_EQ(flags, (std::vector<int>{0, 0, 0, 1, 0}));
    EXPECT_EQ(load.definitionCount, 5);
    EXPECT_EQ(load.versionCode, 5);
}

TEST(CsvRows, SwitchedOffNumberInBothColumns) {
    // Column 81 is read as written: ";12" there is not 12.
    std::string good = CurrentRow(";12", {{81, "12"}});
    std::string bad = CurrentRow(";12", {{81, ";12"}});
    TableLoad ok = Load(CurrentFile("V3.00", good));
    ASSERT_EQ(ok.code, 0);
    EXPECT_EQ(ok.table->definitions.at(0).DEFNUM, 12u);
    EXPECT_EQ(ok.table->definitions.at(0).DEFFLAG, 1);
    TableLoad fail = Load(CurrentFile("V3.00", bad));
    EXPECT_EQ(fail.code, LOAD_CORRUPTED);
    EXPECT_EQ(fail.table, nullptr);
    EXPECT_EQ(ErrorDetail(fail), Invalid(1, 81));
}

TEST(CsvRows, DefinitionNumbers) {
    struct Case {
        std::string first;
        std::string last;
        int code;
        uint32_t number;  // on success; else the failing column
    } cases[] = {
        {"7", "7", 0, 7},
        {" 7", "7abc", 0, 7},  // the decimal reading stops at the first other byte
        {"+7", "0007", 0, 7},
        {"\"7\"", "7", 0, 7},
        {"2147483647", "2147483647", 0, 2147483647u},
        {"0", "0", LOAD_CORRUPTED, 1},
        {"-4", "-4", LOAD_CORRUPTED, 1},
        {"x", "x", LOAD_CORRUPTED, 1},
        {";", ";", LOAD_CORRUPTED, 1},
        {"\"\"", "0", LOAD_CORRUPTED, 1},
        {"99999999999", "99999999999", LOAD_CORRUPTED, 1},
        {"7", "8", LOAD_CORRUPTED, 81},
        {"7", "\"7\"", LOAD_CORRUPTED, 81},
    };
    for (const Case& c : cases) {
        TableLoad load = Load(CurrentFile("V3.00", CurrentRow(c.first, {{81, c.last}})));
        EXPECT_EQ(load.code, c.code) << c.first << " / " << c.last;
        if (c.code == 0) {
            ASSERT_NE(load.table, nullptr);
            EXPECT_EQ(load.table->definitions.at(0).DEFNUM, c.number);
        } else {
            EXPECT_EQ(load.table, nullptr);
            EXPECT_EQ(ErrorDetail(load), Invalid(1, static_cast<int>(c.number))) << c.first;
        }
    }
}

TEST(CsvRows, CommentsAndEndOfDefinitions) {
    // A comment is one item; the line counter counts it.
    TableLoad commented =
        Load(CurrentFile("V3.00", CurrentRow("1") + "#note\r\n" + CurrentRow("2") +
                                      "\"#quoted, note\"\r\n" + CurrentRow("3", {{2, "9"}})));
    EXPECT_EQ(commented.code, LOAD_CORRUPTED);
    EXPECT_EQ(ErrorDetail(commented), Invalid(5, 2));

    TableLoad skipped = Load(CurrentFile("V3.00", CurrentRow("1") + "#note\r\n" + CurrentRow("2")));
    ASSERT_EQ(skipped.code, 0);
    EXPECT_EQ(skipped.table->definitions.size(), 2u);

    // "#note,x" drops only "#note": "x" is the next row's number.
    TableLoad split = Load(CurrentFile("V3.00", CurrentRow("1") + "#note,x\r\n" + CurrentRow("2")));
    EXPECT_EQ(split.code, LOAD_CORRUPTED);
    EXPECT_EQ(ErrorDetail(split), Invalid(3, 1));
    EXPECT_EQ(split.table, nullptr);

    // An empty first item ends the reading: what follows is not read.
    TableLoad ended =
        Load(CurrentFile("V3.00", CurrentRow("1") + ",,,garbage\r\n" + CurrentRow("2")));
    ASSERT_EQ(ended.code, 0);
    ASSERT_EQ(ended.table->definitions.size(), 1u);
    EXPECT_EQ(ended.table->definitions[0].DEFNUM, 1u);
}

TEST(CsvRows, QuotedItemsHoldCommasAndLineBreaks) {
    TableLoad load =
        Load(CurrentFile("V3.00", CurrentRow("1", {{8, "\"a,b\r\nc\"\"d\""}, {7, "\"\"\"\""}})));
    ASSERT_EQ(load.code, 0) << ErrorDetail(load);
    const LuMsg* msg = load.table->definitions.at(0).luMsg();
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->MSGTXT, "a,b\r\nc\"d");
    EXPECT_EQ(msg->LABEL, "\"\"");
}

TEST(CsvRows, TruncatedAndOversizedRowsFail) {
    std::string row = CurrentRow("1");
    struct Case {
        std::string rows;
        int code;
        std::string detail;
    } cases[] = {
        // The file ends inside a row: the missing items read as empty, and
        // an empty column 81 is not the number.
        {row.substr(0, row.size() / 2), LOAD_CORRUPTED, ""},
        {CurrentRow("1", {{30, std::string(4099, 'm')}}), LOAD_READ_ERROR, ReadFailure(1, 30)},
        {CurrentRow("1", {{8, std::string(4098, 'm')}}), LOAD_CORRUPTED, Invalid(1, 8)},
        {CurrentRow("1", {{2, std::string(32, '0')}}), LOAD_READ_ERROR, ReadFailure(1, 2)},
        {CurrentRow("1", {{75, std::string(4099, 'u')}}), LOAD_READ_ERROR, ReadFailure(1, 75)},
        {CurrentRow(std::string(4099, '1')), LOAD_READ_ERROR, ReadFailure(1, 1)},
        // Columns 72 to 80 are dropped whatever they hold.
        {CurrentRow("1", {{72, "any"}, {80, "\"x,y\""}}), 0, ""},
        // One item too many shifts the row: its last item becomes column 1.
        {CurrentRow("1", {{81, "1,1"}}), LOAD_CORRUPTED, ""},
    };
    for (const Case& c : cases) {
        TableLoad load = Load(CurrentFile("V3.00", c.rows));
        EXPECT_EQ(load.code, c.code) << c.detail;
        EXPECT_EQ(load.table != nullptr, c.code == 0);
        if (!c.detail.empty()) {
            EXPECT_EQ(ErrorDetail(load), c.detail);
        }
    }
}

}  // namespace
