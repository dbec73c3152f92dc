// MESSAGE-JSON: one message under check as a JSON object, texts decoded from
// the context's code page (a byte that does not decode becomes U+FFFD).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/text_context.h"

class CCheckMessage;

// The object, keys in the documented order.
nlohmann::ordered_json MessageToJson(const TextContext& context, const CCheckMessage& message);

// A JSON value as one line of output (UTF-8, no line end).
std::string JsonLine(const nlohmann::ordered_json& value);

// Appends a text of `codePage` as a JSON string, quotes included: the bytes
// JsonLine writes for the string ToUtf8(bytes, codePage).
void AppendJsonText(std::string& out, std::string_view bytes, int codePage);

// Appends the same line as JsonLine(MessageToJson(message)) and a line feed,
// written directly: no document is built, and a text is converted from the
// code page only when it holds a byte that the conversion would change.
void AppendMessageJsonLine(std::string& out, const TextContext& context,
                           const CCheckMessage& message);
