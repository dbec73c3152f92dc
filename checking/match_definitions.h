// Comparison of one message under check with every monitor-message line of a
// monitored event table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pattern/pattern.h"

class CCheckMessage;
class MessageSink;
class StringTable;
struct DefinitionTable;

// The result of one monitor-message line: cell 0 the verdict, cells 1 to 8
// the attributes (label, error type, message text, host, monitored event
// type, display mode, message type, message number), cell 9 whether the line
// has an action schedule.
using LineResult = std::array<int32_t, 10>;

// Cell 0.
inline constexpr int32_t LINE_NOT_MATCHED = 0;
inline constexpr int32_t LINE_MATCHED = 1;
inline constexpr int32_t LINE_UNKNOWN = 2;
// Cells 1 to 8.
inline constexpr int32_t RESULT_NO_MATCH = 0;
inline constexpr int32_t RESULT_MATCH = 1;
inline constexpr int32_t RESULT_UNKNOWN = INT32_MIN;  // bit pattern 0x80000000
// Cells 0 to 8 of a switched-off line.
inline constexpr int32_t RESULT_NOT_COMPARED = 0x40000000;

// Cell positions.
enum LineResultCell : int {
    CELL_LINE = 0,
    CELL_LABEL = 1,
    CELL_ERRTYPE = 2,
    CELL_MSGTEXT = 3,
    CELL_HOST = 4,
    CELL_EVENTTYPE = 5,
    CELL_DISPMODE = 6,
    CELL_MSGTYPE = 7,
    CELL_NUMBER = 8,
    CELL_SCHEDULE = 9,
};

// The number of monitor-message lines (EVNTTYPE 1) of a table: the size the
// results table must have. A null table has none.
std::size_t CountMonitorMessageLines(const DefinitionTable* table);

// What a check hands back for its caller to show: string resource ids, in
// the order the boxes are shown (each with no icon and an OK button).
using MatchNotices = std::vector<int>;

// Compares the message with every monitor-message line of the table, in table
// order, with the patterns compiled for the code page of `config`, writing
// the k-th line's result into results[k]. Each pattern is compiled as its
// line needs it, for this call only (CompiledTable compiles them once for
// many messages).
// A line whose pattern does not compile and has to run gets 61455 in the
// notices, is zeroed, and the check goes on with the next line. A null table
// does nothing; lines beyond the end of `results` are not compared. Shows
// nothing itself.
MatchNotices MatchDefinitions(const CCheckMessage& message, const DefinitionTable* table,
                              const pattern::CompileConfig& config,
                              std::vector<LineResult>& results);
// The same, then shows the notices (texts of `strings`) through `sink`.
void MatchDefinitions(const CCheckMessage& message, const DefinitionTable* table,
                      const pattern::CompileConfig& config, std::vector<LineResult>& results,
                      MessageSink& sink, const StringTable& strings);

// Shows the notices of a check, in order.
void ShowMatchNotices(MessageSink& sink, const StringTable& strings, const MatchNotices& notices);
