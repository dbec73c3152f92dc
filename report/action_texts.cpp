/*
 * Turns the stored fields of actions and action conditions into rows of item and description.
 * ActionPageRows visits the variant in an action and hands the record to the builder for its type;
 * the builders make their rows with Row, which looks up the item by string number, and translate
 * most stored codes through CodedText or YesNo. All fixed words come from the string table of the
 * TextContext passed down, and nothing is kept between calls. ScheduleRows works the same way on a
 * condition, and ActionRecipientNames copies names without any lookup.
 */
#include "report/action_texts.h"

#include <initializer_list>
#include <type_traits>
#include <utility>

#include "platform/placeholders.h"
#include "platform/string_table.h"
#include "platform/text_context.h"
#include "report/coded_words.h"

namespace {

std::string YesNo(const TextContext& context, int value) {
    // Each pair is a stored value and the number of its string: 1 gives string 30602 and 0 gives
    // 30603.
    return CodedText(context, value, {{1, 30602}, {0, 30603}});
}

// A colour of the message action: its flag says whether the index counts.
std::string Colour(const TextContext& context, int flag, int index) {
    // The flag decides first: with 0 or 2 the text is fixed and the index is not looked at.
    switch (flag) {
        case 0:
            return context.Text(30711);
        case 2:
            return context.Text(30720);
        case 1:
            // The sixteen colour strings are numbered in a row, so index 0 gives 30721 and index
            // 15 gives 30736. The range check keeps other indexes from picking up an unrelated
            // string.
            return index >= 0 && index <= 15 ? context.Text(30721 + index) : std::string();
        default:
            return std::string();
    }
}

// Takes the description by value and moves it into the row, so a temporary is not copied a second
// time.
ActionListRow Row(const TextContext& context, int itemId, std::string description) {
    return ActionListRow{context.Text(itemId), std::move(description)};
}

// The first `count` characters of a text and the rest; a double-byte
// character stays whole.
std::pair<std::string, std::string> SplitAfterCharacters(const TextContext& context,
                                                         std::string_view text, int count) {
    // This is a byte offset, while `count` counts characters, so each step adds the length of the
    // character at the offset. A text with fewer characters goes whole into the first part and
    // leaves the second empty.
    std::size_t at = 0;
    for (int i = 0; i < count && at < text.size(); ++i) {
        at += CharacterLength(context, text, at);
    }
    return {std::string(text.substr(0, at)), std::string(text.substr(at))};
}

}  // namespace

std::string ActionMethodText(const TextContext& context, uint8_t pracmeth) {
    return CodedText(context, pracmeth, {{1, 30600}, {2, 30601}});
}

std::vector<ActionListRow> MessageActionRows(const TextContext& context, const ActMsg& body) {
    // The reference stays valid while the rows are built, because the string tables live in static
    // storage. All nine rows are added whatever the fields hold; a value without words only leaves
    // its description empty.
    const std::string& unchanged = context.Text(30711);
    std::vector<ActionListRow> rows;
    rows.push_back(Row(context, 30700, YesNo(context, body.SENDUP)));
    rows.push_back(Row(context, 30701, YesNo(context, body.LOGWRITE)));
    // The tests depend on their order: 0 means unchanged, anything else but 1 gives an empty
    // description, and only then does the name count, with string 30712 standing in when it is
    // empty.
    rows.push_back(Row(context, 30702,
                       body.STUPEVNT == 0      ? unchanged
                       : body.STUPEVNT != 1    ? std::string()
                       : body.EVNTNAME.empty() ? context.Text(30712)
                                               : body.EVNTNAME.str()));
    // 0 is taken out first because it shares the text for unchanged; codes 1 to 4 map to
    // consecutive strings, so 3 gives 61521.
    rows.push_back(Row(
        context, 30703,
        body.STUPSEV == 0
            ? unchanged
            : CodedText(context, body.STUPSEV, {{1, 61519}, {2, 61520}, {3, 61521}, {4, 61522}})));
    rows.push_back(Row(context, 30704,
                       body.CHGREPNUM == 0   ? unchanged
                       : body.CHGREPNUM == 1 ? std::to_string(body.REPNUM)
                                             : std::string()));
    rows.push_back(Row(context, 30705, Colour(context, body.CHARCLRSPC, body.CHARCLR)));
    rows.push_back(Row(context, 30706, Colour(context, body.BACKCLRSPC, body.BACKCLR)));
    // The stored name is shown only when EVNTEDT is 1; otherwise the row stays with an empty
    // description.
    rows.push_back(Row(context, 30707, body.EVNTEDT == 1 ? body.TCLPRCDR.str() : std::string()));
    rows.push_back(Row(context, 30708, YesNo(context, body.TRBL)));
    return rows;
}

std::vector<ActionListRow> PagerActionRows(const TextContext& context, const ActPkbell& body) {
    return {Row(context, 30750, CodedText(context, body.MSGTYPE, {{1, 30752}, {2, 30753}})),
            Row(context, 30751, body.MESSAGE)};
}

std::vector<ActionListRow> MailActionRows(const TextContext& context, const ActMail& body) {
    // SENDMESG chooses the shape of the list: 1 gives a single row saying yes, 0 gives five rows
    // with the same item last and saying no, and any other value gives no rows at all.
    if (body.SENDMESG == 1) {
        return {Row(context, 30774, context.Text(30602))};
    }
    if (body.SENDMESG != 0) {
        return {};
    }
    return {Row(context, 30770, body.TITLE), Row(context, 30771, body.COMMENT),
            Row(context, 30772, body.SENDFILE), Row(context, 30773, YesNo(context, body.SENDEVNT)),
            Row(context, 30774, context.Text(30603))};
}

std::vector<ActionListRow> PopupActionRows(const TextContext& context, const ActPpmsg& body) {
    return {Row(context, 30790, body.SENDPPMSG)};
}

std::vector<ActionListRow> SoundActionRows(const TextContext& context, const ActSound& body) {
    std::vector<ActionListRow> rows;
    rows.push_back(Row(context, 30800,
                       CodedText(context, body.SOUNDTYPE, {{1, 30806}, {2, 30808}, {3, 30807}})));
    // The type decides which rows stand between the first and the last: type 1 makes five rows in
    // all, type 3 makes three and any other type two. Types 1 and 3 both show TXTFILE, but under
    // different items.
    if (body.SOUNDTYPE == 1) {
        rows.push_back(Row(context, 30801, body.TXTFILE));
        rows.push_back(Row(context, 30802, YesNo(context, body.SENDEVNT)));
        rows.push_back(
            Row(context, 30803, CodedText(context, body.VOICETYPE, {{1, 30810}, {2, 30809}})));
    } else if (body.SOUNDTYPE == 3) {
        rows.push_back(Row(context, 30804, body.TXTFILE));
    }
    // 0 has its own text and -1 is shown as "1"; any other count appears as its digits, so 3 gives
    // "3".
    rows.push_back(Row(context, 30805,
                       body.REPEATNUM == 0    ? context.Text(30811)
                       : body.REPEATNUM == -1 ? std::string("1")
                                              : std::to_string(body.REPEATNUM)));
    return rows;
}

std::vector<ActionListRow> EventLogActionRows(const TextContext& context,
                                              const ActEvntLogOut& body) {
    return {Row(context, 30820,
                CodedText(context, body.EVNTERRKIND, {{1, 30822}, {2, 30823}, {4, 30824}})),
            Row(context, 30821, body.MSGTEXT)};
}

std::vector<ActionListRow> ProgramActionRows(const TextContext& context, const ActApl& body) {
    return {Row(context, 30840, body.CMDNAME), Row(context, 30841, body.CMDPARAM),
            Row(context, 30842, body.CMDDIR),
            Row(context, 30843,
                CodedText(context, body.STARTMODE, {{1, 30844}, {2, 30845}, {3, 30846}}))};
}

std::vector<ActionListRow> RemoteCommandActionRows(const TextContext& context,
                                                   const ActRcmd& body) {
    // Only mode 2 shows the stored host. Modes 1 and 3 have fixed texts, and with any other mode
    // the row remains with an empty description.
    std::string host = body.HOSTMODE == 1   ? context.Text(30864)
                       : body.HOSTMODE == 2 ? body.HOST.str()
                       : body.HOSTMODE == 3 ? context.Text(30863)
                                            : std::string();
    return {Row(context, 30860, std::move(host)), Row(context, 30861, body.CMDNAME),
            Row(context, 30862, body.CMDPARAM)};
}

std::vector<ActionListRow> SnmpActionRows(const TextContext& context, const ActSnmp& body) {
    return {Row(context, 30865, body.CMTYNAME), Row(context, 30866, body.HOST),
            Row(context, 30867, body.MSG), Row(context, 30868, YesNo(context, body.MSGKIND))};
}

std::vector<ActionListRow> ActionPageRows(const TextContext& context, const ActDef& action) {
    return std::visit(
        [&context](const auto& body) -> std::vector<ActionListRow> {
            using Body = std::decay_t<decltype(body)>;
            if constexpr (std::is_same_v<Body, ActMsg>) {
                return MessageActionRows(context, body);
            } else if constexpr (std::is_same_v<Body, ActPkbell>) {
                return PagerActionRows(context, body);
            } else if constexpr (std::is_same_v<Body, ActMail>) {
                return MailActionRows(context, body);
            } else if constexpr (std::is_same_v<Body, ActPpmsg>) {
                return PopupActionRows(context, body);
            } else if constexpr (std::is_same_v<Body, ActSound>) {
                return SoundActionRows(context, body);
            } else if constexpr (std::is_same_v<Body, ActEvntLogOut>) {
                return EventLogActionRows(context, body);
            } else if constexpr (std::is_same_v<Body, ActApl>) {
                return ProgramActionRows(context, body);
            } else if constexpr (std::is_same_v<Body, ActRcmd>) {
                return RemoteCommandActionRows(context, body);
            } else {
                // The last type is not tested for: whatever reaches this branch must be accepted
                // as an ActSnmp, so a new kind of action needs its own branch above.
                return SnmpActionRows(context, body);
            }
        },
        action.body);
}

std::vector<std::string> ActionRecipientNames(const ActDef& action) {
    std::vector<std::string> names;
    std::visit(
        [&names](const auto& body) {
            // Checked at compile time for each record type, so a kind without an `addresses`
            // member adds nothing, and a new kind that has one is picked up without a change here.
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

std::vector<ActionListRow> ScheduleRows(const TextContext& context, const ActCond& cond) {
    // All four items are set before any description, so the early return below still gives a
    // complete list, and the code after it can fill rows by index.
    std::vector<ActionListRow> rows{Row(context, 30880, {}), Row(context, 30881, {}),
                                    Row(context, 30882, {}), Row(context, 30883, {})};
    rows[0].description = CodedText(context, cond.ACTRANGE, {{0, 30884}, {1, 30885}, {2, 30886}});
    // With range 0 the days, calendar and time stay blank, even if the condition has values stored
    // for them.
    if (cond.ACTRANGE == 0) {
        return rows;
    }
    rows[1].description = CodedText(context, cond.ACTDAY, {{0, 30887}, {1, 30888}, {2, 30889}});
    rows[2].description = cond.CALENDAR;
    if (cond.ACTTIME == 1) {
        rows[3].description = context.Text(30890);
    } else if (cond.ACTTIME == 2) {
        // Both times are cut after two characters: "0930" gives "09" and "30". The four parts go
        // to FormatInserts in the order start hour, start rest, end hour, end rest, which the
        // inserts of string 30891 must match.
        auto [startHour, startRest] = SplitAfterCharacters(context, cond.STARTTIME, 2);
        auto [endHour, endRest] = SplitAfterCharacters(context, cond.ENDTIME, 2);
        rows[3].description = FormatInserts(
            context.Text(30891),
            {std::move(startHour), std::move(startRest), std::move(endHour), std::move(endRest)});
    }
    return rows;
}
