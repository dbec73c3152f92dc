// Puts a failed table load into words that teach: the file, the line (for a
// CSV file also the row and column), the keyword or column, what was
// expected and what was found; then the reader's own message and code.
// Texts come from the string table given, so they follow its language.
#pragma once

#include <string>

#include "definitions/table_load.h"
#include "platform/string_table.h"

// Classifies why `path` could not be opened (missing, not a regular file,
// empty, no permission); CannotRead when nothing of these holds.
FaultKind FileFaultOf(const std::string& path);

// "FILE:LINE: WHAT" (or "FILE: WHAT" when no line is known): where the load
// stopped and why. Empty when the load noted nothing.
std::string DescribeLoadFault(const StringTable& strings, const std::string& file,
                              const TableLoad& load);

// "FILE: MESSAGE (reader code N)": the reader's message for its code.
std::string DescribeLoadCode(const StringTable& strings, const std::string& file, bool csv,
                             int code);

// The message id of the program's text for a reader code.
int LoadCodeMessageId(bool csv, int code);

// The line of the file at which the CSV reader stopped, from the bytes it
// had read (fault.offset); fills fault.line. Only called on failure.
void LocateCsvFault(const std::string& path, LoadFault& fault);
