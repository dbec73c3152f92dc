// The words the action displays show for a line's actions and its action
// condition: plain texts in the active code page, built from the stored
// fields of a definition. The pages and the schedule dialog only put them
// into their lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/definition_table.h"
#include "platform/text_context.h"

// One row of a two-column (item, description) list.
struct ActionListRow {
    std::string item;
    std::string description;

    bool operator==(const ActionListRow&) const = default;
};

// "Execute and Halt", "Execute and Continue" or empty, from PRACMETH.
std::string ActionMethodText(const TextContext& context, uint8_t pracmeth);

// The rows of the list of an action's page, by kind.
std::vector<ActionListRow> MessageActionRows(const TextContext& context, const ActMsg& body);
std::vector<ActionListRow> PagerActionRows(const TextContext& context, const ActPkbell& body);
std::vector<ActionListRow> MailActionRows(const TextContext& context, const ActMail& body);
std::vector<ActionListRow> PopupActionRows(const TextContext& context, const ActPpmsg& body);
std::vector<ActionListRow> SoundActionRows(const TextContext& context, const ActSound& body);
std::vector<ActionListRow> EventLogActionRows(const TextContext& context,
                                              const ActEvntLogOut& body);
std::vector<ActionListRow> ProgramActionRows(const TextContext& context, const ActApl& body);
std::vector<ActionListRow> RemoteCommandActionRows(const TextContext& context, const ActRcmd& body);
std::vector<ActionListRow> SnmpActionRows(const TextContext& context, const ActSnmp& body);
// Whichever of the above the action's kind asks for.
std::vector<ActionListRow> ActionPageRows(const TextContext& context, const ActDef& action);

// The ADDRNAME of every address record of an action, in list order (empty for
// the kinds without recipients).
std::vector<std::string> ActionRecipientNames(const ActDef& action);

// The four rows of the Action Schedule dialog: "Schedule", "Days", "Calendar
// Name" and "Time Period" with their descriptions.
std::vector<ActionListRow> ScheduleRows(const TextContext& context, const ActCond& cond);
