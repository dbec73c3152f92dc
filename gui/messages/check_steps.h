// The compare and result-log steps of a Check, over a table, a results
// table and log settings that the application holds.
#pragma once

#include <functional>
#include <vector>

#include "report/result_log.h"
#include "checking/match_definitions.h"
#include "gui/common/message_window_services.h"

struct DefinitionTable;
class MessageSink;
struct TextContext;

// Fills `compare` and `writeResultLog`: compare runs MatchDefinitions of the
// message over the table that `table` returns now (null: nothing is
// compared) into `results`; the log step appends a block for the message
// with those results when `log` says so. The notices of a compare (no
// table, nothing matched) go to `sink`; patterns are compiled and texts
// looked up in `text`. The referenced objects must live as long as the steps.
void SetCompareAndLogSteps(CheckSteps& steps, std::function<const DefinitionTable*()> table,
                           std::vector<LineResult>& results, const LogSettings& log,
                           MessageSink& sink, const TextContext& text);
