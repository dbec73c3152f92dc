// Keyword rules of the text definition file: for each place, the keywords it
// accepts and how each checks and stores its value.
#pragma once

#include <span>
#include <string_view>

#include "definitions/definition_table.h"
#include "definitions/text_lines.h"
#include "definitions/text_values.h"

// One accepted keyword. `store` checks the value, together with the "only
// when" conditions on the record's flags, and stores it; false makes the
// file corrupted.
template <class R>
struct FieldRule {
    std::string_view keyword;
    bool (*store)(R& record, FieldValue value);
};

template <class R>
const FieldRule<R>* FindRule(std::span<const FieldRule<R>> rules, std::string_view keyword) {
    for (const FieldRule<R>& rule : rules) {
        if (KeywordIs(keyword, rule.keyword)) {
            return &rule;
        }
    }
    return nullptr;
}

// Lines on the definition level (DEFNUM, DEFFLAG, ...).
std::span<const FieldRule<EvntActDef>> DefinitionRules();

// Lines of the event section, by condition record.
std::span<const FieldRule<LuMsg>> LuMsgRules();
std::span<const FieldRule<EvntLog>> EvntLogRules();
std::span<const FieldRule<LogWatch>> LogWatchRules();

// Lines of the action condition section.
std::span<const FieldRule<ActCond>> ActCondRules();
