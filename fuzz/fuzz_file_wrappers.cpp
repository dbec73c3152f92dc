// The readers of whole files through the file system: the registry file,
// the shared-read file wrapper and the profile (settings) file functions.
// Whatever the files hold, reading them from disk gives what the same bytes
// give in memory, a profile write leaves exactly the text the in-memory write
// gives and no temporary file, and the history functions keep their limits.
//
// Input: parts (see fuzz_parts.h): a registry export, a profile file, any
// file for the shared reader. The first line of the profile part names
// "SECTION|KEY" to read and write.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "session/settings.h"
#include "fuzz/fuzz_parts.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/shared_file.h"

namespace {

std::string g_dir;

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

// The names of the keys and a few values, walked the same way in both.
void Fingerprint(const RegKey& key, std::string& out, int depth, int& budget) {
    std::string text;
    for (const char* name : {"", "EventMessageFile", "File"}) {
        if (key.QueryString(name, text)) out += text;
        out += '|';
    }
    std::string sub;
    for (std::size_t i = 0; depth < 6 && --budget > 0 && key.EnumSubkey(i, sub); ++i) {
        out += '[' + sub;
        RegKey child;
        if (key.OpenSubkey(sub, child)) Fingerprint(child, out, depth + 1, budget);
        out += ']';
    }
}

std::string Fingerprint(const std::shared_ptr<const Registry>& registry) {
    std::string out;
    RegKey root;
    int budget = 512;
    if (root.Open(registry, "")) Fingerprint(root, out, 0, budget);
    return out;
}

void CheckRegistry(std::string_view bytes, int codePage) {
    const std::string path = g_dir + "/registry.reg";
    WriteFile(path, bytes);
    if (Fingerprint(Registry::Load(path, codePage)) !=
        Fingerprint(Registry::Parse(bytes, codePage))) {
        __builtin_trap();
    }
    RegKey key;
    if (OpenLocalMachineKey("SOFTWARE", codePage, key)) {
        std::uint32_t number = 0;
        key.QueryDword("Version", number);
    }
}

void CheckSharedFile(std::string_view bytes) {
    const std::string path = g_dir + "/shared.bin";
    WriteFile(path, bytes);
    const SharedFileData file = ReadSharedFile(path);
    if (bytes.empty()) {
        if (file.status != SharedReadStatus::Empty) __builtin_trap();
        return;
    }
    if (file.status != SharedReadStatus::Ok ||
        std::string_view(file.bytes.get(), file.size) != bytes) {
        __builtin_trap();
    }
}

std::size_t Temporaries() {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(g_dir)) {
        if (entry.path().extension() == ".tmp") ++count;
    }
    return count;
}

void CheckProfile(std::string_view part, int codePage) {
    const std::size_t eol = part.find('\n');
    const std::string_view head = part.substr(0, std::min(eol, part.size()));
    const std::string content(eol == std::string_view::npos ? std::string_view()
                                                            : part.substr(eol + 1));
    const std::size_t bar = head.find('|');
    const std::string section(bar == std::string_view::npos ? "DISP_DATA" : head.substr(0, bar));
    const std::string key(bar == std::string_view::npos ? head : head.substr(bar + 1));
    const std::string path = g_dir + "/vexorin.ini";
    WriteFile(path, content);
    ProfileStore store(codePage);

    const std::optional<std::string> value = ProfileLookup(content, section, key, codePage);
    if (store.GetString(section, key, "dflt", path, 300) !=
        CutToBytes(value ? *value : std::string("dflt"), 300, codePage)) {
        __builtin_trap();
    }
    const int number = store.GetInt(section, key, -7, path);
    if (number != (value && !value->empty() ? ProfileDecimalPrefix(*value) : -7)) {
        __builtin_trap();
    }

    VectorHistoryList combo;
    const int count = static_cast<int>(part.size() % 11);
    const int read = LoadHistory(section, combo, count, SettingsFile{store, path});
    if (read > count || combo.items.size() > static_cast<std::size_t>(read)) __builtin_trap();
    const std::set<std::string> distinct(combo.items.begin(), combo.items.end());
    if (distinct.size() != combo.items.size()) __builtin_trap();

    const std::optional<std::string> expected =
        ProfileWrite(content, section, key, "\"new\"", codePage);
    const bool written = store.WriteString(section, key, "\"new\"", path);
    if (written != expected.has_value()) __builtin_trap();
    std::ifstream in(path, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (after != (expected ? *expected : content)) __builtin_trap();

    combo.editText = key;
    SaveHistory(section, combo, count, SettingsFile{store, path});
    if (Temporaries() != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A memory file system where there is one: every profile write syncs.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string name = std::string(base) + "/vexorin-fuzz-files-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    g_dir = name;
    ::setenv("VEXORIN_REGISTRY", (g_dir + "/registry.reg").c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(g_dir); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> parts =
        SplitFuzzParts(std::string_view(reinterpret_cast<const char*>(data), size), 3);
    const int codePage = size % 2 != 0 ? CODEPAGE_SHIFT_JIS : CODEPAGE_UTF8;
    CheckRegistry(parts[0], codePage);
    if (parts.size() > 1) CheckProfile(parts[1], codePage);
    if (parts.size() > 2) CheckSharedFile(parts[2]);
    return 0;
}
