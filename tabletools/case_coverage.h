// Which lines of a table the cases of a test run exercise: the switched-on
// monitor-message lines that no case's message is caught by, and those that
// no case's message even matches or leaves undecided.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "checking/match_definitions.h"

struct DefinitionTable;

class CaseCoverage {
public:
    // The table must outlive the coverage.
    explicit CaseCoverage(const DefinitionTable* table);

    // The results of one case's message, one per monitor-message line.
    void Add(const std::vector<LineResult>& results);

    // Switched-on monitor-message lines with a condition, in table order.
    const std::vector<uint32_t>& Lines() const { return lines_; }
    std::vector<uint32_t> Uncaught() const;   // no case is caught by it
    std::vector<uint32_t> Untouched() const;  // no case matches it or leaves it undecided
    std::size_t CaughtCount() const;
    // Lines caught in percent of the lines; 100 for a table without lines.
    double Percent() const;

    // "coverage: 12 of 20 lines caught by a case (60.0%)", then the lines
    // no case catches and those no case touches, one line each.
    std::string Text() const;
    // JUnit properties: coverage.lines, .caught, .percent, .uncaught,
    // .untouched.
    std::vector<std::pair<std::string, std::string>> Properties() const;

private:
    std::vector<uint32_t> lines_;
    std::vector<std::size_t> rows_;  // the result row of each line
    std::vector<bool> caught_;
    std::vector<bool> touched_;
};

// "60.0"
std::string PercentText(double percent);
