// A coded attribute of a message under check with its display text. One class
// serves the display mode (1-4, 5 unknown), the message type (2-4, 5 unknown)
// and the message number (0-999, -1 unknown); each has its own setter, and the
// value remembers which of the three it holds for IsUnknown/IsSpecified.
#pragma once

#include <cstdint>
#include <string>

#include "platform/string_table.h"

class CCodeValue {
public:
    enum class Attribute : unsigned char { DisplayMode, MessageType, MessageNumber };
    enum : int { CODE_UNKNOWN = 5, NUMBER_UNKNOWN = -1 };

    // The value after construction: display mode 5 with "", message type 5
    // with "-", message number -1 with "". A code no setter gives shows "",
    // or "-" once a setter has run.
    explicit CCodeValue(Attribute attribute = Attribute::DisplayMode);

    // A code outside 1-5 becomes 5 (unknown).
    void SetDisplayMode(int newCode);
    // A code outside 2-5 becomes 5 (unknown).
    void SetMessageType(int newCode);
    // -1 is unknown; anything else is clamped to 0-999.
    void SetMessageNumber(int number);
    void SetNumberUnknown();

    int Code() const { return code; }
    // The display text, looked up from the code when asked for rather than
    // kept with every message: the string-table text of a display mode or a
    // message type, the number, "-" for unknown once a setter has said so.
    const std::string& Text(const StringTable& strings) const;
    Attribute Kind() const { return attribute; }
    bool IsUnknown() const;
    bool IsSpecified() const { return !IsUnknown(); }

    std::int16_t code;

private:
    Attribute attribute;
    bool set = false;  // a setter has run: unknown shows "-", not ""
};
