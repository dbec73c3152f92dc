/*
 * Finds the messages whose catching line differs between two tables. Add reduces each table's rows
 * to one optional DEFNUM, compares the two and counts; the static functions then turn a recorded
 * change into text or JSON.
 */
#include "tabletools/table_diff.h"

#include "message/check_message.h"
#include "platform/codepage.h"
#include "tabletools/line_outcome.h"

TableDiff::TableDiff(std::vector<uint32_t> oldDefnums, std::vector<uint32_t> newDefnums)
    : old_(std::move(oldDefnums)), new_(std::move(newDefnums)) {}

bool TableDiff::Add(const CCheckMessage& message, const std::vector<LineResult>& oldResults,
                    const std::vector<LineResult>& newResults, CatchChange& change) {
    ++messages_;
    // Each DEFNUM list must belong to the table its rows came from, since OutcomeOf pairs the two.
    // No catch on either side compares equal; none against 5 is a change.
    const std::optional<uint32_t> before = OutcomeOf(oldResults, old_).catches;
    const std::optional<uint32_t> after = OutcomeOf(newResults, new_).catches;
    if (before == after) {
        return false;
    }
    ++changed_;
    change.index = message.m_index;
    change.message = message.m_message;
    change.oldLine = before;
    change.newLine = after;
    return true;
}

namespace {

std::string LineName(const std::optional<uint32_t>& line) {
    return line ? std::to_string(*line) : std::string("none");
}

}  // namespace

std::string TableDiff::ToText(const CatchChange& change) {
    return std::to_string(change.index) + ": " + LineName(change.oldLine) + " -> " +
           LineName(change.newLine) + ": " + change.message;
}

nlohmann::ordered_json TableDiff::ToJson(const CatchChange& change, int codePage) {
    nlohmann::ordered_json json;
    json["index"] = change.index;
    // JSON strings must be UTF-8, so the bytes are converted here; ToText leaves them in their
    // code page.
    json["message"] = ToUtf8(change.message, codePage);
    json["old"] = change.oldLine ? nlohmann::ordered_json(*change.oldLine) : nullptr;
    json["new"] = change.newLine ? nlohmann::ordered_json(*change.newLine) : nullptr;
    return json;
}
