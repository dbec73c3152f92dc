// Earlier layout: version line, row loop and the shared item forms.
#include <new>

#include "definitions/csv_file_open.h"
#include "definitions/csv_layout_earlier.h"
#include "definitions/csv_no_memory.h"
#include "definitions/csv_row_ends.h"
#include "definitions/csv_tokenizer.h"

namespace csv_earlier {

// Three bytes is the least for a quoted value: "a" with its quotes passes, while a bare pair of
// quotes or a lone quote does not.
bool IsQuoted(const CsvRowReader& r) {
    std::string_view t = r.text();
    return t.size() >= 3 && t.front() == '"' && t.back() == '"';
}

// Expects the item already read and judges the quotes before Unquote removes them. The limit max
// counts bytes after unquoting, so "a""b" measures 3, not 6. The field is assigned last and keeps
// its old value when the item is refused.
int TakeQuoted(CsvRowReader& r, int col, std::size_t max, TableText& field) {
    if (!IsQuoted(r)) {
        return r.Invalid(col);
    }
    r.Unquote();
    if (r.empty() || r.text().size() > max) {
        return r.Invalid(col);
    }
    field = r.str();
    return 0;
}

int ReadQuoted(CsvRowReader& r, int col, std::size_t max, TableText& field) {
    CSV_TRY(r.Read(col));
    return TakeQuoted(r, col, max, field);
}

// OneDigit gives -1 for anything but a single digit, so with lo at 0 or above the range test also
// refuses empty, longer and non-digit items.
int ReadDigit(CsvRowReader& r, int col, int lo, int hi, uint8_t& field) {
    CSV_TRY(r.Read(col));
    int value = r.OneDigit();
    if (value < lo || value > hi) {
        return r.Invalid(col);
    }
    field = static_cast<uint8_t>(value);
    return 0;
}

namespace {

constexpr int kNumberAgain = 70;

int ReadRowColumns(CsvRowReader& r, EvntActDef& def, bool continuation) {
    using Stage = int (*)(CsvRowReader&, EvntActDef&, bool);
    // The reader only moves forward, so this order has to match the order of the columns in a row;
    // the first failing stage ends the row.
    static constexpr Stage kStages[] = {read_event, read_actconf, read_actmessage, read_pkbell,
                                        read_mail,  read_popup,   read_sound,      read_evtout,
                                        read_apl,   read_fcmd,    read_snmp};
    for (Stage stage : kStages) {
        CSV_TRY(stage(r, def, continuation));
    }
    return 0;
}

int ReadRows(CsvRowReader& r, DefinitionTable& table, int& count) {
    // Accepted numbers start at 1, so the first row can never pass for a continuation.
    long previous = 0;
    for (;;) {
        r.NextLine();
        CSV_TRY(r.Read(1));
        if (r.empty()) {
            return 0;
        }
        // Only a plain number: no sign, quotes, ";" or "#" in this layout.
        long number = r.Digits(INT32_MAX);
        if (number < 1) {
            return r.Invalid(1);
        }
        // Only neighbouring rows are joined: the numbers 5, 5, 6, 5 give three definitions, the
        // last one a second 5.
        bool continuation = number == previous;
        if (!continuation) {
            // This layout has no way to write a switched-off definition.
            StartCsvDefinition(table, number, 0, count);
            previous = number;
        }
        // Taken anew for each row, after the append, because growing the list may move its
        // records.
        EvntActDef& def = table.definitions.back();
        if (!continuation) {
            r.LendActionRoom(def);
        }
        CSV_TRY(ReadRowColumns(r, def, continuation));
        if (!continuation) {
            r.FitActions(def);
        }
        CSV_TRY(ReadNumberAgain(r, kNumberAgain, number));
    }
}

}  // namespace
}  // namespace csv_earlier

TableLoad ReadEarlierCsvLayout(CsvInput& in, std::string_view versionLine) {
    TableLoad load;
    try {
        int version = CsvVersionCode(versionLine);
        // The last of the five known names is refused here just like an unknown one: "V2.50" gives
        // 4 and goes on, "V3.00" gives 5 and stops.
        if (version == 0 || version == CSV_V300) {
            load.details.push_back(kCsvVersionText);
            load.code = LOAD_CORRUPTED;
            NoteCsvHeaderFault(load.fault, 1, "", versionLine);
            load.fault.earlierLayout = true;
            return load;
        }
        load.versionCode = version;
        auto table = std::make_unique<DefinitionTable>();
        // A row: 69 commas, the number and the number again.
        ReserveCsvDefinitions(*table, in.size(), 71);
        load.fault.earlierLayout = true;
        CsvRowReader reader(in, version, load.details, &load.fault);
        load.code = csv_earlier::ReadRows(reader, *table, load.definitionCount);
        // On any other code the half-filled table is freed on leaving the block and load carries
        // no table.
        if (load.code == 0) {
            load.table = std::move(table);
        }
    } catch (const std::bad_alloc&) {
        ReportCsvNoMemory(load);
    }
    return load;
}

TableLoad ReadEarlierCsvDefinitionFile(const std::string& path) {
    return ReadCsvFile(path, ReadEarlierCsvLayout);
}
