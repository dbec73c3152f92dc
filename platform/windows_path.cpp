#include "platform/windows_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/environment.h"

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The name of the entry of `directory` that equals `name` without regard to
// case; `name` itself when there is none (so that a file can be created).
std::string FindComponent(const std::string& directory, const std::string& name, int codePage) {
    const std::string exact = JoinPath(directory, name);
    if (Exists(exact)) return name;
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return name;
    std::string found = name;
    while (const dirent* entry = ::readdir(dir)) {
        if (EqualNoCase(entry->d_name, name, codePage)) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

std::string JoinPath(std::string_view directory, std::string_view name) {
    if (directory.empty()) return std::string(name);
    std::string out(directory);
    if (out.back() != '/') out += '/';
    out.append(name);
    return out;
}

std::optional<std::string> MapWindowsPath(std::string_view path, int codePage) {
    if (path.empty()) return std::nullopt;
    if (path.front() == '/') return std::string(path);
    if (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
        (path[1] == '\\' || path[1] == '/')) {
        return std::nullopt;  // a network path
    }
    std::string root;  // "" for a relative path
    std::string_view rest = path;
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (drive) {
        const char letter = static_cast<char>(path[0] & ~0x20);
        std::optional<std::string> mapped = PlatformSetting(std::string("VEXORIN_DRIVE_") + letter);
        if (!mapped) return std::nullopt;
        root = *mapped;
        rest = path.substr(2);
    } else if (path.front() == '\\') {
        return std::nullopt;  // "\rest": the current drive, which this machine does not have
    }
    // Components, with "." dropped and ".." going up no further than the root.
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos <= rest.size()) {
        std::size_t end = rest.find_first_of("\\/", pos);
        if (end == std::string_view::npos) end = rest.size();
        std::string part(rest.substr(pos, end - pos));
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    std::string out = drive ? root : std::string();
    if (drive && out.empty()) out = "/";
    for (const std::string& part : parts) {
        out = JoinPath(out, FindComponent(out, part, codePage));
    }
    if (out.empty()) out = ".";
    return out;
}
