// The fuzz input as a file, for readers that open a path: one file per
// process under TMPDIR (or /tmp), rewritten for every input and removed at
// exit.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_input {

// Kept for the life of the process (never destroyed), so that the handler
// that removes the file at exit still has its name.
inline const std::string& PathFor(const char* name) {
    static const std::string* const path = [name] {
        const char* dir = std::getenv("TMPDIR");
        auto* made = new std::string(std::string(dir != nullptr ? dir : "/tmp") + "/" + name + "." +
                                     std::to_string(static_cast<long>(getpid())));
        return made;
    }();
    static const bool removedAtExit = [] {
        return std::atexit([] { std::remove(path->c_str()); }) == 0;
    }();
    (void)removedAtExit;
    return *path;
}

// Writes the input to the process's file for `name`; false when it cannot.
inline bool Write(const char* name, const uint8_t* data, size_t size, std::string* path) {
    *path = PathFor(name);
    FILE* f = std::fopen(path->c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

}  // namespace fuzz_input
