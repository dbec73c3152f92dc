/*
 * Steps from a starting row to the next line whose verdict qualifies, and at the end of the table
 * offers to go on from the other end. FindLine picks the start row from the choices and the
 * selection mark, NextQualifyingRow walks from there, and QualifiesForSearch judges each row. A
 * hit is stored in the choices, so the next call continues from it.
 */
#include "session/line_search.h"

#include "platform/message_box.h"

namespace {

constexpr int kNoLineMatched = 32016;
constexpr int kReachedTheEnd = 32018;
constexpr int kReachedTheBeginning = 32019;

}  // namespace

bool QualifiesForSearch(const LineResult& result) {
    const int32_t verdict = result[0];
    return verdict == LINE_MATCHED || verdict == LINE_UNKNOWN || verdict == RESULT_UNKNOWN;
}

int NextQualifyingRow(const std::vector<LineResult>& results, int start, bool forward) {
    const long long count = static_cast<long long>(results.size());
    const int step = forward ? 1 : -1;
    for (long long row = start; row >= 0 && row < count; row += step) {
        if (QualifiesForSearch(results[static_cast<std::size_t>(row)])) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

int FindLine(LineSearchChoices& choices, const std::vector<LineResult>& results, int selectionMark,
             MessageSink& sink, const StringTable& strings) {
    const int count = static_cast<int>(results.size());
    const bool forward = choices.direction != SEARCH_BACKWARD;
    if (count <= 0) {
        // Nothing to search: no start row lies inside the table.
        ShowMessage(sink, strings, kNoLineMatched, MsgIcon::Warning);
        return -1;
    }
    const int first = forward ? 0 : count - 1;
    int start = first;
    if (choices.start == SEARCH_FROM_CURRENT_LINE) {
        start = selectionMark;
        // The mark still on the last hit would find that row again, so the search moves one row
        // on: hit 4 starts at 5 forward, at 3 backward. A mark moved elsewhere is itself examined.
        if (start == choices.lastFound) {
            start += forward ? 1 : -1;
        }
    }
    for (;;) {
        const int row = NextQualifyingRow(results, start, forward);
        if (row >= 0) {
            choices.start = SEARCH_FROM_CURRENT_LINE;
            choices.lastFound = row;
            return row;
        }
        // A miss that began at the first row has covered the whole table, so there is nothing to
        // wrap to. This also ends the loop after one wrap.
        if (start == first) {
            ShowMessage(sink, strings, kNoLineMatched, MsgIcon::Warning);
            return -1;
        }
        const MsgAnswer answer =
            ShowMessage(sink, strings, forward ? kReachedTheEnd : kReachedTheBeginning,
                        MsgIcon::Question, MsgButtons::YesNo);
        if (answer != MsgAnswer::Yes) {
            return -1;
        }
        start = first;
    }
}
