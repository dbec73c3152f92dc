// The monitored event type of a message under check: specified with a text,
// explicitly none, or unknown.
#pragma once

#include <string>

class CEventTypeValue {
public:
    enum : int { STATE_SPECIFIED = -3, STATE_NONE = 0, STATE_UNKNOWN = 1 };

    // State -3 with a non-empty text specifies it; state -3 with a null or
    // empty text, and state 0, give none (""); anything else unknown ("-").
    void Set(int newState, const char* newText);
    void Set(int newState, const std::string& newText) { Set(newState, newText.c_str()); }

    bool IsNone() const { return state == STATE_NONE; }
    bool IsUnknown() const { return state == STATE_UNKNOWN; }
    bool IsSpecified() const { return state == STATE_SPECIFIED; }
    const std::string& Text() const { return text; }

    int state = STATE_UNKNOWN;
    std::string text;
};
