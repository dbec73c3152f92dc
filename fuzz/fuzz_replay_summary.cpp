// Replay summaries take any JSON: a merge gives the sums or an error and
// leaves the sums as they were; what merged writes a document that merges
// again into twice the figures.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "tabletools/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) return 0;
    std::string error;
    std::unique_ptr<Replay> total = Replay::ShapeOf(document, CODEPAGE_WINDOWS_1252, error);
    if (!total) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const std::string before = total->ToJson().dump();
    if (!total->MergeJson(document, error)) {
        if (error.empty() || total->ToJson().dump() != before) __builtin_trap();
        return 0;
    }
    const nlohmann::json once = nlohmann::json::parse(total->ToJson().dump());
    std::unique_ptr<Replay> again = Replay::ShapeOf(once, CODEPAGE_WINDOWS_1252, error);
    if (!again || !again->MergeJson(once, error)) __builtin_trap();
    (void)again->ToText(ReplayPeriod::Day, StormRule{0, 1});
    (void)again->Storms(StormRule{1, 60});
    if (again->MergeJson(once, error) && again->Messages() != 2 * total->Messages()) {
        __builtin_trap();
    }
    return 0;
}
