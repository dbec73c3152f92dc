#include "cli/global_options.h"

#include "checking/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"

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

void ApplyGlobalOptions(const GlobalOptions& globals) {
    // The full platform rules (locale, VEXORIN_CODEPAGE) live with the
    // application state; here the explicit options win.
    UiLanguage language = globals.language == "ja" ? UiLanguage::Japanese : UiLanguage::English;
    int codePage = globals.codePage;
    if (codePage == 0) {
        codePage = language == UiLanguage::Japanese ? CODEPAGE_SHIFT_JIS : CODEPAGE_UTF8;
    }
    SetActiveCodePage(codePage);
    SetResourceLanguage(language);
    SetMessageLanguageMode(language == UiLanguage::Japanese ? 1 : 0);
}
