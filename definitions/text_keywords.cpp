/*
 * Holds, for each record a section fills, a constant table that pairs a keyword with a function
 * that checks and stores its value. A section reader gets a table as a span, finds the row with
 * FindRule and calls its store function with the record and the value. Conditions between keywords
 * read the record as filled so far, so a selecting line has to come before the line it allows. No
 * rule notes that a keyword was already seen, so a repeated line runs its rule again.
 */
#include "definitions/text_keywords.h"

#include "definitions/text_values.h"

namespace {

using V = FieldValue;

// EVNTTYPE must precede [EVNTSTART]. Stated again it keeps its later value,
// also when an event section of the earlier kind has already built its
// record: a later section then builds a record of the new kind in its place,
// and a record left without its kind is dropped when the definition closes
// (SettleEventCondition), so a record is never read as another kind.
bool StoreEventType(EvntActDef& d, V v) { return StoreRange(d.EVNTTYPE, v, 1, 3); }

// The limits here decide what is accepted; kExpectations repeats them for messages, so a changed
// limit has to be changed in both.
const FieldRule<EvntActDef> kDefinitionRules[] = {
    {"DEFNUM", [](EvntActDef& d, V v) { return StoreAtLeast(d.DEFNUM, v, 1); }},
    {"DEFFLAG", [](EvntActDef& d, V v) { return StoreRange(d.DEFFLAG, v, 0, 1); }},
    {"DEFFROM",
     [](EvntActDef& d, V v) {
         // The gap between 4 and 240 is why this is a list and not a range.
         return StoreOneOf(d.DEFFROM, v, {1, 2, 3, 4, 240});
     }},
    {"EVNTTYPE", StoreEventType},
    {"ACTNUM", [](EvntActDef& d, V v) { return StoreRange(d.ACTNUM, v, 0, 9); }},
    {"ALLTIMEFLG", [](EvntActDef& d, V v) { return StoreRange(d.ALLTIMEFLG, v, 0, 1); }},
};

// A flag of exactly 1 opens its text or number. The flag is tested before the store call, so after
// HOSTSPC 2 a HOST line returns false and leaves the record as it was.
const FieldRule<LuMsg> kLuMsgRules[] = {
    {"HOSTSPC", [](LuMsg& r, V v) { return StoreRange(r.HOSTSPC, v, 0, 3); }},
    {"HOST", [](LuMsg& r, V v) { return r.HOSTSPC == 1 && StoreText(r.HOST, v, 128); }},
    {"EVNTSPC",
     [](LuMsg& r, V v) {
         return StoreOneOf(r.EVNTSPC, v, {0, 1, 255});
     }},
    {"EVNTTYPE", [](LuMsg& r, V v) { return r.EVNTSPC == 1 && StoreText(r.EVNTTYPE, v, 16); }},
    {"LBLSPC",
     [](LuMsg& r, V v) {
         return StoreOneOf(r.LBLSPC, v, {0, 1, 255});
     }},
    {"LABEL", [](LuMsg& r, V v) { return r.LBLSPC == 1 && StoreText(r.LABEL, v, 256); }},
    {"ERRKIND",
     [](LuMsg& r, V v) {
         return StoreOneOf(r.ERRKIND, v, {0, 1, 2, 3, 4, 255});
     }},
    {"REPNUMSPC", [](LuMsg& r, V v) { return StoreRange(r.REPNUMSPC, v, 0, 1); }},
    {"REPNUM", [](LuMsg& r, V v) { return r.REPNUMSPC == 1 && StoreRange(r.REPNUM, v, 0, 999); }},
    {"MSGTXTSPC", [](LuMsg& r, V v) { return StoreRange(r.MSGTXTSPC, v, 0, 1); }},
    {"MSGTXT", [](LuMsg& r, V v) { return r.MSGTXTSPC == 1 && StoreText(r.MSGTXT, v, 2048); }},
    {"MSGTYPE", [](LuMsg& r, V v) { return StoreAny(r.MSGTYPE, v); }},
    {"ATTRKIND", [](LuMsg& r, V v) { return StoreAny(r.ATTRKIND, v); }},
};

// CLASSSPC also takes 255, but only 1 allows a CLASS line.
const FieldRule<EvntLog> kEvntLogRules[] = {
    {"EVNTKIND", [](EvntLog& r, V v) { return StoreRange(r.EVNTKIND, v, 0, 5); }},
    {"LOGKIND", [](EvntLog& r, V v) { return StoreRange(r.LOGKIND, v, 0, 3); }},
    {"SRCSPC", [](EvntLog& r, V v) { return StoreRange(r.SRCSPC, v, 0, 1); }},
    {"SOURCE", [](EvntLog& r, V v) { return r.SRCSPC == 1 && StoreText(r.SOURCE, v, 253); }},
    {"EVENTIDSPC", [](EvntLog& r, V v) { return StoreRange(r.EVENTIDSPC, v, 0, 1); }},
    {"EVENTID",
     [](EvntLog& r, V v) { return r.EVENTIDSPC == 1 && StoreRange(r.EVENTID, v, 0, 65535); }},
    {"CLASSSPC",
     [](EvntLog& r, V v) {
         return StoreOneOf(r.CLASSSPC, v, {0, 1, 255});
     }},
    {"CLASS", [](EvntLog& r, V v) { return r.CLASSSPC == 1 && StoreText(r.CLASS, v, 64); }},
    {"EXPLNSPC", [](EvntLog& r, V v) { return StoreRange(r.EXPLNSPC, v, 0, 1); }},
    {"EXPLAIN", [](EvntLog& r, V v) { return r.EXPLNSPC == 1 && StoreText(r.EXPLAIN, v, 1024); }},
};

// LBLSPC has no 255 here, unlike in kLuMsgRules; separate tables let one keyword follow different
// rules.
const FieldRule<LogWatch> kLogWatchRules[] = {
    {"LBLSPC", [](LogWatch& r, V v) { return StoreRange(r.LBLSPC, v, 0, 1); }},
    {"LABEL", [](LogWatch& r, V v) { return r.LBLSPC == 1 && StoreText(r.LABEL, v, 256); }},
    {"MSGSPC", [](LogWatch& r, V v) { return StoreRange(r.MSGSPC, v, 0, 1); }},
    {"MESSAGE", [](LogWatch& r, V v) { return r.MSGSPC == 1 && StoreText(r.MESSAGE, v, 1024); }},
};

// With ACTRANGE 0 the day and time lines are refused.
bool InSchedule(const ActCond& c) { return c.ACTRANGE == 1 || c.ACTRANGE == 2; }
// Tests ACTRANGE again, so an ACTRANGE 0 stated after ACTTIME 2 closes STARTTIME and ENDTIME too.
bool TimedSchedule(const ActCond& c) { return InSchedule(c) && c.ACTTIME == 2; }

// Two chains start at ACTRANGE: ACTDAY then CALENDAR, and ACTTIME then the two times. ACTRANGE 1,
// ACTTIME 2, STARTTIME passes both conditions; with ACTTIME 1 the STARTTIME line fails.
const FieldRule<ActCond> kActCondRules[] = {
    {"ACTRANGE", [](ActCond& c, V v) { return StoreRange(c.ACTRANGE, v, 0, 2); }},
    {"ACTDAY", [](ActCond& c, V v) { return InSchedule(c) && StoreRange(c.ACTDAY, v, 0, 2); }},
    {"CALENDAR",
     [](ActCond& c, V v) {
         // ACTRANGE is not tested directly, because an ACTDAY line is itself accepted only in a
         // schedule.
         return (c.ACTDAY == 1 || c.ACTDAY == 2) && StoreText(c.CALENDAR, v, 24);
     }},
    {"ACTTIME", [](ActCond& c, V v) { return InSchedule(c) && StoreRange(c.ACTTIME, v, 1, 2); }},
    {"STARTTIME", [](ActCond& c, V v) { return TimedSchedule(c) && StoreTime(c.STARTTIME, v); }},
    {"ENDTIME", [](ActCond& c, V v) { return TimedSchedule(c) && StoreTime(c.ENDTIME, v); }},
};

}  // namespace

// The spans view constant arrays of static lifetime and take their length from them, so a new row
// needs no count changed.
std::span<const FieldRule<EvntActDef>> DefinitionRules() { return kDefinitionRules; }
// ReadEventSection picks this table for EVNTTYPE 1, and the next two for 2 and 3.
std::span<const FieldRule<LuMsg>> LuMsgRules() { return kLuMsgRules; }
std::span<const FieldRule<EvntLog>> EvntLogRules() { return kEvntLogRules; }
std::span<const FieldRule<LogWatch>> LogWatchRules() { return kLogWatchRules; }
std::span<const FieldRule<ActCond>> ActCondRules() { return kActCondRules; }
