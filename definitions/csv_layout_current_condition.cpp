// Current layout: event condition, action condition and message action.
#include <utility>

#include "definitions/csv_layout_conditions.h"
#include "definitions/csv_layout_current.h"

namespace csv_current {
namespace {

// Reads an unquoted text of min..max bytes into field.
int ReadText(CsvRowReader& r, int col, std::size_t min, std::size_t max, TableText& field) {
    CSV_TRY(r.ReadUnquoted(col));
    if (r.text().size() < min || r.text().size() > max) {
        return r.Invalid(col);
    }
    field = r.str();
    return 0;
}

// Column of a pattern: empty = any (0), "-" = none (255) where allowed, else
// the pattern itself (1).
int ReadPattern(CsvRowReader& r, int col, std::size_t max, bool dashIsNone, uint8_t& spc,
                TableText& field) {
    CSV_TRY(r.ReadUnquoted(col));
    if (r.text().size() > max) {
        return r.Invalid(col);
    }
    if (r.empty()) {
        spc = 0;
    } else if (dashIsNone && r.text() == "-") {
        spc = 255;
    } else {
        spc = 1;
        field = r.str();
    }
    return 0;
}

// A keyword column whose empty item means 0 and whose words give codes.
int ReadChoice(CsvRowReader& r, int col, std::initializer_list<std::string_view> words,
               std::initializer_list<uint8_t> codes, uint8_t& field) {
    CSV_TRY(r.ReadUnquoted(col));
    if (r.empty()) {
        field = 0;
        return 0;
    }
    int i = r.Keyword(words);
    if (i < 0) {
        return r.Invalid(col);
    }
    // Words and codes are matched by position, so a new word needs its code at the same place. For
    // the severity in column 5, "-" has index 0 and gives 255, while "HALT" has index 4 and gives
    // 4.
    field = codes.begin()[i];
    return 0;
}

int ReadMonitorMessage(CsvRowReader& r, LuMsg& msg) {
    CSV_TRY(r.ReadUnquoted(3));
    if (r.text().size() > 128) {
        return r.Invalid(3);
    }
    if (r.empty()) {
        msg.HOSTSPC = 0;
    } else if (r.text() == "-") {
        // These codes are not those of the remote host column: there "-" gives HOSTMODE 1 and a
        // name gives 2, here "-" gives 2 and a name gives 1.
        msg.HOSTSPC = 2;
    } else if (r.text() == "=") {
        msg.HOSTSPC = 3;
    } else {
        msg.HOSTSPC = 1;
        msg.HOST = r.str();
    }
    CSV_TRY(ReadPattern(r, 4, 16, true, msg.EVNTSPC, msg.EVNTTYPE));
    CSV_TRY(
        ReadChoice(r, 5, {"-", "INFO", "WARN", "ERROR", "HALT"}, {255, 1, 2, 3, 4}, msg.ERRKIND));
    CSV_TRY(r.ReadUnquoted(6));
    if (!r.empty()) {
        // Length and value are limited separately: "0012" is refused for its four bytes, although
        // its value would fit.
        if (r.length() > 3 || r.Digits(999) < 0) {
            return r.Invalid(6);
        }
        // REPNUMSPC records that a number was given, which keeps a written 0 apart from an empty
        // item; an empty item leaves both fields as constructed.
        msg.REPNUMSPC = 1;
        msg.REPNUM = static_cast<uint16_t>(r.Digits(999));
    }
    CSV_TRY(ReadPattern(r, 7, 256, true, msg.LBLSPC, msg.LABEL));
    CSV_TRY(ReadPattern(r, 8, 2048, false, msg.MSGTXTSPC, msg.MSGTXT));
    if (r.version() >= CSV_V200) {
        CSV_TRY(ReadChoice(r, 9, {"REPLY", "REDMSG", "NORM"}, {2, 3, 4}, msg.MSGTYPE));
        CSV_TRY(ReadChoice(r, 10, {"SPEMG", "EMG", "NORM", "WARN"}, {1, 2, 3, 4}, msg.ATTRKIND));
        return 0;
    }
    // Older versions give these two columns no meaning, but they must still be consumed so that
    // read_actconf starts at column 11.
    return item_skip(r, 9, 10);
}

int ReadEventLog(CsvRowReader& r, EvntLog& log) {
    CSV_TRY(ReadChoice(r, 3, {"SY", "SE", "AP"}, {1, 2, 3}, log.LOGKIND));
    CSV_TRY(ReadPattern(r, 4, 253, false, log.SRCSPC, log.SOURCE));
    CSV_TRY(r.ReadUnquoted(5));
    if (!r.empty()) {
        // The limit keeps the ID within 16 bits. ID 0 is accepted, and EVENTIDSPC is what tells it
        // from an item left empty.
        long id = r.Digits(65535);
        if (id < 0) {
            return r.Invalid(5);
        }
        log.EVENTIDSPC = 1;
        log.EVENTID = static_cast<uint32_t>(id);
    }
    CSV_TRY(ReadPattern(r, 6, 64, false, log.CLASSSPC, log.CLASS));
    // This can be tested only now, since the class stands in the column after the event ID.
    if (log.CLASSSPC == 1 && log.EVENTIDSPC != 1) {
        return r.Invalid(5);  // a class is only given together with an event ID
    }
    CSV_TRY(
        ReadChoice(r, 7, {"ERROR", "WARN", "INFO", "SUCC", "FAIL"}, {1, 2, 3, 4, 5}, log.EVNTKIND));
    // "SUCC" and "FAIL" give 4 and 5, and "SE" gives log kind 2. "SY" with "FAIL" yields 1 and 5
    // and is refused, and so is an empty log kind, which yields 0.
    if (log.EVNTKIND >= 4 && log.LOGKIND != 2) {
        return r.Invalid(7);  // audit results exist only in the security log
    }
    return item_skip(r, 8, 10);
}

int ReadLogFile(CsvRowReader& r, LogWatch& watch) {
    // Neither column takes "-" as none here; it would be stored as the pattern itself.
    CSV_TRY(ReadPattern(r, 3, 256, false, watch.LBLSPC, watch.LABEL));
    CSV_TRY(ReadPattern(r, 4, 1024, false, watch.MSGSPC, watch.MESSAGE));
    return item_skip(r, 5, 10);
}

// Text and background colour: empty, 0..15, or 20 for the standard colour.
int ReadColour(CsvRowReader& r, int col, uint8_t& spc, uint8_t& colour) {
    CSV_TRY(r.ReadUnquoted(col));
    // Both fields keep their constructed values, so an empty item does not select a colour.
    if (r.empty()) {
        return 0;
    }
    // The limit of 20 lets 16 to 19 through as numbers; the range test below then refuses them.
    // For 20 only spc is set and colour stays untouched.
    long value = r.Digits(20);
    if (value == 20) {
        spc = 2;
    } else if (value >= 0 && value <= 15) {
        spc = 1;
        colour = static_cast<uint8_t>(value);
    } else {
        return r.Invalid(col);
    }
    return 0;
}

}  // namespace

namespace {

int ReadPlain(CsvRowReader& r, int col) { return r.ReadUnquoted(col); }

int ReadDay(CsvRowReader& r, int col, uint8_t& field) {
    CSV_TRY(r.ReadUnquoted(col));
    int day = r.OneDigit();
    if (day < 0 || day > 2) {
        return r.Invalid(col);
    }
    field = static_cast<uint8_t>(day);
    return 0;
}

int ReadCalendar(CsvRowReader& r, int col, TableText& field) {
    return ReadText(r, col, 1, 24, field);
}

// "1" for all day, else a time range.
int ReadTime(CsvRowReader& r, int col, ActCond& cond) {
    if (r.text() == "1") {
        cond.ACTTIME = 1;
    } else if (ParseTimeRange(r.text().data(), r.length(), cond.STARTTIME, cond.ENDTIME) == 1) {
        cond.ACTTIME = 2;
    } else {
        return r.Invalid(col);
    }
    return 0;
}

constexpr CsvConditionLayout kConditions{
    ReadMonitorMessage, ReadEventLog, ReadLogFile, ReadPlain, ReadDay, ReadCalendar, ReadTime};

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
    // msg refers into action, so it must not be used once action has been moved into the list
    // below.
    ActMsg& msg = std::get<ActMsg>(action.body);
    CSV_TRY(r.ReadUnquoted(15));
    // The index of the word is stored directly as the flag, so the order matters: "NOSEND" must
    // stay at 0 and "SEND" at 1. The log words in column 16 work the same way.
    int send = r.Keyword({"NOSEND", "SEND"});
    if (send < 0) {
        return r.Invalid(15);
    }
    msg.SENDUP = static_cast<uint8_t>(send);
    CSV_TRY(r.ReadUnquoted(16));
    int log = r.Keyword({"NOLOG", "LOG"});
    if (log < 0) {
        return r.Invalid(16);
    }
    msg.LOGWRITE = static_cast<uint8_t>(log);
    // Columns 17 to 22 count only if the message is sent or logged. Otherwise they are skipped,
    // and values that would be refused here cause no error.
    if (msg.SENDUP == 1 || msg.LOGWRITE == 1) {
        CSV_TRY(r.ReadUnquoted(17));
        if (r.text().size() > 16) {
            return r.Invalid(17);
        }
        if (!r.empty()) {
            msg.STUPEVNT = 1;
            msg.EVNTNAME = r.str();
        }
        CSV_TRY(ReadChoice(r, 18, {"SPEMG", "EMG", "NORM", "WARN"}, {1, 2, 3, 4}, msg.STUPSEV));
        CSV_TRY(r.ReadUnquoted(19));
        if (!r.empty()) {
            if (r.length() > 3 || r.Digits(999) < 0) {
                return r.Invalid(19);
            }
            msg.CHGREPNUM = 1;
            msg.REPNUM = static_cast<uint16_t>(r.Digits(999));
        }
        CSV_TRY(ReadColour(r, 20, msg.CHARCLRSPC, msg.CHARCLR));
        CSV_TRY(ReadColour(r, 21, msg.BACKCLRSPC, msg.BACKCLR));
        CSV_TRY(r.ReadUnquoted(22));
        if (!r.empty() && r.text() != "1") {
            return r.Invalid(22);
        }
        msg.TRBL = r.empty() ? 0 : 1;
    } else {
        CSV_TRY(item_skip(r, 17, 22));
    }
    // Column 23 lies outside the test above and is read in both cases. Before this version its
    // content is dropped, but the column still has to be consumed.
    if (r.version() >= CSV_V250) {
        CSV_TRY(ReadPattern(r, 23, 255, false, msg.EVNTEDT, msg.TCLPRCDR));
    } else {
        CSV_TRY(r.Read(23));
    }
    // The message action always heads the list.
    def.actions.insert(def.actions.begin(), std::move(action));
    // The count is kept by hand next to the list and must change together with it.
    ++def.ACTNUM;
    return 0;
}

}  // namespace csv_current
