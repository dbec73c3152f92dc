/*
 * Checks that the JSON line for a check result, which is written straight to text, equals the line
 * obtained by building a JSON document and dumping it. DocumentLine builds that reference from the
 * same message, result rows, DEFNUM values and output mode. The test feeds both with random data
 * under three code pages. The code page is shared state behind TestText, so it must be set before
 * a message is built.
 */
#include "report/check_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

#include "checking/compiled_table.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "report/message_json.h"
#include "report/result_log.h"
#include "report/result_words.h"
#include "tests/support/test_text.h"

namespace {

// The object as a JSON document would hold it, dumped: what the line
// written directly must equal byte for byte.
std::string DocumentLine(const CCheckMessage& message, const std::vector<LineResult>& results,
                         const std::vector<uint32_t>& defnums, int mode) {
    // The ordered type keeps keys in the order they are inserted, so the order of the assignments
    // below is part of the expected bytes.
    nlohmann::ordered_json json;
    json["index"] = message.m_index;
    json["message"] = MessageToJson(TestText(), message);
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const ShownRow& shown : ShownRowsForMode(results, mode)) {
        nlohmann::ordered_json row;
        // The index counts from zero over all results, not over the rows shown: it finds the
        // DEFNUM, and one is added for the printed row number.
        row["row"] = shown.index + 1;
        row["DEFNUM"] = defnums[shown.index];
        row["cells"] = *shown.cells;
        nlohmann::ordered_json words = nlohmann::ordered_json::array();
        for (int cell = CELL_LINE; cell <= CELL_SCHEDULE; ++cell) {
            words.push_back(CellWord(cell, *shown.cells));
        }
        row["cellWords"] = std::move(words);
        row["verdict"] = VerdictWord(*shown.cells);
        rows.push_back(std::move(row));
    }
    json["results"] = std::move(rows);
    return JsonLine(json);
}

class CheckJson : public ::testing::Test {
protected:
    void SetUp() override {
        SetTestCodePage(CODEPAGE_WINDOWS_1252);
        SetTestLanguage(UiLanguage::English);
    }
    // The test ends in UTF-8, so the code page is put back for whatever runs next.
    void TearDown() override { SetTestCodePage(CODEPAGE_WINDOWS_1252); }
};

TEST_F(CheckJson, LineWrittenDirectlyIsTheDocumentsLine) {
    // The fixed seed repeats the same data in each run, so a failure can be reproduced.
    std::mt19937 random(20240104);
    const int32_t values[] = {0, 1, 2, RESULT_UNKNOWN, RESULT_NOT_COMPARED, -1, INT32_MAX, 7};
    for (const int codePage : {CODEPAGE_WINDOWS_1252, CODEPAGE_SHIFT_JIS, CODEPAGE_UTF8}) {
        SetTestCodePage(codePage);
        for (int round = 0; round < 200; ++round) {
            // The bytes 82 A0 are one character in Shift-JIS, two in Windows-1252 and invalid in
            // UTF-8. The last text needs its length of 12 given, or it would end at the NUL.
            static const std::string texts[] = {"", "AGNT: ERROR: disk \x82\xa0 \"full\"\t",
                                                "bytes \x80\xff\x81 \\ /",
                                                std::string("NUL \0 inside", 12)};
            CCheckMessage message;
            message.SetMonitorMessage(TestText(),
                                      std::string_view(texts[random() % std::size(texts)]), nullptr,
                                      std::string(), 0, MSGSET_TEXT | MSGSET_LABEL);
            message.m_index = static_cast<int>(random() % 100000);
            // Gives 0 to 5 rows, so an empty result array is covered too.
            const std::size_t lines = random() % 6;
            std::vector<LineResult> results(lines);
            std::vector<uint32_t> defnums;
            for (std::size_t i = 0; i < lines; ++i) {
                for (int32_t& cell : results[i]) cell = values[random() % std::size(values)];
                defnums.push_back(static_cast<uint32_t>(random()));
            }
            for (const int mode : {LOGMODE_ALL_LINES, LOGMODE_UP_TO_MATCH, LOGMODE_MATCHED_ONLY}) {
                EXPECT_EQ(ResultJsonLine(TestText(), message, results, defnums, mode),
                          DocumentLine(message, results, defnums, mode))
                    << "code page " << codePage << ", mode " << mode;
            }
        }
    }
}

}  // namespace
