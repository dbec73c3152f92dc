// The action block and its nine action sections.
#include <array>
#include <string>
#include <type_traits>

#include "definitions/table_load.h"
#include "definitions/text_fault.h"
#include "definitions/text_sections.h"
#include "definitions/text_values.h"

namespace {

using V = FieldValue;

// What a section keeps while it is read, beside its action record.
struct SectionState {
    bool commentSeen = false;  // ACTMAIL: a COMMENT line was read
    std::string comment;       // ACTMAIL: the COMMENT lines joined so far
};

// A keyword rule of an action section: it sees the whole action (for
// PRACMETH), the body of its kind and the section's state.
template <class Body>
struct ActionRule {
    // Compared with the line's keyword through KeywordIs; the first matching rule in the table is
    // taken.
    std::string_view keyword;
    // Returns false when the value is refused or the line is not allowed at this point, and either
    // one ends the section with LOAD_CORRUPTED. A rule may depend on an earlier line: REPNUM 12 is
    // stored only if CHGREPNUM 1 came before it, since an unset CHGREPNUM still reads 0. The
    // lambdas capture nothing, which is what lets them convert to this plain pointer, so anything
    // a rule needs has to arrive as an argument.
    bool (*store)(ActDef& action, Body& body, V value, SectionState& state);
};

// Shared by the rule tables of kinds 2 to 9. ACTMSG has no PRACMETH rule, so such a line there
// fails as an unknown keyword.
bool StorePracmeth(ActDef& a, V v) { return StoreRange(a.PRACMETH, v, 1, 2); }

// --- ACTMSG (kind 1) --------------------------------------------------------
const ActionRule<ActMsg> kMsgRules[] = {
    {"SENDUP",
     [](ActDef&, ActMsg& b, V v, SectionState&) { return StoreRange(b.SENDUP, v, 0, 1); }},
    {"LOGWRITE",
     [](ActDef&, ActMsg& b, V v, SectionState&) { return StoreRange(b.LOGWRITE, v, 0, 1); }},
    {"STUPEVNT",
     [](ActDef&, ActMsg& b, V v, SectionState&) { return StoreRange(b.STUPEVNT, v, 0, 1); }},
    {"CHGREPNUM",
     [](ActDef&, ActMsg& b, V v, SectionState&) { return StoreRange(b.CHGREPNUM, v, 0, 1); }},
    {"TRBL", [](ActDef&, ActMsg& b, V v, SectionState&) { return StoreRange(b.TRBL, v, 0, 1); }},
    {"EVNTEDT",
     [](ActDef&, ActMsg& b, V v, SectionState&) { return StoreRange(b.EVNTEDT, v, 0, 1); }},
    {"EVNTNAME", [](ActDef&, ActMsg& b, V v,
                    SectionState&) { return b.STUPEVNT == 1 && StoreText(b.EVNTNAME, v, 16); }},
    {"STUPSEV",
     [](ActDef&, ActMsg& b, V v, SectionState&) { return StoreRange(b.STUPSEV, v, 0, 4); }},
    {"REPNUM", [](ActDef&, ActMsg& b, V v,
                  SectionState&) { return b.CHGREPNUM == 1 && StoreRange(b.REPNUM, v, 0, 999); }},
    {"CHARCLRSPC",
     [](ActDef&, ActMsg& b, V v, SectionState&) { return StoreRange(b.CHARCLRSPC, v, 0, 2); }},
    {"BACKCLRSPC",
     [](ActDef&, ActMsg& b, V v, SectionState&) { return StoreRange(b.BACKCLRSPC, v, 0, 2); }},
    {"CHARCLR", [](ActDef&, ActMsg& b, V v,
                   SectionState&) { return b.CHARCLRSPC == 1 && StoreRange(b.CHARCLR, v, 0, 15); }},
    {"BACKCLR", [](ActDef&, ActMsg& b, V v,
                   SectionState&) { return b.BACKCLRSPC == 1 && StoreRange(b.BACKCLR, v, 0, 15); }},
    {"TCLPRCDR",
     [](ActDef&, ActMsg& b, V v, SectionState&) { return StoreText(b.TCLPRCDR, v, 255); }},
};

// --- ACTPKBELL (kind 2) -----------------------------------------------------
const ActionRule<ActPkbell> kPkbellRules[] = {
    {"PRACMETH", [](ActDef& a, ActPkbell&, V v, SectionState&) { return StorePracmeth(a, v); }},
    {"ADDRNUM",
     [](ActDef&, ActPkbell& b, V v, SectionState&) { return StoreAtLeast(b.ADDRNUM, v, 0); }},
    {"ADDR", [](ActDef&, ActPkbell& b, V v, SectionState&) { return AddPkbellAddress(b, v); }},
    {"MSGTYPE",
     [](ActDef&, ActPkbell& b, V v, SectionState&) { return StoreRange(b.MSGTYPE, v, 1, 2); }},
    {"MESSAGE",
     [](ActDef&, ActPkbell& b, V v, SectionState&) { return StoreText(b.MESSAGE, v, 256); }},
};

// --- ACTMAIL (kind 3) -------------------------------------------------------
// COMMENT lines are joined with CR LF into one text. They are joined in the
// section's state and the text is stored once, when the section ends, so
// that the table's store holds only the whole text.
constexpr std::size_t kCommentMax = 2048;

bool StoreComment(V v, SectionState& s) {
    if (!s.commentSeen) {
        s.commentSeen = true;
        return StoreText(s.comment, v, kCommentMax);
    }
    if (s.comment.size() + 2 + v.size() > kCommentMax) {
        return false;
    }
    s.comment.append("\r\n").append(v.text);
    return true;
}

// What a section keeps in its state goes into its record at its end.
template <class Body>
void FinishSection(Body& body, SectionState& s, TextStore* texts) {
    if constexpr (std::is_same_v<Body, ActMail>) {
        if (s.commentSeen) {
            StoreText(body.COMMENT, FieldValue{s.comment, texts}, kCommentMax);
        }
    }
}

const ActionRule<ActMail> kMailRules[] = {
    {"PRACMETH", [](ActDef& a, ActMail&, V v, SectionState&) { return StorePracmeth(a, v); }},
    {"TITLE", [](ActDef&, ActMail& b, V v, SectionState&) { return StoreText(b.TITLE, v, 64); }},
    {"COMMENT", [](ActDef&, ActMail&, V v, SectionState& s) { return StoreComment(v, s); }},
    {"SENDFILE",
     [](ActDef&, ActMail& b, V v, SectionState&) { return StoreText(b.SENDFILE, v, 259); }},
    {"SENDEVNT",
     [](ActDef&, ActMail& b, V v, SectionState&) { return StoreRange(b.SENDEVNT, v, 0, 1); }},
    {"SENDMESG",
     [](ActDef&, ActMail& b, V v, SectionState&) { return StoreRange(b.SENDMESG, v, 0, 1); }},
    {"SENDIMODE",
     [](ActDef&, ActMail& b, V v, SectionState&) { return StoreRange(b.SENDIMODE, v, 0, 1); }},
    {"ADDRNUM",
     [](ActDef&, ActMail& b, V v, SectionState&) { return StoreAtLeast(b.ADDRNUM, v, 0); }},
    {"ADDR", [](ActDef&, ActMail& b, V v, SectionState&) { return AddMailAddress(b, v); }},
};

// --- ACTPPMSG (kind 4) ------------------------------------------------------
const ActionRule<ActPpmsg> kPpmsgRules[] = {
    {"PRACMETH", [](ActDef& a, ActPpmsg&, V v, SectionState&) { return StorePracmeth(a, v); }},
    {"ADDRNUM",
     [](ActDef&, ActPpmsg& b, V v, SectionState&) { return StoreAtLeast(b.ADDRNUM, v, 0); }},
    {"ADDR", [](ActDef&, ActPpmsg& b, V v, SectionState&) { return AddPpmsgAddress(b, v); }},
    {"SENDPPMSG",
     [](ActDef&, ActPpmsg& b, V v, SectionState&) { return StoreText(b.SENDPPMSG, v, 128); }},
};

// --- ACTSOUND (kind 5) ------------------------------------------------------
// TXTFILE holds the text to speak (SOUNDTYPE 1) or a WAV file path (3); a
// beep (2) has none. Before SOUNDTYPE is known only the line limit applies.
bool StoreTxtFile(ActSound& b, V v) {
    // The limit is picked when the TXTFILE line is read, from the SOUNDTYPE stored so far. A text
    // of 500 bytes is within the limit for speech but too long for a WAV path.
    switch (b.SOUNDTYPE) {
        case 1:
            return StoreText(b.TXTFILE, v, 1024);
        case 2:
            // Refusing the line fails the whole section; it is not skipped.
            return false;
        case 3:
            return StoreText(b.TXTFILE, v, 259);
        default:
            return StoreText(b.TXTFILE, v, line_limit::kLong);
    }
}

// SOUNDTYPE has to come before VOICETYPE and SENDEVNT. Both test for the value 1, and until the
// SOUNDTYPE line is read the field is 0, so an earlier VOICETYPE line ends the section as
// corrupted.
const ActionRule<ActSound> kSoundRules[] = {
    {"PRACMETH", [](ActDef& a, ActSound&, V v, SectionState&) { return StorePracmeth(a, v); }},
    {"SOUNDTYPE",
     [](ActDef&, ActSound& b, V v, SectionState&) { return StoreRange(b.SOUNDTYPE, v, 1, 3); }},
    // With SOUNDTYPE 1 any number is stored as written.
    {"VOICETYPE", [](ActDef&, ActSound& b, V v,
                     SectionState&) { return b.SOUNDTYPE == 1 && StoreAny(b.VOICETYPE, v); }},
    {"SENDEVNT", [](ActDef&, ActSound& b, V v,
                    SectionState&) { return b.SOUNDTYPE == 1 && StoreAny(b.SENDEVNT, v); }},
    {"REPEATNUM",
     [](ActDef&, ActSound& b, V v, SectionState&) { return StoreAtLeast(b.REPEATNUM, v, -1); }},
    {"TXTFILE", [](ActDef&, ActSound& b, V v, SectionState&) { return StoreTxtFile(b, v); }},
    {"ADDRNUM",
     [](ActDef&, ActSound& b, V v, SectionState&) { return StoreAtLeast(b.ADDRNUM, v, 0); }},
    {"ADDR", [](ActDef&, ActSound& b, V v, SectionState&) { return AddSoundAddress(b, v); }},
};

// --- ACTEVNTLOGOUT (kind 6) -------------------------------------------------
const ActionRule<ActEvntLogOut> kEvntLogOutRules[] = {
    {"PRACMETH", [](ActDef& a, ActEvntLogOut&, V v, SectionState&) { return StorePracmeth(a, v); }},
    {"EVNTERRKIND",
     [](ActDef&, ActEvntLogOut& b, V v, SectionState&) {
         // A list instead of a range, because 3 lies between the accepted values but is not one of
         // them.
         return StoreOneOf(b.EVNTERRKIND, v, {1, 2, 4});
     }},
    {"COMNAME",
     [](ActDef&, ActEvntLogOut& b, V v, SectionState&) { return StoreText(b.COMNAME, v, 15); }},
    {"MSGTEXT",
     [](ActDef&, ActEvntLogOut& b, V v, SectionState&) { return StoreText(b.MSGTEXT, v, 1024); }},
};

// --- ACTAPL (kind 7) --------------------------------------------------------
const ActionRule<ActApl> kAplRules[] = {
    {"PRACMETH", [](ActDef& a, ActApl&, V v, SectionState&) { return StorePracmeth(a, v); }},
    {"STARTMODE",
     [](ActDef&, ActApl& b, V v, SectionState&) { return StoreRange(b.STARTMODE, v, 1, 3); }},
    {"CMDNAME",
     [](ActDef&, ActApl& b, V v, SectionState&) { return StoreText(b.CMDNAME, v, 259); }},
    {"CMDPARAM",
     [](ActDef&, ActApl& b, V v, SectionState&) { return StoreText(b.CMDPARAM, v, 1021); }},
    {"CMDDIR", [](ActDef&, ActApl& b, V v, SectionState&) { return StoreText(b.CMDDIR, v, 255); }},
};

// --- ACTRCMD (kind 8) -------------------------------------------------------
const ActionRule<ActRcmd> kRcmdRules[] = {
    {"PRACMETH", [](ActDef& a, ActRcmd&, V v, SectionState&) { return StorePracmeth(a, v); }},
    {"HOSTMODE",
     [](ActDef&, ActRcmd& b, V v, SectionState&) { return StoreRange(b.HOSTMODE, v, 1, 3); }},
    {"HOST", [](ActDef&, ActRcmd& b, V v,
                SectionState&) { return b.HOSTMODE == 2 && StoreText(b.HOST, v, 128, 1); }},
    {"CMDNAME",
     [](ActDef&, ActRcmd& b, V v, SectionState&) { return StoreText(b.CMDNAME, v, 1023, 1); }},
    {"CMDPARAM",
     [](ActDef&, ActRcmd& b, V v, SectionState&) { return StoreText(b.CMDPARAM, v, 1021, 1); }},
};

// --- ACTSNMP (kind 9) -------------------------------------------------------
const ActionRule<ActSnmp> kSnmpRules[] = {
    {"PRACMETH", [](ActDef& a, ActSnmp&, V v, SectionState&) { return StorePracmeth(a, v); }},
    {"CMTYNAME",
     [](ActDef&, ActSnmp& b, V v, SectionState&) { return StoreText(b.CMTYNAME, v, 256); }},
    {"HOST", [](ActDef&, ActSnmp& b, V v, SectionState&) { return StoreText(b.HOST, v, 256); }},
    {"MSG", [](ActDef&, ActSnmp& b, V v, SectionState&) { return StoreText(b.MSG, v, 256); }},
    {"MSGKIND",
     [](ActDef&, ActSnmp& b, V v, SectionState&) { return StoreRange(b.MSGKIND, v, 0, 1); }},
};

// Whether the end line may close the section: ADDRNUM must equal the number
// of ADDR lines where the section has addresses.
template <class Body>
bool AddressesComplete(const Body& body) {
    // Decided at compile time by whether the body has an addresses member, which holds for kinds 2
    // to 5. The other bodies have no ADDRNUM either, so the comparison must not even be compiled
    // for them.
    if constexpr (requires { body.addresses; }) {
        // The sign is tested first, since a negative ADDRNUM cast to size_t would become a huge
        // count. ADDRNUM 3 with two ADDR lines fails, while a section with neither keyword passes
        // as 0 equals 0.
        return body.ADDRNUM >= 0 && static_cast<std::size_t>(body.ADDRNUM) == body.addresses.size();
    } else {
        return true;
    }
}

// ADDRNUM and the number of ADDR lines, for the message of a section whose
// end line came with other numbers.
template <class Body>
int NoteAddressCount(TextLineReader& lines, const Body& body, std::string_view section) {
    if constexpr (requires { body.addresses; }) {
        return NoteTextFault(lines, FaultKind::AddressCount, section, 0, body.ADDRNUM,
                             static_cast<long long>(body.addresses.size()));
    } else {
        return LOAD_CORRUPTED;
    }
}

// What a fault's message needs of the section read so far: the sound type
// (it decides what TXTFILE may hold), 0 for the other sections.
template <class Body>
int SoundTypeOf(const Body& body) {
    if constexpr (requires { body.SOUNDTYPE; }) {
        return body.SOUNDTYPE;
    } else {
        return 0;
    }
}

// Reads the lines of one action section into `action` until its end line.
template <class Body, std::size_t N>
int ReadActionSection(TextLineReader& lines, ActDef& action, std::string_view endLine,
                      std::size_t limit, const ActionRule<Body> (&rules)[N]) {
    Body& body = std::get<Body>(action.body);
    SectionState state;
    const std::string_view section = endLine.substr(0, endLine.size() - 3);  // "ACTMAIL"
    while (lines.HasLine()) {
        KeywordLine line = lines.ReadKeywordLine(limit);
        if (KeywordIs(line.keyword, endLine)) {
            if (!line.Is(endLine)) {
                return NoteTextFault(lines, FaultKind::EndNotAlone, section);
            }
            FinishSection(body, state, lines.Texts());
            return AddressesComplete(body) ? 0 : NoteAddressCount(lines, body, section);
        }
        const ActionRule<Body>* found = nullptr;
        for (const ActionRule<Body>& rule : rules) {
            if (KeywordIs(line.keyword, rule.keyword)) {
                found = &rule;
                break;
            }
        }
        if (found == nullptr) {
            return NoteTextFault(lines, FaultKind::UnknownKeyword, section);
        }
        if (!found->store(action, body, FieldValue{line.value, lines.Texts()}, state)) {
            return NoteTextFault(lines, FaultKind::BadValue, section, SoundTypeOf(body));
        }
    }
    // The data ended inside the section.
    return NoteTextFault(lines, FaultKind::DataEnded, section);
}

// One entry per section, in the order the block tests the start lines.
struct SectionKind {
    std::string_view start;
    // Handed to MakeAction before read runs. It must name the same body type as the rule table
    // used in read, or std::get throws in ReadActionSection.
    int kind;
    // Hides the body type and the table size, which differ per section, behind one signature so
    // that all sections fit in a single array. The result is 0 or LOAD_CORRUPTED.
    int (*read)(TextLineReader& lines, ActDef& action);
};

// Nothing indexes this array by kind, so the entries need not follow the numbering: ACTRCMD (8)
// stands before ACTAPL (7). A new section needs an entry here, its own rule table and an
// alternative in ActionBody at the matching position.
const SectionKind kSections[] = {
    {"ACTMSGSTART", ACTKIND_MSG,
     [](TextLineReader& l, ActDef& a) {
         // The rule table's type supplies both Body and N, so passing kMsgRules is what selects
         // ActMsg. The line limit goes to ReadKeywordLine for every line of the section.
         return ReadActionSection(l, a, "ACTMSGEND", line_limit::kDefinition, kMsgRules);
     }},
    {"ACTPKBELLSTART", ACTKIND_PKBELL,
     [](TextLineReader& l, ActDef& a) {
         return ReadActionSection(l, a, "ACTPKBELLEND", line_limit::kShort, kPkbellRules);
     }},
    {"ACTMAILSTART", ACTKIND_MAIL,
     [](TextLineReader& l, ActDef& a) {
         return ReadActionSection(l, a, "ACTMAILEND", line_limit::kMail, kMailRules);
     }},
    {"ACTPPMSGSTART", ACTKIND_PPMSG,
     [](TextLineReader& l, ActDef& a) {
         return ReadActionSection(l, a, "ACTPPMSGEND", line_limit::kPopup, kPpmsgRules);
     }},
    {"ACTSOUNDSTART", ACTKIND_SOUND,
     [](TextLineReader& l, ActDef& a) {
         return ReadActionSection(l, a, "ACTSOUNDEND", line_limit::kLong, kSoundRules);
     }},
    {"ACTEVNTLOGOUTSTART", ACTKIND_EVNTLOGOUT,
     [](TextLineReader& l, ActDef& a) {
         return ReadActionSection(l, a, "ACTEVNTLOGOUTEND", line_limit::kLong, kEvntLogOutRules);
     }},
    {"ACTRCMDSTART", ACTKIND_RCMD,
     [](TextLineReader& l, ActDef& a) {
         return ReadActionSection(l, a, "ACTRCMDEND", line_limit::kLong, kRcmdRules);
     }},
    {"ACTAPLSTART", ACTKIND_APL,
     [](TextLineReader& l, ActDef& a) {
         return ReadActionSection(l, a, "ACTAPLEND", line_limit::kApl, kAplRules);
     }},
    {"ACTSNMPSTART", ACTKIND_SNMP,
     [](TextLineReader& l, ActDef& a) {
         return ReadActionSection(l, a, "ACTSNMPEND", line_limit::kShort, kSnmpRules);
     }},
};

}  // namespace

int ReadActionBlock(TextLineReader& lines, EvntActDef& def) {
    // With ACTNUM 0 the block is not read: its lines are definition lines.
    if (def.ACTNUM < 1) {
        return 0;
    }
    // ACTNUM is only a hint for the list's size: sections are not counted.
    def.actions.reserve(def.actions.size() + static_cast<std::size_t>(def.ACTNUM));
    while (lines.HasLine()) {
        KeywordLine line = lines.ReadKeywordLine(line_limit::kDefinition);
        if (line.Is("[ACTEND]")) {
            return 0;
        }
        // Text after a start line is ignored.
        const SectionKind* section = nullptr;
        for (const SectionKind& s : kSections) {
            if (KeywordIs(line.keyword, s.start)) {
                section = &s;
                break;
            }
        }
        if (section == nullptr) {
            return NoteTextFault(lines, FaultKind::UnknownKeyword, "[ACTSTART]");
        }
        ActDef& action = def.actions.emplace_back(MakeAction(section->kind));
        if (section->kind == ACTKIND_MSG) {
            action.PRACMETH = 1;  // the message action offers no choice
        }
        int rc = section->read(lines, action);
        if (rc != 0) {
            return rc;
        }
    }
    // The data ended inside the block.
    return NoteTextFault(lines, FaultKind::DataEnded, "[ACTSTART]");
}
