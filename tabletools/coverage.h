// Coverage of a corpus of messages by a table: how many messages some line
// catches, and for each line how many messages it catches, matches and leaves
// undecided; the uncaught messages grouped by their text.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "checking/match_definitions.h"

class CCheckMessage;

struct LineCoverage {
    uint32_t defnum = 0;
    uint64_t catches = 0;
    uint64_t matched = 0;
    uint64_t undecided = 0;
};

struct UncaughtMessage {
    std::string message;  // bytes in the active code page
    uint64_t count = 0;
};

class Coverage {
public:
    explicit Coverage(const std::vector<uint32_t>& defnums);

    void Add(const CCheckMessage& message, const std::vector<LineResult>& results);
    // The same from the rows whose verdict is matched or undecided (row
    // index and verdict), in table order.
    void AddVerdicts(const CCheckMessage& message,
                     const std::vector<std::pair<uint32_t, int32_t>>& verdicts);

    uint64_t Messages() const { return messages_; }
    uint64_t Caught() const { return caught_; }
    uint64_t Uncaught() const { return messages_ - caught_; }
    const std::vector<LineCoverage>& Lines() const { return lines_; }

    // The `top` most frequent uncaught texts (all of them for 0), most
    // frequent first, equal counts in byte order of the text.
    std::vector<UncaughtMessage> UncaughtTop(std::size_t top) const;

    // {"messages", "caught", "uncaught", "lines": [{"DEFNUM", "catches",
    // "matched", "undecided"}], "uncaughtTop": [{"message", "count"}]}
    // Texts are converted from `codePage` to UTF-8.
    nlohmann::ordered_json ToJson(std::size_t top, int codePage) const;
    // The same as aligned text, lines that catch nothing marked.
    std::string ToText(std::size_t top) const;

    // Adds the figures of a part (a document ToJson wrote for the same table,
    // texts in UTF-8). False, with the reason, when the document is not of
    // that shape or its lines are not this table's lines; nothing changes
    // then.
    // Texts are converted to `codePage`.
    bool MergeJson(const nlohmann::json& part, int codePage, std::string& error);

private:
    std::vector<LineCoverage> lines_;
    uint64_t messages_ = 0;
    uint64_t caught_ = 0;
    std::unordered_map<std::string, uint64_t> uncaught_;
};

// The lines a coverage document names, for building the Coverage that
// parts are merged into. False when there is no "lines" array of DEFNUMs.
bool CoverageLineNumbers(const nlohmann::json& document, std::vector<uint32_t>& defnums,
                         std::string& error);
