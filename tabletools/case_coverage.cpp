/*
 * Tallies over a test run which lines of a table the messages reached. The constructor settles
 * which lines count and where each one's result stands, Add folds in one message's results at a
 * time, and the queries work their figures out afresh from the flags, so they may be asked between
 * two Adds. The four member vectors run in parallel: one index means the same line in each of
 * them.
 */
#include "tabletools/case_coverage.h"

#include <cstdio>

#include "definitions/definition_table.h"

namespace {

// An empty list gives an empty string, which Properties reports as an empty value while Text
// leaves the row out.
std::string Join(const std::vector<uint32_t>& lines, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += separator;
        out += std::to_string(lines[i]);
    }
    return out;
}

}  // namespace

std::string PercentText(double percent) {
    char text[32];
    // Rounding can hide a gap: 9999 of 10000 lines is 99.99 and prints as 100.0.
    std::snprintf(text, sizeof text, "%.1f", percent);
    return text;
}

CaseCoverage::CaseCoverage(const DefinitionTable* table) {
    // Without a table the vectors stay empty, so Add has nothing to mark and Percent gives 100.
    if (table == nullptr) return;
    std::size_t row = 0;
    for (const EvntActDef& def : table->definitions) {
        if (def.EVNTTYPE != 1) continue;
        const std::size_t thisRow = row++;
        if (def.DEFFLAG == 1 || def.luMsg() == nullptr) continue;
        lines_.push_back(def.DEFNUM);
        rows_.push_back(thisRow);
    }
    caught_.assign(lines_.size(), false);
    touched_.assign(lines_.size(), false);
}

void CaseCoverage::Add(const std::vector<LineResult>& results) {
    bool caughtOne = false;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // The rows ascend, so once one lies past the end of a short result list the later ones do
        // too.
        if (rows_[i] >= results.size()) break;
        const int32_t verdict = results[rows_[i]][CELL_LINE];
        // An undecided line counts as touched but neither catches the message nor keeps a later
        // line from doing so: unknown, matched, matched touches three lines and catches only the
        // second.
        if (verdict == LINE_MATCHED || verdict == LINE_UNKNOWN) touched_[i] = true;
        // The first matched line in table order catches the message.
        if (verdict == LINE_MATCHED && !caughtOne) {
            caughtOne = true;
            caught_[i] = true;
        }
    }
}

std::vector<uint32_t> CaseCoverage::Uncaught() const {
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!caught_[i]) out.push_back(lines_[i]);
    }
    return out;
}

std::vector<uint32_t> CaseCoverage::Untouched() const {
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!touched_[i]) out.push_back(lines_[i]);
    }
    return out;
}

std::size_t CaseCoverage::CaughtCount() const {
    std::size_t n = 0;
    for (bool c : caught_) n += c ? 1 : 0;
    return n;
}

double CaseCoverage::Percent() const {
    // This also keeps the division below from being zero by zero.
    if (lines_.empty()) return 100.0;
    return 100.0 * static_cast<double>(CaughtCount()) / static_cast<double>(lines_.size());
}

std::string CaseCoverage::Text() const {
    std::string out = "coverage: " + std::to_string(CaughtCount()) + " of " +
                      std::to_string(lines_.size()) + " lines caught by a case (" +
                      PercentText(Percent()) + "%)\n";
    const std::vector<uint32_t> uncaught = Uncaught();
    // A match sets touched_ whenever it sets caught_, so each untouched line is listed among the
    // uncaught ones as well.
    const std::vector<uint32_t> untouched = Untouched();
    if (!uncaught.empty()) out += "  caught by no case: " + Join(uncaught, ", ") + "\n";
    if (!untouched.empty()) out += "  touched by no case: " + Join(untouched, ", ") + "\n";
    return out;
}

std::vector<std::pair<std::string, std::string>> CaseCoverage::Properties() const {
    return {
        {"coverage.lines", std::to_string(lines_.size())},
        {"coverage.caught", std::to_string(CaughtCount())},
        {"coverage.percent", PercentText(Percent())},
        {"coverage.uncaught", Join(Uncaught(), ",")},
        {"coverage.untouched", Join(Untouched(), ",")},
    };
}
