// Stepping through the lines that the last check marked as matched or
// possibly matched, in either direction, as the Search window does.
#pragma once

#include <vector>

#include "checking/match_definitions.h"
#include "platform/string_table.h"

class MessageSink;

// Where a search starts and which way it goes.
enum SearchStart : int { SEARCH_FROM_TOP = 0, SEARCH_FROM_CURRENT_LINE = 1 };
enum SearchDirection : int { SEARCH_FORWARD = 0, SEARCH_BACKWARD = 1 };

// What the Search window remembers between two Finds.
struct LineSearchChoices {
    int start = SEARCH_FROM_TOP;
    int direction = SEARCH_FORWARD;
    int lastFound = -1;  // the row found last, -1 for none
};

// A line qualifies when its overall result is matched or undecided; a
// switched-off line (not compared) never does.
bool QualifiesForSearch(const LineResult& result);

// The first qualifying row from `start` on, one step at a time in the
// direction, or -1 when the step passes the end. Rows outside the table are
// never examined: a start outside it passes the end at once.
int NextQualifyingRow(const std::vector<LineResult>& results, int start, bool forward);

// One Find over `results` (one entry per row of the view), with the list's
// selection mark. On a hit the start choice becomes "Current line" and the
// last found row the hit, which is returned; otherwise -1. Passing the end
// asks through `sink` whether to go on from the other end, and "No line
// matched." ends a search that has been through every row (texts of
// `strings`).
int FindLine(LineSearchChoices& choices, const std::vector<LineResult>& results, int selectionMark,
             MessageSink& sink, const StringTable& strings);
