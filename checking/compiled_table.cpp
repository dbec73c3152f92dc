#include "checking/compiled_table.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "message/check_message.h"
#include "message/message_strings.h"
#include "pattern/pattern.h"
#include "definitions/definition_table.h"

namespace {

constexpr uint8_t kSpecNone = 255;

// A pattern that does not compile, met while comparing a line.
struct BadPattern {};

int32_t Flag(bool value) { return value ? RESULT_MATCH : RESULT_NO_MATCH; }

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

CompiledTable::CompiledTable(const DefinitionTable* table, const pattern::CompileConfig& config,
                             Options options)
    : table_(table), options_(options) {
    if (table == nullptr) return;
    std::unordered_map<std::string, int> shared;
    auto add = [&](const std::string& text, PatternAttribute attribute) {
        auto [it, fresh] = shared.emplace(text, static_cast<int>(programs_.size()));
        if (fresh) {
            Program p;
            p.program = pattern::Compile(text.c_str(), config);
            if (p.program == nullptr) ++badPatterns_;
            programs_.push_back(p);
        }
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
        if (p.program == nullptr) line.badMask |= static_cast<uint8_t>(1u << attribute);
        const std::vector<int>& literals = p.literals[attribute];
        line.literalBegin[attribute] = static_cast<uint32_t>(lineLiterals_.size());
        line.literalCount[attribute] =
            static_cast<uint16_t>(std::min<std::size_t>(literals.size(), 0xFFFF));
        lineLiterals_.insert(lineLiterals_.end(), literals.begin(),
                             literals.begin() + line.literalCount[attribute]);
    };
    try {
        for (const EvntActDef& def : table->definitions) {
            if (def.EVNTTYPE != 1) continue;
            Line line;
            line.def = &def;
            const LuMsg* c = def.luMsg();
            line.hasCondition = c != nullptr;
            line.off = def.DEFFLAG == 1;
            line.schedule = def.actCond.ACTRANGE != 0;
            if (c != nullptr) {
                line.fields = {c->LBLSPC,   c->ERRKIND, c->MSGTXTSPC, c->HOSTSPC, c->EVNTSPC,
                               c->ATTRKIND, c->MSGTYPE, c->REPNUMSPC, c->REPNUM};
            }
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
        for (LiteralScan& scan : scans_) scan.Build();
    } catch (...) {
        for (Program& p : programs_) pattern::Free(p.program);
        throw;
    }
}

CompiledTable::~CompiledTable() {
    for (Program& p : programs_) pattern::Free(p.program);
}

std::uint32_t CompiledTable::lineNumber(std::size_t k) const {
    return k < lines_.size() ? lines_[k].def->DEFNUM : 0;
}

// The runs of one message: each program over each attribute text at most
// once, and not at all where the text lacks the program's literal.
class CompiledTable::Checker {
public:
    Checker(const CompiledTable& table, const CCheckMessage& message, CheckScratch& scratch)
        : table_(table), scratch_(scratch) {
        texts_[ATTR_LABEL] = &message.m_label;
        texts_[ATTR_TEXT] = &message.m_text;
        texts_[ATTR_HOST] = &message.m_host.Name();
        texts_[ATTR_EVENTTYPE] = &message.m_eventType.Text();
        const std::size_t runs = table.programs_.size() * ATTR_COUNT;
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
        }
        if (++scratch.message_ == 0) {
            // The stamps went round: start them afresh.
            std::fill(scratch.runStamp_.begin(), scratch.runStamp_.end(), 0);
            for (int a = 0; a < ATTR_COUNT; ++a) {
                std::fill(scratch.literalSeen_[a].begin(), scratch.literalSeen_[a].end(), 0);
                std::fill(scratch.stateVisited_[a].begin(), scratch.stateVisited_[a].end(), 0);
                scratch.scanned_[a] = 0;
            }
            scratch.message_ = 1;
        }
        stamp_ = scratch.message_;
    }

    // The cell of the line's pattern run over the attribute's text.
    int32_t Run(const Line& line, PatternAttribute attribute) {
        if ((line.badMask >> attribute & 1) != 0) throw BadPattern{};
        if (table_.options_.prefilter && !HasLiterals(line, attribute)) return RESULT_NO_MATCH;
        const auto index = static_cast<std::size_t>(line.pattern[attribute]);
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

private:
    bool HasLiterals(const Line& line, PatternAttribute attribute) {
        const uint16_t count = line.literalCount[attribute];
        if (count == 0) return true;
        if (scratch_.scanned_[attribute] != stamp_) {
            scratch_.scanned_[attribute] = stamp_;
            table_.scans_[attribute].Scan(*texts_[attribute],
                                          scratch_.literalSeen_[attribute].data(),
                                          scratch_.stateVisited_[attribute].data(), stamp_);
        }
        const int* literal = table_.lineLiterals_.data() + line.literalBegin[attribute];
        const std::uint32_t* seen = scratch_.literalSeen_[attribute].data();
        // Without a branch per literal: which of them a text holds varies
        // from line to line, and a mispredicted branch costs more than the
        // few extra loads.
        bool all = true;
        for (const int* end = literal + count; literal != end; ++literal) {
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
        r[CELL_LABEL] = message.m_label.empty() ? RESULT_NO_MATCH : run(ATTR_LABEL);
    }

    // Error type.
    const int kind = message.m_errorType.Kind();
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

void CompiledTable::Check(const CCheckMessage& message, std::vector<LineResult>& results,
                          MatchNotices& notices, CheckScratch& scratch) const {
    Checker checker(*this, message, scratch);
    const std::size_t n = std::min(lines_.size(), results.size());
    for (std::size_t k = 0; k < n; ++k) {
        const Line& line = lines_[k];
        LineResult& r = results[k];
        r[CELL_LINE] = LINE_NOT_MATCHED;
        if (!line.hasCondition) continue;
        if (line.off) {
            for (int cell = CELL_LINE; cell <= CELL_NUMBER; ++cell) r[cell] = RESULT_NOT_COMPARED;
            continue;
        }
        try {
            CompareAttributes(message, line.fields, r, [&](PatternAttribute attribute) {
                return checker.Run(line, attribute);
            });
        } catch (const BadPattern&) {
            notices.push_back(IDS_FATAL_TESTING_CONDITIONS);
            r.fill(0);
            continue;
        }
        r[CELL_SCHEDULE] = line.schedule ? 1 : 0;
        r[CELL_LINE] = Verdict(r);
    }
}

MatchNotices CompiledTable::Check(const CCheckMessage& message,
                                  std::vector<LineResult>& results) const {
    CheckScratch scratch;
    MatchNotices notices;
    Check(message, results, notices, scratch);
    return notices;
}

std::string_view VerdictWord(const LineResult& result) {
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
