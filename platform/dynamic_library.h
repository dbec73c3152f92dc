// Dynamic libraries of the product: a library "name.dll" is "name.so", opened
// with dlopen and its functions found with dlsym.
#pragma once

#include <string>
#include <string_view>

// "name.dll" (any case of the suffix) becomes "name.so"; other names stay.
std::string SharedLibraryName(std::string_view windowsName);

// False when LD_LIBRARY_PATH holds an empty or relative entry, through which
// the loader would search the current directory; loading by name is then
// refused.
bool LoaderSearchPathIsSafe();

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary() { Release(); }
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Loads a library by name through the loader's own search path (never
    // the current directory): `name` must not contain a "/", and the search
    // path must be safe (LoaderSearchPathIsSafe).
    bool LoadByName(std::string_view windowsName);
    // Loads the library at an absolute path of this machine.
    bool LoadFromPath(const std::string& absolutePath);

    // The address of an exported function; null when it is missing.
    void* Find(const char* symbol) const;
    void Release();
    bool IsLoaded() const { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;
};
