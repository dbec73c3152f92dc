// Current layout: the actions after the message action, columns 24 to 71.
#include <utility>

#include "definitions/csv_choice_items.h"
#include "definitions/csv_layout_current.h"
#include "definitions/csv_mail_link.h"

namespace csv_current {
namespace {

constexpr int kMaxSoundDestinations = 32;

int ReadText(CsvRowReader& r, int col, std::size_t min, std::size_t max, std::string& field) {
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
        return r.Invalid(col);
    }
    return 0;
}

// Columns 26..28 of a pager recipient of the given kind.
int ReadPkbellAddress(CsvRowReader& r, int kind, PkbellAddr& addr) {
    addr.ADDRKIND = static_cast<uint8_t>(kind);
    CSV_TRY(ReadText(r, 26, 1, kind == 1 ? 64 : 128, addr.ADDRNAME));
    if (kind == 1) {
        CSV_TRY(ReadText(r, 27, 1, 20, addr.ADDRID));
        return r.Read(28);
    }
    CSV_TRY(r.Read(27));
    return ReadText(r, 28, 1, 64, addr.ADDREXT);
}

// Columns 33..35 of a mail recipient.
int ReadMailAddress(CsvRowReader& r, int kind, MailAddr& addr) {
    addr.ADDRKIND = static_cast<uint8_t>(kind);
    CSV_TRY(ReadText(r, 33, 1, kind == 1 ? 64 : 256, addr.ADDRNAME));
    if (kind == 1) {
        CSV_TRY(ReadText(r, 34, 1, 20, addr.ADDRID));
        CSV_TRY(r.Read(35));
        addr.ADDRTYPE = 2;
        return 0;
    }
    CSV_TRY(r.Read(34));
    CSV_TRY(r.ReadUnquoted(35));
    int type = r.Keyword({"MS", "E"});
    if (type < 0) {
        return r.Invalid(35);
    }
    addr.ADDRTYPE = static_cast<uint8_t>(type + 1);
    if (addr.ADDRTYPE == 1 && addr.ADDRNAME.size() > 20) {
        return r.Invalid(33);
    }
    return 0;
}

// Columns 44..45 of a pop-up recipient.
int ReadPpmsgAddress(CsvRowReader& r, int kind, PpmsgAddr& addr) {
    static constexpr std::size_t kNameMax[] = {0, 64, 20, 15};
    addr.ADDRKIND = static_cast<uint8_t>(kind);
    CSV_TRY(ReadText(r, 44, 1, kNameMax[kind], addr.ADDRNAME));
    if (kind == 1) {
        return ReadText(r, 45, 1, 20, addr.ADDRID);
    }
    return r.Read(45);
}

// Column 54: an audio destination, or none when empty.
int ReadSoundDestination(CsvRowReader& r, ActSound& sound) {
    CSV_TRY(r.ReadUnquoted(54));
    if (r.text().size() > 128) {
        return r.Invalid(54);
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
int ReadCommand(CsvRowReader& r, int col, std::size_t nameMax, std::string& name,
                std::string& param) {
    CSV_TRY(ReadText(r, col, 1, nameMax, name));
    CSV_TRY(ReadText(r, col + 1, 0, 1021, param));
    if (name.size() + param.size() + 1 > 1023) {
        return r.Invalid(col + 1);
    }
    return 0;
}

}  // namespace

int read_pkbell(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        ActPkbell* pager = FindActionBody<ActPkbell>(def);
        if (pager == nullptr) {
            return item_skip(r, 24, 30);
        }
        CSV_TRY(r.Read(24));
        int kind = 0;
        CSV_TRY(ReadKind(r, 25, false, 2, kind));
        if (kind == 0) {
            return item_skip(r, 26, 30);
        }
        PkbellAddr addr;
        CSV_TRY(ReadPkbellAddress(r, kind, addr));
        CSV_TRY(item_skip(r, 29, 30));
        AppendAddress(*pager, std::move(addr));
        return 0;
    }
    int method = 0;
    CSV_TRY(ReadMethod(r, 24, false, method));
    if (method == 0) {
        return item_skip(r, 25, 30);
    }
    ActDef action = MakeAction(ACTKIND_PKBELL);
    action.PRACMETH = static_cast<uint8_t>(method);
    ActPkbell& pager = std::get<ActPkbell>(action.body);
    int kind = 0;
    CSV_TRY(ReadKind(r, 25, false, 2, kind));
    if (kind == 0) {
        return r.Invalid(25);
    }
    PkbellAddr addr;
    CSV_TRY(ReadPkbellAddress(r, kind, addr));
    CSV_TRY(r.ReadUnquoted(29));
    int type = r.OneDigit();
    if (type != 1 && type != 2) {
        return r.Invalid(29);
    }
    pager.MSGTYPE = static_cast<uint8_t>(type);
    CSV_TRY(ReadText(r, 30, 0, 256, pager.MESSAGE));
    AppendAddress(pager, std::move(addr));
    AppendAction(def, std::move(action));
    return 0;
}

int read_mail(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        ActMail* mail = FindActionBody<ActMail>(def);
        if (mail == nullptr) {
            return item_skip(r, 31, 41);
        }
        CSV_TRY(r.Read(31));
        int kind = 0;
        CSV_TRY(ReadKind(r, 32, false, 2, kind));
        if (kind == 0) {
            return item_skip(r, 33, 41);
        }
        MailAddr addr;
        CSV_TRY(ReadMailAddress(r, kind, addr));
        CSV_TRY(item_skip(r, 36, 41));
        AppendAddress(*mail, std::move(addr));
        return 0;
    }
    int method = 0;
    CSV_TRY(ReadMethod(r, 31, false, method));
    if (method == 0) {
        return item_skip(r, 32, 41);
    }
    ActDef action = MakeAction(ACTKIND_MAIL);
    action.PRACMETH = static_cast<uint8_t>(method);
    ActMail& mail = std::get<ActMail>(action.body);
    int kind = 0;
    CSV_TRY(ReadKind(r, 32, false, 2, kind));
    if (kind == 0) {
        return r.Invalid(32);
    }
    MailAddr addr;
    CSV_TRY(ReadMailAddress(r, kind, addr));
    CSV_TRY(ReadText(r, 36, 0, 64, mail.TITLE));
    CSV_TRY(ReadText(r, 37, 0, 1024, mail.COMMENT));
    if (r.version() == CSV_V100 && HasNoLineBreak(mail.COMMENT) == 0) {
        return r.Invalid(37);
    }
    CSV_TRY(ReadText(r, 38, 0, 259, mail.SENDFILE));
    CSV_TRY(ReadFlag(r, 39, mail.SENDEVNT));
    if (r.version() >= CSV_V150) {
        CSV_TRY(ReadFlag(r, 40, mail.SENDMESG));
    } else {
        CSV_TRY(r.Read(40));
    }
    CSV_TRY(r.Read(41));
    ApplyMailLink(mail);
    AppendAddress(mail, std::move(addr));
    AppendAction(def, std::move(action));
    return 0;
}

int read_popup(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        ActPpmsg* popup = FindActionBody<ActPpmsg>(def);
        if (popup == nullptr) {
            return item_skip(r, 42, 46);
        }
        CSV_TRY(r.Read(42));
        int kind = 0;
        CSV_TRY(ReadKind(r, 43, true, 3, kind));
        if (kind == 0) {
            return item_skip(r, 44, 46);
        }
        PpmsgAddr addr;
        CSV_TRY(ReadPpmsgAddress(r, kind, addr));
        CSV_TRY(r.Read(46));
        AppendAddress(*popup, std::move(addr));
        return 0;
    }
    int method = 0;
    CSV_TRY(ReadMethod(r, 42, true, method));
    if (method == 0) {
        return item_skip(r, 43, 46);
    }
    ActDef action = MakeAction(ACTKIND_PPMSG);
    action.PRACMETH = static_cast<uint8_t>(method);
    ActPpmsg& popup = std::get<ActPpmsg>(action.body);
    int kind = 0;
    CSV_TRY(ReadKind(r, 43, true, 3, kind));
    if (kind == 0) {
        return r.Invalid(43);
    }
    PpmsgAddr addr;
    CSV_TRY(ReadPpmsgAddress(r, kind, addr));
    CSV_TRY(ReadText(r, 46, 0, 128, popup.SENDPPMSG));
    AppendAddress(popup, std::move(addr));
    AppendAction(def, std::move(action));
    return 0;
}

int read_sound(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        ActSound* sound = FindActionBody<ActSound>(def);
        if (sound == nullptr) {
            return item_skip(r, 47, 54);
        }
        CSV_TRY(item_skip(r, 47, 53));
        if (sound->ADDRNUM >= kMaxSoundDestinations) {
            CSV_TRY(r.Read(54));
            return r.Invalid(54);
        }
        return ReadSoundDestination(r, *sound);
    }
    int method = 0;
    CSV_TRY(ReadMethod(r, 47, false, method));
    if (method == 0) {
        return item_skip(r, 48, 54);
    }
    ActDef action = MakeAction(ACTKIND_SOUND);
    action.PRACMETH = static_cast<uint8_t>(method);
    ActSound& sound = std::get<ActSound>(action.body);
    CSV_TRY(r.ReadUnquoted(48));
    int type = r.Keyword({"M", "B", "W"});
    if (type < 0) {
        return r.Invalid(48);
    }
    sound.SOUNDTYPE = static_cast<uint8_t>(type + 1);
    if (sound.SOUNDTYPE == 1) {
        CSV_TRY(r.ReadUnquoted(49));
        int voice = r.Keyword({"M", "F"});
        if (voice < 0) {
            return r.Invalid(49);
        }
        sound.VOICETYPE = static_cast<uint8_t>(voice + 1);
        CSV_TRY(ReadText(r, 50, 0, 1024, sound.TXTFILE));
        CSV_TRY(ReadFlag(r, 51, sound.SENDEVNT));
        if (sound.TXTFILE.empty() && sound.SENDEVNT == 0) {
            return r.Invalid(50);  // nothing to speak
        }
        CSV_TRY(r.Read(52));
    } else if (sound.SOUNDTYPE == 3) {
        CSV_TRY(item_skip(r, 49, 51));
        CSV_TRY(ReadText(r, 52, 1, 259, sound.TXTFILE));
    } else {
        CSV_TRY(item_skip(r, 49, 52));
    }
    CSV_TRY(r.ReadUnquoted(53));
    if (r.empty()) {
        sound.REPEATNUM = 1;
    } else {
        long repeat = r.Digits(999);
        if (repeat < 0) {
            return r.Invalid(53);
        }
        sound.REPEATNUM = static_cast<int32_t>(repeat);
    }
    if (sound.SOUNDTYPE == 2) {
        sound.REPEATNUM = -1;
    }
    CSV_TRY(ReadSoundDestination(r, sound));
    AppendAction(def, std::move(action));
    return 0;
}

int read_evtout(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        return item_skip(r, 55, 57);
    }
    int method = 0;
    CSV_TRY(ReadMethod(r, 55, true, method));
    if (method == 0) {
        return item_skip(r, 56, 57);
    }
    ActDef action = MakeAction(ACTKIND_EVNTLOGOUT);
    action.PRACMETH = static_cast<uint8_t>(method);
    ActEvntLogOut& out = std::get<ActEvntLogOut>(action.body);
    CSV_TRY(r.ReadUnquoted(56));
    static constexpr uint16_t kTypes[] = {1, 2, 4};
    int type = r.Keyword({"ERROR", "WARN", "INFO"});
    if (type < 0) {
        return r.Invalid(56);
    }
    out.EVNTERRKIND = kTypes[type];
    CSV_TRY(ReadText(r, 57, 1, 1024, out.MSGTEXT));
    AppendAction(def, std::move(action));
    return 0;
}

int read_apl(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        return item_skip(r, 58, 62);
    }
    int method = 0;
    CSV_TRY(ReadMethod(r, 58, true, method));
    if (method == 0) {
        return item_skip(r, 59, 62);
    }
    ActDef action = MakeAction(ACTKIND_APL);
    action.PRACMETH = static_cast<uint8_t>(method);
    ActApl& apl = std::get<ActApl>(action.body);
    CSV_TRY(ReadCommand(r, 59, 259, apl.CMDNAME, apl.CMDPARAM));
    CSV_TRY(ReadText(r, 61, 0, 255, apl.CMDDIR));
    CSV_TRY(r.ReadUnquoted(62));
    if (r.empty()) {
        apl.STARTMODE = 1;
    } else {
        int mode = r.OneDigit();
        if (mode < 1 || mode > 3) {
            return r.Invalid(62);
        }
        apl.STARTMODE = static_cast<uint8_t>(mode);
    }
    AppendAction(def, std::move(action));
    return 0;
}

int read_fcmd(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        return item_skip(r, 63, 66);
    }
    int method = 0;
    CSV_TRY(ReadMethod(r, 63, false, method));
    if (method == 0) {
        return item_skip(r, 64, 66);
    }
    ActDef action = MakeAction(ACTKIND_RCMD);
    action.PRACMETH = static_cast<uint8_t>(method);
    ActRcmd& rcmd = std::get<ActRcmd>(action.body);
    CSV_TRY(r.ReadUnquoted(64));
    if (r.empty() || r.text().size() > 128) {
        return r.Invalid(64);
    }
    if (r.text() == "-") {
        rcmd.HOSTMODE = 1;
    } else if (r.text() == "=") {
        rcmd.HOSTMODE = 3;
    } else {
        rcmd.HOSTMODE = 2;
        rcmd.HOST = r.str();
    }
    CSV_TRY(ReadCommand(r, 65, 1023, rcmd.CMDNAME, rcmd.CMDPARAM));
    AppendAction(def, std::move(action));
    return 0;
}

int read_snmp(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        return item_skip(r, 67, 71);
    }
    int method = 0;
    CSV_TRY(ReadMethod(r, 67, false, method));
    if (method == 0) {
        return item_skip(r, 68, 71);
    }
    ActDef action = MakeAction(ACTKIND_SNMP);
    action.PRACMETH = static_cast<uint8_t>(method);
    ActSnmp& snmp = std::get<ActSnmp>(action.body);
    CSV_TRY(ReadText(r, 68, 0, 256, snmp.CMTYNAME));
    CSV_TRY(ReadText(r, 69, 1, 256, snmp.HOST));
    CSV_TRY(ReadText(r, 70, 0, 256, snmp.MSG));
    if (r.version() >= CSV_V200) {
        CSV_TRY(r.ReadUnquoted(71));
        int kind = r.empty() ? 0 : r.OneDigit();
        if (kind != 0 && kind != 1) {
            return r.Invalid(71);
        }
        snmp.MSGKIND = static_cast<uint8_t>(kind);
    } else {
        CSV_TRY(r.Read(71));
    }
    if (snmp.MSGKIND == 1) {
        // The event's own message is sent; community and text are not used.
        snmp.CMTYNAME.clear();
        snmp.MSG.clear();
    } else if (snmp.CMTYNAME.empty()) {
        return r.Invalid(68);
    } else if (snmp.MSG.empty()) {
        return r.Invalid(70);
    }
    AppendAction(def, std::move(action));
    return 0;
}

int ReadRowColumns(CsvRowReader& r, EvntActDef& def, bool continuation) {
    using Stage = int (*)(CsvRowReader&, EvntActDef&, bool);
    static constexpr Stage kStages[] = {read_event, read_actconf, read_actmessage, read_pkbell,
                                        read_mail,  read_popup,   read_sound,      read_evtout,
                                        read_apl,   read_fcmd,    read_snmp};
    for (Stage stage : kStages) {
        CSV_TRY(stage(r, def, continuation));
    }
    return 0;
}

}  // namespace csv_current
