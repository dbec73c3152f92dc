// The EventCsvReader takes any file content.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_source_support.h"
#include "sources/event_csv_reader.h"

// Runs one EventCsvReader over a source opened from the input; the file is closed here, only after
// CheckFuzzRead has finished with the reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSource source = OpenFuzzSource(data, size);
    if (source.file == nullptr) {
        return 0;
    }
    EventCsvReader reader(source.context, "fuzz.csv", source.languageMode);
    CheckFuzzRead(reader, source, data, size);
    std::fclose(source.file);
    return 0;
}
