// The difference a new table makes to a corpus: the messages whose catching
// line is not the same under the old and the new table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "checking/match_definitions.h"

class CCheckMessage;

struct CatchChange {
    int index = 0;
    std::string message;  // bytes in the active code page
    std::optional<uint32_t> oldLine;
    std::optional<uint32_t> newLine;
};

class TableDiff {
public:
    TableDiff(std::vector<uint32_t> oldDefnums, std::vector<uint32_t> newDefnums);

    // Compares the catching lines of one message; true (and a change
    // recorded) when they differ.
    bool Add(const CCheckMessage& message, const std::vector<LineResult>& oldResults,
             const std::vector<LineResult>& newResults, CatchChange& change);

    uint64_t Messages() const { return messages_; }
    uint64_t Changed() const { return changed_; }

    // "INDEX: OLD -> NEW: MESSAGE" with "none" where no line catches.
    static std::string ToText(const CatchChange& change);
    // {"index", "message", "old": DEFNUM|null, "new": DEFNUM|null}
    static nlohmann::ordered_json ToJson(const CatchChange& change, int codePage);

private:
    std::vector<uint32_t> old_;
    std::vector<uint32_t> new_;
    uint64_t messages_ = 0;
    uint64_t changed_ = 0;
};
