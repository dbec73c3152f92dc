// Registry and profile values as paths: the texts a registry export and a
// settings file hold go through %NAME% expansion and the mapping of Windows
// paths to this machine without fault. A drive path never leaves its drive,
// whatever "..", case or separators it holds; a text without a complete
// %NAME% reference expands to itself.
//
// Input: parts (see fuzz_parts.h): a registry export, a profile file,
// environment lines NAME=value. Drive C is a small directory tree made at
// start-up, so that the case-blind lookups find real entries.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_parts.h"
#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/environment.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/windows_path.h"

namespace {

std::string g_drive;

void MakeDrive() {
    char name[] = "/tmp/vexorin-fuzz-drive-XXXXXX";
    if (::mkdtemp(name) == nullptr) std::abort();
    g_drive = name;
    for (const char* dir : {"/Windows", "/Windows/System32", "/Program Files", "/mods"}) {
        ::mkdir((g_drive + dir).c_str(), 0755);
    }
    for (const char* file : {"/Windows/System32/NetMsg.dll", "/mods/m0.dll", "/vexorin.ini"}) {
        std::ofstream(g_drive + file) << "x";
    }
    ::setenv("VEXORIN_DRIVE_C", g_drive.c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(g_drive); });
}

// A mapped drive path stays inside the drive: the root, or the root and
// components none of which is "." or "..".
void CheckMapped(std::string_view windowsPath, const std::optional<std::string>& mapped) {
    if (!mapped) return;
    const bool drive = windowsPath.size() >= 2 && windowsPath[1] == ':' &&
                       (windowsPath[0] == 'C' || windowsPath[0] == 'c');
    if (!drive) return;
    if (mapped->compare(0, g_drive.size(), g_drive) != 0) __builtin_trap();
    std::string_view rest = std::string_view(*mapped).substr(g_drive.size());
    if (!rest.empty() && rest.front() != '/') __builtin_trap();
    while (!rest.empty()) {
        rest.remove_prefix(1);
        const std::size_t end = std::min(rest.find('/'), rest.size());
        const std::string_view part = rest.substr(0, end);
        if (part == "." || part == "..") __builtin_trap();
        rest.remove_prefix(end);
    }
}

void Use(std::string_view text, const EnvironmentLookup& lookup) {
    const std::string expanded = ExpandEnvironmentStrings(text, lookup);
    // No reference that could expand: the text stays as written.
    const std::size_t first = text.find('%');
    if ((first == std::string_view::npos || text.find('%', first + 1) == std::string_view::npos) &&
        expanded != text) {
        __builtin_trap();
    }
    // The text without a lookup stays as written too.
    if (ExpandEnvironmentStrings(text, [](std::string_view) { return std::nullopt; }) != text) {
        __builtin_trap();
    }
    if (expanded.size() > 1024) return;  // longer than any path buffer the callers hold
    CheckMapped(expanded, MapWindowsPath(expanded, CODEPAGE_WINDOWS_1252));
    CheckMapped(text, MapWindowsPath(text, CODEPAGE_WINDOWS_1252));
}

void Walk(const RegKey& key, const EnvironmentLookup& lookup, int depth, int& budget) {
    static const char* const kNames[] = {"",
                                         "EventMessageFile",
                                         "CategoryMessageFile",
                                         "ParameterMessageFile",
                                         "DM FullPathName",
                                         "File",
                                         "Path"};
    for (const char* name : kNames) {
        std::string text;
        if (--budget > 0 && key.QueryString(name, text)) Use(text, lookup);
    }
    std::string sub;
    for (std::size_t i = 0; depth < 6 && budget > 0 && key.EnumSubkey(i, sub); ++i) {
        RegKey child;
        if (key.OpenSubkey(sub, child)) Walk(child, lookup, depth + 1, budget);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeDrive();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> parts =
        SplitFuzzParts(std::string_view(reinterpret_cast<const char*>(data), size), 3);
    const int codePage = size % 2 != 0 ? CODEPAGE_SHIFT_JIS : CODEPAGE_WINDOWS_1252;
    const auto names = FuzzEnvironmentOf(parts.size() > 2 ? parts[2] : std::string_view());
    const EnvironmentLookup lookup =
        [&names, codePage](std::string_view name) -> std::optional<std::string> {
        for (const auto& [key, value] : names) {
            if (EqualNoCase(key, name, codePage)) return value;
        }
        return std::nullopt;
    };

    const std::shared_ptr<const Registry> registry = Registry::Parse(parts[0], codePage);
    RegKey root;
    int budget = 256;
    if (root.Open(registry, "")) Walk(root, lookup, 0, budget);

    if (parts.size() > 1) {
        // Every key line of the profile file, looked up the way the program does.
        std::string_view text = parts[1];
        std::string section = "DISP_DATA";
        for (int lines = 0; !text.empty() && lines < 256; ++lines) {
            const std::size_t end = std::min(text.find('\n'), text.size());
            std::string_view line = text.substr(0, end);
            text.remove_prefix(std::min(end + 1, text.size()));
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (!line.empty() && line.front() == '[') {
                section = std::string(line.substr(1, line.find(']') - 1));
                continue;
            }
            const std::size_t eq = line.find('=');
            if (eq == std::string_view::npos) continue;
            if (std::optional<std::string> value =
                    ProfileLookup(parts[1], section, line.substr(0, eq), codePage)) {
                Use(CutToBytes(*value, 260, codePage), lookup);
            }
        }
    }
    return 0;
}
