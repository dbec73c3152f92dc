/*
 * Keeps a code together with the attribute it belongs to and works out the display text from that
 * pair on request. Each setter writes the attribute as well as the code, so the last setter called
 * decides how Text and IsUnknown read the number.
 */
#include "message/code_value.h"

#include <array>

#include "message/message_strings.h"
#include "platform/string_table.h"

namespace {

const std::string kNone;
const std::string kUnknown = "-";

// "0" to "999", built once.
const std::string& NumberText(int number) {
    // The static is filled once even when threads arrive together, and the returned references
    // last until program exit. The index is not checked, so callers must pass 0 to 999.
    static const std::array<std::string, 1000> texts = [] {
        std::array<std::string, 1000> t;
        for (int i = 0; i < 1000; ++i) t[static_cast<std::size_t>(i)] = std::to_string(i);
        return t;
    }();
    return texts[static_cast<std::size_t>(number)];
}

}  // namespace

CCodeValue::CCodeValue(Attribute kind) : attribute(kind) {
    switch (kind) {
        case Attribute::DisplayMode:
        case Attribute::MessageType:
            code = CODE_UNKNOWN;
            break;
        case Attribute::MessageNumber:
            code = NUMBER_UNKNOWN;
            break;
    }
}

void CCodeValue::SetDisplayMode(int newCode) {
    attribute = Attribute::DisplayMode;
    code = newCode >= 1 && newCode <= 5 ? newCode : CODE_UNKNOWN;
    set = true;
}

void CCodeValue::SetMessageType(int newCode) {
    attribute = Attribute::MessageType;
    code = newCode >= 2 && newCode <= 5 ? newCode : CODE_UNKNOWN;
    set = true;
}

void CCodeValue::SetMessageNumber(int number) {
    if (number == NUMBER_UNKNOWN) {
        SetNumberUnknown();
        return;
    }
    attribute = Attribute::MessageNumber;
    // For example, -5 becomes 0 and 1200 becomes 999; -1 has already been taken as unknown above.
    code = number < 0 ? 0 : number > 999 ? 999 : number;
    set = true;
}

void CCodeValue::SetNumberUnknown() {
    attribute = Attribute::MessageNumber;
    code = NUMBER_UNKNOWN;
    set = true;
}

const std::string& CCodeValue::Text(const StringTable& strings) const {
    switch (attribute) {
        case Attribute::DisplayMode:
            // String numbers run in step with the codes: mode 3 gives 61519 + 3 - 1 = 61521. Code
            // 5 falls to the last return.
            if (code >= 1 && code <= 4) return strings.Text(IDS_DISPMODE_VERY_IMPORTANT + code - 1);
            break;
        case Attribute::MessageType:
            if (code >= 2 && code <= 4) return strings.Text(IDS_MSGTYPE_REPLY + code - 2);
            // A message type shows "-" from the start.
            return kUnknown;
        case Attribute::MessageNumber:
            if (code >= 0 && code <= 999) return NumberText(code);
            break;
    }
    return set ? kUnknown : kNone;
}

bool CCodeValue::IsUnknown() const {
    return attribute == Attribute::MessageNumber ? code == NUMBER_UNKNOWN : code == CODE_UNKNOWN;
}
