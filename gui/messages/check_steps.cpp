/*
 * Binds the compare and log steps of a check to objects the caller owns. Both steps share
 * `results`: compare fills it and the log step reads it, so compare has to run first. The table is
 * fetched at each compare, so a reloaded one is picked up.
 */
#include "gui/messages/check_steps.h"

#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/text_context.h"

void SetCompareAndLogSteps(CheckSteps& steps, std::function<const DefinitionTable*()> table,
                           std::vector<LineResult>& results, const LogSettings& log,
                           MessageSink& sink, const TextContext& text) {
    // Copied before the next statement moves `table` away.
    steps.table = table;
    steps.compare = [table = std::move(table), &results, &sink,
                     &text](const CCheckMessage& message) {
        ShowMatchNotices(
            sink, text.Strings(),
            MatchDefinitions(message, table(), pattern::CompileConfig{text.codePage}, results));
    };
    // The writer reports nothing: a log file that cannot be opened leaves the
    // check as it was.
    steps.writeResultLog = [&results, &log, &text](const CCheckMessage& message) {
        WriteResultLog(log, text.Strings(), message, results);
    };
}
