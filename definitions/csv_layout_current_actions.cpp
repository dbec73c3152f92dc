// Current layout: the actions after the message action, columns 24 to 71,
// read by the shared stage readers with this layout's description.
#include <initializer_list>
#include <string_view>

#include "definitions/csv_layout_actions.h"
#include "definitions/csv_layout_current.h"

namespace csv_current {
namespace {

// Items are plain: texts and words unquoted, digits unquoted.

int ReadText(CsvRowReader& r, int col, std::size_t min, std::size_t max, TableText& field) {
    CSV_TRY(r.ReadUnquoted(col));
    if (r.text().size() < min || r.text().size() > max) {
        return r.Invalid(col);
    }
    field = r.str();
    return 0;
}

// "1" sets a flag, empty clears it.
int ReadFlag(CsvRowReader& r, int col, uint8_t& flag) {
    CSV_TRY(r.ReadUnquoted(col));
    if (r.empty()) {
        flag = 0;
    } else if (r.text() == "1") {
        flag = 1;
    } else {
        // Even "0" is refused: in this layout a flag is cleared by leaving the item empty.
        return r.Invalid(col);
    }
    return 0;
}

// The fallback is stored without being held against lo..hi, so a caller may pass a value that the
// column itself could not supply.
int ReadOptionalDigit(CsvRowReader& r, int col, int lo, int hi, int fallback, uint8_t& field) {
    CSV_TRY(r.ReadUnquoted(col));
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

int ReadDigit(CsvRowReader& r, int col, int lo, int hi, uint8_t& field) {
    CSV_TRY(r.ReadUnquoted(col));
    int value = r.OneDigit();
    // The range is checked on the int before it is narrowed. A negative result from OneDigit would
    // otherwise turn into a large uint8_t, -1 into 255 for example.
    if (value < lo || value > hi) {
        return r.Invalid(col);
    }
    field = static_cast<uint8_t>(value);
    return 0;
}

// A choice is written as a word.
int ReadWord(CsvRowReader& r, int col, std::initializer_list<std::string_view> words,
             std::initializer_list<int> values, int& value) {
    CSV_TRY(r.ReadUnquoted(col));
    int index = r.Keyword(words);
    if (index < 0) {
        return r.Invalid(col);
    }
    // The two lists run in parallel: the position of the matched word selects the value, so with
    // values {3, 7} the second word gives 7. An initializer_list has no bounds check, so values
    // must be at least as long as words.
    value = values.begin()[index];
    return 0;
}

// "-" the local host, "=" the host where the event originated, any other
// text names the host.
int ReadRemoteHost(CsvRowReader& r, int col, ActRcmd& rcmd) {
    CSV_TRY(r.ReadUnquoted(col));
    // There is no default host, so an empty item fails. The limit of 128 bytes is tested before
    // the item is told apart as a sign or a name.
    if (r.empty() || r.text().size() > 128) {
        return r.Invalid(col);
    }
    if (r.text() == "-") {
        rcmd.HOSTMODE = 1;
    } else if (r.text() == "=") {
        rcmd.HOSTMODE = 3;
    } else {
        rcmd.HOSTMODE = 2;
        // HOST is filled in this mode only; with "-" and "=" it keeps what it held, so HOSTMODE
        // has to be looked at first.
        rcmd.HOST = r.str();
    }
    return 0;
}

// Mail has one column more than in the earlier layout (41) and audio a
// destination column (54): the stages after each move by one.
constexpr CsvActionLayout kLayout = {
    .rule = {ReadText, ReadFlag, ReadDigit, ReadOptionalDigit, ReadWord},
    .pkbell = {24, 30, false},
    .mail = {31, 41, false},
    .popup = {42, 46, true},
    .sound = {47, 54, false},
    .evtout = {55, 57, true},
    .apl = {58, 62, true},
    .fcmd = {63, 66, false},
    .snmp = {67, 71, false},
    .mailBodyLineBreaksConverted = false,
    .mailKindOneTypeFixed = true,
    .soundDestinations = true,
    .speakDetails = ReadFlag,
    .remoteHost = ReadRemoteHost,
};

}  // namespace

// Like the wrappers below, this binds the shared reader to kLayout as a template argument, which
// is why kLayout has to be constexpr. The wrapper has the plain signature that the stage table in
// ReadRowColumns needs.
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

int ReadRowColumns(CsvRowReader& r, EvntActDef& def, bool continuation) {
    using Stage = int (*)(CsvRowReader&, EvntActDef&, bool);
    // The order is the column order and must stay so, because each stage expects the reader to
    // stand at its own first column.
    static constexpr Stage kStages[] = {read_event, read_actconf, read_actmessage, read_pkbell,
                                        read_mail,  read_popup,   read_sound,      read_evtout,
                                        read_apl,   read_fcmd,    read_snmp};
    for (Stage stage : kStages) {
        // Continuation rows run through all stages too: the first three then skip their columns,
        // which brings the reader to column 24 for the actions. On a failure, what earlier stages
        // of the row stored in def stays there.
        CSV_TRY(stage(r, def, continuation));
    }
    return 0;
}

}  // namespace csv_current
