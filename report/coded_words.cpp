/*
 * Gives the string resource for a numeric code and the byte length of one character in the active
 * code page, so that a caller can step through a text without cutting a character.
 */
#include "report/coded_words.h"

#include "platform/codepage.h"
#include "platform/string_table.h"
#include "platform/text_context.h"

std::string CodedText(const TextContext& context, int value,
                      std::initializer_list<std::pair<int, int>> table) {
    for (const auto& [code, id] : table) {
        if (code == value) {
            return context.Text(id);
        }
    }
    return std::string();
}

std::size_t CharacterLength(const TextContext& context, std::string_view text, std::size_t pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    const int codePage = context.codePage;
    if (codePage == CODEPAGE_UTF8) {
        std::size_t length = 1;
        // Only continuation bytes (10xxxxxx) extend the length: at E3 81 82 41 the loop stops
        // before 41 and gives 3.
        while (length < 4 && pos + length < text.size() &&
               (static_cast<unsigned char>(text[pos + length]) & 0xC0) == 0x80) {
            ++length;
        }
        return length;
    }
    // A lead byte that ends the text counts as 1, so the length never reaches past the end.
    return IsDBCSLeadByteEx(codePage, byte) && pos + 1 < text.size() ? 2 : 1;
}
