// Temporary matcher behind the pattern interface, on the C library's
// regular expressions, until the system's own matcher replaces this file.
#include "checking/pattern.h"

#include <regex.h>

#include <new>

namespace pattern {

struct Program {
    regex_t regex;
};

Program* Compile(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    Program* program = new (std::nothrow) Program;
    if (program == nullptr) {
        return nullptr;
    }
    if (regcomp(&program->regex, text, REG_EXTENDED | REG_NOSUB) != 0) {
        delete program;
        return nullptr;
    }
    return program;
}

int Execute(const Program* program, const char* text) {
    if (program == nullptr || text == nullptr) {
        return 0;
    }
    return regexec(&program->regex, text, 0, nullptr, 0) == 0 ? 1 : 0;
}

void Free(Program* program) {
    if (program != nullptr) {
        regfree(&program->regex);
        delete program;
    }
}

}  // namespace pattern
