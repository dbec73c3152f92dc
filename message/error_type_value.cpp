/*
 * Holds an error type as a bare number and finds its texts by offset into consecutive string
 * numbers.
 */
#include "message/error_type_value.h"

#include "message/message_strings.h"
#include "platform/string_table.h"

namespace {

const std::string kNone;

}  // namespace

// The cast makes negative kinds huge, so one comparison rejects both ends of the range.
void CErrorTypeValue::Set(int newKind) { kind = static_cast<unsigned>(newKind) > 4u ? 0 : newKind; }

const std::string& CErrorTypeValue::Name(const StringTable& strings) const {
    if (kind >= 1 && kind <= 4) return strings.Text(IDS_ERRTYPE_NAME_INFORMATION + kind - 1);
    return kNone;
}

const std::string& CErrorTypeValue::DisplayName(const StringTable& strings) const {
    if (kind >= 1 && kind <= 4) return strings.Text(IDS_ERRTYPE_WORD_INFORMATION + kind - 1);
    return kNone;
}
