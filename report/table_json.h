// The definition table as the JSON document of `vexorin-check dump`. Texts
// are decoded from the code page the table was read in; bytes that do not decode become
// U+FFFD.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "definitions/table_load.h"

using OrderedJson = nlohmann::ordered_json;

OrderedJson DefinitionToJson(const EvntActDef& def, int codePage);

// {"source", "code", "version", "definitions"} for a loaded table.
OrderedJson TableLoadToJson(const TableLoad& load, bool csv, int codePage);
