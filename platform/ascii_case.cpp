/*
 * Lower-cases A to Z byte by byte while stepping over double-byte pairs, and compares two names by
 * their folded copies.
 */
#include "platform/ascii_case.h"

#include "platform/codepage.h"

std::string FoldCase(std::string_view text, int codePage) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (IsDBCSLeadByteEx(codePage, c)) {
            ++i;  // the trail byte stays as it is
        } else if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b, int codePage) {
    // Folding keeps the length, so different sizes settle the answer without making copies.
    return a.size() == b.size() && FoldCase(a, codePage) == FoldCase(b, codePage);
}
