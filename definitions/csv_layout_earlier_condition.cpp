// Earlier layout: event condition, action condition and message action.
#include <utility>

#include "definitions/csv_layout_conditions.h"
#include "definitions/csv_layout_earlier.h"

namespace csv_earlier {
namespace {

// A quoted text becomes the pattern (spc 1); otherwise the item must be a
// number whose value is one of the allowed plain values, stored as spc.
int ReadPatternOrNumber(CsvRowReader& r, int col, std::size_t max,
                        std::initializer_list<long> plain, uint8_t& spc, TableText& field) {
    CSV_TRY(r.Read(col));
    if (IsQuoted(r)) {
        spc = 1;
        return TakeQuoted(r, col, max, field);
    }
    long value = r.Digits(255);
    for (long allowed : plain) {
        if (value == allowed) {
            spc = static_cast<uint8_t>(value);
            return 0;
        }
    }
    return r.Invalid(col);
}

// A quoted number of value 0..max (spc 1) or the digit 0 (spc 0).
int ReadQuotedNumberOrZero(CsvRowReader& r, int col, long max, uint8_t& spc, long& value) {
    CSV_TRY(r.Read(col));
    // The text is compared, not the number, so a bare 00 is refused below for lacking quotes.
    // value is not written in this case; callers set it to 0 beforehand.
    if (r.text() == "0") {
        spc = 0;
        return 0;
    }
    if (!IsQuoted(r)) {
        return r.Invalid(col);
    }
    // The digits can be read only after the quotes are gone. A quoted 0 ends with spc 1 and value
    // 0, which differs from the bare 0 above.
    r.Unquote();
    value = r.Digits(max);
    if (value < 0) {
        return r.Invalid(col);
    }
    spc = 1;
    return 0;
}

// A quoted text (spc 1 with the text) or the digit 0 (spc 0).
int ReadText0(CsvRowReader& r, int col, std::size_t max, uint8_t& spc, TableText& field) {
    CSV_TRY(r.Read(col));
    if (r.text() == "0") {
        spc = 0;
        return 0;
    }
    spc = 1;
    return TakeQuoted(r, col, max, field);
}

int ReadMonitorMessage(CsvRowReader& r, LuMsg& msg) {
    CSV_TRY(r.Read(3));
    if (IsQuoted(r)) {
        msg.HOSTSPC = 1;
        CSV_TRY(TakeQuoted(r, 3, 128, msg.HOST));
    } else {
        int spc = r.OneDigit();
        // A bare 1 is refused because that code stands for a host given by name, which has to be
        // written as a quoted text.
        if (spc != 0 && spc != 2 && spc != 3) {
            return r.Invalid(3);
        }
        msg.HOSTSPC = static_cast<uint8_t>(spc);
    }
    CSV_TRY(ReadPatternOrNumber(r, 4, 16, {0, 255}, msg.EVNTSPC, msg.EVNTTYPE));
    CSV_TRY(r.Read(5));
    long errkind = r.Digits(255);
    // The kinds 0 to 4 and the single value 255 are accepted; 5 to 254 pass the limit of Digits
    // and are refused here.
    if (!(errkind >= 0 && errkind <= 4) && errkind != 255) {
        return r.Invalid(5);
    }
    msg.ERRKIND = static_cast<uint8_t>(errkind);
    // The helper works on a long and leaves it alone for a bare 0, so this start value is what
    // REPNUM then receives. The limit of 999 makes the narrowing lossless.
    long repnum = 0;
    CSV_TRY(ReadQuotedNumberOrZero(r, 6, 999, msg.REPNUMSPC, repnum));
    msg.REPNUM = static_cast<uint16_t>(repnum);
    CSV_TRY(ReadPatternOrNumber(r, 7, 256, {0, 255}, msg.LBLSPC, msg.LABEL));
    CSV_TRY(ReadText0(r, 8, 2048, msg.MSGTXTSPC, msg.MSGTXT));
    // In older versions the two columns carry nothing for the condition, yet the reader has to be
    // moved past them to column 11.
    if (r.version() < CSV_V200) {
        return item_skip(r, 9, 10);
    }
    CSV_TRY(r.Read(9));
    int type = r.OneDigit();
    // 1 is left out on purpose of the accepted values: the message types are 0, 2, 3 and 4, so a
    // plain range check by ReadDigit would not do.
    if (type != 0 && type != 2 && type != 3 && type != 4) {
        return r.Invalid(9);
    }
    msg.MSGTYPE = static_cast<uint8_t>(type);
    return ReadDigit(r, 10, 0, 4, msg.ATTRKIND);
}

int ReadEventLog(CsvRowReader& r, EvntLog& log) {
    CSV_TRY(ReadDigit(r, 3, 0, 3, log.LOGKIND));
    CSV_TRY(ReadText0(r, 4, 253, log.SRCSPC, log.SOURCE));
    // As with the reply number, 0 is stored when no ID is given, and EVENTIDSPC tells that from a
    // quoted 0.
    long id = 0;
    CSV_TRY(ReadQuotedNumberOrZero(r, 5, 65535, log.EVENTIDSPC, id));
    log.EVENTID = static_cast<uint32_t>(id);
    CSV_TRY(ReadText0(r, 6, 64, log.CLASSSPC, log.CLASS));
    if (log.CLASSSPC == 1 && log.EVENTIDSPC != 1) {
        return r.Invalid(6);  // a class is only given together with an event ID
    }
    CSV_TRY(ReadDigit(r, 7, 0, 5, log.EVNTKIND));
    // Kinds 4 and 5 need log kind 2. Log kind 0 does not satisfy this either, so 0 in column 3
    // with 4 in column 7 is refused.
    if (log.EVNTKIND >= 4 && log.LOGKIND != 2) {
        return r.Invalid(7);  // audit results exist only in the security log
    }
    return item_skip(r, 8, 10);
}

int ReadLogFile(CsvRowReader& r, LogWatch& watch) {
    // Both items must be present: a bare 0 leaves the pattern out, an empty item is an error.
    CSV_TRY(ReadText0(r, 3, 256, watch.LBLSPC, watch.LABEL));
    CSV_TRY(ReadText0(r, 4, 1024, watch.MSGSPC, watch.MESSAGE));
    return item_skip(r, 5, 10);
}

// Colours: a quoted number 0..15 of one or two digits; the plain values 20
// (standard colour) and 30 (unchanged).
int ReadColour(CsvRowReader& r, int col, uint8_t& spc, uint8_t& colour) {
    CSV_TRY(r.Read(col));
    if (IsQuoted(r)) {
        r.Unquote();
        // The length is taken after unquoting, so a quoted 07 has two bytes and can pass, while a
        // quoted 007 has three and is refused whatever its value.
        long value = r.length() <= 2 ? r.Digits(15) : -1;
        if (value < 0) {
            return r.Invalid(col);
        }
        spc = 1;
        colour = static_cast<uint8_t>(value);
        return 0;
    }
    // Bare numbers are codes here, not colours: a bare 15 is refused, while a quoted 15 selects
    // colour 15. colour is not written for 20 or 30.
    long value = r.Digits(30);
    if (value == 20) {
        spc = 2;
    } else if (value == 30) {
        spc = 0;
    } else {
        return r.Invalid(col);
    }
    return 0;
}

}  // namespace

namespace {

int ReadAsRead(CsvRowReader& r, int col) { return r.Read(col); }

int ReadDay(CsvRowReader& r, int col, uint8_t& field) { return ReadDigit(r, col, 0, 2, field); }

int ReadCalendar(CsvRowReader& r, int col, TableText& field) {
    return ReadQuoted(r, col, 24, field);
}

// A quoted time range, or 1 or 3 for the time kind.
int ReadTime(CsvRowReader& r, int col, ActCond& cond) {
    if (IsQuoted(r)) {
        r.Unquote();
        if (ParseTimeRange(r.text().data(), r.length(), cond.STARTTIME, cond.ENDTIME) == 0) {
            return r.Invalid(col);
        }
        cond.ACTTIME = 2;
    } else if (r.text() == "1" || r.text() == "3") {
        cond.ACTTIME = static_cast<uint8_t>(r.OneDigit());
    } else {
        return r.Invalid(col);
    }
    return 0;
}

constexpr CsvConditionLayout kConditions{
    ReadMonitorMessage, ReadEventLog, ReadLogFile, ReadAsRead, ReadDay, ReadCalendar, ReadTime};

}  // namespace

int read_event(CsvRowReader& r, EvntActDef& def, bool continuation) {
    return csv_conditions::ReadEvent<kConditions>(r, def, continuation);
}

int read_actconf(CsvRowReader& r, EvntActDef& def, bool continuation) {
    return csv_conditions::ReadActconf<kConditions>(r, def, continuation);
}

int read_actmessage(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        return item_skip(r, 15, 23);
    }
    ActDef action = MakeAction(ACTKIND_MSG);
    action.PRACMETH = 1;
    ActMsg& msg = std::get<ActMsg>(action.body);
    CSV_TRY(ReadDigit(r, 15, 0, 1, msg.SENDUP));
    CSV_TRY(ReadDigit(r, 16, 0, 1, msg.LOGWRITE));
    // With neither sending nor logging the details have no use and are skipped; otherwise each of
    // columns 17 to 22 must hold a valid item, as none of them may be empty.
    if (msg.SENDUP == 0 && msg.LOGWRITE == 0) {
        CSV_TRY(item_skip(r, 17, 22));
    } else {
        CSV_TRY(ReadText0(r, 17, 16, msg.STUPEVNT, msg.EVNTNAME));
        CSV_TRY(ReadDigit(r, 18, 0, 4, msg.STUPSEV));
        CSV_TRY(r.Read(19));
        // A bare 0 leaves the reply number unchanged. A quoted 0 is a real value: it sets
        // CHGREPNUM to 1 and REPNUM to 0.
        if (r.text() != "0") {
            if (!IsQuoted(r)) {
                return r.Invalid(19);
            }
            r.Unquote();
            long repnum = r.length() <= 3 ? r.Digits(999) : -1;
            if (repnum < 0) {
                return r.Invalid(19);
            }
            msg.CHGREPNUM = 1;
            msg.REPNUM = static_cast<uint16_t>(repnum);
        }
        CSV_TRY(ReadColour(r, 20, msg.CHARCLRSPC, msg.CHARCLR));
        CSV_TRY(ReadColour(r, 21, msg.BACKCLRSPC, msg.BACKCLR));
        CSV_TRY(ReadDigit(r, 22, 0, 1, msg.TRBL));
    }
    // The column is consumed in every version but interpreted in one only. There, empty and a bare
    // 0 both mean no procedure, and anything else must be a quoted text.
    CSV_TRY(r.Read(23));
    if (r.version() == CSV_V250 && !r.empty() && r.text() != "0") {
        msg.EVNTEDT = 1;
        CSV_TRY(TakeQuoted(r, 23, 255, msg.TCLPRCDR));
    }
    // Inserting at the front keeps the message action ahead of the others. As continuation rows
    // return above, a definition gets one from its first row only.
    def.actions.insert(def.actions.begin(), std::move(action));
    ++def.ACTNUM;
    return 0;
}

}  // namespace csv_earlier
