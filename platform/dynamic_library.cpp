/*
 * Opens shared libraries under their Windows names and looks up functions in them. LoadByName
 * translates the name, refuses it when it holds a "/" or the search path is unsafe, and only then
 * lets the loader search; LoadFromPath skips those steps but insists on an absolute path. Both
 * store the result in the one handle that Find reads and Release closes.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include <cstdlib>

#include "platform/ascii_case.h"
#include "platform/codepage.h"

std::string SharedLibraryName(std::string_view windowsName) {
    // The size must exceed 4, so a bare ".dll" stays as it is.
    if (windowsName.size() > 4 &&
        EqualNoCase(windowsName.substr(windowsName.size() - 4), ".dll", CODEPAGE_UTF8)) {
        return std::string(windowsName.substr(0, windowsName.size() - 4)) + ".so";
    }
    return std::string(windowsName);
}

bool LoaderSearchPathIsSafe() {
    // An empty or relative entry of LD_LIBRARY_PATH makes the loader search
    // the current directory.
    const char* paths = std::getenv("LD_LIBRARY_PATH");
    if (!paths || !*paths) return true;
    std::string_view rest(paths);
    while (true) {
        const std::size_t end = rest.find_first_of(":;");
        const std::string_view entry = rest.substr(0, end);
        // "/a::/b" fails here at its empty second entry.
        if (entry.empty() || entry.front() != '/') return false;
        if (end == std::string_view::npos) return true;
        rest.remove_prefix(end + 1);
    }
}

bool DynamicLibrary::LoadByName(std::string_view windowsName) {
    // The old library goes first, so a refused or failed load leaves nothing loaded.
    Release();
    const std::string name = SharedLibraryName(windowsName);
    // A name with a "/" would be opened relative to the current directory.
    if (name.empty() || name.find('/') != std::string::npos) return false;
    if (!LoaderSearchPathIsSafe()) return false;
    handle_ = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr;
}

bool DynamicLibrary::LoadFromPath(const std::string& absolutePath) {
    Release();
    if (absolutePath.empty() || absolutePath.front() != '/') return false;
    handle_ = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr;
}

void* DynamicLibrary::Find(const char* symbol) const {
    return handle_ ? ::dlsym(handle_, symbol) : nullptr;
}

void DynamicLibrary::Release() {
    if (handle_) {
        ::dlclose(handle_);
        handle_ = nullptr;
    }
}
