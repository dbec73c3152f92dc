// The error type of a message under check: 0 none, 1 information, 2 warning,
// 3 error, 4 stop, with the name the attribute list shows and the word an
// event-log message text is built with.
#pragma once

#include <string>

#include "platform/string_table.h"

class CErrorTypeValue {
public:
    // A kind outside 0-4 becomes 0.
    void Set(int newKind);
    // The word of the kind ("" for 0).
    const std::string& DisplayName(const StringTable& strings) const;

    int Kind() const { return kind; }
    // The name the attribute list shows ("" for 0). Both texts are looked up
    // from the kind when asked for rather than kept with every message.
    const std::string& Name(const StringTable& strings) const;

    int kind = 0;
};
