// The text definition reader's parts against its whole reading: any bytes,
// written to a file and read both ways, must give the same code, stop line,
// fault and table, field by field.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "definitions/text_reader.h"
#include "fuzz/fuzz_input_file.h"
#include "tests/definitions/table_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path;
    if (!fuzz_input::Write("fuzz_text_reader_parts", data, size, &path)) {
        return 0;
    }
    // The first byte chooses how many parts the rest is cut into.
    const unsigned threads = size > 0 ? 2u + data[0] % 6u : 2u;
    const std::string whole = table_fields::Load(ReadTextDefinitionFileWith(path, {1, 1}));
    const std::string parts = table_fields::Load(ReadTextDefinitionFileWith(path, {threads, 1}));
    if (parts != whole) {
        std::abort();
    }
    return 0;
}
