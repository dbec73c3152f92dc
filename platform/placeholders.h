// The inserts of a resource text: "%1" to "%9" stand for the first to the
// ninth insert, in a single pass, so that an insert holding "%2" stays as it
// is. A "%" followed by anything else is kept, and so is a placeholder
// without an insert. The one formatter of the string resources' inserts:
// the readers' notices, the report's words, and (in UTF-8) the desktop's
// windows.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

std::string FormatInserts(std::string_view format, std::span<const std::string> inserts);
std::string FormatInserts(std::string_view format, std::initializer_list<std::string> inserts);
