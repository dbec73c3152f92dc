// The earlier CSV layout: files without a command-version line, rows of 70
// items, every choice written as a number and every text in double quotes.
#pragma once

#include <string>
#include <string_view>

#include "definitions/csv_row_reader.h"
#include "definitions/definition_table.h"
#include "definitions/table_load.h"

// Reads an earlier-layout file, whose first line is its version line.
TableLoad ReadEarlierCsvDefinitionFile(const std::string& path);

// Reads the rows of an earlier-layout file whose first line, its version
// line, has been read from `in` already.
TableLoad ReadEarlierCsvLayout(CsvInput& in, std::string_view versionLine);

namespace csv_earlier {

int read_event(CsvRowReader& r, EvntActDef& def, bool continuation);       // 2..10
int read_actconf(CsvRowReader& r, EvntActDef& def, bool continuation);     // 11..14
int read_actmessage(CsvRowReader& r, EvntActDef& def, bool continuation);  // 15..23
int read_pkbell(CsvRowReader& r, EvntActDef& def, bool continuation);      // 24..30
int read_mail(CsvRowReader& r, EvntActDef& def, bool continuation);        // 31..40
int read_popup(CsvRowReader& r, EvntActDef& def, bool continuation);       // 41..45
int read_sound(CsvRowReader& r, EvntActDef& def, bool continuation);       // 46..52
int read_evtout(CsvRowReader& r, EvntActDef& def, bool continuation);      // 53..55
int read_apl(CsvRowReader& r, EvntActDef& def, bool continuation);         // 56..60
int read_fcmd(CsvRowReader& r, EvntActDef& def, bool continuation);        // 61..64
int read_snmp(CsvRowReader& r, EvntActDef& def, bool continuation);        // 65..69

// Item forms of this layout, tested on the item as read.

// Whether the item is a quoted text: at least three bytes, the first and
// the last a double quote.
bool IsQuoted(const CsvRowReader& r);

// Reads column col; when it is a quoted text of 1..max bytes after
// unquoting, stores the value. Any other item is not correct.
int ReadQuoted(CsvRowReader& r, int col, std::size_t max, TableText& field);

// For an item already read: unquotes a quoted text and checks 1..max bytes.
int TakeQuoted(CsvRowReader& r, int col, std::size_t max, TableText& field);

// Reads column col, which must be a digit between lo and hi.
int ReadDigit(CsvRowReader& r, int col, int lo, int hi, uint8_t& field);

}  // namespace csv_earlier
