/*
 * Turns a choice of source into a loaded event table and makes it the session's current one.
 * LoadDefinition works out the path, runs the matching reader and sorts the result into cancelled,
 * failed or loaded. The state's table is replaced as the last step, after the failure returns, so
 * a load that stops early leaves the earlier table in use. A reader's failure fills the outcome
 * with a message id, a place and details, of which LoadFailureText shows the first two.
 */
#include "gui/main/definition_loader.h"

#include <new>

#include "definitions/csv_reader.h"
#include "definitions/load_message.h"
#include "definitions/text_reader.h"
#include "gui/common/ui_text.h"
#include "platform/string_table.h"

DefinitionReaders DefinitionReaders::Default() {
    return {ReadTextDefinitionFile, ReadCsvDefinitionFile};
}

// Adds the slash just when it is missing: "/data" and "/data/" both give "/data/abevtact". An
// empty directory gives "/abevtact", a file at the root.
std::string DefinitionFileIn(const std::string& directory) {
    if (!directory.empty() && directory.back() == '/') {
        return directory + "abevtact";
    }
    return directory + "/abevtact";
}

namespace {

int CsvMessage(int code) { return LoadCodeMessageId(true, code); }
int TextMessage(int code) { return LoadCodeMessageId(false, code); }

// Where and why, and the reader's code and texts for those who know them.
void DescribeFailure(const StringTable& strings, const std::string& file, bool csv,
                     const TableLoad& load, LoadOutcome& outcome) {
    outcome.where = DescribeLoadFault(strings, file, load);
    outcome.details = DescribeLoadCode(strings, file, csv, load.code);
    for (const auto& line : load.details) {
        outcome.details += '\n';
        outcome.details += line;
    }
}

}  // namespace

std::string LoadFailureText(const TextContext& text, const LoadOutcome& outcome) {
    std::string shown = text.Text(outcome.messageId);
    if (!outcome.where.empty()) {
        shown += "\n\n" + outcome.where;
    }
    return shown;
}

LoadOutcome LoadDefinition(SessionState& state, SettingsStore& store,
                           const DefinitionReaders& readers, const TextContext& text, int source,
                           const std::string& path) {
    LoadOutcome outcome;
    TableLoad load;
    try {
        if (source == defsource::kCsv) {
            load = readers.readCsv(path);
            if (load.code == kLoadCancelled) {
                outcome.cancelled = true;
                return outcome;
            }
            if (load.code != 0) {
                outcome.messageId = CsvMessage(load.code);
                DescribeFailure(text.Strings(), path, true, load, outcome);
                return outcome;
            }
        } else {
            std::string directory = path;
            // The store is asked for the product source alone, and its answer takes the place of
            // `path`; any other source that is not CSV uses `path` as the directory.
            if (source == defsource::kProduct && !store.ProductBaseDirectory(directory)) {
                outcome.messageId = 61448;
                return outcome;
            }
            const std::string file = DefinitionFileIn(directory);
            load = readers.readText(file);
            if (load.code == kLoadCancelled) {
                outcome.cancelled = true;
                return outcome;
            }
            // Here a negative code fails and a positive one goes on to the table; in the CSV
            // branch any code but 0 fails. kLoadCancelled (-1000) is negative too, so it has to be
            // tested first, or a cancel would be reported as an error.
            if (load.code < 0) {
                outcome.messageId = TextMessage(load.code);
                DescribeFailure(text.Strings(), file, false, load, outcome);
                return outcome;
            }
        }
    } catch (const std::bad_alloc&) {
        outcome.messageId = source == defsource::kCsv ? 61473 : 61450;
        return outcome;
    }
    if (!load.table) {
        // A reader that succeeds without a table has read an empty one.
        try {
            load.table = std::make_unique<DefinitionTable>();
        } catch (const std::bad_alloc&) {
            outcome.messageId = source == defsource::kCsv ? 61473 : 61450;
            return outcome;
        }
    }
    FreeDefinitionTable(state.table);
    state.table = std::move(load.table);
    outcome.ok = true;
    return outcome;
}
