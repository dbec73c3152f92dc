/*
 * Describes, for messages to a user, what value a keyword of the text definition file takes, and
 * tests a value against that description. One constant table holds the descriptions: a section,
 * plus the event type inside an event section, selects the rows of a place, and the keyword
 * selects one of them. FindExpectation hands out a row, KeywordsOf lists a place's rows together
 * with its marker lines, and FormAccepts takes a row and judges a value's form. Nothing here
 * stores into a definition or checks the line named in a row's needs.
 */
#include "definitions/text_expectations.h"

#include "definitions/text_values.h"

namespace {

using F = ValueForm;

// Every keyword of every place, with the form its value takes and the line
// that must come before it. Kept beside the keyword rules' own tables; the
// test TextFault.EveryKeywordHasAnExpectation holds the two together.
constexpr ValueExpectation kExpectations[] = {
    // Definition level.
    {"", 0, "DEFNUM", F::AtLeast, 1, 0, "", ""},
    {"", 0, "DEFFLAG", F::Range, 0, 1, "", ""},
    {"", 0, "DEFFROM", F::OneOf, 0, 0, "1, 2, 3, 4, 240", ""},
    {"", 0, "EVNTTYPE", F::Range, 1, 3, "", ""},
    {"", 0, "ACTNUM", F::Range, 0, 9, "", ""},
    {"", 0, "ALLTIMEFLG", F::Range, 0, 1, "", ""},
    // Monitor message.
    {"[EVNTSTART]", 1, "HOSTSPC", F::Range, 0, 3, "", ""},
    {"[EVNTSTART]", 1, "HOST", F::Text, 0, 128, "", "HOSTSPC 1"},
    {"[EVNTSTART]", 1, "EVNTSPC", F::OneOf, 0, 0, "0, 1, 255", ""},
    {"[EVNTSTART]", 1, "EVNTTYPE", F::Text, 0, 16, "", "EVNTSPC 1"},
    {"[EVNTSTART]", 1, "LBLSPC", F::OneOf, 0, 0, "0, 1, 255", ""},
    {"[EVNTSTART]", 1, "LABEL", F::Text, 0, 256, "", "LBLSPC 1"},
    {"[EVNTSTART]", 1, "ERRKIND", F::OneOf, 0, 0, "0, 1, 2, 3, 4, 255", ""},
    {"[EVNTSTART]", 1, "REPNUMSPC", F::Range, 0, 1, "", ""},
    {"[EVNTSTART]", 1, "REPNUM", F::Range, 0, 999, "", "REPNUMSPC 1"},
    {"[EVNTSTART]", 1, "MSGTXTSPC", F::Range, 0, 1, "", ""},
    {"[EVNTSTART]", 1, "MSGTXT", F::Text, 0, 2048, "", "MSGTXTSPC 1"},
    {"[EVNTSTART]", 1, "MSGTYPE", F::AnyNumber, 0, 0, "", ""},
    {"[EVNTSTART]", 1, "ATTRKIND", F::AnyNumber, 0, 0, "", ""},
    // Windows event log.
    {"[EVNTSTART]", 2, "EVNTKIND", F::Range, 0, 5, "", ""},
    {"[EVNTSTART]", 2, "LOGKIND", F::Range, 0, 3, "", ""},
    {"[EVNTSTART]", 2, "SRCSPC", F::Range, 0, 1, "", ""},
    {"[EVNTSTART]", 2, "SOURCE", F::Text, 0, 253, "", "SRCSPC 1"},
    {"[EVNTSTART]", 2, "EVENTIDSPC", F::Range, 0, 1, "", ""},
    {"[EVNTSTART]", 2, "EVENTID", F::Range, 0, 65535, "", "EVENTIDSPC 1"},
    {"[EVNTSTART]", 2, "CLASSSPC", F::OneOf, 0, 0, "0, 1, 255", ""},
    {"[EVNTSTART]", 2, "CLASS", F::Text, 0, 64, "", "CLASSSPC 1"},
    {"[EVNTSTART]", 2, "EXPLNSPC", F::Range, 0, 1, "", ""},
    {"[EVNTSTART]", 2, "EXPLAIN", F::Text, 0, 1024, "", "EXPLNSPC 1"},
    // Application log file.
    {"[EVNTSTART]", 3, "LBLSPC", F::Range, 0, 1, "", ""},
    {"[EVNTSTART]", 3, "LABEL", F::Text, 0, 256, "", "LBLSPC 1"},
    {"[EVNTSTART]", 3, "MSGSPC", F::Range, 0, 1, "", ""},
    {"[EVNTSTART]", 3, "MESSAGE", F::Text, 0, 1024, "", "MSGSPC 1"},
    // Action condition.
    {"[ACTCONDSTART]", 0, "ACTRANGE", F::Range, 0, 2, "", ""},
    {"[ACTCONDSTART]", 0, "ACTDAY", F::Range, 0, 2, "", "ACTRANGE 1, 2"},
    {"[ACTCONDSTART]", 0, "CALENDAR", F::Text, 0, 24, "", "ACTDAY 1, 2"},
    {"[ACTCONDSTART]", 0, "ACTTIME", F::Range, 1, 2, "", "ACTRANGE 1, 2"},
    {"[ACTCONDSTART]", 0, "STARTTIME", F::Time, 0, 0, "", "ACTRANGE 1, 2 + ACTTIME 2"},
    {"[ACTCONDSTART]", 0, "ENDTIME", F::Time, 0, 0, "", "ACTRANGE 1, 2 + ACTTIME 2"},
    // Message action.
    {"ACTMSG", 0, "SENDUP", F::Range, 0, 1, "", ""},
    {"ACTMSG", 0, "LOGWRITE", F::Range, 0, 1, "", ""},
    {"ACTMSG", 0, "STUPEVNT", F::Range, 0, 1, "", ""},
    {"ACTMSG", 0, "CHGREPNUM", F::Range, 0, 1, "", ""},
    {"ACTMSG", 0, "TRBL", F::Range, 0, 1, "", ""},
    {"ACTMSG", 0, "EVNTEDT", F::Range, 0, 1, "", ""},
    {"ACTMSG", 0, "EVNTNAME", F::Text, 0, 16, "", "STUPEVNT 1"},
    {"ACTMSG", 0, "STUPSEV", F::Range, 0, 4, "", ""},
    {"ACTMSG", 0, "REPNUM", F::Range, 0, 999, "", "CHGREPNUM 1"},
    {"ACTMSG", 0, "CHARCLRSPC", F::Range, 0, 2, "", ""},
    {"ACTMSG", 0, "BACKCLRSPC", F::Range, 0, 2, "", ""},
    {"ACTMSG", 0, "CHARCLR", F::Range, 0, 15, "", "CHARCLRSPC 1"},
    {"ACTMSG", 0, "BACKCLR", F::Range, 0, 15, "", "BACKCLRSPC 1"},
    {"ACTMSG", 0, "TCLPRCDR", F::Text, 0, 255, "", ""},
    // Pager.
    {"ACTPKBELL", 0, "PRACMETH", F::Range, 1, 2, "", ""},
    {"ACTPKBELL", 0, "ADDRNUM", F::AtLeast, 0, 0, "", ""},
    {"ACTPKBELL", 0, "ADDR", F::Address, 0, 0,
     "1 ID NAME (ID <= 20, NAME <= 64), 2 NAME EXT (NAME <= 128, EXT <= 64)", ""},
    {"ACTPKBELL", 0, "MSGTYPE", F::Range, 1, 2, "", ""},
    {"ACTPKBELL", 0, "MESSAGE", F::Text, 0, 256, "", ""},
    // Mail.
    {"ACTMAIL", 0, "PRACMETH", F::Range, 1, 2, "", ""},
    {"ACTMAIL", 0, "TITLE", F::Text, 0, 64, "", ""},
    {"ACTMAIL", 0, "COMMENT", F::Comment, 0, 2048, "", ""},
    {"ACTMAIL", 0, "SENDFILE", F::Text, 0, 259, "", ""},
    {"ACTMAIL", 0, "SENDEVNT", F::Range, 0, 1, "", ""},
    {"ACTMAIL", 0, "SENDMESG", F::Range, 0, 1, "", ""},
    {"ACTMAIL", 0, "SENDIMODE", F::Range, 0, 1, "", ""},
    {"ACTMAIL", 0, "ADDRNUM", F::AtLeast, 0, 0, "", ""},
    {"ACTMAIL", 0, "ADDR", F::Address, 0, 0,
     "1 D ID NAME (D 1, 2 or 3; ID <= 20, NAME <= 64), 2 2 ADDRESS (<= 256), 2 1 NAME (<= 20)", ""},
    // Pop-up.
    {"ACTPPMSG", 0, "PRACMETH", F::Range, 1, 2, "", ""},
    {"ACTPPMSG", 0, "ADDRNUM", F::AtLeast, 0, 0, "", ""},
    {"ACTPPMSG", 0, "ADDR", F::Address, 0, 0,
     "1 ID NAME (ID <= 20, NAME <= 64), 2 NAME (<= 20), 3 NAME (<= 15)", ""},
    {"ACTPPMSG", 0, "SENDPPMSG", F::Text, 0, 128, "", ""},
    // Audio.
    {"ACTSOUND", 0, "PRACMETH", F::Range, 1, 2, "", ""},
    {"ACTSOUND", 0, "SOUNDTYPE", F::Range, 1, 3, "", ""},
    {"ACTSOUND", 0, "VOICETYPE", F::AnyNumber, 0, 0, "", "SOUNDTYPE 1"},
    {"ACTSOUND", 0, "SENDEVNT", F::AnyNumber, 0, 0, "", "SOUNDTYPE 1"},
    {"ACTSOUND", 0, "REPEATNUM", F::AtLeast, -1, 0, "", ""},
    {"ACTSOUND", 0, "TXTFILE", F::SoundText, 0, 0, "", "SOUNDTYPE 1, 3"},
    {"ACTSOUND", 0, "ADDRNUM", F::AtLeast, 0, 0, "", ""},
    {"ACTSOUND", 0, "ADDR", F::Address, 0, 0, "2 NAME (NAME <= 128)", ""},
    // Event log output.
    {"ACTEVNTLOGOUT", 0, "PRACMETH", F::Range, 1, 2, "", ""},
    {"ACTEVNTLOGOUT", 0, "EVNTERRKIND", F::OneOf, 0, 0, "1, 2, 4", ""},
    {"ACTEVNTLOGOUT", 0, "COMNAME", F::Text, 0, 15, "", ""},
    {"ACTEVNTLOGOUT", 0, "MSGTEXT", F::Text, 0, 1024, "", ""},
    // Program invocation.
    {"ACTAPL", 0, "PRACMETH", F::Range, 1, 2, "", ""},
    {"ACTAPL", 0, "STARTMODE", F::Range, 1, 3, "", ""},
    {"ACTAPL", 0, "CMDNAME", F::Text, 0, 259, "", ""},
    {"ACTAPL", 0, "CMDPARAM", F::Text, 0, 1021, "", ""},
    {"ACTAPL", 0, "CMDDIR", F::Text, 0, 255, "", ""},
    // Remote command.
    {"ACTRCMD", 0, "PRACMETH", F::Range, 1, 2, "", ""},
    {"ACTRCMD", 0, "HOSTMODE", F::Range, 1, 3, "", ""},
    {"ACTRCMD", 0, "HOST", F::Text, 1, 128, "", "HOSTMODE 2"},
    {"ACTRCMD", 0, "CMDNAME", F::Text, 1, 1023, "", ""},
    {"ACTRCMD", 0, "CMDPARAM", F::Text, 1, 1021, "", ""},
    // SNMP trap.
    {"ACTSNMP", 0, "PRACMETH", F::Range, 1, 2, "", ""},
    {"ACTSNMP", 0, "CMTYNAME", F::Text, 0, 256, "", ""},
    {"ACTSNMP", 0, "HOST", F::Text, 0, 256, "", ""},
    {"ACTSNMP", 0, "MSG", F::Text, 0, 256, "", ""},
    {"ACTSNMP", 0, "MSGKIND", F::Range, 0, 1, "", ""},
};

// These have no row in kExpectations, so KeywordsOf appends them to the keywords of the definition
// level.
constexpr std::string_view kDefinitionMarkers[] = {"[EVNTSTART]", "[ACTCONDSTART]", "[ACTSTART]",
                                                   "[DEFEND]"};
// The complete answer of KeywordsOf for "[ACTSTART]": the table has no row with that section,
// because an action's rows stand under its own name, such as "ACTMAIL".
constexpr std::string_view kActionStarts[] = {
    "ACTMSGSTART",        "ACTPKBELLSTART", "ACTMAILSTART", "ACTPPMSGSTART", "ACTSOUNDSTART",
    "ACTEVNTLOGOUTSTART", "ACTAPLSTART",    "ACTRCMDSTART", "ACTSNMPSTART",  "[ACTEND]",
};

// The event type counts only inside "[EVNTSTART]", where one keyword can have several rows: LBLSPC
// takes 0, 1 or 255 for type 1, but 0 to 1 for type 3. For other sections the argument is ignored,
// so it may hold anything.
bool SamePlace(const ValueExpectation& e, std::string_view section, int eventType) {
    return e.section == section && (section != "[EVNTSTART]" || e.eventType == eventType);
}

// Looks at the start of the text only: blanks or tabs, at most one sign, then one digit.
// FormAccepts asks this first because the int32_t from ParseNumber does not show whether the text
// held a digit.
bool IsNumber(std::string_view v) {
    std::size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    // One sign is passed over, so " -5" is a number, while "--5" stops at its second sign and is
    // not.
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    // The size test comes first, since an empty value, or one of blanks or a lone sign, leaves i
    // at the end. What follows the first digit is not looked at: "12x" passes.
    return i < v.size() && v[i] >= '0' && v[i] <= '9';
}

}  // namespace

// Returns a pointer into the constant table, so it stays valid and must not be freed. A marker
// line such as "[EVNTEND]" has no row and gives null, as does a keyword that belongs to another
// place.
const ValueExpectation* FindExpectation(std::string_view section, int eventType,
                                        std::string_view keyword) {
    for (const ValueExpectation& e : kExpectations) {
        // Both parts are needed: EVNTTYPE is a number from 1 to 3 on the definition level, but a
        // text of up to 16 bytes in an event section of type 1.
        if (SamePlace(e, section, eventType) && e.keyword == keyword) {
            return &e;
        }
    }
    return nullptr;
}

// The words come in table order, with the markers last. The views point at string literals, so
// they outlive the vector. An unknown section gives an empty list, and an event section of a type
// outside 1 to 3 gives "[EVNTEND]" alone.
std::vector<std::string_view> KeywordsOf(std::string_view section, int eventType) {
    std::vector<std::string_view> words;
    if (section == "[ACTSTART]") {
        words.assign(std::begin(kActionStarts), std::end(kActionStarts));
        return words;
    }
    for (const ValueExpectation& e : kExpectations) {
        if (SamePlace(e, section, eventType)) {
            words.push_back(e.keyword);
        }
    }
    if (section.empty()) {
        words.insert(words.end(), std::begin(kDefinitionMarkers), std::end(kDefinitionMarkers));
    } else if (section == "[EVNTSTART]") {
        words.push_back("[EVNTEND]");
    } else if (section == "[ACTCONDSTART]") {
        words.push_back("[ACTCONDEND]");
    } else {
        // An action's end line is found by cutting the three letters of END: "ACTMAILEND" has 10
        // characters, and its first 7 give the section "ACTMAIL". An entry that ended otherwise
        // would never match its section.
        static const std::string_view kEnds[] = {"ACTMSGEND",   "ACTPKBELLEND", "ACTMAILEND",
                                                 "ACTPPMSGEND", "ACTSOUNDEND",  "ACTEVNTLOGOUTEND",
                                                 "ACTAPLEND",   "ACTRCMDEND",   "ACTSNMPEND"};
        for (std::string_view end : kEnds) {
            if (end.substr(0, end.size() - 3) == section) words.push_back(end);
        }
    }
    return words;
}

// Only the form is judged, so HOST with a 10-byte value passes even where HOSTSPC is not 1.
// soundType matters for SoundText alone.
bool FormAccepts(const ValueExpectation& e, std::string_view value, int soundType) {
    // Parsed before the form is known; the numeric forms use n only after IsNumber has passed.
    const int32_t n = ParseNumber(value);
    switch (e.form) {
        case ValueForm::Range:
            return IsNumber(value) && n >= e.lo && n <= e.hi;
        case ValueForm::AtLeast:
            // The row's hi is not used here. REPEATNUM has lo -1, so "-1" passes and "-2" does
            // not.
            return IsNumber(value) && n >= e.lo;
        case ValueForm::OneOf: {
            if (!IsNumber(value)) return false;
            // The list is cut at its commas and compared as numbers: "0, 1, 255" gives "0", " 1"
            // and " 255", so ParseNumber has to pass over the blank before an entry.
            std::string_view rest = e.oneOf;
            while (!rest.empty()) {
                std::size_t comma = rest.find(',');
                if (ParseNumber(rest.substr(0, comma)) == n) return true;
                // The last entry has no comma and must empty the rest explicitly: npos + 1 wraps
                // to 0, and substr(0) would return the same text again without end.
                rest = comma == std::string_view::npos ? "" : rest.substr(comma + 1);
            }
            return false;
        }
        case ValueForm::AnyNumber:
            return true;
        case ValueForm::Text:
        case ValueForm::Comment:
            // Sizes are bytes, both ends included. The casts need lo and hi not to be negative,
            // which holds for the Text and Comment rows; a lo of -1 would turn into a huge size
            // and refuse every value.
            return value.size() >= static_cast<std::size_t>(e.lo) &&
                   value.size() <= static_cast<std::size_t>(e.hi);
        case ValueForm::SoundText:
            // The limit depends on the sound type, so it cannot stand in the row's lo and hi: 1024
            // bytes for type 1, 259 for type 3. Another type refuses even an empty value.
            return soundType == 1 ? value.size() <= 1024 : soundType == 3 && value.size() <= 259;
        case ValueForm::Time: {
            // StoreTime is also what the STARTTIME and ENDTIME rules call, so both judge a time
            // alike. The stored text is thrown away.
            std::string stored;
            return StoreTime(stored, value);
        }
        case ValueForm::Address:
            return false;  // told apart by the address check itself
    }
    // Each enumerator returns inside the switch, so this is reached only by a value that is none
    // of them.
    return false;
}
