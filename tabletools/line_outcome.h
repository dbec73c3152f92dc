// What the results of one message amount to: the line that catches it (the
// first monitor-message line in table order whose verdict is matched, the
// line the product acts on), all matched lines, and the undecided lines
// (matched only if the unknown attributes turn out right). Lines are named by
// their DEFNUM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "checking/match_definitions.h"

struct DefinitionTable;

// The DEFNUM of each monitor-message line, in table order: the name of
// results[k] is defnums[k].
std::vector<uint32_t> MonitorLineNumbers(const DefinitionTable* table);

struct LineOutcome {
    std::optional<std::size_t> catchingRow;  // index into the results
    std::optional<uint32_t> catches;         // its DEFNUM
    std::vector<uint32_t> matched;           // in table order
    std::vector<uint32_t> undecided;         // in table order
    // Undecided lines that stand before the catching line (all undecided
    // lines when none catches): any of them may be the one acted on.
    std::vector<uint32_t> undecidedBefore;
};

LineOutcome OutcomeOf(const std::vector<LineResult>& results, const std::vector<uint32_t>& defnums);
