#include "report/check_json.h"

#include "checking/compiled_table.h"
#include "message/check_message.h"
#include "report/message_json.h"
#include "report/result_log.h"
#include "report/result_words.h"

std::string ResultJsonLine(const TextContext& context, const CCheckMessage& message,
                           const std::vector<LineResult>& results,
                           const std::vector<uint32_t>& defnums, int mode) {
    return ResultJsonLine(context, message, ShownRowsForMode(results, mode), defnums);
}

// Written directly, as the message's own line is: every key and word is
// plain ASCII and every other value a number, so nothing needs escaping, and
// the bytes are those nlohmann::ordered_json::dump() writes for the object.
std::string ResultJsonLine(const TextContext& context, const CCheckMessage& message,
                           std::span<const ShownRow> shown, const std::vector<uint32_t>& defnums) {
    std::string out = "{\"index\":";
    out += std::to_string(message.m_index);
    out += ",\"message\":";
    AppendMessageJsonLine(out, context, message);
    out.pop_back();  // its line feed
    out += ",\"results\":[";
    for (std::size_t r = 0; r < shown.size(); ++r) {
        const std::size_t i = shown[r].index;
        const LineResult& result = *shown[r].cells;
        out += r == 0 ? "{\"row\":" : ",{\"row\":";
        out += std::to_string(i + 1);
        out += ",\"DEFNUM\":";
        out += std::to_string(defnums[i]);
        out += ",\"cells\":[";
        for (std::size_t cell = 0; cell < result.size(); ++cell) {
            if (cell != 0) out += ',';
            out += std::to_string(result[cell]);
        }
        out += "],\"cellWords\":[";
        for (int cell = CELL_LINE; cell <= CELL_SCHEDULE; ++cell) {
            out += cell == CELL_LINE ? "\"" : ",\"";
            out += CellWord(cell, result);
            out += '"';
        }
        out += "],\"verdict\":\"";
        out += VerdictWord(result);
        out += "\"}";
    }
    out += "]}";
    return out;
}
