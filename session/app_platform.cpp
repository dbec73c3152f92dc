/*
 * Answers the application's questions to the machine from the running system, through one shared
 * object without fields. Registry look-ups open their key on each call, and library calls go
 * through load, look-up and call, stopping at the first step that fails.
 */
#include "session/app_platform.h"

#include <unistd.h>

#include <climits>
#include <vector>

#include "platform/dynamic_library.h"
#include "platform/locale_choice.h"
#include "platform/registry.h"
#include "platform/windows_path.h"

namespace {

class SystemPlatform final : public AppPlatform {
public:
    bool RegistryString(std::string_view key, std::string_view value, std::size_t maxBytes,
                        int codePage, std::string& text) override {
        RegKey k;
        // Read into a local, so that `text` keeps its old value on failure. The + 1 counts the
        // terminator: with maxBytes 16, a value of 15 bytes passes and one of 16 fails.
        std::string read;
        if (!OpenLocalMachineKey(key, codePage, k) || !k.QueryString(value, read) ||
            read.size() + 1 > maxBytes) {
            return false;
        }
        text = std::move(read);
        return true;
    }

    bool RegistryDword(std::string_view key, std::string_view value, int codePage,
                       std::uint32_t& number) override {
        RegKey k;
        return OpenLocalMachineKey(key, codePage, k) && k.QueryDword(value, number);
    }

    std::optional<std::string> MapPath(std::string_view windowsPath, int codePage) override {
        return MapWindowsPath(windowsPath, codePage);
    }

    std::string CurrentDirectory() override {
        std::vector<char> buffer(PATH_MAX + 1);
        if (!::getcwd(buffer.data(), buffer.size())) return ".";
        return buffer.data();
    }

    // The leading :: picks the free function; without it the method would call itself endlessly.
    bool LocaleIsJapanese() override { return ::LocaleIsJapanese(); }

    // Linux counts as a system of the NT family.
    SystemKind SystemVersion() override { return SystemKind::NtFamily; }

    std::optional<int> CallByName(std::string_view library, const char* function) override {
        DynamicLibrary lib;
        if (!lib.LoadByName(library)) return std::nullopt;
        // Nothing checks the signature the cast assumes, so callers must name a function that
        // takes no arguments and returns int.
        auto fn = reinterpret_cast<int (*)()>(lib.Find(function));
        if (!fn) return std::nullopt;
        return fn();
    }

    bool CallWithOwner(const std::string& libraryPath, const char* function, void* owner) override {
        DynamicLibrary lib;
        if (!lib.LoadFromPath(libraryPath)) return false;
        auto fn = reinterpret_cast<int (*)(void*)>(lib.Find(function));
        if (!fn) return false;
        (void)fn(owner);
        // The function's own result is dropped; true says only that it was found and called.
        return true;
    }
};

}  // namespace

AppPlatform& SystemAppPlatform() {
    static SystemPlatform platform;
    return platform;
}
