// The registry, read only, from a registry export in the `.reg` text format.
//
// Two kinds of file are read: "REGEDIT4" (8-bit text in the code page it is read for)
// and "Windows Registry Editor Version 5.00" (UTF-16LE with a byte-order mark,
// or UTF-8). A file with neither first line holds no keys. A malformed line is
// skipped; nothing in the file can make reading fail.
//
// Key paths and value names compare without regard to case (ASCII letters).
// Texts are handed over in the code page the registry was read for, as the
// 8-bit Windows calls do.
//
// This machine's registry is the file named by the setting VEXORIN_REGISTRY,
// else /etc/vexorin/registry.reg; with no file, every key is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Value types, with the numbers the export format writes in "hex(N):".
enum RegType : std::uint32_t {
    REGTYPE_NONE = 0,
    REGTYPE_STRING = 1,         // "text"
    REGTYPE_EXPAND_STRING = 2,  // hex(2): a string with %NAME% references
    REGTYPE_BINARY = 3,         // hex:
    REGTYPE_DWORD = 4,          // dword:
    REGTYPE_MULTI_STRING = 7,   // hex(7): a list of strings
};

struct RegValue {
    std::uint32_t type = REGTYPE_NONE;
    // String types: the text in the registry's code page, without a terminator;
    // a multi-string holds each string followed by one NUL. DWORD: four bytes,
    // little-endian. Other types: the bytes as written.
    std::string data;
};

class RegistryData;  // the parsed file (opaque)

// The parsed contents of one export. Cheap to share between open keys.
class Registry {
public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Parses a whole export for callers whose texts are in `codePage` (a
    // REGEDIT4 file's bytes are taken to be in it too). Never fails (but
    // throws std::bad_alloc when memory runs out, leaving nothing allocated).
    static std::shared_ptr<const Registry> Parse(std::string_view fileBytes, int codePage);
    // Reads and parses a file; an unreadable or missing file gives an empty
    // registry (std::bad_alloc as Parse).
    static std::shared_ptr<const Registry> Load(const std::string& path, int codePage);

    const RegistryData& data() const { return *data_; }

private:
    std::unique_ptr<RegistryData> data_;
};

// An open key. Default-constructed or after Close() it is not open, and every
// query fails.
class RegKey {
public:
    RegKey() = default;

    // Opens `path` (components separated by "\") under HKEY_LOCAL_MACHINE of
    // `registry`. False when the key does not exist.
    bool Open(std::shared_ptr<const Registry> registry, std::string_view path);
    // Opens a subkey of this key.
    bool OpenSubkey(std::string_view path, RegKey& subkey) const;
    void Close();
    bool IsOpen() const { return node_ != nullptr; }

    // The type and data of value `name` ("" is the key's default value).
    bool QueryValue(std::string_view name, RegValue& value) const;
    // A string or expandable string value, in the registry's code page.
    bool QueryString(std::string_view name, std::string& text) const;
    bool QueryDword(std::string_view name, std::uint32_t& number) const;

    // The name of subkey `index` in file order; false past the last one.
    bool EnumSubkey(std::size_t index, std::string& name) const;
    std::size_t SubkeyCount() const;

private:
    std::shared_ptr<const Registry> registry_;
    const void* node_ = nullptr;
};

// This machine's registry file: VEXORIN_REGISTRY, else /etc/vexorin/registry.reg.
std::string LocalMachineRegistryPath();
// This machine's registry as the file holds it now, read for `codePage`; null
// when memory runs out (every key is then missing). Each call reads the file:
// a caller that asks many times keeps the result (it is immutable and may be
// shared between threads).
std::shared_ptr<const Registry> LocalMachineRegistry(int codePage);
// Opens a key of this machine's registry (read now) under HKEY_LOCAL_MACHINE.
bool OpenLocalMachineKey(std::string_view path, int codePage, RegKey& key);
