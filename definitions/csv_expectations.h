// What each column of a CSV definition file takes, as a message can tell a
// user, in the notation of vexorin-table(5). The column readers decide; this
// table only describes them.
#pragma once

#include <string_view>

// The column's accepted items, or empty for a column that does not exist.
std::string_view CsvColumnExpects(bool earlierLayout, int column);
