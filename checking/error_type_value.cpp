/*
 * Maps a kind to string-table texts: the name when set, the display word on request.
 */
#include "checking/error_type_value.h"

#include "checking/message_strings.h"
#include "platform/string_table.h"

void CErrorTypeValue::Set(int newKind) {
    // The unsigned cast sends negatives above 4 as well, so -1 becomes 0.
    kind = static_cast<unsigned>(newKind) > 4u ? 0 : newKind;
    if (kind == 0) {
        name.clear();
    } else {
        name = LoadResString(IDS_ERRTYPE_NAME_INFORMATION + kind - 1);
    }
}

const std::string& CErrorTypeValue::DisplayName() {
    if (kind >= 1 && kind <= 4) {
        display = LoadResString(IDS_ERRTYPE_WORD_INFORMATION + kind - 1);
    } else {
        display.clear();
    }
    return display;
}
