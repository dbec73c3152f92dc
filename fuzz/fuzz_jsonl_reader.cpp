// The JsonlReader takes any file content: every message it hands back keeps
// the byte limits of a message.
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
    std::unique_ptr<ReadMsgList> list = reader.ReadFrom(source.file);
    std::fclose(source.file);
    if (!list) {
        if (reader.Error().empty()) __builtin_trap();
        return 0;
    }
    for (const auto& m : list->items) {
        if (m->m_message.size() > kMessageTextLimit || m->m_label.size() > kLabelLimit ||
            m->m_index < 0) {
            __builtin_trap();
        }
    }
    return 0;
}
