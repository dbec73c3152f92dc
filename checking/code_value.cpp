/*
 * Holds one coded attribute of a message as a number with its display text. The setters change
 * attribute, code and text together, and out-of-range display modes and message types become
 * unknown, shown as "-".
 */
#include "checking/code_value.h"

#include "checking/message_strings.h"
#include "platform/string_table.h"

CCodeValue::CCodeValue(Attribute kind) : attribute(kind) {
    switch (kind) {
        case Attribute::DisplayMode:
            code = CODE_UNKNOWN;
            break;
        case Attribute::MessageType:
            code = CODE_UNKNOWN;
            text = "-";
            break;
        case Attribute::MessageNumber:
            code = NUMBER_UNKNOWN;
            break;
    }
}

void CCodeValue::SetDisplayMode(int newCode) {
    attribute = Attribute::DisplayMode;
    code = newCode >= 1 && newCode <= 5 ? newCode : CODE_UNKNOWN;
    // The string ids must run in code order: display mode 3 loads the id two after the first.
    text = code == CODE_UNKNOWN ? "-" : LoadResString(IDS_DISPMODE_VERY_IMPORTANT + code - 1);
}

void CCodeValue::SetMessageType(int newCode) {
    attribute = Attribute::MessageType;
    code = newCode >= 2 && newCode <= 5 ? newCode : CODE_UNKNOWN;
    text = code == CODE_UNKNOWN ? "-" : LoadResString(IDS_MSGTYPE_REPLY + code - 2);
}

void CCodeValue::SetMessageNumber(int number) {
    if (number == NUMBER_UNKNOWN) {
        SetNumberUnknown();
        return;
    }
    attribute = Attribute::MessageNumber;
    // Clamped before the text is made, so both agree: 1200 gives code 999 and text "999".
    code = number < 0 ? 0 : number > 999 ? 999 : number;
    text = std::to_string(code);
}

void CCodeValue::SetNumberUnknown() {
    attribute = Attribute::MessageNumber;
    code = NUMBER_UNKNOWN;
    text = "-";
}

bool CCodeValue::IsUnknown() const {
    return attribute == Attribute::MessageNumber ? code == NUMBER_UNKNOWN : code == CODE_UNKNOWN;
}
