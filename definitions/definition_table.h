// The monitored event table in memory: one EvntActDef per definition line, in
// file order, each with its event condition, action condition and actions.
//
// The table is built completely by one reader call and is read-only after
// that. Every record is value-initialised, so unset numbers read 0 and unset
// texts read empty. Texts are byte strings in the active ANSI code page; the
// readers enforce the byte limits noted beside each field. A text a reader
// stored lies in the table's TextStore (see table_text.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "definitions/table_text.h"

// ---------------------------------------------------------------------------
// Event conditions. Exactly one of the three (or none) hangs from a
// definition; they live in a std::variant so that one can never be read
// through the layout of another.

// Monitor-message condition (EVNTTYPE 1). HOST, EVNTTYPE, LABEL and MSGTXT are
// patterns compiled exactly as stored.
struct LuMsg {
    uint8_t HOSTSPC = 0;    // 0 any, 1 HOST pattern, 2 local host, 3 other than local host
    TableText HOST;         // <= 128 bytes
    uint8_t EVNTSPC = 0;    // 0, 1, 255
    TableText EVNTTYPE;     // <= 16 bytes
    uint8_t LBLSPC = 0;     // 0, 1, 255
    TableText LABEL;        // <= 256 bytes
    uint8_t ERRKIND = 0;    // 0 any, 1..4, 255 no error type
    uint8_t REPNUMSPC = 0;  // 0, 1
    uint16_t REPNUM = 0;    // 0..999
    uint8_t MSGTYPE = 0;    // 0 any, 2 reply, 3 highlighted, 4 normal
    uint8_t ATTRKIND = 0;   // 0 any, 1..4 display mode
    uint8_t MSGTXTSPC = 0;  // 0, 1
    TableText MSGTXT;       // <= 2048 bytes
};

// Windows event-log condition (EVNTTYPE 2).
struct EvntLog {
    uint8_t EVNTKIND = 0;    // 0 any, 1 error, 2 warning, 3 information, 4/5 audit
    uint8_t LOGKIND = 0;     // 0 any, 1 system, 2 security, 3 application
    uint8_t SRCSPC = 0;      // 0, 1
    TableText SOURCE;        // <= 253 bytes
    uint8_t EVENTIDSPC = 0;  // 0, 1
    uint32_t EVENTID = 0;    // 0..65535
    uint8_t CLASSSPC = 0;    // 0, 1, 255
    TableText CLASS;         // <= 64 bytes
    uint8_t EXPLNSPC = 0;    // 0, 1
    TableText EXPLAIN;       // <= 1024 bytes
};

// Application-log-file condition (EVNTTYPE 3).
struct LogWatch {
    uint8_t LBLSPC = 0;  // 0, 1
    TableText LABEL;     // <= 256 bytes
    uint8_t MSGSPC = 0;  // 0, 1
    TableText MESSAGE;   // <= 1024 bytes
};

// No condition, or one of the three records. The index of the alternative is
// the EVNTTYPE it belongs to (0 none, 1 LuMsg, 2 EvntLog, 3 LogWatch).
using EventCondition = std::variant<std::monostate, LuMsg, EvntLog, LogWatch>;

// ---------------------------------------------------------------------------
// Action condition, embedded in every definition.
struct ActCond {
    uint8_t ACTRANGE = 0;  // 0 no schedule, 1 inside, 2 outside the schedule
    uint8_t ACTDAY = 0;    // 0 every day, 1 work days, 2 holidays of CALENDAR
    TableText CALENDAR;    // <= 24 bytes
    uint8_t ACTTIME = 0;   // 0 not set, 1 all day, 2 STARTTIME..ENDTIME
    TableText STARTTIME;   // "HHMM" or empty
    TableText ENDTIME;     // "HHMM" or empty
};

// ---------------------------------------------------------------------------
// Recipient address records of the pager, mail, pop-up and audio actions.
struct PkbellAddr {
    uint8_t ADDRKIND = 0;  // 1 or 2
    TableText ADDRID;      // <= 20 bytes, kind 1 only
    TableText ADDRNAME;    // <= 64 bytes (kind 1), <= 128 bytes (kind 2)
    TableText ADDREXT;     // <= 64 bytes, kind 2 only
};

struct MailAddr {
    uint8_t ADDRKIND = 0;  // 1 or 2
    TableText ADDRID;      // <= 20 bytes, kind 1 only
    uint8_t ADDRTYPE = 0;  // 1 "MS", 2 "E", 3 both
    TableText ADDRNAME;    // <= 64 / 256 / 20 bytes, see the readers
};

struct PpmsgAddr {
    uint8_t ADDRKIND = 0;  // 1, 2 or 3
    TableText ADDRID;      // <= 20 bytes, kind 1 only
    TableText ADDRNAME;    // <= 64 / 20 / 15 bytes by kind
};

struct SoundAddr {
    uint8_t ADDRKIND = 0;  // always 2
    TableText ADDRNAME;    // <= 128 bytes
};

// ---------------------------------------------------------------------------
// Action bodies, one per kind (kind = position in ActionBody + 1).

// Kind 1: message action (ACTMSG).
struct ActMsg {
    uint8_t SENDUP = 0;
    uint8_t LOGWRITE = 0;
    uint8_t STUPEVNT = 0;
    TableText EVNTNAME;  // <= 16 bytes
    uint8_t STUPSEV = 0;
    uint8_t CHGREPNUM = 0;
    uint16_t REPNUM = 0;
    uint8_t CHARCLRSPC = 0;
    uint8_t CHARCLR = 0;
    uint8_t BACKCLRSPC = 0;
    uint8_t BACKCLR = 0;
    uint8_t TRBL = 0;
    uint8_t EVNTEDT = 0;
    TableText TCLPRCDR;  // <= 255 bytes
};

// Kind 2: pager (ACTPKBELL).
struct ActPkbell {
    int32_t ADDRNUM = 0;
    std::vector<PkbellAddr> addresses;
    uint8_t MSGTYPE = 0;  // 1 text, 2 number
    TableText MESSAGE;    // <= 256 bytes
};

// Kind 3: mail (ACTMAIL).
struct ActMail {
    int32_t ADDRNUM = 0;
    std::vector<MailAddr> addresses;
    TableText TITLE;     // <= 64 bytes
    TableText COMMENT;   // <= 2048 bytes, lines joined with CR LF
    TableText SENDFILE;  // <= 259 bytes
    uint8_t SENDEVNT = 0;
    uint8_t SENDMESG = 0;
    uint8_t SENDIMODE = 0;
};

// Kind 4: pop-up message (ACTPPMSG).
struct ActPpmsg {
    int32_t ADDRNUM = 0;
    std::vector<PpmsgAddr> addresses;
    TableText SENDPPMSG;  // <= 128 bytes
};

// Kind 5: audio notification (ACTSOUND).
struct ActSound {
    int32_t ADDRNUM = 0;
    std::vector<SoundAddr> addresses;
    uint8_t SOUNDTYPE = 0;  // 1 speak, 2 beep, 3 WAV file
    uint8_t VOICETYPE = 0;  // 1 male, 2 female
    uint8_t SENDEVNT = 0;
    int32_t REPEATNUM = 0;  // 0 endless, -1 shown as 1
    TableText TXTFILE;      // <= 1024 bytes
};

// Kind 6: NT event log output (ACTEVNTLOGOUT).
struct ActEvntLogOut {
    uint16_t EVNTERRKIND = 0;  // 1 error, 2 warning, 4 information
    TableText COMNAME;         // <= 15 bytes
    TableText MSGTEXT;         // <= 1024 bytes
};

// Kind 7: program invocation (ACTAPL).
struct ActApl {
    uint8_t STARTMODE = 0;  // 1 normal, 2 hidden, 3 iconified
    TableText CMDNAME;      // <= 259 bytes
    TableText CMDPARAM;     // <= 1021 bytes
    TableText CMDDIR;       // <= 255 bytes
};

// Kind 8: remote command (ACTRCMD).
struct ActRcmd {
    uint8_t HOSTMODE = 0;  // 1 local, 2 HOST, 3 origin host
    TableText HOST;        // <= 128 bytes
    TableText CMDNAME;     // <= 1023 bytes
    TableText CMDPARAM;    // <= 1021 bytes
};

// Kind 9: SNMP trap (ACTSNMP).
struct ActSnmp {
    TableText CMTYNAME;   // <= 256 bytes
    TableText HOST;       // <= 256 bytes
    TableText MSG;        // <= 256 bytes
    uint8_t MSGKIND = 0;  // 1 = send the event's message as the trap
};

using ActionBody = std::variant<ActMsg, ActPkbell, ActMail, ActPpmsg, ActSound, ActEvntLogOut,
                                ActApl, ActRcmd, ActSnmp>;

// Action kinds as the files number them.
enum ActionKind : int {
    ACTKIND_MSG = 1,
    ACTKIND_PKBELL = 2,
    ACTKIND_MAIL = 3,
    ACTKIND_PPMSG = 4,
    ACTKIND_SOUND = 5,
    ACTKIND_EVNTLOGOUT = 6,
    ACTKIND_APL = 7,
    ACTKIND_RCMD = 8,
    ACTKIND_SNMP = 9,
};

// One action: the common header and the body of its kind. The kind is the
// body's alternative, so it can never disagree with the body.
struct ActDef {
    uint8_t PRACMETH = 0;  // 1 "Execute and Halt", 2 "Execute and Continue"
    ActionBody body;

    int kind() const { return static_cast<int>(body.index()) + 1; }
};

// Creates an action of the given kind (1..9) with a zeroed body.
ActDef MakeAction(int kind);

// ---------------------------------------------------------------------------
// One definition line.
struct EvntActDef {
    uint32_t DEFNUM = 0;
    uint8_t DEFFROM = 0;   // 1, 2, 3, 4 or 240 (CSV)
    uint8_t EVNTTYPE = 0;  // 0 none, 1 LuMsg, 2 EvntLog, 3 LogWatch
    uint8_t DEFFLAG = 0;   // 1 = switched off
    EventCondition condition;
    int32_t ACTNUM = 0;
    int32_t ALLTIMEFLG = 0;
    ActCond actCond;
    std::vector<ActDef> actions;

    // The condition records, each only when it is the one this line holds.
    const LuMsg* luMsg() const { return std::get_if<LuMsg>(&condition); }
    const EvntLog* evntLog() const { return std::get_if<EvntLog>(&condition); }
    const LogWatch* logWatch() const { return std::get_if<LogWatch>(&condition); }
};

// The table: definitions in file order. It owns every record hanging from it,
// and the store of the texts its reader copied (declared first, so that it
// outlives the records that refer to it).
struct DefinitionTable {
    TextStore texts;
    std::vector<EvntActDef> definitions;
};

using DefinitionTablePtr = std::unique_ptr<DefinitionTable>;

// Frees a whole table and leaves the pointer null; a null table is accepted.
void FreeDefinitionTable(DefinitionTablePtr& table);

// The first definition in table order whose DEFNUM is at least n, or null.
const EvntActDef* FindDefinitionByLineNumber(const DefinitionTable* table, uint32_t n);

// Whether the definition has at least one action of kind k (1..9).
bool HasActionOfKind(const EvntActDef& def, int k);
