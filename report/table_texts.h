// The texts of the view's cells, built from a definition (active code page).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "definitions/definition_table.h"
#include "platform/text_context.h"

// The view's fixed columns: number, label, error type, text, host, event
// type, display mode, message type and repeat number.
inline constexpr int kFixedColumns = 9;

// Column 0 to 8 of a monitor-message line. Cells 1 to 8 stay empty for a
// line without an event condition and for coded values without a text.
std::array<std::string, kFixedColumns> FixedCellTexts(const TextContext& context,
                                                      const EvntActDef& def);
std::string FixedCellText(const TextContext& context, const EvntActDef& def, int column);

// The text of the action schedule column for a line's action condition.
std::string ScheduleText(const TextContext& context, const ActCond& cond, int languageMode);

// The text of an action column for one action.
std::string ActionText(const TextContext& context, const ActDef& action);

// The text to draw in a cell `width` pixels wide: the text itself when it
// fits with 8 pixels to spare, else as many whole characters as fit followed
// by "...". `measure` gives the drawn width of a text.
std::string ShortenCellText(const TextContext& context, const std::string& text, int width,
                            const std::function<int(const std::string&)>& measure);

// The width of the Number column: `current`, or wider when a number `advance`
// pixels wide would not show whole in it.
int NumberColumnWidth(int current, int advance);

// A case for `vexorin-check test` (YAML, one entry of "cases:") saying that
// the line `defnum` catches a message: its text and its host (none when
// empty). Texts in UTF-8.
std::string CaseText(const std::string& message, const std::string& host, uint32_t defnum);
