#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include "platform/ascii_case.h"
#include "platform/codepage.h"

std::string SharedLibraryName(std::string_view windowsName) {
    if (windowsName.size() > 4 &&
        EqualNoCase(windowsName.substr(windowsName.size() - 4), ".dll", CODEPAGE_UTF8)) {
        return std::string(windowsName.substr(0, windowsName.size() - 4)) + ".so";
    }
    return std::string(windowsName);
}

bool DynamicLibrary::LoadByName(std::string_view windowsName) {
    Release();
    const std::string name = SharedLibraryName(windowsName);
    // A name with a "/" would be opened relative to the current directory.
    if (name.empty() || name.find('/') != std::string::npos) return false;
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
