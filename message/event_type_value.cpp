#include "message/event_type_value.h"

#include <cstring>

namespace {

const std::string kNone;
const std::string kUnknown = "-";

// The text given last on this thread, shared with the next message that is
// given the same one. The text lives apart from the count of its owners, so
// that threads reading it do not share a cache line with the thread that
// keeps counting (make_shared would put both in one block).
std::shared_ptr<const std::string> SharedText(const char* newText) {
    thread_local std::shared_ptr<const std::string> last;
    if (!last || std::strcmp(last->c_str(), newText) != 0) {
        last = std::shared_ptr<const std::string>(new std::string(newText));
    }
    return last;
}

}  // namespace

void CEventTypeValue::Set(int newState, const char* newText) {
    set = true;
    if (newState == STATE_SPECIFIED && newText != nullptr && newText[0] != '\0') {
        state = STATE_SPECIFIED;
        text = SharedText(newText);
    } else if (newState == STATE_SPECIFIED || newState == STATE_NONE) {
        state = STATE_NONE;
        text.reset();
    } else {
        state = STATE_UNKNOWN;
        text.reset();
    }
}

const std::string& CEventTypeValue::Text() const {
    if (text) return *text;
    return state == STATE_UNKNOWN && set ? kUnknown : kNone;
}
