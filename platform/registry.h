// The registry, read only, from a registry export in the `.reg` text format.
//
// Two kinds of file are read: "REGEDIT4" (8-bit text in the active code page)
// and "Windows Registry Editor Version 5.00" (UTF-16LE with a byte-order mark,
// or UTF-8). A file with neither first line holds no keys. A malformed line is
// skipped; nothing in the file can make reading fail.
//
// Key paths and value names compare without regard to case (ASCII letters).
// Texts are handed over in the active code page, as the 8-bit Windows calls do.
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
    // String types: the text in the active code page, without a terminator;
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

    // Parses a whole export. Never fails (but throws std::bad_alloc when
    // memory runs out, leaving nothing allocated).
    static std::shared_ptr<const Registry> Parse(std::string_view fileBytes);
    // Reads and parses a file; an unreadable or missing file gives an empty
    // registry (std::bad_alloc as Parse).
    static std::shared_ptr<const Registry> Load(const std::string& path);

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
    // A string or expandable string value, in the active code page.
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
// This machine's registry, read again whenever the file changes; null when
// memory runs out (every key is then missing).
std::shared_ptr<const Registry> LocalMachineRegistry();
// Opens a key of this machine's registry under HKEY_LOCAL_MACHINE.
bool OpenLocalMachineKey(std::string_view path, RegKey& key);
