#include "report/check_json.h"

#include <nlohmann/json.hpp>

#include "checking/compiled_table.h"
#include "message/check_message.h"
#include "report/message_json.h"
#include "report/result_log.h"
#include "report/result_words.h"

std::string ResultJsonLine(const CCheckMessage& message, const std::vector<LineResult>& results,
                           const std::vector<uint32_t>& defnums, int mode) {
    return ResultJsonLine(message, ShownRowsForMode(results, mode), defnums);
}

std::string ResultJsonLine(const CCheckMessage& message, std::span<const ShownRow> shown,
                           const std::vector<uint32_t>& defnums) {
    nlohmann::ordered_json json;
    json["index"] = message.m_index;
    json["message"] = MessageToJson(message);
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const ShownRow& shownRow : shown) {
        const std::size_t i = shownRow.index;
        const LineResult& result = *shownRow.cells;
        nlohmann::ordered_json row;
        row["row"] = i + 1;
        row["DEFNUM"] = defnums[i];
        nlohmann::ordered_json cells = nlohmann::ordered_json::array();
        for (int32_t cell : result) {
            cells.push_back(cell);
        }
        row["cells"] = std::move(cells);
        nlohmann::ordered_json words = nlohmann::ordered_json::array();
        for (int cell = CELL_LINE; cell <= CELL_SCHEDULE; ++cell) {
            words.push_back(CellWord(cell, result));
        }
        row["cellWords"] = std::move(words);
        row["verdict"] = VerdictWord(result);
        rows.push_back(std::move(row));
    }
    json["results"] = std::move(rows);
    return JsonLine(json);
}
