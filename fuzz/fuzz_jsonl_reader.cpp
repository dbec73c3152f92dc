// The JsonlReader takes any file content: every message it hands back keeps
// the byte limits of a message, and a reading that stops says why.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_source_support.h"
#include "sources/jsonl_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSource source = OpenFuzzSource(data, size);
    if (source.file == nullptr) {
        return 0;
    }
    JsonlReader reader(source.context, "fuzz.jsonl");
    SourceRead read = reader.ReadFrom(source.file);
    std::fclose(source.file);
    if (!read.list) {
        if (read.notices.empty()) __builtin_trap();
        return 0;
    }
    for (const auto& m : read.list->items) {
        if (m->m_message.size() > kMessageTextLimit || m->m_label.size() > kLabelLimit ||
            m->m_index < 0) {
            __builtin_trap();
        }
    }
    return 0;
}
