// The text definition reader's parts against its whole reading: any bytes,
// written to a file and read both ways, must give the same code, stop line,
// fault and table, field by field.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "definitions/text_reader.h"
#include "tests/definitions/table_fields.h"

namespace {

const std::string& TempPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir != nullptr ? dir : "/tmp") + "/fuzz_text_reader_parts." +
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
    // The first byte chooses how many parts the rest is cut into.
    const unsigned threads = size > 0 ? 2u + data[0] % 6u : 2u;
    const std::string whole = table_fields::Load(ReadTextDefinitionFileWith(path, {1, 1}));
    const std::string parts = table_fields::Load(ReadTextDefinitionFileWith(path, {threads, 1}));
    if (parts != whole) {
        std::abort();
    }
    return 0;
}
