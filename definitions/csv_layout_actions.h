// The action columns after the message action, shared by both CSV layouts.
// The layouts write the same actions in the same order; they differ in where
// the columns stand (the current layout has one more mail column and an audio
// destination column, so every stage after them moves), in how an item is
// written (the item rule: plain texts and words in the current layout,
// quoted texts and digits in the earlier one) and in a few columns of their
// own. A CsvActionLayout describes one layout; the stage readers below read
// a row by it. The description is a template argument, so that each layout
// gets readers with its item rule called directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <utility>

#include "definitions/csv_choice_items.h"
#include "definitions/csv_mail_link.h"
#include "definitions/csv_row_reader.h"
#include "definitions/definition_table.h"

// How the items of a layout are written. Each reader reads column col and
// stores its value, or returns the failing code.
struct CsvItemRule {
    // A text of min..max bytes; min 0 allows an empty item (field stays empty).
    int (*text)(CsvRowReader& r, int col, std::size_t min, std::size_t max, TableText& field);
    // An optional yes: empty gives 0.
    int (*flag)(CsvRowReader& r, int col, uint8_t& field);
    // A required digit lo..hi.
    int (*digit)(CsvRowReader& r, int col, int lo, int hi, uint8_t& field);
    // A digit lo..hi, or empty for fallback.
    int (*optionalDigit)(CsvRowReader& r, int col, int lo, int hi, int fallback, uint8_t& field);
    // One of a few choices, written as one of `words` or as one of the digits
    // `values`; gives the value at the matching position.
    int (*choice)(CsvRowReader& r, int col, std::initializer_list<std::string_view> words,
                  std::initializer_list<int> values, int& value);
};

// The columns of one stage, first to last. asRead: the processing method and
// the recipient kind are tested with their quotes still in place.
struct CsvStageColumns {
    int first;
    int last;
    bool asRead;
};

struct CsvActionLayout {
    CsvItemRule rule;
    CsvStageColumns pkbell, mail, popup, sound, evtout, apl, fcmd, snmp;
    // Mail body: bare LF bytes become CR LF.
    bool mailBodyLineBreaksConverted;
    // Mail, recipient kind 1: the delivery type column is dropped and the
    // type is always 2.
    bool mailKindOneTypeFixed;
    // Audio: the stage's last column is a destination, and continuation rows
    // can add more.
    bool soundDestinations;
    // Audio, type "speak": whether the event details are spoken.
    int (*speakDetails)(CsvRowReader& r, int col, uint8_t& field);
    // Remote command: the host column.
    int (*remoteHost)(CsvRowReader& r, int col, ActRcmd& rcmd);
};

namespace csv_actions {
namespace detail {

inline constexpr int kMaxSoundDestinations = 32;

// Columns first+2 .. first+4 of a pager recipient of the given kind.
template <const CsvActionLayout& l>
int ReadPkbellAddress(CsvRowReader& r, int kind, PkbellAddr& addr) {
    const int f = l.pkbell.first;
    addr.ADDRKIND = static_cast<uint8_t>(kind);
    CSV_TRY(l.rule.text(r, f + 2, 1, kind == 1 ? 64 : 128, addr.ADDRNAME));
    if (kind == 1) {
        CSV_TRY(l.rule.text(r, f + 3, 1, 20, addr.ADDRID));
        return r.Read(f + 4);
    }
    CSV_TRY(r.Read(f + 3));
    return l.rule.text(r, f + 4, 1, 64, addr.ADDREXT);
}

// Columns first+2 .. first+4 of a mail recipient.
template <const CsvActionLayout& l>
int ReadMailAddress(CsvRowReader& r, int kind, MailAddr& addr) {
    const int f = l.mail.first;
    addr.ADDRKIND = static_cast<uint8_t>(kind);
    CSV_TRY(l.rule.text(r, f + 2, 1, kind == 1 ? 64 : 256, addr.ADDRNAME));
    if (kind == 1) {
        CSV_TRY(l.rule.text(r, f + 3, 1, 20, addr.ADDRID));
    } else {
        CSV_TRY(r.Read(f + 3));
    }
    if (kind == 1 && l.mailKindOneTypeFixed) {
        CSV_TRY(r.Read(f + 4));
        addr.ADDRTYPE = 2;
        return 0;
    }
    int type = 0;
    CSV_TRY(l.rule.choice(r, f + 4, {"MS", "E"}, {1, 2}, type));
    addr.ADDRTYPE = static_cast<uint8_t>(type);
    // A recipient of the "MS" type is a short name.
    if (kind == 2 && addr.ADDRTYPE == 1 && addr.ADDRNAME.size() > 20) {
        return r.Invalid(f + 2);
    }
    return 0;
}

// Columns first+2 .. first+3 of a pop-up recipient.
template <const CsvActionLayout& l>
int ReadPpmsgAddress(CsvRowReader& r, int kind, PpmsgAddr& addr) {
    static constexpr std::size_t kNameMax[] = {0, 64, 20, 15};
    const int f = l.popup.first;
    addr.ADDRKIND = static_cast<uint8_t>(kind);
    CSV_TRY(l.rule.text(r, f + 2, 1, kNameMax[kind], addr.ADDRNAME));
    if (kind == 1) {
        return l.rule.text(r, f + 3, 1, 20, addr.ADDRID);
    }
    return r.Read(f + 3);
}

// The audio destination column: a destination, or none when empty.
inline int ReadSoundDestination(CsvRowReader& r, int col, ActSound& sound) {
    CSV_TRY(r.ReadUnquoted(col));
    if (r.text().size() > 128) {
        return r.Invalid(col);
    }
    if (!r.empty()) {
        SoundAddr addr;
        addr.ADDRKIND = 2;
        addr.ADDRNAME = r.str();
        AppendAddress(sound, std::move(addr));
    }
    return 0;
}

// A command and its arguments (program or remote command): both within
// their own limits, and together with one separating byte within 1023.
template <const CsvActionLayout& l>
int ReadCommand(CsvRowReader& r, int col, std::size_t nameMax, TableText& name, TableText& param) {
    CSV_TRY(l.rule.text(r, col, 1, nameMax, name));
    CSV_TRY(l.rule.text(r, col + 1, 0, 1021, param));
    if (name.size() + param.size() + 1 > 1023) {
        return r.Invalid(col + 1);
    }
    return 0;
}

// The processing method of a first row. 0 with method 0: the definition has
// no action of this kind and the stage's other columns have been dropped.
inline int ReadFirstMethod(CsvRowReader& r, const CsvStageColumns& c, int& method) {
    CSV_TRY(ReadMethod(r, c.first, c.asRead, method));
    return method == 0 ? item_skip(r, c.first + 1, c.last) : 0;
}

// The first row of a stage: its processing method, then, unless the
// definition has no action of this kind, the action's own columns read into
// its body by readBody(body), and the action added to the definition.
template <class Body, class ReadBody>
int ReadAction(CsvRowReader& r, EvntActDef& def, const CsvStageColumns& c, int actKind,
               ReadBody&& readBody) {
    int method = 0;
    CSV_TRY(ReadFirstMethod(r, c, method));
    if (method == 0) {
        return 0;
    }
    ActDef action = MakeAction(actKind);
    action.PRACMETH = static_cast<uint8_t>(method);
    CSV_TRY(readBody(std::get<Body>(action.body)));
    AppendAction(def, std::move(action));
    return 0;
}

// A stage with recipients (pager, mail, pop-up): column first+1 is the
// recipient kind (1..maxKind), the address follows up to addrEnd.
// A continuation row adds one more recipient to the action of the first row;
// a first row reads the address, then the rest of the action by
// readRest(body).
template <class Body, class Addr, class ReadAddr, class ReadRest>
int ReadRecipientStage(CsvRowReader& r, EvntActDef& def, bool continuation,
                       const CsvStageColumns& c, int actKind, int maxKind, int addrEnd,
                       ReadAddr&& readAddress, ReadRest&& readRest) {
    const int f = c.first;
    if (continuation) {
        Body* body = FindActionBody<Body>(def);
        if (body == nullptr) {
            return item_skip(r, f, c.last);
        }
        CSV_TRY(r.Read(f));
        int kind = 0;
        CSV_TRY(ReadKind(r, f + 1, c.asRead, maxKind, kind));
        if (kind == 0) {
            return item_skip(r, f + 2, c.last);
        }
        Addr addr;
        CSV_TRY(readAddress(r, kind, addr));
        CSV_TRY(item_skip(r, addrEnd, c.last));
        AppendAddress(*body, std::move(addr));
        return 0;
    }
    return ReadAction<Body>(r, def, c, actKind, [&](Body& body) {
        int kind = 0;
        CSV_TRY(ReadKind(r, f + 1, c.asRead, maxKind, kind));
        if (kind == 0) {
            return r.Invalid(f + 1);
        }
        Addr addr;
        CSV_TRY(readAddress(r, kind, addr));
        CSV_TRY(readRest(body));
        AppendAddress(body, std::move(addr));
        return 0;
    });
}

}  // namespace detail

template <const CsvActionLayout& l>
int ReadPkbell(CsvRowReader& r, EvntActDef& def, bool continuation) {
    const int f = l.pkbell.first;
    return detail::ReadRecipientStage<ActPkbell, PkbellAddr>(
        r, def, continuation, l.pkbell, ACTKIND_PKBELL, 2, f + 5, detail::ReadPkbellAddress<l>,
        [&](ActPkbell& pager) {
            CSV_TRY(l.rule.digit(r, f + 5, 1, 2, pager.MSGTYPE));
            return l.rule.text(r, f + 6, 0, 256, pager.MESSAGE);
        });
}

template <const CsvActionLayout& l>
int ReadMail(CsvRowReader& r, EvntActDef& def, bool continuation) {
    const int f = l.mail.first;
    return detail::ReadRecipientStage<ActMail, MailAddr>(
        r, def, continuation, l.mail, ACTKIND_MAIL, 2, f + 5, detail::ReadMailAddress<l>,
        [&](ActMail& mail) {
            CSV_TRY(l.rule.text(r, f + 5, 0, 64, mail.TITLE));
            // The body: at most 1024 bytes (before and after a line-break
            // conversion), and no line break at all in a V1.00 file.
            CSV_TRY(l.rule.text(r, f + 6, 0, 1024, mail.COMMENT));
            if (r.version() == CSV_V100 && HasNoLineBreak(mail.COMMENT) == 0) {
                return r.Invalid(f + 6);
            }
            if (l.mailBodyLineBreaksConverted && ConvertLineBreaks(mail.COMMENT) < 0) {
                return r.Invalid(f + 6);
            }
            CSV_TRY(l.rule.text(r, f + 7, 0, 259, mail.SENDFILE));
            CSV_TRY(l.rule.flag(r, f + 8, mail.SENDEVNT));
            if (r.version() >= CSV_V150) {
                CSV_TRY(l.rule.flag(r, f + 9, mail.SENDMESG));
            } else {
                CSV_TRY(r.Read(f + 9));
            }
            CSV_TRY(item_skip(r, f + 10, l.mail.last));
            ApplyMailLink(mail);
            return 0;
        });
}

template <const CsvActionLayout& l>
int ReadPopup(CsvRowReader& r, EvntActDef& def, bool continuation) {
    const int f = l.popup.first;
    return detail::ReadRecipientStage<ActPpmsg, PpmsgAddr>(
        r, def, continuation, l.popup, ACTKIND_PPMSG, 3, f + 4, detail::ReadPpmsgAddress<l>,
        [&](ActPpmsg& popup) { return l.rule.text(r, f + 4, 0, 128, popup.SENDPPMSG); });
}

template <const CsvActionLayout& l>
int ReadSound(CsvRowReader& r, EvntActDef& def, bool continuation) {
    const CsvStageColumns& c = l.sound;
    const int f = c.first;
    if (continuation) {
        ActSound* sound = l.soundDestinations ? FindActionBody<ActSound>(def) : nullptr;
        if (sound == nullptr) {
            return item_skip(r, f, c.last);
        }
        CSV_TRY(item_skip(r, f, c.last - 1));
        if (sound->ADDRNUM >= detail::kMaxSoundDestinations) {
            CSV_TRY(r.Read(c.last));
            return r.Invalid(c.last);
        }
        return detail::ReadSoundDestination(r, c.last, *sound);
    }
    return detail::ReadAction<ActSound>(r, def, c, ACTKIND_SOUND, [&](ActSound& sound) {
        int type = 0;
        CSV_TRY(l.rule.choice(r, f + 1, {"M", "B", "W"}, {1, 2, 3}, type));
        sound.SOUNDTYPE = static_cast<uint8_t>(type);
        if (sound.SOUNDTYPE == 1) {
            int voice = 0;
            CSV_TRY(l.rule.choice(r, f + 2, {"M", "F"}, {1, 2}, voice));
            sound.VOICETYPE = static_cast<uint8_t>(voice);
            CSV_TRY(l.rule.text(r, f + 3, 0, 1024, sound.TXTFILE));
            CSV_TRY(l.speakDetails(r, f + 4, sound.SENDEVNT));
            if (sound.TXTFILE.empty() && sound.SENDEVNT == 0) {
                return r.Invalid(f + 3);  // nothing to speak
            }
            CSV_TRY(r.Read(f + 5));
        } else if (sound.SOUNDTYPE == 3) {
            CSV_TRY(item_skip(r, f + 2, f + 4));
            CSV_TRY(l.rule.text(r, f + 5, 1, 259, sound.TXTFILE));
        } else {
            CSV_TRY(item_skip(r, f + 2, f + 5));
        }
        CSV_TRY(r.ReadUnquoted(f + 6));
        if (r.empty()) {
            sound.REPEATNUM = 1;
        } else {
            long repeat = r.Digits(999);
            if (repeat < 0) {
                return r.Invalid(f + 6);
            }
            sound.REPEATNUM = static_cast<int32_t>(repeat);
        }
        if (sound.SOUNDTYPE == 2) {
            sound.REPEATNUM = -1;
        }
        if (l.soundDestinations) {
            CSV_TRY(detail::ReadSoundDestination(r, c.last, sound));
        }
        return 0;
    });
}

// The stages below have no continuation rows of their own: such a row
// leaves their columns empty.

template <const CsvActionLayout& l>
int ReadEvtout(CsvRowReader& r, EvntActDef& def, bool continuation) {
    const CsvStageColumns& c = l.evtout;
    const int f = c.first;
    if (continuation) {
        return item_skip(r, f, c.last);
    }
    return detail::ReadAction<ActEvntLogOut>(
        r, def, c, ACTKIND_EVNTLOGOUT, [&](ActEvntLogOut& out) {
            int type = 0;
            CSV_TRY(l.rule.choice(r, f + 1, {"ERROR", "WARN", "INFO"}, {1, 2, 4}, type));
            out.EVNTERRKIND = static_cast<uint16_t>(type);
            return l.rule.text(r, f + 2, 1, 1024, out.MSGTEXT);
        });
}

template <const CsvActionLayout& l>
int ReadApl(CsvRowReader& r, EvntActDef& def, bool continuation) {
    const CsvStageColumns& c = l.apl;
    const int f = c.first;
    if (continuation) {
        return item_skip(r, f, c.last);
    }
    return detail::ReadAction<ActApl>(r, def, c, ACTKIND_APL, [&](ActApl& apl) {
        CSV_TRY(detail::ReadCommand<l>(r, f + 1, 259, apl.CMDNAME, apl.CMDPARAM));
        CSV_TRY(l.rule.text(r, f + 3, 0, 255, apl.CMDDIR));
        return l.rule.optionalDigit(r, f + 4, 1, 3, 1, apl.STARTMODE);
    });
}

template <const CsvActionLayout& l>
int ReadFcmd(CsvRowReader& r, EvntActDef& def, bool continuation) {
    const CsvStageColumns& c = l.fcmd;
    const int f = c.first;
    if (continuation) {
        return item_skip(r, f, c.last);
    }
    return detail::ReadAction<ActRcmd>(r, def, c, ACTKIND_RCMD, [&](ActRcmd& rcmd) {
        CSV_TRY(l.remoteHost(r, f + 1, rcmd));
        return detail::ReadCommand<l>(r, f + 2, 1023, rcmd.CMDNAME, rcmd.CMDPARAM);
    });
}

template <const CsvActionLayout& l>
int ReadSnmp(CsvRowReader& r, EvntActDef& def, bool continuation) {
    const CsvStageColumns& c = l.snmp;
    const int f = c.first;
    if (continuation) {
        return item_skip(r, f, c.last);
    }
    return detail::ReadAction<ActSnmp>(r, def, c, ACTKIND_SNMP, [&](ActSnmp& snmp) {
        CSV_TRY(l.rule.text(r, f + 1, 0, 256, snmp.CMTYNAME));
        CSV_TRY(l.rule.text(r, f + 2, 1, 256, snmp.HOST));
        CSV_TRY(l.rule.text(r, f + 3, 0, 256, snmp.MSG));
        if (r.version() >= CSV_V200) {
            CSV_TRY(l.rule.optionalDigit(r, f + 4, 0, 1, 0, snmp.MSGKIND));
        } else {
            CSV_TRY(r.Read(f + 4));
        }
        if (snmp.MSGKIND == 1) {
            // The event's own message is sent; community and text are not used.
            snmp.CMTYNAME.clear();
            snmp.MSG.clear();
        } else if (snmp.CMTYNAME.empty()) {
            return r.Invalid(f + 1);
        } else if (snmp.MSG.empty()) {
            return r.Invalid(f + 3);
        }
        return 0;
    });
}

}  // namespace csv_actions
