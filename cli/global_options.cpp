/*
 * Carries the language and code page from the command line into the text context and, where a
 * command needs it, into an application state. ExtractGlobalOptions runs first and only records
 * values; ApplyGlobalOptions then settles the context that CommandLineAppState takes.
 */
#include "cli/global_options.h"

#include "cli/cli_support.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "session/app_state.h"
#include "session/start_options.h"

// A repeated option overrides the earlier one. On failure args is unchanged, but globals may
// already hold values.
bool ExtractGlobalOptions(Args& args, GlobalOptions& globals, std::string& error) {
    Args rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--codepage" || a == "--language") {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            const std::string& v = args[++i];
            if (a == "--codepage") {
                if (v == "932" || v == "1252" || v == "65001") {
                    globals.codePage = std::stoi(v);
                } else {
                    error = "--codepage takes 932, 1252 or 65001";
                    return false;
                }
            } else {
                if (v != "en" && v != "ja") {
                    error = "--language takes en or ja";
                    return false;
                }
                globals.language = v;
            }
            continue;
        }
        rest.push_back(a);
    }
    args.swap(rest);
    return true;
}

TextContext ApplyGlobalOptions(const GlobalOptions& globals) {
    AppStartOptions options;
    // Only options that were given are set; the others stay at their defaults for
    // ChooseStartOptions to settle.
    if (!globals.language.empty()) options.languageMode = globals.language == "ja" ? 1 : 0;
    if (globals.codePage != 0) options.codePage = globals.codePage;
    return ChooseStartOptions(SystemAppPlatform(), options).Context();
}

std::unique_ptr<CVexorinAppState> CommandLineAppState(const TextContext& text) {
    AppStartOptions options;
    options.languageMode = text.LanguageMode();
    options.codePage = text.codePage;
    auto app = std::make_unique<CVexorinAppState>(SystemAppPlatform(), options);
    // Called for its effect on the state; the result is not needed here.
    app->ProductDefinitionAvailability();
    return app;
}
