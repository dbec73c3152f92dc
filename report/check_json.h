// The JSON line of `vexorin-check check --json` for one checked message: its
// index, the message, and the rows of the table that the output mode lets
// through, each with its cells, verdict and DEFNUM.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "checking/match_definitions.h"
#include "platform/text_context.h"
#include "report/result_log.h"

class CCheckMessage;

// The line without its line end; `defnums` holds the DEFNUM of each line of
// the table, in the order of `results`.
std::string ResultJsonLine(const TextContext& context, const CCheckMessage& message,
                           const std::vector<LineResult>& results,
                           const std::vector<uint32_t>& defnums, int mode);
// The same for rows chosen by the caller, in the order given.
std::string ResultJsonLine(const TextContext& context, const CCheckMessage& message,
                           std::span<const ShownRow> rows, const std::vector<uint32_t>& defnums);
