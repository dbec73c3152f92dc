// The words for the results of a check, as the JSON of `check` and the
// explanation of a line print them beside (or instead of) the numbers.
#pragma once

#include <cstdint>
#include <string_view>

#include "checking/match_definitions.h"

// An attribute's cell (1 to 8): matched, not-matched, unknown, or
// not-compared (a switched-off line).
std::string_view AttributeResultWord(int32_t cell);

// Any cell of a row: cell 0 as the line's verdict (matched, undecided, off,
// not-matched), cells 1 to 8 as above, cell 9 scheduled or not-scheduled.
std::string_view CellWord(int cell, const LineResult& result);
