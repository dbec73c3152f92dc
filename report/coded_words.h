// Small pieces that the describers of actions and table cells share: the
// word of a coded field, and the characters of a text in the code page.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include "platform/text_context.h"

// The string resource of the code in `table` (code, string id) that equals
// `value`; empty for a code without one.
std::string CodedText(const TextContext& context, int value,
                      std::initializer_list<std::pair<int, int>> table);

// The byte length of the character at `pos` of `text` in the active code
// page: a double-byte character stays whole, a UTF-8 one is up to 4 bytes.
std::size_t CharacterLength(const TextContext& context, std::string_view text, std::size_t pos);
