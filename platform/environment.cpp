/*
 * Reads environment variables and fills them into texts with %NAME% references. The one-argument
 * ExpandEnvironmentStrings passes FindEnvironmentVariable as the lookup to the general one, which
 * copies the text piece by piece and asks the lookup for each non-empty name. Inserted values are
 * not expanded again.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/codepage.h"

extern char** environ;

std::optional<std::string> PlatformSetting(std::string_view name) {
    const std::string key(name);
    const char* value = std::getenv(key.c_str());
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> FindEnvironmentVariable(std::string_view name) {
    if (name.empty() || name.find('=') != std::string_view::npos) return std::nullopt;
    const std::string key(name);
    // A variable that is set but empty counts as found here, whereas PlatformSetting treats it as
    // unset.
    if (const char* exact = std::getenv(key.c_str())) return std::string(exact);
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (!eq) continue;
        std::string_view entryName(*e, static_cast<std::size_t>(eq - *e));
        // When several names differ only in case, the first in environ order wins.
        if (EqualNoCase(entryName, name, CODEPAGE_UTF8)) return std::string(eq + 1);
    }
    return std::nullopt;
}

std::string ExpandEnvironmentStrings(std::string_view text, const EnvironmentLookup& lookup) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('%', pos);
        if (open == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, open - pos));
        const std::size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) {
            out.append(text.substr(open));
            break;
        }
        const std::string_view name = text.substr(open + 1, close - open - 1);
        std::optional<std::string> value = name.empty() ? std::nullopt : lookup(name);
        if (value) {
            out.append(*value);
            pos = close + 1;
        } else {
            // Both percent signs are used up, so the closing one cannot open the next reference:
            // with "no" unknown, "%no%PATH%" comes out unchanged even if PATH is set.
            out.append(text.substr(open, close - open + 1));  // left as written
            pos = close + 1;
        }
    }
    return out;
}

std::string ExpandEnvironmentStrings(std::string_view text) {
    return ExpandEnvironmentStrings(text, FindEnvironmentVariable);
}
