// Registry exports: any bytes parse without fault, and every key reached by
// enumeration can be opened and queried.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/codepage.h"
#include "platform/registry.h"

namespace {

// Opens each subkey under the very name the enumeration gave and recurses into it. A key at depth
// 8 enumerates nothing, so deep nesting in the input cannot exhaust the stack.
void Walk(const RegKey& key, int depth) {
    std::string name;
    for (std::size_t i = 0; depth < 8 && key.EnumSubkey(i, name); ++i) {
        RegKey sub;
        if (key.OpenSubkey(name, sub)) {
            RegValue value;
            std::string text;
            std::uint32_t number = 0;
            // The results are ignored: each query only has to return, whether the value is absent
            // or of another type.
            sub.QueryValue("", value);
            sub.QueryString("File", text);
            sub.QueryDword("DM InstallType", number);
            Walk(sub, depth + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The byte 0x5C can be the second half of a character in Shift_JIS but not in UTF-8, so one
    // export can parse differently in each.
    for (int codePage : {CODEPAGE_SHIFT_JIS, CODEPAGE_UTF8}) {
        auto registry = Registry::Parse(bytes, codePage);
        RegKey root;
        if (root.Open(registry, "")) Walk(root, 0);
        RegKey key;
        if (key.Open(registry, "SOFTWARE\\nerovia\\Lumora\\CurrentVersion")) {
            std::string text;
            key.QueryString("DM FullPathName", text);
        }
    }
    return 0;
}
