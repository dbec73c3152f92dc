// A stream that delivers some bytes and then fails with EIO, for the readers'
// handling of a read error part way through a file.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "sources/read_line.h"

struct FailingSource {
    std::string content;
    std::size_t pos = 0;
};

inline ssize_t ReadThenFail(void* cookie, char* buffer, std::size_t size) {
    auto* source = static_cast<FailingSource*>(cookie);
    if (source->pos >= source->content.size()) {
        errno = EIO;
        return -1;
    }
    const std::size_t n = std::min(size, source->content.size() - source->pos);
    std::memcpy(buffer, source->content.data() + source->pos, n);
    source->pos += n;
    return static_cast<ssize_t>(n);
}

// A file reading `source`, which must outlive it.
inline FilePtr OpenFailing(FailingSource& source) {
    cookie_io_functions_t functions{};
    functions.read = ReadThenFail;
    return FilePtr(::fopencookie(&source, "rb", functions));
}
