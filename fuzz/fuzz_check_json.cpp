// The JSON line of check is written directly: whatever the message and the
// cells, it must be the line that a JSON document of the same object dumps.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "checking/compiled_table.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/text_context.h"
#include "report/check_json.h"
#include "report/message_json.h"
#include "report/result_log.h"
#include "report/result_words.h"

namespace {

// Compares two ways of producing one JSON line. The entry point cuts the input into a settings
// byte, row records and message text, picks the rows to show with ShownRowsForMode, and gives the
// same message, rows and DEFNUMs to ResultJsonLine and to DocumentLine. DocumentLine builds the
// object as a JSON tree and leaves the serializing to JsonLine; any difference between the two
// strings traps.
std::string DocumentLine(const TextContext& context, const CCheckMessage& message,
                         std::span<const ShownRow> shown, const std::vector<uint32_t>& defnums) {
    nlohmann::ordered_json json;
    // ordered_json keeps keys in insertion order, so the order of these assignments, and of those
    // for each row, is part of what is compared.
    json["index"] = message.m_index;
    json["message"] = MessageToJson(context, message);
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const ShownRow& row : shown) {
        nlohmann::ordered_json j;
        j["row"] = row.index + 1;
        j["DEFNUM"] = defnums[row.index];
        j["cells"] = *row.cells;
        nlohmann::ordered_json words = nlohmann::ordered_json::array();
        for (int cell = CELL_LINE; cell <= CELL_SCHEDULE; ++cell) {
            words.push_back(CellWord(cell, *row.cells));
        }
        j["cellWords"] = std::move(words);
        j["verdict"] = VerdictWord(*row.cells);
        rows.push_back(std::move(j));
    }
    json["results"] = std::move(rows);
    return JsonLine(json);
}

}  // namespace

// Input: a byte of settings (code page, mode, number of rows), the rows' cells
// and DEFNUMs (44 bytes a row), then the message text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int codePages[] = {CODEPAGE_WINDOWS_1252, CODEPAGE_SHIFT_JIS, CODEPAGE_UTF8};
    // The settings byte is split by division: 100 gives code page 100 % 3 = 1 (Windows-1252), mode
    // 33 % 3 = 0 and 11 % 8 = 3 rows.
    const int codePage = codePages[data[0] % 3];
    const TextContext context = MakeTextContext(UiLanguage::English, codePage);
    const int mode = (data[0] / 3) % 3;
    std::size_t rows = (data[0] / 9) % 8;
    std::size_t at = 1;
    std::vector<LineResult> results;
    std::vector<uint32_t> defnums;
    // at never passes size, so the unsigned subtraction cannot wrap; a rest shorter than 44 bytes
    // ends the rows early and becomes message text.
    while (rows-- > 0 && size - at >= 44) {
        LineResult result;
        std::memcpy(result.data(), data + at, 40);
        uint32_t defnum = 0;
        std::memcpy(&defnum, data + at + 40, 4);
        results.push_back(result);
        defnums.push_back(defnum);
        at += 44;
    }
    CCheckMessage message;
    message.SetMonitorMessage(
        context, std::string_view(reinterpret_cast<const char*>(data + at), size - at), nullptr,
        std::string(), 0, MSGSET_TEXT | MSGSET_LABEL | MSGSET_ERRTYPE);
    message.m_index = static_cast<int>(size);
    const std::vector<ShownRow> shown = ShownRowsForMode(results, mode);
    if (ResultJsonLine(context, message, shown, defnums) !=
        DocumentLine(context, message, shown, defnums)) {
        __builtin_trap();
    }
    return 0;
}
