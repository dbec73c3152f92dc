/*
 * Renders the explanation of one line either as a JSON object, with its condition and value texts
 * converted to UTF-8, or as a plain table that keeps the code page bytes. The table takes two
 * passes over the attributes: the first measures the columns, the second writes the rows and,
 * where there is a span, a row of marks.
 */
#include "report/explain_text.h"

#include <algorithm>

#include "platform/codepage.h"

nlohmann::ordered_json ExplanationJson(const LineExplanation& e, int codePage) {
    nlohmann::ordered_json json;
    json["DEFNUM"] = e.defnum;
    json["verdict"] = e.verdict;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const AttributeExplanation& a : e.attributes) {
        nlohmann::ordered_json j;
        j["name"] = a.name;
        j["condition"] = ToUtf8(a.condition, codePage);
        j["value"] = ToUtf8(a.value, codePage);
        j["result"] = a.result;
        // The offsets count bytes of the value before its conversion to UTF-8; without a match the
        // key stays, with null.
        j["span"] = a.span ? nlohmann::ordered_json::array({a.span->first, a.span->second})
                           : nlohmann::ordered_json(nullptr);
        list.push_back(std::move(j));
    }
    json["attributes"] = std::move(list);
    json["note"] =
        e.note.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(e.note);
    return json;
}

namespace {

// Texts are laid out by bytes: one byte, one column (exact for single-byte
// code pages and ASCII; a double-byte character takes two columns in a
// terminal, so the marks stay under it there too).
std::string Padded(const std::string& text, std::size_t width) {
    std::string out = text;
    // The comparison keeps the unsigned subtraction from wrapping when the text is already wider
    // than the column.
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

}  // namespace

std::string ExplanationText(const LineExplanation& e) {
    std::string out = "DEFNUM " + std::to_string(e.defnum) + ": " + e.verdict + "\n";
    // The starting widths are the lengths of the headings "attribute", "condition" and "result",
    // so a heading fits over short cells too.
    std::size_t nameWidth = 9;
    std::size_t conditionWidth = 9;
    std::size_t resultWidth = 6;
    for (const AttributeExplanation& a : e.attributes) {
        nameWidth = std::max(nameWidth, a.name.size());
        conditionWidth = std::max(conditionWidth, a.condition.size());
        resultWidth = std::max(resultWidth, a.result.size());
    }
    out += Padded("attribute", nameWidth) + "  " + Padded("result", resultWidth) + "  " +
           Padded("condition", conditionWidth) + "  value\n";
    for (const AttributeExplanation& a : e.attributes) {
        std::string row = Padded(a.name, nameWidth) + "  " + Padded(a.result, resultWidth) + "  " +
                          Padded(a.condition, conditionWidth) + "  ";
        // Taken before the value is added, so that the marks count from the value's first byte.
        const std::size_t indent = row.size();
        row += a.value;
        out += row + "\n";
        if (a.span) {
            std::string marks(indent + a.span->first, ' ');
            const std::size_t length = a.span->second - a.span->first;
            // A span of 2 to 5 gives three "^" from the value's third column on; an empty match
            // such as 3 to 3 still shows, as one "|".
            marks.append(length == 0 ? 1 : length, length == 0 ? '|' : '^');
            out += marks + "\n";
        }
    }
    if (!e.note.empty()) out += "note: " + e.note + "\n";
    return out;
}
