// A pattern that stands for a text as it is: every operator byte escaped,
// double-byte characters of the code page kept whole.
#pragma once

#include <string>

#include "pattern/pattern.h"

namespace pattern {

// The pattern whose only match, anchored at both ends, is `text`: each byte
// the syntax reads as an operator outside brackets gets a backslash before
// it; a double-byte character of the code page is one literal character,
// whatever its second byte.
std::string EscapeLiteral(const std::string& text, const CompileConfig& config);

}  // namespace pattern
