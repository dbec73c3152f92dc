// Earlier layout: the actions after the message action, columns 24 to 69.
#include <utility>

#include "definitions/csv_choice_items.h"
#include "definitions/csv_layout_earlier.h"
#include "definitions/csv_mail_link.h"

namespace csv_earlier {
namespace {

// An optional quoted text: empty leaves the field empty.
int ReadOptionalQuoted(CsvRowReader& r, int col, std::size_t max, std::string& field) {
    CSV_TRY(r.Read(col));
    return r.empty() ? 0 : TakeQuoted(r, col, max, field);
}

// An optional digit: empty gives fallback.
int ReadOptionalDigit(CsvRowReader& r, int col, int lo, int hi, int fallback, uint8_t& field) {
    CSV_TRY(r.Read(col));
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

int ReadPkbellAddress(CsvRowReader& r, int kind, PkbellAddr& addr) {
    addr.ADDRKIND = static_cast<uint8_t>(kind);
    CSV_TRY(ReadQuoted(r, 26, kind == 1 ? 64 : 128, addr.ADDRNAME));
    if (kind == 1) {
        CSV_TRY(ReadQuoted(r, 27, 20, addr.ADDRID));
        return r.Read(28);
    }
    CSV_TRY(r.Read(27));
    return ReadQuoted(r, 28, 64, addr.ADDREXT);
}

int ReadMailAddress(CsvRowReader& r, int kind, MailAddr& addr) {
    addr.ADDRKIND = static_cast<uint8_t>(kind);
    CSV_TRY(ReadQuoted(r, 33, kind == 1 ? 64 : 256, addr.ADDRNAME));
    if (kind == 1) {
        CSV_TRY(ReadQuoted(r, 34, 20, addr.ADDRID));
    } else {
        CSV_TRY(r.Read(34));
    }
    CSV_TRY(ReadDigit(r, 35, 1, 2, addr.ADDRTYPE));
    if (kind == 2 && addr.ADDRTYPE == 1 && addr.ADDRNAME.size() > 20) {
        return r.Invalid(33);
    }
    return 0;
}

int ReadPpmsgAddress(CsvRowReader& r, int kind, PpmsgAddr& addr) {
    static constexpr std::size_t kNameMax[] = {0, 64, 20, 15};
    addr.ADDRKIND = static_cast<uint8_t>(kind);
    CSV_TRY(ReadQuoted(r, 43, kNameMax[kind], addr.ADDRNAME));
    if (kind == 1) {
        return ReadQuoted(r, 44, 20, addr.ADDRID);
    }
    return r.Read(44);
}

// A command and its optional arguments: together with one separating byte
// below 1024 bytes.
int ReadCommand(CsvRowReader& r, int col, std::size_t nameMax, std::string& name,
                std::string& param) {
    CSV_TRY(ReadQuoted(r, col, nameMax, name));
    CSV_TRY(ReadOptionalQuoted(r, col + 1, 1021, param));
    if (name.size() + param.size() + 1 >= 1024) {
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
        CSV_TRY(ReadKind(r, 25, true, 2, kind));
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
    CSV_TRY(ReadMethod(r, 24, true, method));
    if (method == 0) {
        return item_skip(r, 25, 30);
    }
    ActDef action = MakeAction(ACTKIND_PKBELL);
    action.PRACMETH = static_cast<uint8_t>(method);
    ActPkbell& pager = std::get<ActPkbell>(action.body);
    int kind = 0;
    CSV_TRY(ReadKind(r, 25, true, 2, kind));
    if (kind == 0) {
        return r.Invalid(25);
    }
    PkbellAddr addr;
    CSV_TRY(ReadPkbellAddress(r, kind, addr));
    CSV_TRY(ReadDigit(r, 29, 1, 2, pager.MSGTYPE));
    CSV_TRY(ReadOptionalQuoted(r, 30, 256, pager.MESSAGE));
    AppendAddress(pager, std::move(addr));
    AppendAction(def, std::move(action));
    return 0;
}

int read_mail(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        ActMail* mail = FindActionBody<ActMail>(def);
        if (mail == nullptr) {
            return item_skip(r, 31, 40);
        }
        CSV_TRY(r.Read(31));
        int kind = 0;
        CSV_TRY(ReadKind(r, 32, true, 2, kind));
        if (kind == 0) {
            return item_skip(r, 33, 40);
        }
        MailAddr addr;
        CSV_TRY(ReadMailAddress(r, kind, addr));
        CSV_TRY(item_skip(r, 36, 40));
        AppendAddress(*mail, std::move(addr));
        return 0;
    }
    int method = 0;
    CSV_TRY(ReadMethod(r, 31, true, method));
    if (method == 0) {
        return item_skip(r, 32, 40);
    }
    ActDef action = MakeAction(ACTKIND_MAIL);
    action.PRACMETH = static_cast<uint8_t>(method);
    ActMail& mail = std::get<ActMail>(action.body);
    int kind = 0;
    CSV_TRY(ReadKind(r, 32, true, 2, kind));
    if (kind == 0) {
        return r.Invalid(32);
    }
    MailAddr addr;
    CSV_TRY(ReadMailAddress(r, kind, addr));
    CSV_TRY(ReadOptionalQuoted(r, 36, 64, mail.TITLE));
    // The body: bare LF bytes become CR LF; at most 1024 bytes before and
    // after, and no line break at all in a V1.00 file.
    CSV_TRY(ReadOptionalQuoted(r, 37, 1024, mail.COMMENT));
    if (r.version() == CSV_V100 && HasNoLineBreak(mail.COMMENT) == 0) {
        return r.Invalid(37);
    }
    if (ConvertLineBreaks(mail.COMMENT) < 0) {
        return r.Invalid(37);
    }
    CSV_TRY(ReadOptionalQuoted(r, 38, 259, mail.SENDFILE));
    CSV_TRY(ReadOptionalDigit(r, 39, 0, 1, 0, mail.SENDEVNT));
    if (r.version() >= CSV_V150) {
        CSV_TRY(ReadOptionalDigit(r, 40, 0, 1, 0, mail.SENDMESG));
    } else {
        CSV_TRY(r.Read(40));
    }
    ApplyMailLink(mail);
    AppendAddress(mail, std::move(addr));
    AppendAction(def, std::move(action));
    return 0;
}

int read_popup(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        ActPpmsg* popup = FindActionBody<ActPpmsg>(def);
        if (popup == nullptr) {
            return item_skip(r, 41, 45);
        }
        CSV_TRY(r.Read(41));
        int kind = 0;
        CSV_TRY(ReadKind(r, 42, true, 3, kind));
        if (kind == 0) {
            return item_skip(r, 43, 45);
        }
        PpmsgAddr addr;
        CSV_TRY(ReadPpmsgAddress(r, kind, addr));
        CSV_TRY(r.Read(45));
        AppendAddress(*popup, std::move(addr));
        return 0;
    }
    int method = 0;
    CSV_TRY(ReadMethod(r, 41, true, method));
    if (method == 0) {
        return item_skip(r, 42, 45);
    }
    ActDef action = MakeAction(ACTKIND_PPMSG);
    action.PRACMETH = static_cast<uint8_t>(method);
    ActPpmsg& popup = std::get<ActPpmsg>(action.body);
    int kind = 0;
    CSV_TRY(ReadKind(r, 42, true, 3, kind));
    if (kind == 0) {
        return r.Invalid(42);
    }
    PpmsgAddr addr;
    CSV_TRY(ReadPpmsgAddress(r, kind, addr));
    CSV_TRY(ReadOptionalQuoted(r, 45, 128, popup.SENDPPMSG));
    AppendAddress(popup, std::move(addr));
    AppendAction(def, std::move(action));
    return 0;
}

int read_sound(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        return item_skip(r, 46, 52);  // this layout has no destinations
    }
    int method = 0;
    CSV_TRY(ReadMethod(r, 46, true, method));
    if (method == 0) {
        return item_skip(r, 47, 52);
    }
    ActDef action = MakeAction(ACTKIND_SOUND);
    action.PRACMETH = static_cast<uint8_t>(method);
    ActSound& sound = std::get<ActSound>(action.body);
    CSV_TRY(ReadDigit(r, 47, 1, 3, sound.SOUNDTYPE));
    if (sound.SOUNDTYPE == 1) {
        CSV_TRY(ReadDigit(r, 48, 1, 2, sound.VOICETYPE));
        CSV_TRY(ReadOptionalQuoted(r, 49, 1024, sound.TXTFILE));
        CSV_TRY(ReadDigit(r, 50, 0, 1, sound.SENDEVNT));
        if (sound.TXTFILE.empty() && sound.SENDEVNT == 0) {
            return r.Invalid(49);  // nothing to speak
        }
        CSV_TRY(r.Read(51));
    } else if (sound.SOUNDTYPE == 3) {
        CSV_TRY(item_skip(r, 48, 50));
        CSV_TRY(ReadQuoted(r, 51, 259, sound.TXTFILE));
    } else {
        CSV_TRY(item_skip(r, 48, 51));
    }
    CSV_TRY(r.ReadUnquoted(52));
    if (r.empty()) {
        sound.REPEATNUM = 1;
    } else {
        long repeat = r.Digits(999);
        if (repeat < 0) {
            return r.Invalid(52);
        }
        sound.REPEATNUM = static_cast<int32_t>(repeat);
    }
    if (sound.SOUNDTYPE == 2) {
        sound.REPEATNUM = -1;
    }
    AppendAction(def, std::move(action));
    return 0;
}

int read_evtout(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        return item_skip(r, 53, 55);
    }
    int method = 0;
    CSV_TRY(ReadMethod(r, 53, true, method));
    if (method == 0) {
        return item_skip(r, 54, 55);
    }
    ActDef action = MakeAction(ACTKIND_EVNTLOGOUT);
    action.PRACMETH = static_cast<uint8_t>(method);
    ActEvntLogOut& out = std::get<ActEvntLogOut>(action.body);
    CSV_TRY(r.Read(54));
    int type = r.OneDigit();
    if (type != 1 && type != 2 && type != 4) {
        return r.Invalid(54);
    }
    out.EVNTERRKIND = static_cast<uint16_t>(type);
    CSV_TRY(ReadQuoted(r, 55, 1024, out.MSGTEXT));
    AppendAction(def, std::move(action));
    return 0;
}

int read_apl(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        return item_skip(r, 56, 60);
    }
    int method = 0;
    CSV_TRY(ReadMethod(r, 56, true, method));
    if (method == 0) {
        return item_skip(r, 57, 60);
    }
    ActDef action = MakeAction(ACTKIND_APL);
    action.PRACMETH = static_cast<uint8_t>(method);
    ActApl& apl = std::get<ActApl>(action.body);
    CSV_TRY(ReadCommand(r, 57, 259, apl.CMDNAME, apl.CMDPARAM));
    CSV_TRY(ReadOptionalQuoted(r, 59, 255, apl.CMDDIR));
    CSV_TRY(ReadOptionalDigit(r, 60, 1, 3, 1, apl.STARTMODE));
    AppendAction(def, std::move(action));
    return 0;
}

int read_fcmd(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        return item_skip(r, 61, 64);
    }
    int method = 0;
    CSV_TRY(ReadMethod(r, 61, true, method));
    if (method == 0) {
        return item_skip(r, 62, 64);
    }
    ActDef action = MakeAction(ACTKIND_RCMD);
    action.PRACMETH = static_cast<uint8_t>(method);
    ActRcmd& rcmd = std::get<ActRcmd>(action.body);
    CSV_TRY(r.Read(62));
    if (IsQuoted(r)) {
        rcmd.HOSTMODE = 2;
        CSV_TRY(TakeQuoted(r, 62, 128, rcmd.HOST));
    } else if (r.text() == "1" || r.text() == "3") {
        rcmd.HOSTMODE = static_cast<uint8_t>(r.OneDigit());
    } else {
        return r.Invalid(62);
    }
    CSV_TRY(ReadCommand(r, 63, 1023, rcmd.CMDNAME, rcmd.CMDPARAM));
    AppendAction(def, std::move(action));
    return 0;
}

int read_snmp(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        return item_skip(r, 65, 69);
    }
    int method = 0;
    CSV_TRY(ReadMethod(r, 65, true, method));
    if (method == 0) {
        return item_skip(r, 66, 69);
    }
    ActDef action = MakeAction(ACTKIND_SNMP);
    action.PRACMETH = static_cast<uint8_t>(method);
    ActSnmp& snmp = std::get<ActSnmp>(action.body);
    CSV_TRY(ReadOptionalQuoted(r, 66, 256, snmp.CMTYNAME));
    CSV_TRY(ReadQuoted(r, 67, 256, snmp.HOST));
    CSV_TRY(ReadOptionalQuoted(r, 68, 256, snmp.MSG));
    if (r.version() >= CSV_V200) {
        CSV_TRY(ReadOptionalDigit(r, 69, 0, 1, 0, snmp.MSGKIND));
    } else {
        CSV_TRY(r.Read(69));
    }
    if (snmp.MSGKIND == 1) {
        snmp.CMTYNAME.clear();
        snmp.MSG.clear();
    } else if (snmp.CMTYNAME.empty()) {
        return r.Invalid(66);
    } else if (snmp.MSG.empty()) {
        return r.Invalid(68);
    }
    AppendAction(def, std::move(action));
    return 0;
}

}  // namespace csv_earlier
