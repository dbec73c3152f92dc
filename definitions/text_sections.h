// The section readers of the text definition file. Each reads the lines after
// its start line up to and including its end line and returns 0, or -5 when a
// line is not accepted or the data ends inside the section. Allocation
// failures throw std::bad_alloc; what a section created stays in the
// definition, which the failed load frees.
#pragma once

#include "definitions/definition_table.h"
#include "definitions/text_lines.h"
#include "definitions/text_values.h"

// "[EVNTSTART]" .. "[EVNTEND]": builds the condition record of the kind the
// definition's EVNTTYPE names, replacing an earlier one.
int ReadEventSection(TextLineReader& lines, EvntActDef& def);

// Called when a definition closes (or the data ends inside it): a condition
// record whose kind the definition no longer states, because EVNTTYPE was
// restated after its section, is dropped.
void SettleEventCondition(EvntActDef& def);

// "[ACTCONDSTART]" .. "[ACTCONDEND]": fills the definition's ActCond.
int ReadActionConditionSection(TextLineReader& lines, ActCond& cond);

// "[ACTSTART]" .. "[ACTEND]": appends one action per action section. With
// ACTNUM 0 nothing is read and the lines after the start line belong to the
// definition again.
int ReadActionBlock(TextLineReader& lines, EvntActDef& def);

// Parses an ADDR value of an action with addresses into a new address
// record appended to its list; false when the value is not accepted.
bool AddPkbellAddress(ActPkbell& action, FieldValue value);
bool AddMailAddress(ActMail& action, FieldValue value);
bool AddPpmsgAddress(ActPpmsg& action, FieldValue value);
bool AddSoundAddress(ActSound& action, FieldValue value);
