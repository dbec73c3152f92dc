// Profile files: any text can be looked up and written to without fault, a
// write keeps every other key, and the written value reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/codepage.h"
#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const int codePage = size % 2 ? CODEPAGE_SHIFT_JIS : CODEPAGE_WINDOWS_1252;
    // The first line names the section and key to write; the rest is the file.
    const std::size_t eol = bytes.find('\n');
    const std::string head = eol == std::string::npos ? bytes : bytes.substr(0, eol);
    const std::string content = eol == std::string::npos ? std::string() : bytes.substr(eol + 1);
    const std::size_t bar = head.find('|');
    const std::string section = bar == std::string::npos ? "DISP_DATA" : head.substr(0, bar);
    const std::string key = bar == std::string::npos ? head : head.substr(bar + 1);

    std::optional<std::string> before = ProfileLookup(content, "DISP_DATA", "g_swr", codePage);
    if (before) ProfileDecimalPrefix(*before);
    std::optional<std::string> written = ProfileWrite(content, section, key, "\"v a l\"", codePage);
    if (!written) return 0;
    std::optional<std::string> back = ProfileLookup(*written, section, key, codePage);
    if (!back || *back != "v a l") std::abort();
    // Another key keeps its value unless it is the key written.
    std::optional<std::string> after = ProfileLookup(*written, "DISP_DATA", "g_swr", codePage);
    if (after != before && after != back) std::abort();
    CutToBytes(*written, size / 3, codePage);
    return 0;
}
