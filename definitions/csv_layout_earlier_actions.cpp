// Earlier layout: the actions after the message action, columns 24 to 69,
// read by the shared stage readers with this layout's description.
#include <initializer_list>
#include <string_view>

#include "definitions/csv_layout_actions.h"
#include "definitions/csv_layout_earlier.h"

namespace csv_earlier {
namespace {

// Texts are quoted, every choice is a bare digit.

// A quoted text; with min 0 an empty item leaves the field empty.
int ReadText(CsvRowReader& r, int col, std::size_t min, std::size_t max, TableText& field) {
    CSV_TRY(r.Read(col));
    if (min == 0 && r.empty()) {
        return 0;
    }
    return TakeQuoted(r, col, max, field);
}

// An optional digit: empty gives fallback.
int ReadOptionalDigit(CsvRowReader& r, int col, int lo, int hi, int fallback, uint8_t& field) {
    CSV_TRY(r.Read(col));
    if (r.empty()) {
        field = static_cast<uint8_t>(fallback);
        return 0;
    }
    int value = r.OneDigit();
    if (value < lo || value > hi) {
        return r.Invalid(col);
    }
    field = static_cast<uint8_t>(value);
    return 0;
}

int ReadFlag(CsvRowReader& r, int col, uint8_t& field) {
    return ReadOptionalDigit(r, col, 0, 1, 0, field);
}

int ReadRequiredFlag(CsvRowReader& r, int col, uint8_t& field) {
    return ReadDigit(r, col, 0, 1, field);
}

// A choice is written as the digit of its value.
int ReadChoiceDigit(CsvRowReader& r, int col, std::initializer_list<std::string_view>,
                    std::initializer_list<int> values, int& value) {
    CSV_TRY(r.Read(col));
    int digit = r.OneDigit();
    for (int v : values) {
        if (digit == v) {
            value = v;
            return 0;
        }
    }
    return r.Invalid(col);
}

// A quoted host name, or the digit 1 (the local host) or 3 (the host where
// the event originated).
int ReadRemoteHost(CsvRowReader& r, int col, ActRcmd& rcmd) {
    CSV_TRY(r.Read(col));
    if (IsQuoted(r)) {
        rcmd.HOSTMODE = 2;
        return TakeQuoted(r, col, 128, rcmd.HOST);
    }
    if (r.text() == "1" || r.text() == "3") {
        rcmd.HOSTMODE = static_cast<uint8_t>(r.OneDigit());
        return 0;
    }
    return r.Invalid(col);
}

// Every method and kind is a bare digit; no audio destinations.
constexpr CsvActionLayout kLayout = {
    .rule = {ReadText, ReadFlag, ReadDigit, ReadOptionalDigit, ReadChoiceDigit},
    .pkbell = {24, 30, true},
    .mail = {31, 40, true},
    .popup = {41, 45, true},
    .sound = {46, 52, true},
    .evtout = {53, 55, true},
    .apl = {56, 60, true},
    .fcmd = {61, 64, true},
    .snmp = {65, 69, true},
    .mailBodyLineBreaksConverted = true,
    .mailKindOneTypeFixed = false,
    .soundDestinations = false,
    .speakDetails = ReadRequiredFlag,
    .remoteHost = ReadRemoteHost,
};

}  // namespace

int read_pkbell(CsvRowReader& r, EvntActDef& def, bool continuation) {
    return csv_actions::ReadPkbell<kLayout>(r, def, continuation);
}
int read_mail(CsvRowReader& r, EvntActDef& def, bool continuation) {
    return csv_actions::ReadMail<kLayout>(r, def, continuation);
}
int read_popup(CsvRowReader& r, EvntActDef& def, bool continuation) {
    return csv_actions::ReadPopup<kLayout>(r, def, continuation);
}
int read_sound(CsvRowReader& r, EvntActDef& def, bool continuation) {
    return csv_actions::ReadSound<kLayout>(r, def, continuation);
}
int read_evtout(CsvRowReader& r, EvntActDef& def, bool continuation) {
    return csv_actions::ReadEvtout<kLayout>(r, def, continuation);
}
int read_apl(CsvRowReader& r, EvntActDef& def, bool continuation) {
    return csv_actions::ReadApl<kLayout>(r, def, continuation);
}
int read_fcmd(CsvRowReader& r, EvntActDef& def, bool continuation) {
    return csv_actions::ReadFcmd<kLayout>(r, def, continuation);
}
int read_snmp(CsvRowReader& r, EvntActDef& def, bool continuation) {
    return csv_actions::ReadSnmp<kLayout>(r, def, continuation);
}

}  // namespace csv_earlier
