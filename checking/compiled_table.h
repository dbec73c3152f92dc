// A monitored event table made ready for checking many messages: every
// pattern of its monitor-message lines compiled once (identical pattern texts
// share one program), kept beside its line, and the literals that the
// patterns require gathered per message attribute into one scan, so that a
// line whose literal a message lacks is decided without running its pattern.
// Checking a message gives exactly the cells MatchDefinitions gives.
//
// Where only the lines that catch a message matter, CheckHits goes further:
// each line is filed under one of its required literals (the rarest of its
// label or message-text pattern, else of its host or event-type pattern), so
// that the scan of a message's texts names the only lines that can match it;
// those are compared in full, every other line is not looked at.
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

// A line whose verdict is matched or undecided, with all its cells.
struct LineHit {
    std::uint32_t line = 0;  // its place among the monitor-message lines
    LineResult result{};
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
    std::vector<int> found_[ATTR_COUNT];  // the literals the last scan met
    std::vector<std::uint32_t> lineStamp_;  // per line: a candidate of this message
    std::vector<std::uint32_t> candidates_, merged_;
};

class CompiledTable {
public:
    struct Options {
        bool prefilter = true;  // decide lines by the literal scan where it can
        bool reuseRuns = true;  // run a program over one text of a message once
        bool index = true;      // CheckHits compares only the lines the scan names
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

    // Replaces `hits` with the lines whose verdict Check would make matched
    // or undecided, in line order, each with the cells Check gives it, and
    // appends the same notices as Check does over the whole table.
    void CheckHits(const CCheckMessage& message, std::vector<LineHit>& hits,
                   MatchNotices& notices, CheckScratch& scratch) const;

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

    // Files each line that can only match where one of its literals occurs
    // under that literal.
    void BuildIndex();
    // Compares the message with line k into r; a line whose pattern does not
    // compile and had to run is zeroed and gets a notice.
    void CompareLine(Checker& checker, const CCheckMessage& message, std::size_t k,
                     LineResult& r, MatchNotices& notices) const;

    const DefinitionTable* table_;
    Options options_;
    std::vector<Line> lines_;
    std::vector<Program> programs_;
    std::vector<int> lineLiterals_;  // the literals of every line, in line order
    LiteralScan scans_[ATTR_COUNT];
    std::size_t badPatterns_ = 0;
    // The index of CheckHits: the lines filed under literal l of attribute
    // a's scan are gateLines_[a][gateBegin_[a][l], gateBegin_[a][l + 1]).
    bool indexed_ = false;
    std::vector<std::uint32_t> gateBegin_[ATTR_COUNT];
    std::vector<std::uint32_t> gateLines_[ATTR_COUNT];
    // The lines filed under a literal of attribute a, all of them: a host or
    // event-type literal speaks only for a message whose attribute is known.
    std::vector<std::uint32_t> gatedBy_[ATTR_COUNT];
    // Lines compared for every message: no literal to file them under, or a
    // pattern that does not compile (its notice depends on the message).
    std::vector<std::uint32_t> ungated_;
};

// One message against the whole table in a single pass that keeps nothing:
// each pattern is compiled when its line needs it and let go again (a
// pattern the line before used too is not compiled twice). For one message
// this costs far less than building a CompiledTable; the cells and notices
// are exactly those of CompiledTable::Check. A null table has no lines.
// Writes line k's result into results[k] (lines beyond the end of `results`
// are not compared).
MatchNotices CheckOnce(const CCheckMessage& message, const DefinitionTable* table,
                       const pattern::CompileConfig& config, std::vector<LineResult>& results);
// The same giving only the matched and undecided lines, as CheckHits does.
MatchNotices CheckHitsOnce(const CCheckMessage& message, const DefinitionTable* table,
                           const pattern::CompileConfig& config, std::vector<LineHit>& hits);

// The verdict of cell 0 in words: "matched", "undecided", "not-matched" or
// "off" (a switched-off line).
std::string_view VerdictWord(const LineResult& result);
