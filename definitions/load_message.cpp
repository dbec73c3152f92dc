/*
 * Turns the outcome of a failed definition load into one line of words for the user.
 * DescribeLoadFault takes the LoadFault record and tries the file, text and CSV wordings in turn;
 * each answers with an empty string for a fault kind that is not its own, which is what moves the
 * search on. The sentences are templates from the string table, and their inserts are often built
 * from further templates for the place, the expected form and the value found. FileFaultOf and
 * LocateCsvFault go back to the file on disk, one to classify it, the other to turn a byte offset
 * into a line number. LocateCsvFault has to run before DescribeLoadFault if that line is to appear
 * in the message. DescribeLoadCode needs no fault record, just the reader's numeric code.
 */
#include "definitions/load_message.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "definitions/csv_expectations.h"
#include "definitions/text_expectations.h"
#include "platform/placeholders.h"
#include "platform/string_table.h"

namespace {

// Message texts (resources/strings): where a load stopped and why.
enum : int {
    kMsgHeader = 170001,
    kMsgOutside = 170002,
    kMsgUnknown = 170003,
    kMsgBadValue = 170004,
    kMsgNotSelected = 170005,
    kMsgEndNotAlone = 170006,
    kMsgDataEnded = 170007,
    kMsgNoEventType = 170008,
    kMsgAddressCount = 170009,
    kMsgBlankLine = 170010,
    kMsgActnumZero = 170011,
    kMsgLeadingBlank = 170012,
    // The kPlace, kForm and kFound texts are fragments: their finished wording is passed as an
    // insert to one of the kMsg sentences above.
    kPlaceDefinition = 170020,
    kPlaceEvent = 170021,
    kPlaceActCond = 170022,
    kPlaceBlock = 170023,
    kPlaceAction = 170024,
    kFormRange = 170030,
    kFormOneOf = 170031,
    kFormAtLeast = 170032,
    kFormText = 170033,
    kFormTextMin = 170034,
    kFormTime = 170035,
    kFormNumber = 170036,
    kFormAddress = 170037,
    kFormComment = 170038,
    kFormSound = 170039,
    kFoundText = 170040,
    kFoundLength = 170041,
    kAddressLength = 170042,
    kFileMissing = 170050,
    kFileNotRegular = 170051,
    kFileEmpty = 170052,
    kFilePermission = 170053,
    kFileRead = 170054,
    kReaderCode = 170055,
    kCsvRead = 170060,
    kCsvInvalid = 170061,
    kCsvVersion = 170063,
    kCsvCmdVersion = 170064,
    kCsvEarlier = 170065,
    kCsvHeader = 170066,
};

// Reader codes' own texts (the messages the program has always shown).
enum : int {
    // LoadCodeMessageId picks among these by file type and reader code.
    kMsgCsvReadFailed = 61449,
    kMsgTextNoMemory = 61450,
    kMsgTextCannotOpen = 61451,
    kMsgTextCorrupted = 61452,
    kMsgTextReadFailed = 61453,
    kMsgCsvInvalid = 61472,
    kMsgCsvNoMemory = 61473,
};

// The text of `id` with %1.. replaced by the arguments.
std::string Text(const StringTable& s, int id, std::initializer_list<std::string> args = {}) {
    return FormatInserts(s.Text(id), args);
}

std::string Num(long long n) { return std::to_string(n); }

// A found text as shown: quoted, cut after 60 bytes, control bytes as \xNN.
std::string Shown(std::string_view text) {
    // The limit counts input bytes, not characters written: a control byte takes four characters
    // in the result, so the output can be longer than 60. A text of exactly 60 bytes is shown
    // whole; from 61 on, "..." follows the cut.
    constexpr std::size_t kShown = 60;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        // The cast matters where char is signed: without it, bytes from 0x80 up would compare as
        // negative, fall below 0x20 and be escaped, so that text in the active code page would
        // turn into hex.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            // The high four bits give the first digit and the low four the second: 0x1F yields 1
            // and 15, shown as \x1F.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kShown) {
        out += "...";
    }
    return out + "\"";
}

// Names the part of the definition the fault lies in, for use as an insert. An empty section means
// directly inside the definition, outside its blocks. The three bracketed names have wordings of
// their own, the event block's with its event type; a section that matches none of them is taken
// as an action's name and inserted as it stands.
std::string Place(const StringTable& s, const LoadFault& f) {
    if (f.section.empty()) return Text(s, kPlaceDefinition);
    if (f.section == "[EVNTSTART]") return Text(s, kPlaceEvent, {Num(f.eventType)});
    if (f.section == "[ACTCONDSTART]") return Text(s, kPlaceActCond);
    if (f.section == "[ACTSTART]") return Text(s, kPlaceBlock);
    return Text(s, kPlaceAction, {f.section});
}

// Words the rule a value had to meet. What lo and hi mean depends on the form: value bounds for
// Range and AtLeast, length bounds for Text and Comment. The oneOf text is likewise reused, as the
// list of choices for OneOf and as the layout for Address.
std::string Expected(const StringTable& s, const ValueExpectation& e) {
    switch (e.form) {
        case ValueForm::Range:
            return Text(s, kFormRange, {Num(e.lo), Num(e.hi)});
        case ValueForm::AtLeast:
            return Text(s, kFormAtLeast, {Num(e.lo)});
        case ValueForm::OneOf:
            return Text(s, kFormOneOf, {std::string(e.oneOf)});
        case ValueForm::AnyNumber:
            return Text(s, kFormNumber);
        case ValueForm::Text:
            // A minimum length is mentioned only when there is one, since the two templates take
            // different numbers of inserts.
            return e.lo > 0 ? Text(s, kFormTextMin, {Num(e.lo), Num(e.hi)})
                            : Text(s, kFormText, {Num(e.hi)});
        case ValueForm::Comment:
            return Text(s, kFormComment, {Num(e.hi)});
        case ValueForm::SoundText:
            return Text(s, kFormSound);
        case ValueForm::Time:
            return Text(s, kFormTime);
        case ValueForm::Address:
            return Text(s, kFormAddress, {std::string(e.oneOf)});
    }
    return {};
}

// A plain range test, independent of the locale and defined for negative char values, which
// std::isdigit is not.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first place in `text` where " DIGITS " stands, or npos: where a second
// counted text would begin.
std::size_t NextCount(std::string_view text) {
    // The shortest match is three bytes, such as " 1 ", hence i + 2; adding on the left also
    // avoids the unsigned wrap that size() - 2 would give for a shorter text. In "ab 12 cd" the
    // space at 2 is followed by digits up to 5, where a space stands, so the result is 2.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if (text[i] != ' ' || !IsDigit(text[i + 1])) continue;
        std::size_t j = i + 1;
        while (j < text.size() && IsDigit(text[j])) ++j;
        // Digits that run to the end of the text are no count, because no counted text could
        // follow them.
        if (j < text.size() && text[j] == ' ') return i;
    }
    return std::string_view::npos;
}

// For an ADDR value whose counted text does not fit: "the length N is not
// the length of "TEXT" (M bytes)", naming the first text that does not;
// empty when the counts are not the fault.
std::string AddressHint(const StringTable& s, std::string_view section, std::string_view value) {
    // After this prefix the value is read as up to two pairs of a count, a space and a text. For
    // "1 3 abcd" the rest is "3 abcd": the count says 3 but the text has 4 bytes, so the hint
    // names 3, "abcd" and 4. For "1 2 ab 5 cdef" the first pair agrees and the second is reported,
    // 5 against 4.
    std::size_t pos = 2;                // the kind digit and the byte after it
    if (section == "ACTMAIL") pos = 4;  // and the mail digit
    // substr throws when the start lies past the end, so a value too short to hold a counted text
    // leaves here without a hint.
    if (value.size() <= pos) return {};
    std::string_view rest = value.substr(pos);
    for (int text = 0; text < 2 && !rest.empty(); ++text) {
        // The checks below run in order: digits is compared with the size before rest[digits] is
        // read, and a rest that does not begin with a count and a space ends the search without a
        // hint.
        std::size_t digits = 0;
        while (digits < rest.size() && IsDigit(rest[digits])) ++digits;
        // A count of more than nine digits is no length a line can hold.
        if (digits == 0 || digits > 9 || digits >= rest.size() || rest[digits] != ' ') return {};
        long long count = 0;
        for (std::size_t i = 0; i < digits; ++i) count = count * 10 + (rest[i] - '0');
        std::string_view after = rest.substr(digits + 1);
        // The end of the text is taken from where the next count seems to begin, not from this
        // text's own count, as that count is the very thing being tested.
        std::size_t next = NextCount(after);
        std::string_view candidate = next == std::string_view::npos ? after : after.substr(0, next);
        if (static_cast<long long>(candidate.size()) != count) {
            return Text(
                s, kAddressLength,
                {Num(count), Shown(candidate), Num(static_cast<long long>(candidate.size()))});
        }
        // Skips the space found by NextCount so that the next round begins on a digit. With no
        // further count the rest becomes empty and the loop ends.
        rest = next == std::string_view::npos ? std::string_view() : after.substr(next + 1);
    }
    return {};
}

std::string Join(const std::vector<std::string_view>& words) {
    std::string out;
    for (std::string_view w : words) {
        if (!out.empty()) out += ", ";
        out += w;
    }
    return out;
}

bool IsActionStart(std::string_view keyword) {
    // Requiring more than 8 bytes leaves at least one byte between "ACT" and "START", so
    // "ACTMAILSTART" passes and "ACTSTART" does not. It must be tested first, as it also keeps
    // size() - 5 from wrapping.
    return keyword.size() > 8 && keyword.substr(0, 3) == "ACT" &&
           keyword.substr(keyword.size() - 5) == "START";
}

// Words the faults found in a text definition file. The special cases within a kind are tested
// before its general sentence, so their order decides which message the user sees.
std::string TextFaultWords(const StringTable& s, const LoadFault& f) {
    switch (f.kind) {
        case FaultKind::Header:
            return Text(s, kMsgHeader, {Shown(f.found)});
        case FaultKind::OutsideDefinition:
            // A lone CR or LF as the found text means the line was blank; quoting it would show
            // the user nothing but an escape such as "\x0D".
            if (f.found == "\r" || f.found == "\n") return Text(s, kMsgBlankLine);
            return Text(s, kMsgOutside, {Shown(f.found)});
        case FaultKind::UnknownKeyword: {
            if (f.found == "\r" || f.found == "\n") return Text(s, kMsgBlankLine);
            // Tested before the general sentence, because the keyword itself may look right to the
            // user and the leading space is what has to be pointed out.
            if (f.wholeLine && !f.found.empty() && f.found[0] == ' ') {
                return Text(s, kMsgLeadingBlank, {Shown(f.found)});
            }
            // An action's start keyword met directly in the definition while the stated count is
            // 0: the message points at that count instead of calling the keyword unknown.
            if (f.section.empty() && IsActionStart(f.keyword) && f.stated == 0) {
                return Text(s, kMsgActnumZero, {f.keyword});
            }
            return Text(s, kMsgUnknown,
                        {Shown(f.keyword), Place(s, f), Join(KeywordsOf(f.section, f.eventType))});
        }
        case FaultKind::BadValue: {
            // The event type takes part in the lookup because what a keyword accepts can depend on
            // it. A keyword with no entry is reported as unknown, with an empty list of
            // alternatives.
            const ValueExpectation* e = FindExpectation(f.section, f.eventType, f.keyword);
            if (e == nullptr) {
                return Text(s, kMsgUnknown, {Shown(f.keyword), Place(s, f), ""});
            }
            // For ACTSOUND faults the eventType field carries the sound type instead of an event
            // type. Elsewhere this is 0, and FormAccepts is then given 1.
            const int soundType = f.section == "ACTSOUND" ? f.eventType : 0;
            // When the value has the right form yet was refused, and the expectation names a
            // setting it needs, the fault is put down to that setting. Saying what form was
            // expected would mislead here, since the value already has it.
            if (e->form != ValueForm::Address && !e->needs.empty() &&
                FormAccepts(*e, f.found, soundType == 0 ? 1 : soundType)) {
                return Text(s, kMsgNotSelected, {f.keyword, Place(s, f), std::string(e->needs)});
            }
            // For the text forms a value over 60 bytes is reported by its length: Shown would cut
            // it there, and the excerpt could not tell the user how far it exceeds the limit. The
            // 60 matches kShown.
            std::string found =
                (e->form == ValueForm::Text || e->form == ValueForm::Comment ||
                 e->form == ValueForm::SoundText) &&
                        f.found.size() > 60
                    ? Text(s, kFoundLength, {Num(static_cast<long long>(f.found.size()))})
                    : Text(s, kFoundText, {Shown(f.found)});
            std::string words =
                Text(s, kMsgBadValue, {f.keyword, Place(s, f), Expected(s, *e), found});
            // The sentence on the mismatched length goes in front, as it is more precise than the
            // general description of the address layout that follows it.
            if (e->form == ValueForm::Address) {
                std::string hint = AddressHint(s, f.section, f.found);
                if (!hint.empty()) words = hint + "; " + words;
            }
            return words;
        }
        case FaultKind::EndNotAlone:
            return Text(s, kMsgEndNotAlone, {f.keyword, Shown(f.found)});
        case FaultKind::DataEnded: {
            // The closing keyword the reader was still waiting for. Bracketed blocks are mapped by
            // hand because their END stands inside the bracket; an action just gets the suffix, so
            // ACTMAIL gives ACTMAILEND.
            std::string end = f.section == "[EVNTSTART]"      ? "[EVNTEND]"
                              : f.section == "[ACTCONDSTART]" ? "[ACTCONDEND]"
                              : f.section == "[ACTSTART]"     ? "[ACTEND]"
                                                              : f.section + "END";
            return Text(s, kMsgDataEnded, {Place(s, f), end});
        }
        case FaultKind::NoEventType:
            return Text(s, kMsgNoEventType);
        case FaultKind::AddressCount:
            return Text(s, kMsgAddressCount, {f.section, Num(f.stated), Num(f.counted)});
        default:
            return {};
    }
}

// Names of the CSV columns: the field each fills (as the text file's
// keywords name it), by layout.
std::string CsvColumnName(bool earlier, int col) {
    // Columns 3 to 10 are shared by the event types, so a name lists the field for each type that
    // uses the column, in the order of event types 1, 2 and 3.
    static const char* const kCondition[] = {"HOST / LOGKIND / LABEL",
                                             "EVNTTYPE / SOURCE / MESSAGE",
                                             "ERRKIND / EVENTID",
                                             "REPNUM / CLASS",
                                             "LABEL / EVNTKIND",
                                             "MSGTXT",
                                             "MSGTYPE",
                                             "ATTRKIND"};
    // Columns 11 to 40, 30 names, the same in both layouts. The tables are indexed by position, so
    // an entry added or dropped shifts the name of every column after it.
    static const char* const kCommon[] = {"ACTRANGE",
                                          "ACTDAY",
                                          "CALENDAR",
                                          "ACTTIME",
                                          "ACTMSG SENDUP",
                                          "ACTMSG LOGWRITE",
                                          "ACTMSG EVNTNAME",
                                          "ACTMSG STUPSEV",
                                          "ACTMSG REPNUM",
                                          "ACTMSG CHARCLR",
                                          "ACTMSG BACKCLR",
                                          "ACTMSG TRBL",
                                          "ACTMSG TCLPRCDR",
                                          "ACTPKBELL PRACMETH",
                                          "ACTPKBELL ADDR kind",
                                          "ACTPKBELL ADDR name",
                                          "ACTPKBELL ADDR id",
                                          "ACTPKBELL ADDR extension",
                                          "ACTPKBELL MSGTYPE",
                                          "ACTPKBELL MESSAGE",
                                          "ACTMAIL PRACMETH",
                                          "ACTMAIL ADDR kind",
                                          "ACTMAIL ADDR name",
                                          "ACTMAIL ADDR id",
                                          "ACTMAIL ADDR type",
                                          "ACTMAIL TITLE",
                                          "ACTMAIL COMMENT",
                                          "ACTMAIL SENDFILE",
                                          "ACTMAIL SENDEVNT",
                                          "ACTMAIL SENDMESG"};
    // Columns 41 to 71 of the 81-column layout. Column 41 has no field name and column 54 is
    // ACTSOUND ADDR; the 70-column layout has neither. So the pop-up columns stand one place later
    // here than there, and those from ACTEVNTLOGOUT on two places later: its PRACMETH is column 55
    // here and 53 there.
    static const char* const kCurrentRest[] = {"-",
                                               "ACTPPMSG PRACMETH",
                                               "ACTPPMSG ADDR kind",
                                               "ACTPPMSG ADDR name",
                                               "ACTPPMSG ADDR id",
                                               "ACTPPMSG SENDPPMSG",
                                               "ACTSOUND PRACMETH",
                                               "ACTSOUND SOUNDTYPE",
                                               "ACTSOUND VOICETYPE",
                                               "ACTSOUND TXTFILE",
                                               "ACTSOUND SENDEVNT",
                                               "ACTSOUND TXTFILE (WAV)",
                                               "ACTSOUND REPEATNUM",
                                               "ACTSOUND ADDR",
                                               "ACTEVNTLOGOUT PRACMETH",
                                               "ACTEVNTLOGOUT EVNTERRKIND",
                                               "ACTEVNTLOGOUT MSGTEXT",
                                               "ACTAPL PRACMETH",
                                               "ACTAPL CMDNAME",
                                               "ACTAPL CMDPARAM",
                                               "ACTAPL CMDDIR",
                                               "ACTAPL STARTMODE",
                                               "ACTRCMD PRACMETH",
                                               "ACTRCMD HOST",
                                               "ACTRCMD CMDNAME",
                                               "ACTRCMD CMDPARAM",
                                               "ACTSNMP PRACMETH",
                                               "ACTSNMP CMTYNAME",
                                               "ACTSNMP HOST",
                                               "ACTSNMP MSG",
                                               "ACTSNMP MSGKIND"};
    // Columns 41 to 69 of the 70-column layout, 29 names.
    static const char* const kEarlierRest[] = {
        "ACTPPMSG PRACMETH",      "ACTPPMSG ADDR kind",
        "ACTPPMSG ADDR name",     "ACTPPMSG ADDR id",
        "ACTPPMSG SENDPPMSG",     "ACTSOUND PRACMETH",
        "ACTSOUND SOUNDTYPE",     "ACTSOUND VOICETYPE",
        "ACTSOUND TXTFILE",       "ACTSOUND SENDEVNT",
        "ACTSOUND TXTFILE (WAV)", "ACTSOUND REPEATNUM",
        "ACTEVNTLOGOUT PRACMETH", "ACTEVNTLOGOUT EVNTERRKIND",
        "ACTEVNTLOGOUT MSGTEXT",  "ACTAPL PRACMETH",
        "ACTAPL CMDNAME",         "ACTAPL CMDPARAM",
        "ACTAPL CMDDIR",          "ACTAPL STARTMODE",
        "ACTRCMD PRACMETH",       "ACTRCMD HOST",
        "ACTRCMD CMDNAME",        "ACTRCMD CMDPARAM",
        "ACTSNMP PRACMETH",       "ACTSNMP CMTYNAME",
        "ACTSNMP HOST",           "ACTSNMP MSG",
        "ACTSNMP MSGKIND"};
    // The definition number stands in both the first and the last column. The last one depends on
    // the layout: column 70 is DEFNUM in the earlier layout but ACTSNMP MSG in the other. Columns
    // outside the tables, such as 72 to 80 of the longer layout, are named "-".
    const int last = earlier ? 70 : 81;
    if (col == 1 || col == last) return "DEFNUM";
    if (col == 2) return "EVNTTYPE";
    if (col >= 3 && col <= 10) return kCondition[col - 3];
    if (col >= 11 && col <= 40) return kCommon[col - 11];
    if (earlier && col >= 41 && col <= 69) return kEarlierRest[col - 41];
    if (!earlier && col >= 41 && col <= 71) return kCurrentRest[col - 41];
    return "-";
}

std::string CsvFaultWords(const StringTable& s, const LoadFault& f) {
    const std::string where = Num(f.row);
    switch (f.kind) {
        case FaultKind::CsvVersion:
            // For a version fault the keyword is a marker for what was being checked, not a field
            // name. The header case quotes nothing, so its sentence takes no insert.
            if (f.keyword == "cvl") return Text(s, kCsvCmdVersion, {Shown(f.found)});
            if (f.keyword == "header") return Text(s, kCsvHeader);
            return Text(s, f.earlierLayout ? kCsvEarlier : kCsvVersion, {Shown(f.found)});
        case FaultKind::CsvItemRead:
            // The last insert is the longest item the column can hold: one byte less than
            // kCsvKindCapacity or kCsvItemCapacity, as the buffer's last byte is kept for the
            // terminating NUL.
            return Text(s, kCsvRead,
                        {where, Num(f.column), CsvColumnName(f.earlierLayout, f.column),
                         Num(f.column == 2 ? 31 : 4098)});
        case FaultKind::CsvItemInvalid:
            return Text(s, kCsvInvalid,
                        {where, Num(f.column), CsvColumnName(f.earlierLayout, f.column),
                         std::string(CsvColumnExpects(f.earlierLayout, f.column)), Shown(f.found),
                         f.earlierLayout ? "70" : "81"});
        default:
            return {};
    }
}

std::string FileFaultWords(const StringTable& s, FaultKind kind) {
    switch (kind) {
        case FaultKind::Missing:
            return Text(s, kFileMissing);
        case FaultKind::NotRegular:
            return Text(s, kFileNotRegular);
        case FaultKind::EmptyFile:
            return Text(s, kFileEmpty);
        case FaultKind::NoPermission:
            return Text(s, kFilePermission);
        case FaultKind::CannotRead:
            return Text(s, kFileRead);
        default:
            return {};
    }
}

}  // namespace

// Works out why a load failed by looking at the path again, so it reports the state at the time of
// this call. The tests run from the most basic obstacle to the least, and CannotRead is what
// remains when none of them explains the failure.
FaultKind FileFaultOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Failures of stat other than EACCES count as missing, including a path that leads through
        // something that is not a directory.
        return errno == EACCES ? FaultKind::NoPermission : FaultKind::Missing;
    }
    // Has to come before the size test: a FIFO or a device may report size 0 and would then be
    // called an empty file.
    if (!S_ISREG(st.st_mode)) return FaultKind::NotRegular;
    // access checks against the real user and group ids, not the effective ones.
    if (::access(path.c_str(), R_OK) != 0) return FaultKind::NoPermission;
    if (st.st_size == 0) return FaultKind::EmptyFile;
    return FaultKind::CannotRead;
}

// Returns an empty string when none of the three wordings knows the fault kind, so a caller can
// tell that there is nothing to show. The kinds are disjoint between the helpers, so at most one
// gives words.
std::string DescribeLoadFault(const StringTable& s, const std::string& file,
                              const TableLoad& load) {
    const LoadFault& f = load.fault;
    std::string words = FileFaultWords(s, f.kind);
    if (words.empty()) words = TextFaultWords(s, f);
    if (words.empty()) words = CsvFaultWords(s, f);
    if (words.empty()) return {};
    return f.line > 0 ? file + ":" + Num(f.line) + ": " + words : file + ": " + words;
}

// Maps a reader's code to its message. CSV has no separate text for a file that cannot be opened,
// so LOAD_CANNOT_OPEN falls to the read failure there; codes without a case do the same for both
// file types.
int LoadCodeMessageId(bool csv, int code) {
    if (csv) {
        switch (code) {
            case LOAD_CORRUPTED:
                return kMsgCsvInvalid;
            case LOAD_NO_MEMORY:
                return kMsgCsvNoMemory;
            default:
                return kMsgCsvReadFailed;
        }
    }
    switch (code) {
        case LOAD_CORRUPTED:
            return kMsgTextCorrupted;
        case LOAD_CANNOT_OPEN:
            return kMsgTextCannotOpen;
        case LOAD_NO_MEMORY:
            return kMsgTextNoMemory;
        default:
            return kMsgTextReadFailed;
    }
}

std::string DescribeLoadCode(const StringTable& s, const std::string& file, bool csv, int code) {
    return file + ": " + s.Text(LoadCodeMessageId(csv, code)) + " " +
           Text(s, kReaderCode, {Num(code)});
}

// Fills in fault.line from fault.offset by reading the file again. The line keeps its former value
// when the offset is 0 or the file cannot be opened, so the message is then simply less exact.
void LocateCsvFault(const std::string& path, LoadFault& fault) {
    if (fault.offset == 0) return;
    // O_NONBLOCK keeps the open from waiting for a writer should the path now name a FIFO.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    // The fault stands in the item that ends at offset: its line is one
    // more than the line feeds before that item's last byte.
    int line = 1;
    std::size_t left = fault.offset - 1;
    char buffer[1 << 16];
    while (left > 0) {
        ssize_t n = ::read(fd, buffer, left < sizeof buffer ? left : sizeof buffer);
        // End of file or a read error stops the count early, which can happen if the file has
        // shrunk since the load; the line reached so far is still stored.
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') ++line;
        }
        left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
    fault.line = line;
}
