// The text definition reader takes any bytes: the input is written to a file
// and loaded, and whatever it returns is freed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "definitions/load_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "definitions/text_reader.h"

namespace {

const std::string& TempPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir != nullptr ? dir : "/tmp") + "/fuzz_text_reader." +
               std::to_string(static_cast<long>(getpid()));
    }();
    return path;
}

void RemoveTempFile() { std::remove(TempPath().c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string& path =
        [] {
            std::atexit(RemoveTempFile);
            return std::cref(TempPath());
        }()
            .get();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return 0;
    }
    if (size > 0) {
        std::fwrite(data, 1, size, f);
    }
    std::fclose(f);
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
