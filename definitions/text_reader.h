// Reader of the text definition file "abevtact".
#pragma once

#include <cstddef>
#include <string>

#include "definitions/table_load.h"

// How a large file is read: cut at definition starts into parts that are
// parsed at once by several threads. The table, the code and every fault
// are those of reading the file whole.
struct TextReadOptions {
    unsigned threads = 0;  // at most this many parts; 0: the machine's cores, at most 8
    std::size_t smallestPart = std::size_t{4} << 20;  // bytes; a smaller file is read whole
};

// Loads a text definition file. code >= 0 is the number of definitions closed
// by "[DEFEND]"; a negative code returns no table.
TableLoad ReadTextDefinitionFile(const std::string& path);
TableLoad ReadTextDefinitionFileWith(const std::string& path, const TextReadOptions& options);
