#include "gui/messages/check_steps.h"

#include "gui/common/ui_text.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

void SetCompareAndLogSteps(CheckSteps& steps, std::function<const DefinitionTable*()> table,
                           std::vector<LineResult>& results, const LogSettings& log) {
    steps.table = table;
    steps.compare = [table = std::move(table), &results](const CCheckMessage& message) {
        ShowMatchNotices(
            UiSink(), UiText().Strings(),
            MatchDefinitions(message, table(), pattern::CompileConfig{UiText().codePage}, results));
    };
    // The writer reports nothing: a log file that cannot be opened leaves the
    // check as it was.
    steps.writeResultLog = [&results, &log](const CCheckMessage& message) {
        WriteResultLog(log, UiText().Strings(), message, results);
    };
}
