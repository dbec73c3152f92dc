// The monitored event type of a message under check: specified with a text,
// explicitly none, or unknown.
//
// Every message of a source usually has the same event type ("System" for
// every syslog line), so a specified text is shared between the messages
// that were given the same text one after another instead of being kept by
// each of them.
#pragma once

#include <cstdint>
#include <memory>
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
    // The specified text; null for none and unknown.
    std::shared_ptr<const std::string> text;
};
