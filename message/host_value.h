// The host attribute of a message under check: specified with a name (and
// whether it is compared as the local host), or unknown.
#pragma once

#include <cstdint>
#include <string>

#include "platform/string_table.h"

class CHostValue {
public:
    enum : int { STATE_SPECIFIED = -3, STATE_UNKNOWN = -2 };

    // State -3 stores the name as given (also when empty) and the local flag
    // (1 only when `local` is exactly 1); any other state makes the host
    // unknown, shown as "-".
    void Set(int state, const std::string& name, int local);

    bool IsLocalHost() const { return state != STATE_UNKNOWN && local == 1; }
    bool IsOtherHost() const { return state != STATE_UNKNOWN && local == 0; }
    bool IsUnknown() const { return state == STATE_UNKNOWN; }
    bool IsSpecified() const { return state == STATE_SPECIFIED; }
    const std::string& Name() const { return name; }
    // "name(Localhost)" or "name(Any Host)" in the interface language, "-"
    // for unknown, "" before the first Set: made when asked for rather than
    // kept with every message.
    std::string DisplayText(const StringTable& strings) const;

    std::string name;
    std::int8_t state = STATE_UNKNOWN;
    std::int8_t local = 0;
    bool set = false;
};
