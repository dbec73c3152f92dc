// The event section and the action condition section.
#include "definitions/table_load.h"
#include "definitions/text_fault.h"
#include "definitions/text_keywords.h"
#include "definitions/text_sections.h"

namespace {

// Reads the lines of a section into `record` until `endLine` alone.
// `section` and `eventType` name the place for a fault's message.
template <class R>
int ReadRecordSection(TextLineReader& lines, R& record, std::string_view endLine, std::size_t limit,
                      std::span<const FieldRule<R>> rules, std::string_view section,
                      int eventType) {
    while (lines.HasLine()) {
        KeywordLine line = lines.ReadKeywordLine(limit);
        if (KeywordIs(line.keyword, endLine)) {
            return line.Is(endLine)
                       ? 0
                       : NoteTextFault(lines, FaultKind::EndNotAlone, section, eventType);
        }
        const FieldRule<R>* rule = FindRule(rules, line.keyword);
        if (rule == nullptr) {
            return NoteTextFault(lines, FaultKind::UnknownKeyword, section, eventType);
        }
        if (!rule->store(record, FieldValue{line.value, lines.Texts()})) {
            return NoteTextFault(lines, FaultKind::BadValue, section, eventType);
        }
    }
    // The data ended inside the section.
    return NoteTextFault(lines, FaultKind::DataEnded, section, eventType);
}

template <class R>
int ReadCondition(TextLineReader& lines, EvntActDef& def, std::span<const FieldRule<R>> rules) {
    // A later event section replaces the record of an earlier one.
    R& record = def.condition.emplace<R>();
    return ReadRecordSection(lines, record, "[EVNTEND]", line_limit::kEvent, rules, "[EVNTSTART]",
                             def.EVNTTYPE);
}

}  // namespace

int ReadEventSection(TextLineReader& lines, EvntActDef& def) {
    // The record is created at the first line of the section; without a kind
    // there is none to create.
    if (!lines.HasLine()) {
        return NoteTextFault(lines, FaultKind::DataEnded, "[EVNTSTART]", def.EVNTTYPE);
    }
    switch (def.EVNTTYPE) {
        case 1:
            return ReadCondition(lines, def, LuMsgRules());
        case 2:
            return ReadCondition(lines, def, EvntLogRules());
        case 3:
            return ReadCondition(lines, def, LogWatchRules());
        default:
            return NoteTextFault(lines, FaultKind::NoEventType, "[EVNTSTART]");
    }
}

void SettleEventCondition(EvntActDef& def) {
    if (def.condition.index() != def.EVNTTYPE) {
        def.condition.emplace<std::monostate>();
    }
}

int ReadActionConditionSection(TextLineReader& lines, ActCond& cond) {
    return ReadRecordSection(lines, cond, "[ACTCONDEND]", line_limit::kDefinition, ActCondRules(),
                             "[ACTCONDSTART]", 0);
}
