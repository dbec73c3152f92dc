// Findings about a table that no single check shows: a pattern that does not
// compile, a line an earlier line always catches first (shadowed), a line
// that can catch no message (unreachable), an earlier line that catches some
// of a line's messages (overlap, with a message both catch), and two lines
// with one DEFNUM.
//
// Shadowing, overlap and reachability are decided exactly, over every
// attribute the comparison reads: the patterns through automata of their
// compiled programs (pattern/automaton.h), the codes and numbers as sets, the
// unknown and none states as values of their own. A question whose automata
// grow past their bounds is answered with a "not-decided" note, never a
// guess. Every witness message is checked by the matcher before it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "message/message_options.h"
#include "pattern/pattern.h"
#include "platform/text_context.h"

struct DefinitionTable;

enum class LintSeverity { Note, Warning, Error };

// A message as check's options state it: the typed text, and the attributes
// that differ from those of a typed message (host unknown, monitored event
// type "System", message type 4, number 0, display mode from the error type).
struct LintWitness {
    std::string message;  // bytes in the active code page
    AttributeOptions attributes;
};

struct LintFinding {
    uint32_t defnum = 0;
    // bad-pattern, shadowed, unreachable, overlap, not-decided, duplicate-number
    std::string code;
    LintSeverity severity = LintSeverity::Warning;
    std::string attribute;       // label, text, host, event-type, ...; empty where none applies
    std::string text;            // one sentence, bytes in the active code page
    std::optional<uint32_t> by;  // the earlier line (shadowed, overlap, duplicate-number)
    // shadowed: the earlier line that catches all of the line's messages,
    // or, where no one line does, every earlier line that catches some of
    // them (together they catch all).
    std::vector<uint32_t> lines;
    std::optional<LintWitness> witness;  // overlap: a message both lines catch
};

struct LintOptions {
    bool all = false;  // overlap notes too
    // Bounds of the exact analysis: states of one pattern's automaton, of
    // automata walked together, questions asked for one line and the
    // combined states they may make in all.
    std::size_t automatonStates = 4096;
    std::size_t productStates = 20000;
    std::size_t questionsPerLine = 4000;
    std::size_t statesPerLine = 100000;    // combined states of all questions of one line
    std::size_t statesPerTable = 4000000;  // and of the whole table
    // Lines compared in all (a check of a message against the table counts
    // each line): past it the lines after are not analysed, and one note
    // says from which line on.
    std::size_t workPerTable = 40000000;
};

// In table order of the line a finding is about. The patterns are compiled
// (and their automata built) for the context's code page, and witnesses are
// typed as its language splits them.
std::vector<LintFinding> LintTable(const DefinitionTable& table, const TextContext& context,
                                   const LintOptions& options = LintOptions{});

// The witness as options of check: --message '...' [--host '...' ...],
// quoted for a POSIX shell.
std::string WitnessArguments(const LintWitness& witness);

// "DEFNUM: code: sentence", then "  check --message ..." under an overlap.
std::string LintText(const LintFinding& finding);
nlohmann::ordered_json LintJson(const std::vector<LintFinding>& findings, int codePage);
