// Case files take any text: a parse gives cases or an error naming the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/codepage.h"
#include "tabletools/case_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CaseFile file;
    std::string error;
    const bool ok = ParseCaseFile(CODEPAGE_WINDOWS_1252, "fuzz.yaml", text, file, error);
    if (ok == !error.empty() || (!ok && error.rfind("fuzz.yaml", 0) != 0)) {
        __builtin_trap();
    }
    for (const TestCase& c : file.cases) {
        // Exactly one of a message, an event-log event and a source record.
        const int messages = int{c.message.has_value()} + int{c.eventLog.has_value()} +
                             int{c.source.has_value()};
        if (c.name.empty() || messages != 1) __builtin_trap();
        if (c.source && (c.source->path.empty() || c.source->index < 0)) __builtin_trap();
    }
    return 0;
}
