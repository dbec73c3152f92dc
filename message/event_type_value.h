// The monitored event type of a message under check: specified with a text,
// explicitly none, or unknown.
//
// The text is kept by each message. Event types are short words ("System"
// for every syslog line), which std::string holds without an allocation, so
// messages made on many threads at once share nothing.
#pragma once

#include <cstdint>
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
    // "" for none, "-" for unknown, else the text given.
    const std::string& Text() const;

    std::int8_t state = STATE_UNKNOWN;

private:
    bool set = false;  // Set has run: unknown shows "-", not 
    // The specified text; empty for none and unknown.
    std::string text;
};
