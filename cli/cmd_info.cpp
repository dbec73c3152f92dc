// info: where the program looks for everything, from the same code the
// desktop program uses at start.
#include <cstdio>

#include "session/app_state.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/global_options.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "platform/string_table.h"

namespace {

// Prints the paths and settings the program resolves at start as "key: value" lines, with "none"
// for an empty value. RunInfo builds the application state from the command line's text settings
// and reads nearly all values from it.
void Line(const char* key, const std::string& value) {
    std::printf("%s: %s\n", key, value.empty() ? "none" : value.c_str());
}

}  // namespace

int RunInfo(const CliContext& cli, const Args& args) {
    if (!args.empty()) return UsageError("info takes no arguments");
    const std::unique_ptr<CVexorinAppState> app = CommandLineAppState(cli.text);
    std::string base;
    app->ProductBaseDirectory(base);
    Line("registry", LocalMachineRegistryPath());
    Line("product-base-directory", base);
    Line("installation-directory", app->InstallationDirectory().value_or(""));
    Line("settings-file", app->iniPath);
    // Mode 1 is shown as "ja"; every other mode is shown as "en".
    Line("language", app->languageMode == 1 ? "ja" : "en");
    Line("codepage", std::to_string(app->codePage));
    Line("product-definition-available", std::to_string(app->productDefinitionAvailable));
    Line("help-file", app->helpPath);
    // Line ignores printf's result, so a failed write is noticed here.
    return FlushStdout("info") ? EXIT_OK : EXIT_LOAD;
}
