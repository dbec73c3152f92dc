// A machine for the application state's tests: registry values, paths and
// libraries as the test sets them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "session/app_platform.h"

// The answers are read from the members at each call, so a test can change them after the state is
// built. The call records grow until the test clears them.
class FakePlatform final : public AppPlatform {
public:
    std::map<std::string, std::string> strings;  // "key|value" -> text
    std::map<std::string, std::uint32_t> dwords;
    std::string driveC;  // where "C:\" lives
    std::string currentDirectory = "/srv/operator/current";
    bool japaneseLocale = false;
    SystemKind system = SystemKind::NtFamily;
    std::optional<int> userRights = 1;  // nothing: the library or function is missing
    bool versionLibrary = true;
    int userRightsCalls = 0;
    std::vector<std::string> versionCalls;  // library paths called

    bool RegistryString(std::string_view key, std::string_view value, std::size_t maxBytes, int,
                        std::string& text) override {
        auto it = strings.find(std::string(key) + "|" + std::string(value));
        // The + 1 counts the terminating zero: with a limit of 260 the longest text read has 259
        // bytes. On refusal the caller's text is left untouched.
        if (it == strings.end() || it->second.size() + 1 > maxBytes) return false;
        text = it->second;
        return true;
    }
    bool RegistryDword(std::string_view key, std::string_view value, int,
                       std::uint32_t& number) override {
        auto it = dwords.find(std::string(key) + "|" + std::string(value));
        if (it == dwords.end()) return false;
        number = it->second;
        return true;
    }
    std::optional<std::string> MapPath(std::string_view path, int) override {
        // Only a capital C: followed by a backslash is mapped; a Unix path or another drive gives
        // nothing.
        if (path.size() < 3 || path.substr(0, 3) != "C:\\" || driveC.empty()) return std::nullopt;
        std::string out = driveC;
        // Copying from index 2 keeps the backslash after the colon as the first separator. "C:\"
        // alone leaves a trailing slash, which is then removed.
        for (char c : path.substr(2)) out += c == '\\' ? '/' : c;
        while (out.size() > 1 && out.back() == '/') out.pop_back();
        return out;
    }
    std::string CurrentDirectory() override { return currentDirectory; }
    bool LocaleIsJapanese() override { return japaneseLocale; }
    SystemKind SystemVersion() override { return system; }
    std::optional<int> CallByName(std::string_view library, const char* function) override {
        if (library != "ylqhkcd.dll" || std::string(function) != "ylqh_chkuser")
            return std::nullopt;
        // Counted before the answer is known, so a call that finds no library or function counts
        // too.
        ++userRightsCalls;
        return userRights;
    }
    bool CallWithOwner(const std::string& path, const char* function, void*) override {
        if (!versionLibrary || std::string(function) != "Lu_DisplayVersionDialogDM") {
            return false;
        }
        // A refused call returns earlier and leaves no record.
        versionCalls.push_back(path);
        return true;
    }
};
