// Reader of the text definition file "abevtact".
#pragma once

#include <string>

#include "definitions/table_load.h"

// Loads a text definition file. code >= 0 is the number of definitions closed
// by "[DEFEND]"; a negative code returns no table.
TableLoad ReadTextDefinitionFile(const std::string& path);
