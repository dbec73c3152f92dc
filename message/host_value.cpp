/*
 * Stores a host name with its local flag, and composes the display text from them on request.
 */
#include "message/host_value.h"

#include "message/message_strings.h"
#include "platform/string_table.h"

void CHostValue::Set(int newState, const std::string& newName, int newLocal) {
    if (newState == STATE_SPECIFIED) {
        name = newName;
        state = STATE_SPECIFIED;
        // Other nonzero values, such as 2, count as not local, so IsLocalHost and IsOtherHost stay
        // exact opposites.
        local = newLocal == 1 ? 1 : 0;
        set = true;
        return;
    }
    state = STATE_UNKNOWN;
    name.clear();
    local = 0;
    set = true;
}

std::string CHostValue::DisplayText(const StringTable& strings) const {
    if (!set) return std::string();
    if (state != STATE_SPECIFIED) return "-";
    return name + "(" + strings.Text(local ? IDS_HOST_LOCALHOST : IDS_HOST_ANYHOST) + ")";
}
