// ADDR values: an address kind digit, for mail a second digit, then one or
// two counted texts.
#include "definitions/text_sections.h"
#include "definitions/text_values.h"

namespace {

// Makes room for the addresses ADDRNUM announces (within reason) when the
// first one arrives, and appends a new one.
template <class Body>
auto& NewAddress(Body& action) {
    if (action.addresses.empty() && action.ADDRNUM > 1) {
        action.addresses.reserve(
            static_cast<std::size_t>(action.ADDRNUM < 64 ? action.ADDRNUM : 64));
    }
    return action.addresses.emplace_back();
}

}  // namespace

bool AddPkbellAddress(ActPkbell& action, FieldValue value) {
    PkbellAddr& addr = NewAddress(action);
    AddressValue v(value);
    int kind = v.Digit();
    addr.ADDRKIND = static_cast<uint8_t>(kind);
    if (kind == 1) {
        return v.CountedText(addr.ADDRID, 20) && v.CountedText(addr.ADDRNAME, 64);
    }
    if (kind == 2) {
        return v.CountedText(addr.ADDRNAME, 128) && v.CountedText(addr.ADDREXT, 64);
    }
    return false;
}

bool AddMailAddress(ActMail& action, FieldValue value) {
    MailAddr& addr = NewAddress(action);
    AddressValue v(value);
    int kind = v.Digit();
    int type = v.Digit();
    addr.ADDRKIND = static_cast<uint8_t>(kind);
    if (kind == 1) {
        // The second digit is read as bits: 2 and 1 both set mean both
        // delivery types.
        if (type < 0 || (type & 3) == 0) {
            return false;
        }
        addr.ADDRTYPE = (type & 3) == 3 ? 3 : (type & 2) != 0 ? 2 : 1;
        return v.CountedText(addr.ADDRID, 20) && v.CountedText(addr.ADDRNAME, 64);
    }
    if (kind == 2 && type == 2) {
        addr.ADDRTYPE = 2;
        return v.CountedText(addr.ADDRNAME, 256);
    }
    if (kind == 2 && type == 1) {
        addr.ADDRTYPE = 1;
        return v.CountedText(addr.ADDRNAME, 20);
    }
    return false;
}

bool AddPpmsgAddress(ActPpmsg& action, FieldValue value) {
    PpmsgAddr& addr = NewAddress(action);
    AddressValue v(value);
    int kind = v.Digit();
    addr.ADDRKIND = static_cast<uint8_t>(kind);
    switch (kind) {
        case 1:
            return v.CountedText(addr.ADDRID, 20) && v.CountedText(addr.ADDRNAME, 64);
        case 2:
            return v.CountedText(addr.ADDRNAME, 20);
        case 3:
            return v.CountedText(addr.ADDRNAME, 15);
        default:
            return false;
    }
}

bool AddSoundAddress(ActSound& action, FieldValue value) {
    SoundAddr& addr = NewAddress(action);
    AddressValue v(value);
    int kind = v.Digit();
    addr.ADDRKIND = static_cast<uint8_t>(kind);
    return kind == 2 && v.CountedText(addr.ADDRNAME, 128);
}
