// Columns 2 to 71 of a row of the current CSV layout (files that begin with
// "cvl=6.0"), read stage by stage. Each stage reads exactly its own columns
// from the row, fills the current definition and returns 0, or -1, -3 or -5
// with a detail text; what a failing stage built for the row is dropped.
#pragma once

#include "definitions/csv_row_reader.h"
#include "definitions/definition_table.h"

namespace csv_current {

int read_event(CsvRowReader& r, EvntActDef& def, bool continuation);       // 2..10
int read_actconf(CsvRowReader& r, EvntActDef& def, bool continuation);     // 11..14
int read_actmessage(CsvRowReader& r, EvntActDef& def, bool continuation);  // 15..23
int read_pkbell(CsvRowReader& r, EvntActDef& def, bool continuation);      // 24..30
int read_mail(CsvRowReader& r, EvntActDef& def, bool continuation);        // 31..41
int read_popup(CsvRowReader& r, EvntActDef& def, bool continuation);       // 42..46
int read_sound(CsvRowReader& r, EvntActDef& def, bool continuation);       // 47..54
int read_evtout(CsvRowReader& r, EvntActDef& def, bool continuation);      // 55..57
int read_apl(CsvRowReader& r, EvntActDef& def, bool continuation);         // 58..62
int read_fcmd(CsvRowReader& r, EvntActDef& def, bool continuation);        // 63..66
int read_snmp(CsvRowReader& r, EvntActDef& def, bool continuation);        // 67..71

// Runs every stage of one row in order; the first failure ends the row.
int ReadRowColumns(CsvRowReader& r, EvntActDef& def, bool continuation);

}  // namespace csv_current
