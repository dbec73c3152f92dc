// What the application state asks of the machine it runs on: the product's
// registry values, paths, the user's locale, the system version and the
// product's two libraries. The program uses the machine itself
// (SystemAppPlatform); tests pass their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class AppPlatform {
public:
    enum class SystemKind { Unknown, NtFamily, Other };

    virtual ~AppPlatform() = default;

    // A string value under HKEY_LOCAL_MACHINE, in `codePage` (the key and
    // value names are in it too). False when the key or the value cannot be
    // read (missing, not a string, or longer than `maxBytes` including its
    // terminator).
    virtual bool RegistryString(std::string_view key, std::string_view value, std::size_t maxBytes,
                                int codePage, std::string& text) = 0;
    virtual bool RegistryDword(std::string_view key, std::string_view value, int codePage,
                               std::uint32_t& number) = 0;

    // A Windows path as a path of this machine (names compared as texts of
    // `codePage`); nothing when it has none.
    virtual std::optional<std::string> MapPath(std::string_view windowsPath, int codePage) = 0;
    virtual std::string CurrentDirectory() = 0;

    // Whether the language of the user's locale is Japanese.
    virtual bool LocaleIsJapanese() = 0;
    // The system's version: Unknown when it cannot be asked.
    virtual SystemKind SystemVersion() = 0;

    // Loads `library` ("name.dll") by name through the system's library search
    // path, calls its `function` (int, no arguments) once and releases it.
    // Nothing when the library or the function is missing.
    virtual std::optional<int> CallByName(std::string_view library, const char* function) = 0;
    // Loads the library at an absolute path, calls `function` with the owner
    // window and releases it. False when the library or the function is missing.
    virtual bool CallWithOwner(const std::string& libraryPath, const char* function,
                               void* owner) = 0;
};

// The machine itself: the registry file (read at each look-up), VEXORIN_DRIVE_X,
// the process's current directory and locale, dlopen. It keeps no state.
AppPlatform& SystemAppPlatform();
