// The error type of a message under check: 0 none, 1 information, 2 warning,
// 3 error, 4 stop, with the name the attribute list shows and the word an
// event-log message text is built with.
#pragma once

#include <string>

class CErrorTypeValue {
public:
    // A kind outside 0-4 becomes 0.
    void Set(int newKind);
    // Sets `display` to the word of the kind ("" for 0) and returns it.
    const std::string& DisplayName();

    int Kind() const { return kind; }
    const std::string& Name() const { return name; }

    int kind = 0;
    std::string name;
    std::string display;
};
