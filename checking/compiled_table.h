// A monitored event table made ready for checking many messages: every
// pattern of its monitor-message lines compiled once (identical pattern texts
// share one program), kept beside its line, and the literals that the
// patterns require gathered per message attribute into one scan, so that a
// line whose literal a message lacks is decided without running its pattern.
// Checking a message gives exactly the cells MatchDefinitions gives.
//
// A compiled table is read only once built: any number of threads may check
// messages against it at once, each with a CheckScratch of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "pattern/literal_scan.h"
#include "pattern/pattern.h"
#include "checking/match_definitions.h"

class CCheckMessage;
struct DefinitionTable;
struct EvntActDef;
struct LuMsg;

namespace pattern {
struct Program;
}

// The message attributes that patterns run over.
enum PatternAttribute : int {
    ATTR_LABEL = 0,
    ATTR_TEXT = 1,
    ATTR_HOST = 2,
    ATTR_EVENTTYPE = 3,
    ATTR_COUNT = 4,
};

// Per-thread state of checks against one compiled table: which runs this
// message already had, and which required literals its texts hold.
class CheckScratch {
public:
    CheckScratch() = default;

private:
    friend class CompiledTable;
    std::uint32_t message_ = 0;
    const void* table_ = nullptr;
    std::vector<std::uint32_t> runStamp_;  // per program and attribute
    std::vector<std::uint8_t> runResult_;  // likewise
    std::vector<std::uint32_t> literalSeen_[ATTR_COUNT];
    std::vector<std::uint32_t> stateVisited_[ATTR_COUNT];
    std::uint32_t scanned_[ATTR_COUNT] = {};
};

class CompiledTable {
public:
    struct Options {
        bool prefilter = true;  // decide lines by the literal scan where it can
        bool reuseRuns = true;  // run a program over one text of a message once
    };

    // Compiles the patterns of `table` (null: a table without lines) for
    // texts in the code page of `config`. The table must outlive the compiled
    // table and stay unchanged.
    CompiledTable(const DefinitionTable* table, const pattern::CompileConfig& config);
    CompiledTable(const DefinitionTable* table, const pattern::CompileConfig& config,
                  Options options);
    ~CompiledTable();
    CompiledTable(const CompiledTable&) = delete;
    CompiledTable& operator=(const CompiledTable&) = delete;

    const DefinitionTable* table() const { return table_; }
    // The monitor-message lines, the size of a results table.
    std::size_t lineCount() const { return lines_.size(); }
    // DEFNUM of line k.
    std::uint32_t lineNumber(std::size_t k) const;
    // Programs after sharing, and how many patterns did not compile.
    std::size_t programCount() const { return programs_.size(); }
    std::size_t badPatternCount() const { return badPatterns_; }

    // Compares the message with every line, writing line k's result into
    // results[k] (lines beyond the end of `results` are not compared), and
    // appends to `notices` the messages to show, in order: 61455 for each
    // line whose pattern does not compile and had to run.
    void Check(const CCheckMessage& message, std::vector<LineResult>& results,
               MatchNotices& notices, CheckScratch& scratch) const;
    // The same with a scratch of its own.
    MatchNotices Check(const CCheckMessage& message, std::vector<LineResult>& results) const;

private:
    struct Program {
        pattern::Program* program = nullptr;  // null: the pattern does not compile
        // Its required literals in each attribute's scan (numbers of that
        // scan); the program runs only over a text that holds them all.
        std::vector<int> literals[ATTR_COUNT];
        bool literalsAdded[ATTR_COUNT] = {};
    };
    // What a check reads of a condition, copied beside the line so that a
    // check walks one compact array.
    struct Fields {
        uint8_t LBLSPC = 0, ERRKIND = 0, MSGTXTSPC = 0, HOSTSPC = 0, EVNTSPC = 0, ATTRKIND = 0,
                MSGTYPE = 0, REPNUMSPC = 0;
        uint16_t REPNUM = 0;
    };
    struct Line {
        const EvntActDef* def = nullptr;
        bool hasCondition = false;
        bool off = false;       // DEFFLAG 1
        bool schedule = false;  // ACTRANGE not 0
        Fields fields;
        int32_t pattern[ATTR_COUNT] = {-1, -1, -1, -1};  // index into programs_
        // The pattern's required literals: lineLiterals_[begin, begin + count).
        uint32_t literalBegin[ATTR_COUNT] = {};
        uint16_t literalCount[ATTR_COUNT] = {};
        uint8_t badMask = 0;  // bit a: the pattern of attribute a does not compile
    };
    class Checker;

    const DefinitionTable* table_;
    Options options_;
    std::vector<Line> lines_;
    std::vector<Program> programs_;
    std::vector<int> lineLiterals_;  // the literals of every line, in line order
    LiteralScan scans_[ATTR_COUNT];
    std::size_t badPatterns_ = 0;
};

// The verdict of cell 0 in words: "matched", "undecided", "not-matched" or
// "off" (a switched-off line).
std::string_view VerdictWord(const LineResult& result);
