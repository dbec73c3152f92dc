// The MonitorLogReader takes any file content.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_source_support.h"
#include "sources/monitor_log_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSource source = OpenFuzzSource(data, size);
    if (source.file == nullptr) {
        return 0;
    }
    // languageMode sets both arguments together: LBL with WARNING, or two empty strings, never one
    // without the other.
    MonitorLogReader reader(source.context, "fuzz.log", source.languageMode ? "LBL" : "",
                            source.languageMode ? "WARNING" : "");
    CheckFuzzRead(reader, source, data, size);
    // Closed only after the check, which is handed the source holding this stream.
    std::fclose(source.file);
    return 0;
}
