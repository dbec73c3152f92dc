/*
 * Builds the JSON document of a loaded definition table by nesting: a load holds definitions, a
 * definition holds its condition, schedule and actions, and an action holds the fields of its
 * variant body. The helpers share no state; the code page is handed down through the calls, and
 * each text field is converted to UTF-8 on the way. The ordered JSON type keeps insertion order,
 * so the order of the statements is the order of the keys in the output.
 */
#include "report/table_json.h"

#include <nlohmann/json.hpp>

#include "platform/codepage.h"

namespace {

using J = OrderedJson;

// The JSON library's dump throws on invalid UTF-8 by default, so a text in the table's code page
// must not enter the document without this conversion.
J Text(int cp, const std::string& bytes) { return ToUtf8(bytes, cp); }

// A variant holds one alternative at a time, so at most one of the tests succeeds. The "record"
// key tells a reader which set of fields follows.
J ConditionJson(const EventCondition& condition, int cp) {
    if (const auto* m = std::get_if<LuMsg>(&condition)) {
        return J{{"record", "LuMsg"},
                 {"HOSTSPC", m->HOSTSPC},
                 {"HOST", Text(cp, m->HOST)},
                 {"EVNTSPC", m->EVNTSPC},
                 {"EVNTTYPE", Text(cp, m->EVNTTYPE)},
                 {"LBLSPC", m->LBLSPC},
                 {"LABEL", Text(cp, m->LABEL)},
                 {"ERRKIND", m->ERRKIND},
                 {"REPNUMSPC", m->REPNUMSPC},
                 {"REPNUM", m->REPNUM},
                 {"MSGTYPE", m->MSGTYPE},
                 {"ATTRKIND", m->ATTRKIND},
                 {"MSGTXTSPC", m->MSGTXTSPC},
                 {"MSGTXT", Text(cp, m->MSGTXT)}};
    }
    if (const auto* e = std::get_if<EvntLog>(&condition)) {
        return J{
            {"record", "EvntLog"},     {"EVNTKIND", e->EVNTKIND},    {"LOGKIND", e->LOGKIND},
            {"SRCSPC", e->SRCSPC},     {"SOURCE", Text(cp, e->SOURCE)},  {"EVENTIDSPC", e->EVENTIDSPC},
            {"EVENTID", e->EVENTID},   {"CLASSSPC", e->CLASSSPC},    {"CLASS", Text(cp, e->CLASS)},
            {"EXPLNSPC", e->EXPLNSPC}, {"EXPLAIN", Text(cp, e->EXPLAIN)}};
    }
    if (const auto* w = std::get_if<LogWatch>(&condition)) {
        return J{{"record", "LogWatch"},
                 {"LBLSPC", w->LBLSPC},
                 {"LABEL", Text(cp, w->LABEL)},
                 {"MSGSPC", w->MSGSPC},
                 {"MESSAGE", Text(cp, w->MESSAGE)}};
    }
    // The condition holds none of the three records, so it is written as JSON null and not as an
    // empty object.
    return nullptr;
}

J ActCondJson(const ActCond& c, int cp) {
    return J{{"ACTRANGE", c.ACTRANGE},         {"ACTDAY", c.ACTDAY},
             {"CALENDAR", Text(cp, c.CALENDAR)},   {"ACTTIME", c.ACTTIME},
             {"STARTTIME", Text(cp, c.STARTTIME)}, {"ENDTIME", Text(cp, c.ENDTIME)}};
}

// The AddressJson overload is chosen at compile time from the element type of the list that
// AddAddresses walks.
J AddressJson(const PkbellAddr& a, int cp) {
    return J{{"ADDRKIND", a.ADDRKIND},
             {"ADDRID", Text(cp, a.ADDRID)},
             {"ADDRNAME", Text(cp, a.ADDRNAME)},
             {"ADDREXT", Text(cp, a.ADDREXT)}};
}
J AddressJson(const MailAddr& a, int cp) {
    return J{{"ADDRKIND", a.ADDRKIND},
             {"ADDRID", Text(cp, a.ADDRID)},
             {"ADDRTYPE", a.ADDRTYPE},
             {"ADDRNAME", Text(cp, a.ADDRNAME)}};
}
J AddressJson(const PpmsgAddr& a, int cp) {
    return J{{"ADDRKIND", a.ADDRKIND}, {"ADDRID", Text(cp, a.ADDRID)}, {"ADDRNAME", Text(cp, a.ADDRNAME)}};
}
J AddressJson(const SoundAddr& a, int cp) {
    return J{{"ADDRKIND", a.ADDRKIND}, {"ADDRNAME", Text(cp, a.ADDRNAME)}};
}

// ADDRNUM is copied from the record and not counted from the list, so a difference between the two
// stays visible in the output.
template <class Body>
void AddAddresses(J& j, const Body& body, int cp) {
    j["ADDRNUM"] = body.ADDRNUM;
    J list = J::array();
    for (const auto& a : body.addresses) {
        list.push_back(AddressJson(a, cp));
    }
    j["addresses"] = std::move(list);
}

// The AddBody overloads append to the object ActionJson has started. Their keys must differ from
// "kind" and "PRACMETH", because assigning to a key that exists replaces its value.
void AddBody(J& j, const ActMsg& b, int cp) {
    j["SENDUP"] = b.SENDUP;
    j["LOGWRITE"] = b.LOGWRITE;
    j["STUPEVNT"] = b.STUPEVNT;
    j["EVNTNAME"] = Text(cp, b.EVNTNAME);
    j["STUPSEV"] = b.STUPSEV;
    j["CHGREPNUM"] = b.CHGREPNUM;
    j["REPNUM"] = b.REPNUM;
    j["CHARCLRSPC"] = b.CHARCLRSPC;
    j["CHARCLR"] = b.CHARCLR;
    j["BACKCLRSPC"] = b.BACKCLRSPC;
    j["BACKCLR"] = b.BACKCLR;
    j["TRBL"] = b.TRBL;
    j["EVNTEDT"] = b.EVNTEDT;
    j["TCLPRCDR"] = Text(cp, b.TCLPRCDR);
}
void AddBody(J& j, const ActPkbell& b, int cp) {
    AddAddresses(j, b, cp);
    j["MSGTYPE"] = b.MSGTYPE;
    j["MESSAGE"] = Text(cp, b.MESSAGE);
}
void AddBody(J& j, const ActMail& b, int cp) {
    AddAddresses(j, b, cp);
    j["TITLE"] = Text(cp, b.TITLE);
    j["COMMENT"] = Text(cp, b.COMMENT);
    j["SENDFILE"] = Text(cp, b.SENDFILE);
    j["SENDEVNT"] = b.SENDEVNT;
    j["SENDMESG"] = b.SENDMESG;
    j["SENDIMODE"] = b.SENDIMODE;
}
void AddBody(J& j, const ActPpmsg& b, int cp) {
    AddAddresses(j, b, cp);
    j["SENDPPMSG"] = Text(cp, b.SENDPPMSG);
}
void AddBody(J& j, const ActSound& b, int cp) {
    AddAddresses(j, b, cp);
    j["SOUNDTYPE"] = b.SOUNDTYPE;
    j["VOICETYPE"] = b.VOICETYPE;
    j["SENDEVNT"] = b.SENDEVNT;
    j["REPEATNUM"] = b.REPEATNUM;
    j["TXTFILE"] = Text(cp, b.TXTFILE);
}
void AddBody(J& j, const ActEvntLogOut& b, int cp) {
    j["EVNTERRKIND"] = b.EVNTERRKIND;
    j["COMNAME"] = Text(cp, b.COMNAME);
    j["MSGTEXT"] = Text(cp, b.MSGTEXT);
}
void AddBody(J& j, const ActApl& b, int cp) {
    j["STARTMODE"] = b.STARTMODE;
    j["CMDNAME"] = Text(cp, b.CMDNAME);
    j["CMDPARAM"] = Text(cp, b.CMDPARAM);
    j["CMDDIR"] = Text(cp, b.CMDDIR);
}
void AddBody(J& j, const ActRcmd& b, int cp) {
    j["HOSTMODE"] = b.HOSTMODE;
    j["HOST"] = Text(cp, b.HOST);
    j["CMDNAME"] = Text(cp, b.CMDNAME);
    j["CMDPARAM"] = Text(cp, b.CMDPARAM);
}
void AddBody(J& j, const ActSnmp& b, int cp) {
    j["CMTYNAME"] = Text(cp, b.CMTYNAME);
    j["HOST"] = Text(cp, b.HOST);
    j["MSG"] = Text(cp, b.MSG);
    j["MSGKIND"] = b.MSGKIND;
}

J ActionJson(const ActDef& action, int cp) {
    J j = {{"kind", action.kind()}, {"PRACMETH", action.PRACMETH}};
    // The generic lambda is compiled for each alternative of the body, so an alternative without a
    // matching AddBody fails to compile instead of being dropped from the output.
    std::visit([&j, cp](const auto& body) { AddBody(j, body, cp); }, action.body);
    return j;
}

}  // namespace

OrderedJson DefinitionToJson(const EvntActDef& def, int cp) {
    // The stored actions are written in table order; ACTNUM below is the stored count and does not
    // limit this loop.
    J actions = J::array();
    for (const ActDef& a : def.actions) {
        actions.push_back(ActionJson(a, cp));
    }
    return J{{"DEFNUM", def.DEFNUM},
             {"DEFFROM", def.DEFFROM},
             {"EVNTTYPE", def.EVNTTYPE},
             {"DEFFLAG", def.DEFFLAG},
             {"ACTNUM", def.ACTNUM},
             {"ALLTIMEFLG", def.ALLTIMEFLG},
             {"condition", ConditionJson(def.condition, cp)},
             {"ActCond", ActCondJson(def.actCond, cp)},
             {"actions", std::move(actions)}};
}

OrderedJson TableLoadToJson(const TableLoad& load, bool csv, int codePage) {
    J defs = J::array();
    // A load without a table still gives a full document: the code is reported and "definitions"
    // is an empty array, not null.
    if (load.table != nullptr) {
        for (const EvntActDef& def : load.table->definitions) {
            defs.push_back(DefinitionToJson(def, codePage));
        }
    }
    // A text load keeps the "version" key with null, so readers find the same four keys either
    // way. Both branches are made a J because the conditional operator needs one common type.
    J version = csv ? J(load.versionCode) : J(nullptr);
    return J{{"source", csv ? "csv" : "text"},
             {"code", load.code},
             {"version", std::move(version)},
             {"definitions", std::move(defs)}};
}
