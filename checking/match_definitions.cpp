/*
 * Checks one message against a table, leaving the comparing to CheckOnce. The overload with a sink
 * shows notices only after the whole check, so results are complete before the first box appears.
 * Callers size results with CountMonitorMessageLines beforehand, since lines past its end are not
 * compared.
 */
#include "checking/match_definitions.h"

#include "checking/compiled_table.h"
#include "definitions/definition_table.h"
#include "platform/message_box.h"

std::size_t CountMonitorMessageLines(const DefinitionTable* table) {
    std::size_t count = 0;
    if (table != nullptr) {
        for (const EvntActDef& def : table->definitions) {
            // Other event types take no slot: types 1, 2, 1 count as 2.
            count += def.EVNTTYPE == 1 ? 1 : 0;
        }
    }
    return count;
}

MatchNotices MatchDefinitions(const CCheckMessage& message, const DefinitionTable* table,
                              const pattern::CompileConfig& config,
                              std::vector<LineResult>& results) {
    return CheckOnce(message, table, config, results);
}

void MatchDefinitions(const CCheckMessage& message, const DefinitionTable* table,
                      const pattern::CompileConfig& config, std::vector<LineResult>& results,
                      MessageSink& sink, const StringTable& strings) {
    ShowMatchNotices(sink, strings, MatchDefinitions(message, table, config, results));
}

void ShowMatchNotices(MessageSink& sink, const StringTable& strings, const MatchNotices& notices) {
    for (int id : notices) ShowMessage(sink, strings, id, MsgIcon::None, MsgButtons::Ok);
}
