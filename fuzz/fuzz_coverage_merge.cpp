// Coverage documents as `coverage --merge` reads them, one a line: a merge
// either adds a document whole or leaves the figures as they were, and the
// figures merged always stay those of one corpus.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/codepage.h"
#include "tabletools/coverage.h"

namespace {

// What holds for the figures of any corpus.
void CheckConsistent(const Coverage& c) {
    if (c.Caught() > c.Messages()) __builtin_trap();
    uint64_t catches = 0;
    for (const LineCoverage& line : c.Lines()) {
        if (line.catches > line.matched || line.matched > c.Messages() ||
            line.undecided > c.Messages() - line.matched) {
            __builtin_trap();
        }
        catches += line.catches;
    }
    if (catches != c.Caught()) __builtin_trap();
    uint64_t listed = 0;
    for (const UncaughtMessage& u : c.UncaughtTop(0)) listed += u.count;
    if (listed > c.Uncaught()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<Coverage> total;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const nlohmann::json part =
            nlohmann::json::parse(text.substr(start, end - start), nullptr, false);
        start = end + 1;
        if (part.is_discarded()) continue;
        std::string error;
        if (!total) {
            std::vector<uint32_t> defnums;
            if (!CoverageLineNumbers(part, defnums, error)) continue;
            total = std::make_unique<Coverage>(defnums);
        }
        const nlohmann::ordered_json before = total->ToJson(0, CODEPAGE_WINDOWS_1252);
        const bool merged = total->MergeJson(part, CODEPAGE_WINDOWS_1252, error);
        if (merged == !error.empty()) __builtin_trap();
        if (!merged && total->ToJson(0, CODEPAGE_WINDOWS_1252) != before) __builtin_trap();
        CheckConsistent(*total);
    }
    // What the merge wrote merges again to the same figures.
    if (total) {
        std::vector<uint32_t> defnums;
        for (const LineCoverage& line : total->Lines()) defnums.push_back(line.defnum);
        Coverage again(defnums);
        std::string error;
        const nlohmann::json written = nlohmann::json::parse(total->ToJson(0, CODEPAGE_WINDOWS_1252).dump());
        if (!again.MergeJson(written, CODEPAGE_WINDOWS_1252, error) || again.ToJson(0, CODEPAGE_WINDOWS_1252) != total->ToJson(0, CODEPAGE_WINDOWS_1252)) {
            __builtin_trap();
        }
    }
    return 0;
}
