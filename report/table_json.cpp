#include "report/table_json.h"

#include <nlohmann/json.hpp>

#include "platform/codepage.h"

namespace {

using J = OrderedJson;

J Text(const std::string& bytes) { return ToUtf8(bytes); }

J ConditionJson(const EventCondition& condition) {
    if (const auto* m = std::get_if<LuMsg>(&condition)) {
        return J{{"record", "LuMsg"},
                 {"HOSTSPC", m->HOSTSPC},
                 {"HOST", Text(m->HOST)},
                 {"EVNTSPC", m->EVNTSPC},
                 {"EVNTTYPE", Text(m->EVNTTYPE)},
                 {"LBLSPC", m->LBLSPC},
                 {"LABEL", Text(m->LABEL)},
                 {"ERRKIND", m->ERRKIND},
                 {"REPNUMSPC", m->REPNUMSPC},
                 {"REPNUM", m->REPNUM},
                 {"MSGTYPE", m->MSGTYPE},
                 {"ATTRKIND", m->ATTRKIND},
                 {"MSGTXTSPC", m->MSGTXTSPC},
                 {"MSGTXT", Text(m->MSGTXT)}};
    }
    if (const auto* e = std::get_if<EvntLog>(&condition)) {
        return J{
            {"record", "EvntLog"},     {"EVNTKIND", e->EVNTKIND},    {"LOGKIND", e->LOGKIND},
            {"SRCSPC", e->SRCSPC},     {"SOURCE", Text(e->SOURCE)},  {"EVENTIDSPC", e->EVENTIDSPC},
            {"EVENTID", e->EVENTID},   {"CLASSSPC", e->CLASSSPC},    {"CLASS", Text(e->CLASS)},
            {"EXPLNSPC", e->EXPLNSPC}, {"EXPLAIN", Text(e->EXPLAIN)}};
    }
    if (const auto* w = std::get_if<LogWatch>(&condition)) {
        return J{{"record", "LogWatch"},
                 {"LBLSPC", w->LBLSPC},
                 {"LABEL", Text(w->LABEL)},
                 {"MSGSPC", w->MSGSPC},
                 {"MESSAGE", Text(w->MESSAGE)}};
    }
    return nullptr;
}

J ActCondJson(const ActCond& c) {
    return J{{"ACTRANGE", c.ACTRANGE},         {"ACTDAY", c.ACTDAY},
             {"CALENDAR", Text(c.CALENDAR)},   {"ACTTIME", c.ACTTIME},
             {"STARTTIME", Text(c.STARTTIME)}, {"ENDTIME", Text(c.ENDTIME)}};
}

J AddressJson(const PkbellAddr& a) {
    return J{{"ADDRKIND", a.ADDRKIND},
             {"ADDRID", Text(a.ADDRID)},
             {"ADDRNAME", Text(a.ADDRNAME)},
             {"ADDREXT", Text(a.ADDREXT)}};
}
J AddressJson(const MailAddr& a) {
    return J{{"ADDRKIND", a.ADDRKIND},
             {"ADDRID", Text(a.ADDRID)},
             {"ADDRTYPE", a.ADDRTYPE},
             {"ADDRNAME", Text(a.ADDRNAME)}};
}
J AddressJson(const PpmsgAddr& a) {
    return J{{"ADDRKIND", a.ADDRKIND}, {"ADDRID", Text(a.ADDRID)}, {"ADDRNAME", Text(a.ADDRNAME)}};
}
J AddressJson(const SoundAddr& a) {
    return J{{"ADDRKIND", a.ADDRKIND}, {"ADDRNAME", Text(a.ADDRNAME)}};
}

template <class Body>
void AddAddresses(J& j, const Body& body) {
    j["ADDRNUM"] = body.ADDRNUM;
    J list = J::array();
    for (const auto& a : body.addresses) {
        list.push_back(AddressJson(a));
    }
    j["addresses"] = std::move(list);
}

void AddBody(J& j, const ActMsg& b) {
    j["SENDUP"] = b.SENDUP;
    j["LOGWRITE"] = b.LOGWRITE;
    j["STUPEVNT"] = b.STUPEVNT;
    j["EVNTNAME"] = Text(b.EVNTNAME);
    j["STUPSEV"] = b.STUPSEV;
    j["CHGREPNUM"] = b.CHGREPNUM;
    j["REPNUM"] = b.REPNUM;
    j["CHARCLRSPC"] = b.CHARCLRSPC;
    j["CHARCLR"] = b.CHARCLR;
    j["BACKCLRSPC"] = b.BACKCLRSPC;
    j["BACKCLR"] = b.BACKCLR;
    j["TRBL"] = b.TRBL;
    j["EVNTEDT"] = b.EVNTEDT;
    j["TCLPRCDR"] = Text(b.TCLPRCDR);
}
void AddBody(J& j, const ActPkbell& b) {
    AddAddresses(j, b);
    j["MSGTYPE"] = b.MSGTYPE;
    j["MESSAGE"] = Text(b.MESSAGE);
}
void AddBody(J& j, const ActMail& b) {
    AddAddresses(j, b);
    j["TITLE"] = Text(b.TITLE);
    j["COMMENT"] = Text(b.COMMENT);
    j["SENDFILE"] = Text(b.SENDFILE);
    j["SENDEVNT"] = b.SENDEVNT;
    j["SENDMESG"] = b.SENDMESG;
    j["SENDIMODE"] = b.SENDIMODE;
}
void AddBody(J& j, const ActPpmsg& b) {
    AddAddresses(j, b);
    j["SENDPPMSG"] = Text(b.SENDPPMSG);
}
void AddBody(J& j, const ActSound& b) {
    AddAddresses(j, b);
    j["SOUNDTYPE"] = b.SOUNDTYPE;
    j["VOICETYPE"] = b.VOICETYPE;
    j["SENDEVNT"] = b.SENDEVNT;
    j["REPEATNUM"] = b.REPEATNUM;
    j["TXTFILE"] = Text(b.TXTFILE);
}
void AddBody(J& j, const ActEvntLogOut& b) {
    j["EVNTERRKIND"] = b.EVNTERRKIND;
    j["COMNAME"] = Text(b.COMNAME);
    j["MSGTEXT"] = Text(b.MSGTEXT);
}
void AddBody(J& j, const ActApl& b) {
    j["STARTMODE"] = b.STARTMODE;
    j["CMDNAME"] = Text(b.CMDNAME);
    j["CMDPARAM"] = Text(b.CMDPARAM);
    j["CMDDIR"] = Text(b.CMDDIR);
}
void AddBody(J& j, const ActRcmd& b) {
    j["HOSTMODE"] = b.HOSTMODE;
    j["HOST"] = Text(b.HOST);
    j["CMDNAME"] = Text(b.CMDNAME);
    j["CMDPARAM"] = Text(b.CMDPARAM);
}
void AddBody(J& j, const ActSnmp& b) {
    j["CMTYNAME"] = Text(b.CMTYNAME);
    j["HOST"] = Text(b.HOST);
    j["MSG"] = Text(b.MSG);
    j["MSGKIND"] = b.MSGKIND;
}

J ActionJson(const ActDef& action) {
    J j = {{"kind", action.kind()}, {"PRACMETH", action.PRACMETH}};
    std::visit([&j](const auto& body) { AddBody(j, body); }, action.body);
    return j;
}

}  // namespace

OrderedJson DefinitionToJson(const EvntActDef& def) {
    J actions = J::array();
    for (const ActDef& a : def.actions) {
        actions.push_back(ActionJson(a));
    }
    return J{{"DEFNUM", def.DEFNUM},
             {"DEFFROM", def.DEFFROM},
             {"EVNTTYPE", def.EVNTTYPE},
             {"DEFFLAG", def.DEFFLAG},
             {"ACTNUM", def.ACTNUM},
             {"ALLTIMEFLG", def.ALLTIMEFLG},
             {"condition", ConditionJson(def.condition)},
             {"ActCond", ActCondJson(def.actCond)},
             {"actions", std::move(actions)}};
}

OrderedJson TableLoadToJson(const TableLoad& load, bool csv) {
    J defs = J::array();
    if (load.table != nullptr) {
        for (const EvntActDef& def : load.table->definitions) {
            defs.push_back(DefinitionToJson(def));
        }
    }
    J version = csv ? J(load.versionCode) : J(nullptr);
    return J{{"source", csv ? "csv" : "text"},
             {"code", load.code},
             {"version", std::move(version)},
             {"definitions", std::move(defs)}};
}
