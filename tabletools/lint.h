// Findings about a table that no single check shows: a pattern that does not
// compile, a line that an earlier line always catches first, and two lines
// with one DEFNUM.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pattern/pattern.h"

struct DefinitionTable;

enum class LintSeverity { Warning, Error };

struct LintFinding {
    uint32_t defnum = 0;
    std::string code;  // bad-pattern, shadowed, duplicate-number
    LintSeverity severity = LintSeverity::Warning;
    std::string attribute;       // label, text, host, event-type; empty where none applies
    std::string text;            // one sentence, bytes in the active code page
    std::optional<uint32_t> by;  // the earlier line (shadowed, duplicate-number)
};

// In table order of the line a finding is about.
std::vector<LintFinding> LintTable(const DefinitionTable& table,
                                  const pattern::CompileConfig& config);

// "DEFNUM: code: sentence"
std::string LintText(const LintFinding& finding);
nlohmann::ordered_json LintJson(const std::vector<LintFinding>& findings);
