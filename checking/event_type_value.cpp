/*
 * Normalizes a state and text pair so that only the specified state carries caller text.
 */
#include "checking/event_type_value.h"

void CEventTypeValue::Set(int newState, const char* newText) {
    if (newState == STATE_SPECIFIED && newText != nullptr && newText[0] != '\0') {
        state = STATE_SPECIFIED;
        text = newText;
    } else if (newState == STATE_SPECIFIED || newState == STATE_NONE) {
        state = STATE_NONE;
        text.clear();
    } else {
        // Other codes, such as 2, land here and their text is dropped.
        state = STATE_UNKNOWN;
        text = "-";
    }
}
