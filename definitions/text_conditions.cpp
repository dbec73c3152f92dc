// The event section and the action condition section.
#include "definitions/table_load.h"
#include "definitions/text_keywords.h"
#include "definitions/text_sections.h"

namespace {

// Reads the lines of a section into `record` until `endLine` alone.
template <class R>
int ReadRecordSection(TextLineReader& lines, R& record, std::string_view endLine, std::size_t limit,
                      std::span<const FieldRule<R>> rules) {
    while (lines.HasLine()) {
        KeywordLine line = lines.ReadKeywordLine(limit);
        if (KeywordIs(line.keyword, endLine)) {
            return line.Is(endLine) ? 0 : LOAD_CORRUPTED;
        }
        const FieldRule<R>* rule = FindRule(rules, line.keyword);
        if (rule == nullptr || !rule->store(record, line.value)) {
            return LOAD_CORRUPTED;
        }
    }
    return LOAD_CORRUPTED;  // the data ended inside the section
}

template <class R>
int ReadCondition(TextLineReader& lines, EvntActDef& def, std::span<const FieldRule<R>> rules) {
    // A later event section replaces the record of an earlier one.
    R& record = def.condition.emplace<R>();
    return ReadRecordSection(lines, record, "[EVNTEND]", line_limit::kEvent, rules);
}

}  // namespace

int ReadEventSection(TextLineReader& lines, EvntActDef& def) {
    // The record is created at the first line of the section; without a kind
    // there is none to create.
    if (!lines.HasLine()) {
        return LOAD_CORRUPTED;
    }
    switch (def.EVNTTYPE) {
        case 1:
            return ReadCondition(lines, def, LuMsgRules());
        case 2:
            return ReadCondition(lines, def, EvntLogRules());
        case 3:
            return ReadCondition(lines, def, LogWatchRules());
        default:
            return LOAD_CORRUPTED;
    }
}

void SettleEventCondition(EvntActDef& def) {
    if (def.condition.index() != def.EVNTTYPE) {
        def.condition.emplace<std::monostate>();
    }
}

int ReadActionConditionSection(TextLineReader& lines, ActCond& cond) {
    return ReadRecordSection(lines, cond, "[ACTCONDEND]", line_limit::kDefinition, ActCondRules());
}
