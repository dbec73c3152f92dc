// The definition table as the JSON document of `vexorin-check dump`. Texts
// are decoded from the active code page; bytes that do not decode become
// U+FFFD.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "definitions/table_load.h"

using OrderedJson = nlohmann::ordered_json;

OrderedJson DefinitionToJson(const EvntActDef& def);

// {"source", "code", "version", "definitions"} for a loaded table.
OrderedJson TableLoadToJson(const TableLoad& load, bool csv);
