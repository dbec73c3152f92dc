// Loading the monitored event table from the chosen source and making it the
// current one.
#pragma once

#include <functional>
#include <string>

#include "definitions/table_load.h"
#include "platform/text_context.h"
#include "session/settings_store.h"

// The readers used to load a table; tests put their own in.
struct DefinitionReaders {
    std::function<TableLoad(const std::string&)> readText;
    std::function<TableLoad(const std::string&)> readCsv;
    static DefinitionReaders Default();
};

// The code of a reader whose work the user cancelled (the busy dialog).
inline constexpr int kLoadCancelled = -1000;

struct LoadOutcome {
    bool ok = false;
    bool cancelled = false;  // the user stopped it; nothing to tell
    int messageId = 0;       // the message to show on failure
    std::string details;     // the reader's code and detail texts, one a line
    std::string where;       // "FILE:LINE: what was expected, what was found", or empty
};

// The text of a load failure's message box: the program's message and,
// below it, where and why the load stopped.
std::string LoadFailureText(const TextContext& text, const LoadOutcome& outcome);

// The definition file of a directory.
std::string DefinitionFileIn(const std::string& directory);

// Loads the table of `source` (`path` is the directory or CSV file; the
// product's directory for source 0 comes from `store`). On success the new
// table replaces the current one; on failure the current table stays and
// the outcome says why in `text`.
LoadOutcome LoadDefinition(SessionState& state, SettingsStore& store,
                           const DefinitionReaders& readers, const TextContext& text, int source,
                           const std::string& path);
