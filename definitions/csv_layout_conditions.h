// The condition stages of a CSV row (columns 2 to 14: the event condition
// and the action condition), shared by both CSV layouts as their action
// stages are (csv_layout_actions.h). The layouts read the same fields in the
// same order; they differ in how an item is written, which a
// CsvConditionLayout describes, and in the readers of the three condition
// records, which it names.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "definitions/csv_row_reader.h"
#include "definitions/definition_table.h"

struct CsvConditionLayout {
    // Columns 3 to 10 of each kind of event condition.
    int (*monitorMessage)(CsvRowReader& r, LuMsg& msg);
    int (*eventLog)(CsvRowReader& r, EvntLog& log);
    int (*logFile)(CsvRowReader& r, LogWatch& watch);
    // Reads the item of a column of the action condition as the layout
    // writes it (plain, or as read with its quotes).
    int (*read)(CsvRowReader& r, int col);
    // Column 12: the day kind, a digit 0..2.
    int (*day)(CsvRowReader& r, int col, uint8_t& field);
    // Column 13: the calendar's name, 1..24 bytes.
    int (*calendar)(CsvRowReader& r, int col, TableText& field);
    // Column 14, read with `read` already: the time kind (and the range).
    int (*time)(CsvRowReader& r, int col, ActCond& cond);
};

namespace csv_conditions {

// Columns 2..10: the kind of event condition (0 monitor message, 1 event
// log, 2 log file) and its record.
template <const CsvConditionLayout& l>
int ReadEvent(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        return item_skip(r, 2, 10);
    }
    // The kind is taken as read: a quoted digit is not a kind.
    CSV_TRY(r.Read(2));
    int kind = r.OneDigit();
    if (kind < 0 || kind > 2) {
        return r.Invalid(2);
    }
    if (kind != 0 && r.version() >= CSV_V200) {
        r.WarnUnsupportedCondition();
    }
    EventCondition condition;
    if (kind == 0) {
        CSV_TRY(l.monitorMessage(r, condition.emplace<LuMsg>()));
    } else if (kind == 1) {
        CSV_TRY(l.eventLog(r, condition.emplace<EvntLog>()));
    } else {
        CSV_TRY(l.logFile(r, condition.emplace<LogWatch>()));
    }
    def.EVNTTYPE = static_cast<uint8_t>(kind + 1);
    def.condition = std::move(condition);
    return 0;
}

// Columns 11..14: the action condition; an empty range column means none.
template <const CsvConditionLayout& l>
int ReadActconf(CsvRowReader& r, EvntActDef& def, bool continuation) {
    if (continuation) {
        return item_skip(r, 11, 14);
    }
    CSV_TRY(l.read(r, 11));
    if (r.empty()) {
        return item_skip(r, 12, 14);
    }
    ActCond cond;
    int range = r.OneDigit();
    if (range != 1 && range != 2) {
        return r.Invalid(11);
    }
    cond.ACTRANGE = static_cast<uint8_t>(range);
    CSV_TRY(l.day(r, 12, cond.ACTDAY));
    if (cond.ACTDAY == 0) {
        CSV_TRY(r.Read(13));
    } else {
        CSV_TRY(l.calendar(r, 13, cond.CALENDAR));
    }
    CSV_TRY(l.read(r, 14));
    CSV_TRY(l.time(r, 14, cond));
    def.actCond = std::move(cond);
    return 0;
}

}  // namespace csv_conditions
