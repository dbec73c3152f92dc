/*
 * Checks messages against the condition lines of a definition table. The constructor compiles each
 * distinct pattern once, collects the literals the patterns require and can file lines under them
 * in an index. Check compares lines in table order, while CheckHits uses the index to pass over
 * lines whose filed literal is absent. Both go through CompareLine and a Checker, whose cached
 * runs and scans live in the caller's CheckScratch, so a scratch serves one check at a time.
 * CheckOnce and CheckHitsOnce do the same comparison without a compiled table, compiling patterns
 * as they walk.
 */
#include "checking/compiled_table.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "message/check_message.h"
#include "message/message_strings.h"
#include "pattern/pattern.h"
#include "definitions/definition_table.h"

namespace {

// As a condition's spec value this asks for absence: an empty label, error kind 0 or no event
// type. Such a cell needs no pattern.
constexpr uint8_t kSpecNone = 255;

// A pattern that does not compile, met while comparing a line.
struct BadPattern {};

int32_t Flag(bool value) { return value ? RESULT_MATCH : RESULT_NO_MATCH; }

// One failed cell settles the line even if others are undecided: matched, unknown and not matched
// together give LINE_NOT_MATCHED, while matched and unknown alone give LINE_UNKNOWN. The schedule
// cell lies outside the loop and has no say.
int32_t Verdict(const LineResult& r) {
    bool all = true;
    bool anyFailed = false;
    for (int cell = CELL_LABEL; cell <= CELL_NUMBER; ++cell) {
        all = all && r[cell] == RESULT_MATCH;
        anyFailed = anyFailed || r[cell] == RESULT_NO_MATCH;
    }
    if (all) return LINE_MATCHED;
    return anyFailed ? LINE_NOT_MATCHED : LINE_UNKNOWN;
}

}  // namespace

CompiledTable::CompiledTable(const DefinitionTable* table, const pattern::CompileConfig& config)
    : CompiledTable(table, config, Options{}) {}

// The lines keep pointers into the table's definitions, so the table must outlive this object. A
// null table leaves no lines, and checks then find nothing.
CompiledTable::CompiledTable(const DefinitionTable* table, const pattern::CompileConfig& config,
                             Options options)
    : table_(table), options_(options) {
    if (table == nullptr) return;
    std::unordered_map<std::string, int> shared;
    // Returns the program index for a pattern text, compiling it at first sight. The program is
    // shared between attributes but its literals are not: "ABC" used as a label and as a host is
    // compiled once, and its literals go into two scans.
    auto add = [&](const std::string& text, PatternAttribute attribute) {
        auto [it, fresh] = shared.emplace(text, static_cast<int>(programs_.size()));
        if (fresh) {
            Program p;
            p.program = pattern::Compile(text.c_str(), config);
            // A failed pattern still takes its slot, so that indexes stay aligned and the same
            // text is not compiled again. It is counted once, however many lines use it.
            if (p.program == nullptr) ++badPatterns_;
            programs_.push_back(p);
        }
        // Looked up only after the push_back above, which may move the vector's elements.
        Program& p = programs_[static_cast<std::size_t>(it->second)];
        if (p.program != nullptr && !p.literalsAdded[attribute]) {
            p.literalsAdded[attribute] = true;
            for (std::string_view literal : pattern::RequiredLiterals(p.program)) {
                p.literals[attribute].push_back(scans_[attribute].Add(literal));
            }
        }
        return it->second;
    };
    // Gives the line the pattern of one attribute, with its literals kept in
    // line order, beside the line, for a check that walks the lines in turn.
    auto use = [&](Line& line, const std::string& text, PatternAttribute attribute) {
        const int index = add(text, attribute);
        line.pattern[attribute] = index;
        const Program& p = programs_[static_cast<std::size_t>(index)];
        // One bit per attribute: attribute 1 sets the value 2. Checker::Run tests the bit before
        // it touches the null program.
        if (p.program == nullptr) line.badMask |= static_cast<uint8_t>(1u << attribute);
        const std::vector<int>& literals = p.literals[attribute];
        line.literalBegin[attribute] = static_cast<uint32_t>(lineLiterals_.size());
        // Literals beyond 65535 are dropped. That is sound, because each literal is only a
        // necessary condition: testing fewer lets more texts through to the pattern but rejects
        // none wrongly.
        line.literalCount[attribute] =
            static_cast<uint16_t>(std::min<std::size_t>(literals.size(), 0xFFFF));
        lineLiterals_.insert(lineLiterals_.end(), literals.begin(),
                             literals.begin() + line.literalCount[attribute]);
    };
    try {
        for (const EvntActDef& def : table->definitions) {
            // Line index k counts only definitions of this type. WalkOnce skips the same ones, so
            // both number the lines alike.
            if (def.EVNTTYPE != 1) continue;
            Line line;
            line.def = &def;
            const LuMsg* c = def.luMsg();
            line.hasCondition = c != nullptr;
            line.off = def.DEFFLAG == 1;
            line.schedule = def.actCond.ACTRANGE != 0;
            if (c != nullptr) {
                // Copied beside the line so that a check need not follow the definition's
                // pointers. The values must stand in the order of the members they fill.
                line.fields = {c->LBLSPC,   c->ERRKIND, c->MSGTXTSPC, c->HOSTSPC, c->EVNTSPC,
                               c->ATTRKIND, c->MSGTYPE, c->REPNUMSPC, c->REPNUM};
            }
            // These tests must mirror the cells for which CompareAttributes calls its runner; a
            // cell that runs a pattern not registered here would have no program of its own. Host
            // specs 2 and 3, for instance, only look at the local flag.
            if (c != nullptr && def.DEFFLAG != 1) {
                if (c->LBLSPC != 0 && c->LBLSPC != kSpecNone) use(line, c->LABEL, ATTR_LABEL);
                if (c->MSGTXTSPC != 0) use(line, c->MSGTXT, ATTR_TEXT);
                if (c->HOSTSPC != 0 && c->HOSTSPC != 2 && c->HOSTSPC != 3) {
                    use(line, c->HOST, ATTR_HOST);
                }
                if (c->EVNTSPC != 0 && c->EVNTSPC != kSpecNone) {
                    use(line, c->EVNTTYPE, ATTR_EVENTTYPE);
                }
            }
            lines_.push_back(line);
        }
        if (options_.index) BuildIndex();
        // Built last, once every line has added its literals.
        for (LiteralScan& scan : scans_) scan.Build();
    } catch (...) {
        // An object whose constructor throws gets no destructor call, so the programs gathered so
        // far are freed here.
        for (Program& p : programs_) pattern::Free(p.program);
        throw;
    }
}

CompiledTable::~CompiledTable() {
    for (Program& p : programs_) pattern::Free(p.program);
}

namespace {

// Whether a missing literal of the attribute's pattern settles the cell as
// not matched for this message: the label and the message text always; the
// host only when the message names one (otherwise the cell is undecided);
// the event type unless it is unknown.
bool LiteralDecides(const CCheckMessage& message, int attribute) {
    switch (attribute) {
        case ATTR_HOST:
            return message.m_host.IsSpecified() && !message.m_host.Name().empty();
        case ATTR_EVENTTYPE:
            // A known but unspecified event type counts as settled too, since CompareAttributes
            // gives a pattern line "not matched" for it. Only an unknown type leaves the cell
            // undecided, and then a missing literal rules nothing out.
            return !message.m_eventType.IsUnknown();
        default:
            return true;
    }
}

}  // namespace

// Files each line that can match under one literal, or puts it in ungated_ to be compared for
// every message. Lines are visited in ascending order, which leaves ungated_ sorted for the merge
// in CheckHits.
void CompiledTable::BuildIndex() {
    // How many lines require each literal: a line is filed under its
    // rarest one, so that a common word does not name half the table.
    std::vector<std::uint32_t> uses[ATTR_COUNT];
    for (int a = 0; a < ATTR_COUNT; ++a) uses[a].assign(scans_[a].literalCount(), 0);
    for (const Line& line : lines_) {
        for (int a = 0; a < ATTR_COUNT; ++a) {
            const int* literal = lineLiterals_.data() + line.literalBegin[a];
            for (uint16_t i = 0; i < line.literalCount[a]; ++i) {
                ++uses[a][static_cast<std::size_t>(literal[i])];
            }
        }
    }
    struct Gate {
        int attribute = -1;
        int literal = -1;
    };
    std::vector<Gate> gates(lines_.size());
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        const Line& line = lines_[k];
        // A line that never matches gives no hit and no notice.
        if (!line.hasCondition || line.off) continue;
        // Comparing such a line can give a notice whatever literals the message holds, so it must
        // not be filtered out by one.
        if (line.badMask != 0) {
            ungated_.push_back(static_cast<std::uint32_t>(k));
            continue;
        }
        Gate best;
        auto consider = [&](int a) {
            const int* literal = lineLiterals_.data() + line.literalBegin[a];
            for (uint16_t i = 0; i < line.literalCount[a]; ++i) {
                const int l = literal[i];
                bool better = best.attribute < 0;
                if (!better) {
                    const std::uint32_t u = uses[a][static_cast<std::size_t>(l)];
                    const std::uint32_t bu =
                        uses[best.attribute][static_cast<std::size_t>(best.literal)];
                    // Fewest uses wins, then length: a literal needed by 3 lines beats one needed
                    // by 40, and of two needed by 3 lines each the longer is taken.
                    better = u < bu || (u == bu && scans_[a].literalLength(l) >
                                                       scans_[best.attribute].literalLength(
                                                           best.literal));
                }
                if (better) best = {a, l};
            }
        };
        // Label and text first: their literals speak for every message.
        consider(ATTR_TEXT);
        consider(ATTR_LABEL);
        // Host and event type are a fallback, because a message that leaves one of them open makes
        // CheckHits take every line filed under that attribute.
        if (best.attribute < 0) {
            consider(ATTR_HOST);
            consider(ATTR_EVENTTYPE);
        }
        gates[k] = best;
        // No pattern of the line requires a literal, so nothing in the text can exclude it
        // beforehand.
        if (best.attribute < 0) ungated_.push_back(static_cast<std::uint32_t>(k));
    }
    // A counting sort by literal. With three literals and lines filed under 0, 2 and 2, the counts
    // 0,1,0,2 sum up to begin = 0,1,1,3: literal 0 owns entry 0, literal 1 nothing, literal 2
    // entries 1 and 2.
    for (int a = 0; a < ATTR_COUNT; ++a) {
        std::vector<std::uint32_t>& begin = gateBegin_[a];
        begin.assign(scans_[a].literalCount() + 1, 0);
        for (const Gate& g : gates) {
            if (g.attribute == a) ++begin[static_cast<std::size_t>(g.literal) + 1];
        }
        for (std::size_t l = 1; l < begin.size(); ++l) begin[l] += begin[l - 1];
        gateLines_[a].assign(begin.back(), 0);
        // A copy of the start positions that moves on as entries are placed, leaving begin intact
        // for lookups.
        std::vector<std::uint32_t> next(begin.begin(), begin.end() - 1);
        for (std::size_t k = 0; k < gates.size(); ++k) {
            if (gates[k].attribute != a) continue;
            gateLines_[a][next[static_cast<std::size_t>(gates[k].literal)]++] =
                static_cast<std::uint32_t>(k);
            // Needed just for the attributes where LiteralDecides can say no; label and text
            // literals decide for every message.
            if (a == ATTR_HOST || a == ATTR_EVENTTYPE) {
                gatedBy_[a].push_back(static_cast<std::uint32_t>(k));
            }
        }
        // An empty begin tells CheckHits that no line is filed under this attribute, so it need
        // not scan that text.
        if (gateLines_[a].empty()) begin.clear();
    }
    indexed_ = true;
}

std::uint32_t CompiledTable::lineNumber(std::size_t k) const {
    return k < lines_.size() ? lines_[k].def->DEFNUM : 0;
}

// The runs of one message: each program over each attribute text at most
// once, and not at all where the text lacks the program's literal.
class CompiledTable::Checker {
public:
    // Keeps pointers to the message's texts, so the message must outlive the checker. Each message
    // gets a new stamp, and whatever the scratch holds under an older one is stale, which saves
    // clearing the arrays between messages.
    Checker(const CompiledTable& table, const CCheckMessage& message, CheckScratch& scratch)
        : table_(table), scratch_(scratch) {
        texts_[ATTR_LABEL] = &message.m_label;
        texts_[ATTR_TEXT] = &message.m_text;
        texts_[ATTR_HOST] = &message.m_host.Name();
        texts_[ATTR_EVENTTYPE] = &message.m_eventType.Text();
        const std::size_t runs = table.programs_.size() * ATTR_COUNT;
        // The arrays are sized for one table; moving the scratch to another starts it afresh.
        if (scratch.table_ != &table || scratch.runStamp_.size() != runs) {
            scratch.table_ = &table;
            scratch.message_ = 0;
            scratch.runStamp_.assign(runs, 0);
            scratch.runResult_.assign(runs, 0);
            for (int a = 0; a < ATTR_COUNT; ++a) {
                scratch.literalSeen_[a].assign(table.scans_[a].literalCount(), 0);
                scratch.stateVisited_[a].assign(table.scans_[a].stateCount(), 0);
                scratch.scanned_[a] = 0;
            }
            scratch.lineStamp_.assign(table.indexed_ ? table.lines_.size() : 0, 0);
        }
        // After a wrap, an entry left by a much earlier message could carry the new stamp and pass
        // for current. Stamp 0 is skipped because cleared entries hold 0.
        if (++scratch.message_ == 0) {
            // The stamps went round: start them afresh.
            std::fill(scratch.runStamp_.begin(), scratch.runStamp_.end(), 0);
            for (int a = 0; a < ATTR_COUNT; ++a) {
                std::fill(scratch.literalSeen_[a].begin(), scratch.literalSeen_[a].end(), 0);
                std::fill(scratch.stateVisited_[a].begin(), scratch.stateVisited_[a].end(), 0);
                scratch.scanned_[a] = 0;
            }
            std::fill(scratch.lineStamp_.begin(), scratch.lineStamp_.end(), 0);
            scratch.message_ = 1;
        }
        stamp_ = scratch.message_;
    }

    // The cell of the line's pattern run over the attribute's text.
    int32_t Run(const Line& line, PatternAttribute attribute) {
        // Comes before the literal test and the cache, so that a pattern that did not compile is
        // reported and its null program is never run.
        if ((line.badMask >> attribute & 1) != 0) throw BadPattern{};
        // The pattern cannot match a text that lacks one of its required literals, so the answer
        // is known without running it.
        if (table_.options_.prefilter && !HasLiterals(line, attribute)) return RESULT_NO_MATCH;
        const auto index = static_cast<std::size_t>(line.pattern[attribute]);
        // One slot per pair of program and attribute: with four attributes, program 5 on attribute
        // 2 uses slot 22. Lines that share a pattern text thus share its result.
        const std::size_t slot = index * ATTR_COUNT + attribute;
        const bool reuse = table_.options_.reuseRuns;
        if (reuse && scratch_.runStamp_[slot] == stamp_) return scratch_.runResult_[slot];
        const int result =
            pattern::Run(table_.programs_[index].program, texts_[attribute]->c_str());
        const int32_t cell = result != 0 ? RESULT_MATCH : RESULT_NO_MATCH;
        if (reuse) {
            scratch_.runStamp_[slot] = stamp_;
            scratch_.runResult_[slot] = static_cast<std::uint8_t>(cell);
        }
        return cell;
    }

    // The literals of the attribute's scan that the message's text holds.
    const std::vector<int>& Found(int attribute) {
        // The list belongs to the scratch and lasts until the next message is scanned with it.
        ScanOnce(attribute);
        return scratch_.found_[attribute];
    }

    std::uint32_t stamp() const { return stamp_; }

private:
    void ScanOnce(int attribute) {
        // The prefilter and the index lookup both come through here, so whichever asks first pays
        // for the scan and the other reuses it.
        if (scratch_.scanned_[attribute] == stamp_) return;
        scratch_.scanned_[attribute] = stamp_;
        scratch_.found_[attribute].clear();
        table_.scans_[attribute].Scan(*texts_[attribute], scratch_.literalSeen_[attribute].data(),
                                      scratch_.stateVisited_[attribute].data(), stamp_,
                                      &scratch_.found_[attribute]);
    }

    bool HasLiterals(const Line& line, PatternAttribute attribute) {
        const uint16_t count = line.literalCount[attribute];
        if (count == 0) return true;
        ScanOnce(attribute);
        const int* literal = table_.lineLiterals_.data() + line.literalBegin[attribute];
        const std::uint32_t* seen = scratch_.literalSeen_[attribute].data();
        // Without a branch per literal: which of them a text holds varies
        // from line to line, and a mispredicted branch costs more than the
        // few extra loads.
        bool all = true;
        for (const int* end = literal + count; literal != end; ++literal) {
            // A literal is present when its entry carries this message's stamp: with stamp 7, an
            // entry of 6 dates from the message before.
            all &= seen[*literal] == stamp_;
        }
        return all;
    }

    const CompiledTable& table_;
    CheckScratch& scratch_;
    const std::string* texts_[ATTR_COUNT] = {};
    std::uint32_t stamp_ = 0;
};

namespace {

// Cells 1 to 8 of a line that is switched on, in the order they are
// computed; a bad pattern stops at its cell.
template <typename Condition, typename RunPattern>
void CompareAttributes(const CCheckMessage& message, const Condition& condition, LineResult& r,
                       RunPattern run) {
    // Label.
    if (condition.LBLSPC == kSpecNone) {
        r[CELL_LABEL] = Flag(message.m_label.empty());
    } else if (condition.LBLSPC == 0) {
        r[CELL_LABEL] = RESULT_MATCH;
    } else {
        // An empty label fails without running the pattern, even one that would match empty text,
        // and a bad pattern gives no notice here.
        r[CELL_LABEL] = message.m_label.empty() ? RESULT_NO_MATCH : run(ATTR_LABEL);
    }

    // Error type.
    const int kind = message.m_errorType.Kind();
    // Kinds 1 to 4 must be equal and the none value asks for kind 0. Any other spec, 0 included,
    // asks nothing and matches.
    if (condition.ERRKIND >= 1 && condition.ERRKIND <= 4) {
        r[CELL_ERRTYPE] = Flag(condition.ERRKIND == kind);
    } else if (condition.ERRKIND == kSpecNone) {
        r[CELL_ERRTYPE] = Flag(kind == 0);
    } else {
        r[CELL_ERRTYPE] = RESULT_MATCH;
    }

    // Message text.
    r[CELL_MSGTEXT] = condition.MSGTXTSPC == 0 ? RESULT_MATCH : run(ATTR_TEXT);

    // Host.
    const CHostValue& host = message.m_host;
    // A spec of 0 matches even when the host is unknown. Specs 2 and 3 ask for a local and a
    // non-local host, and the rest run the pattern, which needs a host name: without one the cell
    // is undecided, not failed.
    switch (condition.HOSTSPC) {
        case 0:
            r[CELL_HOST] = RESULT_MATCH;
            break;
        case 2:
            r[CELL_HOST] = host.IsUnknown() ? RESULT_UNKNOWN : Flag(host.local == 1);
            break;
        case 3:
            r[CELL_HOST] = host.IsUnknown() ? RESULT_UNKNOWN : Flag(host.local == 0);
            break;
        default:
            r[CELL_HOST] =
                host.IsSpecified() && !host.Name().empty() ? run(ATTR_HOST) : RESULT_UNKNOWN;
            break;
    }

    // Monitored event type.
    const CEventTypeValue& eventType = message.m_eventType;
    // The order matters: a line that asks nothing matches before the unknown test can make it
    // undecided, and an unknown type is undecided even for a line that asks for none.
    if (condition.EVNTSPC == 0) {
        r[CELL_EVENTTYPE] = RESULT_MATCH;
    } else if (eventType.IsUnknown()) {
        r[CELL_EVENTTYPE] = RESULT_UNKNOWN;
    } else if (condition.EVNTSPC == kSpecNone) {
        r[CELL_EVENTTYPE] = Flag(eventType.IsNone());
    } else if (eventType.IsSpecified()) {
        r[CELL_EVENTTYPE] = run(ATTR_EVENTTYPE);
    } else {
        r[CELL_EVENTTYPE] = RESULT_NO_MATCH;
    }

    // Display mode.
    if (condition.ATTRKIND >= 1 && condition.ATTRKIND <= 4) {
        // An unknown mode makes the line undecided only where the condition names one of 1 to 4.
        r[CELL_DISPMODE] = message.m_displayMode.Code() == CCodeValue::CODE_UNKNOWN
                               ? RESULT_UNKNOWN
                               : Flag(message.m_displayMode.Code() == condition.ATTRKIND);
    } else {
        r[CELL_DISPMODE] = RESULT_MATCH;
    }

    // Message type.
    if (condition.MSGTYPE >= 2 && condition.MSGTYPE <= 4) {
        r[CELL_MSGTYPE] = message.m_messageType.Code() == CCodeValue::CODE_UNKNOWN
                              ? RESULT_UNKNOWN
                              : Flag(message.m_messageType.Code() == condition.MSGTYPE);
    } else {
        r[CELL_MSGTYPE] = RESULT_MATCH;
    }

    // Message number.
    if (condition.REPNUMSPC == 0) {
        r[CELL_NUMBER] = RESULT_MATCH;
    } else if (message.m_messageNumber.Code() == CCodeValue::NUMBER_UNKNOWN) {
        r[CELL_NUMBER] = RESULT_UNKNOWN;
    } else {
        r[CELL_NUMBER] = Flag(message.m_messageNumber.Code() == condition.REPNUM);
    }
}

}  // namespace

// Writes only part of the row in two cases: the verdict alone for a line without a condition, and
// cells 0 to 8 for a switched-off line. The other cells keep what the caller had in them.
void CompiledTable::CompareLine(Checker& checker, const CCheckMessage& message, std::size_t k,
                                LineResult& r, MatchNotices& notices) const {
    const Line& line = lines_[k];
    r[CELL_LINE] = LINE_NOT_MATCHED;
    if (!line.hasCondition) return;
    if (line.off) {
        for (int cell = CELL_LINE; cell <= CELL_NUMBER; ++cell) r[cell] = RESULT_NOT_COMPARED;
        return;
    }
    try {
        CompareAttributes(message, line.fields, r, [&](PatternAttribute attribute) {
            return checker.Run(line, attribute);
        });
    } catch (const BadPattern&) {
        // One notice for each such line, even when several share the bad pattern. Cells already
        // computed are wiped, so no half-compared row is left.
        notices.push_back(IDS_FATAL_TESTING_CONDITIONS);
        r.fill(0);
        return;
    }
    r[CELL_SCHEDULE] = line.schedule ? 1 : 0;
    r[CELL_LINE] = Verdict(r);
}

// The size of results sets how far the check goes: 3 rows against a table of 10 lines compare the
// first 3, and notices come from those alone. Notices are appended, not replaced.
void CompiledTable::Check(const CCheckMessage& message, std::vector<LineResult>& results,
                          MatchNotices& notices, CheckScratch& scratch) const {
    Checker checker(*this, message, scratch);
    const std::size_t n = std::min(lines_.size(), results.size());
    for (std::size_t k = 0; k < n; ++k) CompareLine(checker, message, k, results[k], notices);
}

// Replaces hits but appends to notices. With or without the index, lines are compared in ascending
// order, so hits and notices come out in table order.
void CompiledTable::CheckHits(const CCheckMessage& message, std::vector<LineHit>& hits,
                              MatchNotices& notices, CheckScratch& scratch) const {
    hits.clear();
    Checker checker(*this, message, scratch);
    auto compare = [&](std::size_t k) {
        LineResult r{};
        CompareLine(checker, message, k, r, notices);
        if (r[CELL_LINE] == LINE_MATCHED || r[CELL_LINE] == LINE_UNKNOWN) {
            hits.push_back({static_cast<std::uint32_t>(k), r});
        }
    };
    if (!indexed_) {
        for (std::size_t k = 0; k < lines_.size(); ++k) compare(k);
        return;
    }
    // The lines filed under a literal the message holds; a line filed under
    // a literal it lacks has a cell that is not matched, so it is not one.
    std::vector<std::uint32_t>& candidates = scratch.candidates_;
    candidates.clear();
    // Taken after the Checker was made, since its constructor may resize this array.
    std::uint32_t* seen = scratch.lineStamp_.data();
    const std::uint32_t stamp = checker.stamp();
    auto take = [&](std::uint32_t k) {
        // A line taken twice would be compared twice and give two hits.
        if (seen[k] == stamp) return;
        seen[k] = stamp;
        candidates.push_back(k);
    };
    for (int a = 0; a < ATTR_COUNT; ++a) {
        if (gateBegin_[a].empty()) continue;
        // The message leaves this attribute open, so lines filed under it may still be undecided
        // hits, and all of them are taken.
        if (!LiteralDecides(message, a)) {
            for (std::uint32_t k : gatedBy_[a]) take(k);
            continue;
        }
        const std::uint32_t* begin = gateBegin_[a].data();
        const std::uint32_t* lines = gateLines_[a].data();
        for (int l : checker.Found(a)) {
            // Entries begin[l] up to but not including begin[l + 1] are the lines filed under
            // literal l; equal bounds mean none.
            for (std::uint32_t i = begin[l]; i < begin[l + 1]; ++i) take(lines[i]);
        }
    }
    std::sort(candidates.begin(), candidates.end());
    const std::vector<std::uint32_t>* order = &candidates;
    if (!ungated_.empty()) {
        std::vector<std::uint32_t>& merged = scratch.merged_;
        merged.resize(candidates.size() + ungated_.size());
        std::merge(candidates.begin(), candidates.end(), ungated_.begin(), ungated_.end(),
                   merged.begin());
        order = &merged;
    }
    for (std::uint32_t k : *order) compare(k);
}

// Builds a new scratch on each call, so nothing is reused between messages; for many messages the
// overload that takes a scratch avoids that cost.
MatchNotices CompiledTable::Check(const CCheckMessage& message,
                                  std::vector<LineResult>& results) const {
    CheckScratch scratch;
    MatchNotices notices;
    Check(message, results, notices, scratch);
    return notices;
}

namespace {

// The pattern of one attribute, compiled for as long as the lines after
// this one use the same text.
class OncePattern {
public:
    // The object owns program_, and a copy would free it a second time. WalkOnce can still fill an
    // array of these, as each element is constructed in place.
    OncePattern(const OncePattern&) = delete;
    OncePattern& operator=(const OncePattern&) = delete;
    ~OncePattern() { pattern::Free(program_); }

    explicit OncePattern(const pattern::CompileConfig& config) : config_(config) {}

    int32_t Run(std::string_view pattern, const std::string& text) {
        if (!valid_ || pattern != pattern_) {
            // The pointer is cleared and valid_ dropped before anything that can throw, so that an
            // exception from the copy or the compile leaves no freed program for the destructor to
            // free again.
            pattern::Free(program_);
            program_ = nullptr;
            valid_ = false;
            pattern_ = pattern;
            program_ = pattern::Compile(pattern_.c_str(), config_);
            // Set even when the compile failed, so that following lines with the same bad text
            // throw at once instead of compiling it again.
            valid_ = true;
            ran_ = false;
        }
        if (program_ == nullptr) throw BadPattern{};
        // The text is the message's, the same for every line.
        if (!ran_) {
            cell_ = pattern::Run(program_, text.c_str()) != 0 ? RESULT_MATCH : RESULT_NO_MATCH;
            ran_ = true;
        }
        return cell_;
    }

private:
    pattern::CompileConfig config_;
    std::string pattern_;
    pattern::Program* program_ = nullptr;
    // Tells an empty first pattern from the initial empty pattern_, which would otherwise look
    // like one already compiled to nothing.
    bool valid_ = false;
    bool ran_ = false;
    int32_t cell_ = RESULT_NO_MATCH;
};

// How much of a row a check writes: a line without a condition only its
// verdict, a switched-off line cells 0 to 8, any other line all ten.
enum class Written { Verdict, Cells, All };

// Walks the monitor-message lines of the table, handing each line's index,
// result and written part to `take`.
template <typename Take>
MatchNotices WalkOnce(const CCheckMessage& message, const DefinitionTable* table,
                      const pattern::CompileConfig& config, std::size_t limit, Take take) {
    MatchNotices notices;
    if (table == nullptr) return notices;
    // One holder per attribute, so a line's host pattern does not displace its label pattern and
    // runs of lines with equal text in one column keep their program.
    OncePattern patterns[ATTR_COUNT] = {OncePattern(config), OncePattern(config),
                                        OncePattern(config), OncePattern(config)};
    const std::string* texts[ATTR_COUNT] = {&message.m_label, &message.m_text,
                                            &message.m_host.Name(), &message.m_eventType.Text()};
    std::size_t k = 0;
    for (const EvntActDef& def : table->definitions) {
        if (def.EVNTTYPE != 1) continue;
        // Tested before the line is compared, so lines past the limit give neither a result nor a
        // notice.
        if (k == limit) break;
        LineResult r{};
        Written written = Written::All;
        const LuMsg* c = def.luMsg();
        if (c == nullptr) {
            r[CELL_LINE] = LINE_NOT_MATCHED;
            written = Written::Verdict;
        } else if (def.DEFFLAG == 1) {
            for (int cell = CELL_LINE; cell <= CELL_NUMBER; ++cell) r[cell] = RESULT_NOT_COMPARED;
            written = Written::Cells;
        } else {
            // Must stand in the same attribute order as texts above, since both are indexed by the
            // attribute being run.
            const TableText* sources[ATTR_COUNT] = {&c->LABEL, &c->MSGTXT, &c->HOST, &c->EVNTTYPE};
            try {
                // The same comparison CompareLine uses, reading the condition directly from the
                // definition, so the two ways of checking share one set of rules.
                CompareAttributes(message, *c, r, [&](PatternAttribute attribute) {
                    return patterns[attribute].Run(*sources[attribute], *texts[attribute]);
                });
                r[CELL_SCHEDULE] = def.actCond.ACTRANGE != 0 ? 1 : 0;
                r[CELL_LINE] = Verdict(r);
            } catch (const BadPattern&) {
                notices.push_back(IDS_FATAL_TESTING_CONDITIONS);
                r.fill(0);
            }
        }
        // Called for every line walked, including one with a bad pattern, whose zeroed row counts
        // as fully written.
        take(k, r, written);
        ++k;
    }
    return notices;
}

}  // namespace

// Suits a single message, where compiling a whole table would not pay off. As with Check, the
// number of rows in results limits the lines compared.
MatchNotices CheckOnce(const CCheckMessage& message, const DefinitionTable* table,
                       const pattern::CompileConfig& config, std::vector<LineResult>& results) {
    // Cells a check does not write keep what they held, as Check leaves them.
    return WalkOnce(message, table, config, results.size(),
                    [&](std::size_t k, const LineResult& r, Written written) {
                        LineResult& out = results[k];
                        switch (written) {
                            case Written::Verdict:
                                out[CELL_LINE] = r[CELL_LINE];
                                break;
                            case Written::Cells:
                                // Stops short of the schedule cell, which a switched-off line
                                // leaves alone.
                                std::copy(r.begin(), r.begin() + CELL_SCHEDULE, out.begin());
                                break;
                            case Written::All:
                                out = r;
                                break;
                        }
                    });
}

MatchNotices CheckHitsOnce(const CCheckMessage& message, const DefinitionTable* table,
                           const pattern::CompileConfig& config, std::vector<LineHit>& hits) {
    hits.clear();
    // The largest size_t serves as no limit, so every line is walked.
    return WalkOnce(message, table, config, static_cast<std::size_t>(-1),
                    [&](std::size_t k, const LineResult& r, Written) {
                        if (r[CELL_LINE] == LINE_MATCHED || r[CELL_LINE] == LINE_UNKNOWN) {
                            hits.push_back({static_cast<std::uint32_t>(k), r});
                        }
                    });
}

std::string_view VerdictWord(const LineResult& result) {
    // Reads the verdict cell alone. A switched-off line carries RESULT_NOT_COMPARED there, so that
    // value has to differ from the line verdicts.
    switch (result[CELL_LINE]) {
        case LINE_MATCHED:
            return "matched";
        case LINE_UNKNOWN:
            return "undecided";
        case RESULT_NOT_COMPARED:
            return "off";
        default:
            return "not-matched";
    }
}
