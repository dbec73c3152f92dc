/*
 * Turns the coded fields of an action or of its schedule condition into list rows, each an item
 * name and a description, worded with the strings of UiText(). ActionPageRows picks the row
 * builder by the type held in the action's variant, and the builders share Row, Coded and YesNo. A
 * code without a matching string gives an empty description rather than an error. The file also
 * reads line numbers out of typed text to find a definition, and collects the recipient names of
 * an action.
 */
#include "gui/actions/action_texts.h"

#include <initializer_list>
#include <limits>
#include <type_traits>
#include <utility>

#include "gui/common/ui_text.h"
#include "platform/codepage.h"
#include "platform/string_table.h"

namespace {

// The text of a coded value: the string of the matching code, else empty.
std::string Coded(int value, std::initializer_list<std::pair<int, int>> table) {
    // The first matching pair wins; a code missing from the table falls through to the empty
    // string.
    for (const auto& [code, id] : table) {
        if (code == value) {
            return UiText().Text(id);
        }
    }
    return std::string();
}

std::string YesNo(int value) { return Coded(value, {{1, 30602}, {0, 30603}}); }

// A colour of the message action: its flag says whether the index counts.
std::string Colour(int flag, int index) {
    // Flag 0 gives the same string that MessageActionRows uses for an unchanged setting. With flag
    // 1 the sixteen colour names must have consecutive ids: index 4 reads string 30725. An index
    // outside 0..15 gives an empty text instead of a neighbouring string.
    switch (flag) {
        case 0:
            return UiText().Text(30711);
        case 2:
            return UiText().Text(30720);
        case 1:
            return index >= 0 && index <= 15 ? UiText().Text(30721 + index) : std::string();
        default:
            return std::string();
    }
}

ActionListRow Row(int itemId, std::string description) {
    return ActionListRow{UiText().Text(itemId), std::move(description)};
}

// Inserts %1..%9 of a resource format, as the system's message formatter
// does for plain string inserts.
std::string Insert(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Takes a single digit, so "%12" is the first argument followed by a "2". A number without
        // an argument is dropped, and any other % is copied as it stands. Inserted text is not
        // scanned again, so a % inside an argument stays.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '1' &&
            format[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(format[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
            }
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// The byte length of the character at `pos` in the active code page.
std::size_t CharLength(std::string_view text, std::size_t pos) {
    // `pos` must lie inside the text. The result is at least 1 and does not reach past the end,
    // which lets SplitAfterCharacters advance by it without further checks.
    const auto byte = static_cast<unsigned char>(text[pos]);
    const int codePage = UiText().codePage;
    if (codePage == CODEPAGE_UTF8) {
        std::size_t length = 1;
        // Counts the continuation bytes (10xxxxxx) after the first byte, up to four bytes in all:
        // C3 A9 gives 2.
        while (length < 4 && pos + length < text.size() &&
               (static_cast<unsigned char>(text[pos + length]) & 0xC0) == 0x80) {
            ++length;
        }
        return length;
    }
    // A lead byte that ends the text counts as one byte, as its second half is absent.
    return IsDBCSLeadByteEx(codePage, byte) && pos + 1 < text.size() ? 2 : 1;
}

// The first `count` characters of a text and the rest; a double-byte
// character stays whole.
std::pair<std::string, std::string> SplitAfterCharacters(std::string_view text, int count) {
    // `at` is a byte offset while `count` counts characters. "0830" with 2 gives "08" and "30"; a
    // text shorter than `count` goes whole into the first part and leaves the second empty.
    std::size_t at = 0;
    for (int i = 0; i < count && at < text.size(); ++i) {
        at += CharLength(text, at);
    }
    return {std::string(text.substr(0, at)), std::string(text.substr(at))};
}

}  // namespace

// Skips leading blanks and reads digits up to the first other character: " 12abc" gives 12. Text
// without a digit there, "-5" included, gives 0.
uint32_t LineNumberOfText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    uint64_t n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + static_cast<uint64_t>(text[i] - '0');
        // Checked after each digit, so `n` is at most 4294967295 before the next multiplication
        // and the 64-bit value cannot overflow. "4294967296" gives 4294967295.
        if (n > std::numeric_limits<uint32_t>::max()) {
            return std::numeric_limits<uint32_t>::max();
        }
    }
    return static_cast<uint32_t>(n);
}

const EvntActDef* DefinitionOfNumberText(const DefinitionTable* table, std::string_view text) {
    return FindDefinitionByLineNumber(table, LineNumberOfText(text));
}

std::string ActionMethodText(uint8_t pracmeth) { return Coded(pracmeth, {{1, 30600}, {2, 30601}}); }

// Returns the same nine rows for every message action; a setting that does not apply has an empty
// description, not a missing row.
std::vector<ActionListRow> MessageActionRows(const ActMsg& body) {
    const std::string& unchanged = UiText().Text(30711);
    std::vector<ActionListRow> rows;
    rows.push_back(Row(30700, YesNo(body.SENDUP)));
    rows.push_back(Row(30701, YesNo(body.LOGWRITE)));
    // Code 0 means unchanged. With code 1 the new name is shown, or string 30712 when that name is
    // empty; other codes leave the description empty.
    rows.push_back(Row(30702, body.STUPEVNT == 0      ? unchanged
                              : body.STUPEVNT != 1    ? std::string()
                              : body.EVNTNAME.empty() ? UiText().Text(30712)
                                                      : body.EVNTNAME));
    rows.push_back(
        Row(30703, body.STUPSEV == 0
                       ? unchanged
                       : Coded(body.STUPSEV, {{1, 61519}, {2, 61520}, {3, 61521}, {4, 61522}})));
    rows.push_back(Row(30704, body.CHGREPNUM == 0   ? unchanged
                              : body.CHGREPNUM == 1 ? std::to_string(body.REPNUM)
                                                    : std::string()));
    rows.push_back(Row(30705, Colour(body.CHARCLRSPC, body.CHARCLR)));
    rows.push_back(Row(30706, Colour(body.BACKCLRSPC, body.BACKCLR)));
    // The procedure name is shown just when its flag is 1, even if the field holds text otherwise.
    rows.push_back(Row(30707, body.EVNTEDT == 1 ? body.TCLPRCDR : std::string()));
    rows.push_back(Row(30708, YesNo(body.TRBL)));
    return rows;
}

std::vector<ActionListRow> PagerActionRows(const ActPkbell& body) {
    return {Row(30750, Coded(body.MSGTYPE, {{1, 30752}, {2, 30753}})), Row(30751, body.MESSAGE)};
}

std::vector<ActionListRow> MailActionRows(const ActMail& body) {
    // Row 30774 shows this flag itself: alone when it is 1, last of five rows when it is 0. Any
    // other value gives an empty list.
    if (body.SENDMESG == 1) {
        return {Row(30774, UiText().Text(30602))};
    }
    if (body.SENDMESG != 0) {
        return {};
    }
    return {Row(30770, body.TITLE), Row(30771, body.COMMENT), Row(30772, body.SENDFILE),
            Row(30773, YesNo(body.SENDEVNT)), Row(30774, UiText().Text(30603))};
}

std::vector<ActionListRow> PopupActionRows(const ActPpmsg& body) {
    return {Row(30790, body.SENDPPMSG)};
}

std::vector<ActionListRow> SoundActionRows(const ActSound& body) {
    std::vector<ActionListRow> rows;
    rows.push_back(Row(30800, Coded(body.SOUNDTYPE, {{1, 30806}, {2, 30808}, {3, 30807}})));
    // The type decides which rows stand between the first and the last: type 1 gives five rows in
    // all, type 3 three, and any other type two. TXTFILE serves types 1 and 3 under different item
    // names.
    if (body.SOUNDTYPE == 1) {
        rows.push_back(Row(30801, body.TXTFILE));
        rows.push_back(Row(30802, YesNo(body.SENDEVNT)));
        rows.push_back(Row(30803, Coded(body.VOICETYPE, {{1, 30810}, {2, 30809}})));
    } else if (body.SOUNDTYPE == 3) {
        rows.push_back(Row(30804, body.TXTFILE));
    }
    // 0 has a text of its own and -1 is shown as "1"; other counts appear as stored, so 3 gives
    // "3".
    rows.push_back(Row(30805, body.REPEATNUM == 0    ? UiText().Text(30811)
                              : body.REPEATNUM == -1 ? std::string("1")
                                                     : std::to_string(body.REPEATNUM)));
    return rows;
}

std::vector<ActionListRow> EventLogActionRows(const ActEvntLogOut& body) {
    return {Row(30820, Coded(body.EVNTERRKIND, {{1, 30822}, {2, 30823}, {4, 30824}})),
            Row(30821, body.MSGTEXT)};
}

std::vector<ActionListRow> ProgramActionRows(const ActApl& body) {
    return {Row(30840, body.CMDNAME), Row(30841, body.CMDPARAM), Row(30842, body.CMDDIR),
            Row(30843, Coded(body.STARTMODE, {{1, 30844}, {2, 30845}, {3, 30846}}))};
}

std::vector<ActionListRow> RemoteCommandActionRows(const ActRcmd& body) {
    // HOST is read for mode 2 alone; modes 1 and 3 have fixed texts.
    std::string host = body.HOSTMODE == 1   ? UiText().Text(30864)
                       : body.HOSTMODE == 2 ? body.HOST
                       : body.HOSTMODE == 3 ? UiText().Text(30863)
                                            : std::string();
    return {Row(30860, std::move(host)), Row(30861, body.CMDNAME), Row(30862, body.CMDPARAM)};
}

std::vector<ActionListRow> SnmpActionRows(const ActSnmp& body) {
    return {Row(30865, body.CMTYNAME), Row(30866, body.HOST), Row(30867, body.MSG),
            Row(30868, YesNo(body.MSGKIND))};
}

std::vector<ActionListRow> ActionPageRows(const ActDef& action) {
    return std::visit(
        [](const auto& body) -> std::vector<ActionListRow> {
            using Body = std::decay_t<decltype(body)>;
            if constexpr (std::is_same_v<Body, ActMsg>) {
                return MessageActionRows(body);
            } else if constexpr (std::is_same_v<Body, ActPkbell>) {
                return PagerActionRows(body);
            } else if constexpr (std::is_same_v<Body, ActMail>) {
                return MailActionRows(body);
            } else if constexpr (std::is_same_v<Body, ActPpmsg>) {
                return PopupActionRows(body);
            } else if constexpr (std::is_same_v<Body, ActSound>) {
                return SoundActionRows(body);
            } else if constexpr (std::is_same_v<Body, ActEvntLogOut>) {
                return EventLogActionRows(body);
            } else if constexpr (std::is_same_v<Body, ActApl>) {
                return ProgramActionRows(body);
            } else if constexpr (std::is_same_v<Body, ActRcmd>) {
                return RemoteCommandActionRows(body);
            } else {
                // Takes whatever type is left over, so a body type added to the variant needs its
                // own branch above.
                return SnmpActionRows(body);
            }
        },
        action.body);
}

std::vector<std::string> ActionRecipientNames(const ActDef& action) {
    std::vector<std::string> names;
    std::visit(
        [&names](const auto& body) {
            // Decided at compile time for each body type: one without an `addresses` member skips
            // the block and yields an empty list. Names keep their stored order, duplicates
            // included.
            if constexpr (requires { body.addresses; }) {
                names.reserve(body.addresses.size());
                for (const auto& address : body.addresses) {
                    names.push_back(address.ADDRNAME);
                }
            }
        },
        action.body);
    return names;
}

std::vector<ActionListRow> ScheduleRows(const ActCond& cond) {
    // All four rows exist from the start, so a return below leaves the items in place with empty
    // descriptions.
    std::vector<ActionListRow> rows{Row(30880, {}), Row(30881, {}), Row(30882, {}), Row(30883, {})};
    rows[0].description = Coded(cond.ACTRANGE, {{0, 30884}, {1, 30885}, {2, 30886}});
    // Range 0 ends here: day, calendar and time are not described, whatever the fields hold.
    if (cond.ACTRANGE == 0) {
        return rows;
    }
    rows[1].description = Coded(cond.ACTDAY, {{0, 30887}, {1, 30888}, {2, 30889}});
    rows[2].description = cond.CALENDAR;
    if (cond.ACTTIME == 1) {
        rows[3].description = UiText().Text(30890);
    } else if (cond.ACTTIME == 2) {
        // Start "0830" and end "1715" become the inserts "08", "30", "17" and "15" for %1 to %4.
        // An ACTTIME other than 1 or 2 leaves this description empty.
        auto [startHour, startRest] = SplitAfterCharacters(cond.STARTTIME, 2);
        auto [endHour, endRest] = SplitAfterCharacters(cond.ENDTIME, 2);
        rows[3].description = Insert(
            UiText().Text(30891),
            {std::move(startHour), std::move(startRest), std::move(endHour), std::move(endRest)});
    }
    return rows;
}
