// The text definition reader takes any bytes: the input is written to a file
// and loaded, and whatever it returns is freed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "definitions/load_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "definitions/text_reader.h"
#include "fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path;
    if (!fuzz_input::Write("fuzz_text_reader", data, size, &path)) {
        return 0;
    }
    TableLoad load = ReadTextDefinitionFile(path);
    if (load.code < 0 && load.table != nullptr) {
        std::abort();  // a failed load never hands back a table
    }
    if (load.code < 0) {
        // A failed load is put into words from what the reader noted: the
        // line it stopped at and that line's text, whatever its bytes.
        const int kind = static_cast<int>(load.fault.kind);
        const bool atALine = kind >= static_cast<int>(FaultKind::Header) &&
                             kind <= static_cast<int>(FaultKind::AddressCount);
        if (atALine && load.fault.line < 1) {
            std::abort();
        }
        (void)DescribeLoadFault(StringTable::Of(UiLanguage::Japanese, CODEPAGE_SHIFT_JIS), path, load);
    }
    if (load.table != nullptr) {
        for (const EvntActDef& def : load.table->definitions) {
            // A condition record is always of the kind the definition states.
            if (def.condition.index() != 0 && def.condition.index() != def.EVNTTYPE) {
                std::abort();
            }
        }
    }
    FreeDefinitionTable(load.table);
    return 0;
}
