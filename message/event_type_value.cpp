/*
 * Reduces a state and an optional text to three consistent cases, clearing the stored text unless
 * it is specified.
 */
#include "message/event_type_value.h"

namespace {

const std::string kNone;
const std::string kUnknown = "-";

}  // namespace

void CEventTypeValue::Set(int newState, const char* newText) {
    set = true;
    // The null test must come first: the next test reads the text's first byte.
    if (newState == STATE_SPECIFIED && newText != nullptr && newText[0] != '\0') {
        state = STATE_SPECIFIED;
        text = newText;
    } else if (newState == STATE_SPECIFIED || newState == STATE_NONE) {
        state = STATE_NONE;
        text.clear();
    } else {
        state = STATE_UNKNOWN;
        text.clear();
    }
}

const std::string& CEventTypeValue::Text() const {
    if (state == STATE_SPECIFIED) return text;
    return state == STATE_UNKNOWN && set ? kUnknown : kNone;
}
