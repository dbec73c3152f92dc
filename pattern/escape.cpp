/*
 * Copies a text byte by byte into a pattern, adding a backslash only before single-byte operators.
 */
#include "pattern/escape.h"

#include "pattern/pattern_internal.h"
#include "platform/codepage.h"

namespace pattern {

std::string EscapeLiteral(const std::string& text, const CompileConfig& config) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The pair goes out unescaped, so a second byte equal to an operator stays literal; a lead
        // byte ending the text is handled alone.
        if (IsDBCSLeadByteEx(config.codePage, c) && i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
            continue;
        }
        if (internal::IsMeta(c)) out += '\\';
        out += static_cast<char>(c);
    }
    return out;
}

}  // namespace pattern
