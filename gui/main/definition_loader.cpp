/*
 * Reads a definition table through one of two replaceable readers and installs it in the session
 * state. LoadDefinition picks the reader by source, turns its result code into a message id and
 * leaves the state untouched until a complete table is in hand. Cancellation is reported apart
 * from failure, so the caller can stay silent about it.
 */
#include "gui/main/definition_loader.h"

#include <new>

#include "definitions/csv_reader.h"
#include "definitions/text_reader.h"

DefinitionReaders DefinitionReaders::Default() {
    return {ReadTextDefinitionFile, ReadCsvDefinitionFile};
}

// Both /defs and /defs/ give /defs/abevtact.
std::string DefinitionFileIn(const std::string& directory) {
    if (!directory.empty() && directory.back() == '/') {
        return directory + "abevtact";
    }
    return directory + "/abevtact";
}

namespace {

int CsvMessage(int code) {
    switch (code) {
        case LOAD_CORRUPTED:
            return 61472;
        case LOAD_NO_MEMORY:
            return 61473;
        // A file that cannot be opened lands here too, whereas TextMessage has a separate id for
        // it.
        default:
            return 61449;
    }
}

int TextMessage(int code) {
    switch (code) {
        case LOAD_CORRUPTED:
            return 61452;
        case LOAD_CANNOT_OPEN:
            return 61451;
        case LOAD_NO_MEMORY:
            return 61450;
        default:
            return 61453;
    }
}

}  // namespace

LoadOutcome LoadDefinition(SessionState& state, SettingsStore& store,
                           const DefinitionReaders& readers, int source, const std::string& path) {
    LoadOutcome outcome;
    TableLoad load;
    try {
        if (source == defsource::kCsv) {
            load = readers.readCsv(path);
            // Tested before the general error check, because -1000 is nonzero and would otherwise
            // be reported as a failure.
            if (load.code == kLoadCancelled) {
                outcome.cancelled = true;
                return outcome;
            }
            if (load.code != 0) {
                outcome.messageId = CsvMessage(load.code);
                for (const auto& line : load.details) {
                    // The separator goes before each line but the first, so two lines a and b give
                    // "a\nb" with no trailing break.
                    if (!outcome.details.empty()) {
                        outcome.details += '\n';
                    }
                    outcome.details += line;
                }
                return outcome;
            }
        } else {
            std::string directory = path;
            // The store is asked just for the product source; on success it replaces the empty
            // path with the product's directory.
            if (source == defsource::kProduct && !store.ProductBaseDirectory(directory)) {
                outcome.messageId = 61448;
                return outcome;
            }
            load = readers.readText(DefinitionFileIn(directory));
            if (load.code == kLoadCancelled) {
                outcome.cancelled = true;
                return outcome;
            }
            // Unlike the CSV branch, where any nonzero code fails, a positive code counts as
            // success here.
            if (load.code < 0) {
                outcome.messageId = TextMessage(load.code);
                return outcome;
            }
        }
    } catch (const std::bad_alloc&) {
        // Covers memory running out in the reader as well as while the texts are put together.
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
    // The old table is released no earlier than this, after every failing path has returned.
    FreeDefinitionTable(state.table);
    state.table = std::move(load.table);
    outcome.ok = true;
    return outcome;
}
