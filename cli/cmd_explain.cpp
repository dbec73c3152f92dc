// explain TABLE MESSAGE --line DEFNUM [--json]
#include <cstdio>
#include <optional>
#include <string>

#include "message/check_message.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/corpus_option.h"
#include "cli/message_args.h"
#include "report/message_json.h"
#include "cli/table_option.h"
#include "tabletools/explain.h"
#include "platform/codepage.h"

namespace {

// Explains why one table line does or does not match one message given on the command line. The
// arguments are split into the line number, the message and the table, and everything left over is
// refused. The message is built before the table is loaded, so a bad message stops the run early.
// ExplainLine then fills one explanation, which supplies both the printed report and the exit
// code.
const char kExplainUsage[] =
    "usage: vexorin-check explain TABLE MESSAGE [ATTRIBUTES] --line DEFNUM [--json]\n"
    "Shows for one line and one message the verdict, and for each attribute the\n"
    "condition, the message's value, the result and the span a pattern matched.\n"
    "Exit 0 when the line matches, 1 when it does not, 2 when no line has DEFNUM.\n"
    "TABLE:   --dir DIR | --text FILE | --csv FILE | --product\n"
    "MESSAGE: --message TEXT\n"
    "       | --event-log [--log-kind application|system|security] --event-id N --source S\n"
    "         [--type error|warning|information|audit-success|audit-failure|none]\n"
    "         [--category C] [--description D]\n"
    "ATTRIBUTES: as check takes them (--host NAME [--local], --host-unknown, ...)\n";

}  // namespace

int RunExplain(const CliContext& cli, const Args& args) {
    if (WantsHelp(args)) {
        std::fputs(kExplainUsage, stdout);
        return EXIT_OK;
    }
    Args rest = args;
    std::string error;
    const bool json = TakeFlag(rest, "--json");
    std::optional<std::string> lineValue;
    MessageArgs messageArgs;
    TableOption tableOption;
    if (!TakeValueOption(rest, "--line", lineValue, error) ||
        !TakeMessageArgs(rest, messageArgs, error) ||
        !ExtractTableOption(rest, tableOption, error)) {
        return UsageError("explain: " + error);
    }
    if (!rest.empty()) {
        return UsageError("explain: unexpected argument '" + rest.front() + "'");
    }
    // The tests run in this order for a reason: the digit and length checks guarantee that
    // std::stoull gets at most 9999999999, which it can hold without throwing. The last test then
    // narrows to 32 bits, so 4294967295 is accepted and 4294967296, also ten digits, is refused.
    if (!lineValue || lineValue->empty() || lineValue->size() > 10 ||
        lineValue->find_first_not_of("0123456789") != std::string::npos ||
        std::stoull(*lineValue) > UINT32_MAX) {
        return UsageError("explain: --line DEFNUM is needed");
    }
    const auto defnum = static_cast<uint32_t>(std::stoull(*lineValue));
    CCheckMessage message;
    if (int status = BuildMessage(cli, messageArgs, message); status != EXIT_OK) {
        return status;
    }
    TableLoad table;
    if (int status = LoadTableOption(cli.text, tableOption, table, json); status != EXIT_OK) {
        return status;
    }
    LineExplanation explanation;
    // A false result is reported as a usage error, apart from the case of a line that exists but
    // does not match.
    if (!ExplainLine(*table.table, message, defnum, cli.text, cli.sink, explanation)) {
        return UsageError("explain: no monitor-message line has DEFNUM " + *lineValue);
    }
    WriteStdout(json ? JsonLine(ExplanationJson(explanation, cli.text.codePage)) + "\n"
                     : ExplanationText(explanation));
    if (!FlushStdout("explain")) return EXIT_LOAD;
    // Compares the verdict's text, so any verdict other than "matched" gives EXIT_NO_MATCH.
    // Renaming that word in the explanation would change the exit code.
    return explanation.verdict == "matched" ? EXIT_OK : EXIT_NO_MATCH;
}
