/*
 * Holds a host name with its local flag and prebuilds the display text, which is "-" for any state
 * but specified.
 */
#include "checking/host_value.h"

#include "checking/message_strings.h"
#include "platform/string_table.h"

void CHostValue::Set(int newState, const std::string& newName, int newLocal) {
    if (newState == STATE_SPECIFIED) {
        name = newName;
        state = STATE_SPECIFIED;
        // Only 1 means local; 2 is stored as 0.
        local = newLocal == 1 ? 1 : 0;
        display = name + "(" + LoadResString(local ? IDS_HOST_LOCALHOST : IDS_HOST_ANYHOST) + ")";
        return;
    }
    state = STATE_UNKNOWN;
    name.clear();
    local = 0;
    display = "-";
}
