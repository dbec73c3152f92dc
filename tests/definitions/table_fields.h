// Every field of a table as text, for tests that compare two tables field by
// field (one line per record, fields named).
#pragma once

#include <sstream>
#include <string>
#include <variant>

#include "definitions/definition_table.h"
#include "definitions/table_load.h"

namespace table_fields {

// Takes the label from the member name through #f, so the label cannot differ from the member that
// is read. It writes to a stream that must be named `out` at the place of use. With ADDRKIND equal
// to 2, VX_FIELD(a, ADDRKIND) writes ADDRKIND=2; and the closing semicolon parts it from the next
// field.
#define VX_FIELD(r, f) out << #f << '=' << FieldText(r.f) << ';'

template <class T>
std::string FieldText(const T& v) {
    // Unary plus promotes a type narrower than int, so a one-byte field holding 65 is written as
    // 65 and not as a letter. TableText does not come here: for it the non-template overload below
    // is the better match.
    return std::to_string(+v);
}
// The quotes show where the text starts and ends, so an empty text reads as "" and a blank at its
// end makes a comparison fail.
inline std::string FieldText(const TableText& v) { return "\"" + v.str() + "\""; }

inline void Put(std::ostream& out, const PkbellAddr& a) {
    VX_FIELD(a, ADDRKIND);
    VX_FIELD(a, ADDRID);
    VX_FIELD(a, ADDRNAME);
    VX_FIELD(a, ADDREXT);
}
inline void Put(std::ostream& out, const MailAddr& a) {
    VX_FIELD(a, ADDRKIND);
    VX_FIELD(a, ADDRID);
    VX_FIELD(a, ADDRTYPE);
    VX_FIELD(a, ADDRNAME);
}
inline void Put(std::ostream& out, const PpmsgAddr& a) {
    VX_FIELD(a, ADDRKIND);
    VX_FIELD(a, ADDRID);
    VX_FIELD(a, ADDRNAME);
}
inline void Put(std::ostream& out, const SoundAddr& a) {
    VX_FIELD(a, ADDRKIND);
    VX_FIELD(a, ADDRNAME);
}
// Writes the stated ADDRNUM and then the addresses really held, so a count that differs from the
// list shows. The overloads of Put for the address types must stand above this template, because
// lookup at instantiation adds only the namespaces of the arguments, not table_fields. One sound
// address of kind 2 named box 1 gives ADDRNUM=1;addr{ADDRKIND=2;ADDRNAME="box 1";}.
template <class Body>
void PutAddresses(std::ostream& out, const Body& b) {
    VX_FIELD(b, ADDRNUM);
    for (const auto& a : b.addresses) {
        out << "addr{";
        Put(out, a);
        out << '}';
    }
}
inline void Put(std::ostream& out, const ActMsg& b) {
    VX_FIELD(b, SENDUP);
    VX_FIELD(b, LOGWRITE);
    VX_FIELD(b, STUPEVNT);
    VX_FIELD(b, EVNTNAME);
    VX_FIELD(b, STUPSEV);
    VX_FIELD(b, CHGREPNUM);
    VX_FIELD(b, REPNUM);
    VX_FIELD(b, CHARCLRSPC);
    VX_FIELD(b, CHARCLR);
    VX_FIELD(b, BACKCLRSPC);
    VX_FIELD(b, BACKCLR);
    VX_FIELD(b, TRBL);
    VX_FIELD(b, EVNTEDT);
    VX_FIELD(b, TCLPRCDR);
}
inline void Put(std::ostream& out, const ActPkbell& b) {
    PutAddresses(out, b);
    VX_FIELD(b, MSGTYPE);
    VX_FIELD(b, MESSAGE);
}
inline void Put(std::ostream& out, const ActMail& b) {
    PutAddresses(out, b);
    VX_FIELD(b, TITLE);
    VX_FIELD(b, COMMENT);
    VX_FIELD(b, SENDFILE);
    VX_FIELD(b, SENDEVNT);
    VX_FIELD(b, SENDMESG);
    VX_FIELD(b, SENDIMODE);
}
inline void Put(std::ostream& out, const ActPpmsg& b) {
    PutAddresses(out, b);
    VX_FIELD(b, SENDPPMSG);
}
inline void Put(std::ostream& out, const ActSound& b) {
    PutAddresses(out, b);
    VX_FIELD(b, SOUNDTYPE);
    VX_FIELD(b, VOICETYPE);
    VX_FIELD(b, SENDEVNT);
    VX_FIELD(b, REPEATNUM);
    VX_FIELD(b, TXTFILE);
}
inline void Put(std::ostream& out, const ActEvntLogOut& b) {
    VX_FIELD(b, EVNTERRKIND);
    VX_FIELD(b, COMNAME);
    VX_FIELD(b, MSGTEXT);
}
inline void Put(std::ostream& out, const ActApl& b) {
    VX_FIELD(b, STARTMODE);
    VX_FIELD(b, CMDNAME);
    VX_FIELD(b, CMDPARAM);
    VX_FIELD(b, CMDDIR);
}
inline void Put(std::ostream& out, const ActRcmd& b) {
    VX_FIELD(b, HOSTMODE);
    VX_FIELD(b, HOST);
    VX_FIELD(b, CMDNAME);
    VX_FIELD(b, CMDPARAM);
}
inline void Put(std::ostream& out, const ActSnmp& b) {
    VX_FIELD(b, CMTYNAME);
    VX_FIELD(b, HOST);
    VX_FIELD(b, MSG);
    VX_FIELD(b, MSGKIND);
}
inline void Put(std::ostream& out, const LuMsg& c) {
    VX_FIELD(c, HOSTSPC);
    VX_FIELD(c, HOST);
    VX_FIELD(c, EVNTSPC);
    VX_FIELD(c, EVNTTYPE);
    VX_FIELD(c, LBLSPC);
    VX_FIELD(c, LABEL);
    VX_FIELD(c, ERRKIND);
    VX_FIELD(c, REPNUMSPC);
    VX_FIELD(c, REPNUM);
    VX_FIELD(c, MSGTYPE);
    VX_FIELD(c, ATTRKIND);
    VX_FIELD(c, MSGTXTSPC);
    VX_FIELD(c, MSGTXT);
}
inline void Put(std::ostream& out, const EvntLog& c) {
    VX_FIELD(c, EVNTKIND);
    VX_FIELD(c, LOGKIND);
    VX_FIELD(c, SRCSPC);
    VX_FIELD(c, SOURCE);
    VX_FIELD(c, EVENTIDSPC);
    VX_FIELD(c, EVENTID);
    VX_FIELD(c, CLASSSPC);
    VX_FIELD(c, CLASS);
    VX_FIELD(c, EXPLNSPC);
    VX_FIELD(c, EXPLAIN);
}
inline void Put(std::ostream& out, const LogWatch& c) {
    VX_FIELD(c, LBLSPC);
    VX_FIELD(c, LABEL);
    VX_FIELD(c, MSGSPC);
    VX_FIELD(c, MESSAGE);
}
// std::visit needs a Put for whatever alternative the variant can hold, so the empty one has an
// overload too; it adds no fields.
inline void Put(std::ostream&, const std::monostate&) {}

inline std::string Definition(const EvntActDef& d) {
    std::ostringstream out;
    VX_FIELD(d, DEFNUM);
    VX_FIELD(d, DEFFROM);
    VX_FIELD(d, EVNTTYPE);
    VX_FIELD(d, DEFFLAG);
    VX_FIELD(d, ACTNUM);
    VX_FIELD(d, ALLTIMEFLG);
    // The index of the alternative goes into the text, so conditions of two different types differ
    // even where their fields would read alike.
    out << "cond" << d.condition.index() << '{';
    std::visit([&](const auto& c) { Put(out, c); }, d.condition);
    out << "}act{";
    const ActCond& a = d.actCond;
    VX_FIELD(a, ACTRANGE);
    VX_FIELD(a, ACTDAY);
    VX_FIELD(a, CALENDAR);
    VX_FIELD(a, ACTTIME);
    VX_FIELD(a, STARTTIME);
    VX_FIELD(a, ENDTIME);
    out << '}';
    for (const ActDef& action : d.actions) {
        // PRACMETH belongs to the action and not to its body, so it is written here, before the
        // visit. The kind in front keeps apart two actions whose fields read alike; an SNMP action
        // starts with action9{PRACMETH=.
        out << "action" << action.kind() << '{' << "PRACMETH=" << +action.PRACMETH << ';';
        std::visit([&](const auto& b) { Put(out, b); }, action.body);
        out << '}';
    }
    return out.str();
}

#undef VX_FIELD

// The load's code, counts and fault, then every definition, one per line.
inline std::string Load(const TableLoad& load) {
    std::ostringstream out;
    const LoadFault& f = load.fault;
    out << "code=" << load.code << " defs=" << load.definitionCount << " stop=" << load.stopLine
        << " fault=" << static_cast<int>(f.kind) << ',' << f.line << ',' << f.section << ','
        << f.eventType << ',' << f.keyword << ',' << f.found << ',' << f.wholeLine << ','
        << f.stated << ',' << f.counted << '\n';
    // A load without a table still gives its first line, so two failed loads can be compared by
    // code, counts and fault.
    if (load.table != nullptr) {
        for (const EvntActDef& d : load.table->definitions) {
            out << Definition(d) << '\n';
        }
    }
    return out.str();
}

}  // namespace table_fields
