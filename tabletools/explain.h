// Explaining one line: the table tools build the explanation that
// report/explain_text.h holds and prints.
#pragma once

#include <cstdint>

#include "pattern/pattern.h"
#include "platform/text_context.h"
#include "report/explain_text.h"

class CCheckMessage;
class MessageSink;
struct DefinitionTable;

// Explains the first monitor-message line with that DEFNUM. False when the
// table has none. The verdict and results are those of MatchDefinitions.
// Patterns are compiled for the context's code page; texts are in its
// language.
bool ExplainLine(const DefinitionTable& table, const CCheckMessage& message, uint32_t defnum,
                 const TextContext& context, MessageSink& sink, LineExplanation& out);
