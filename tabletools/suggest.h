// Lines proposed for the messages no line of a table catches. The uncaught
// messages are grouped by their shape, in the manner of the Drain log
// template miner: messages of one label and error type whose texts have the
// same number of words fall into one group when most words agree; words
// that differ within a group, and words that hold a digit (numbers,
// addresses, identifiers), become variables. Each group of at least `min`
// messages gets one line: its label and error type, its host where all its
// messages share one, and a text pattern anchored on the group's words.
//
// Every proposal is verified before it is offered: appended after the
// table's lines (and the proposals accepted before it) it catches every
// message of its group, lint finds it neither shadowed nor shadowing any
// line, and no message that a line caught before is caught by another line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "definitions/definition_table.h"
#include "pattern/pattern.h"
#include "platform/text_context.h"

class CCheckMessage;

struct Proposal {
    uint32_t defnum = 0;
    LuMsg condition;                     // the proposed line's condition
    std::vector<std::string> template_;  // the group's words, "<*>" for a variable
    std::size_t count = 0;               // messages of the group (all caught by it)
    std::vector<std::string> examples;   // up to three whole message texts
    std::vector<int> members;            // indexes into the messages given
};

struct SuggestOptions {
    std::size_t min = 2;  // smallest group that gets a line
    // Share of a group's words a message must agree with (Drain's
    // similarity threshold).
    double similarity = 0.5;
};

struct SuggestResult {
    std::size_t uncaught = 0;
    std::vector<Proposal> proposals;  // verified, in the order of their DEFNUMs
    std::size_t rejected = 0;         // groups whose line failed a verification
};

// Proposes lines for the messages of `messages` that no line of `table`
// catches. The table is not changed.
SuggestResult Suggest(const DefinitionTable& table, const TextContext& context,
                      const std::vector<std::unique_ptr<CCheckMessage>>& messages,
                      const SuggestOptions& options);

// The table with the proposals appended as switched-on lines whose one
// action writes the message to the log spool.
DefinitionTable WithProposals(const DefinitionTable& table, const std::vector<Proposal>& proposals);

// The proposals as text definition sections ([DEFSTART] ... [DEFEND], CR LF
// line ends), to be appended to a text definition file.
std::string ProposalSections(const std::vector<Proposal>& proposals);

std::string SuggestText(const SuggestResult& result);
nlohmann::ordered_json SuggestJson(const SuggestResult& result);
