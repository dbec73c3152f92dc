// Reader of CSV definition files written by the product's tblcsv command,
// current ("cvl=6.0") and earlier layouts.
#pragma once

#include <string>

#include "definitions/table_load.h"

// Loads a CSV definition file. code 0 is success; a negative code returns no
// table, and details hold the reader's texts naming line and column.
TableLoad ReadCsvDefinitionFile(const std::string& path);
