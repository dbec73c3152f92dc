// Small helpers shared by the pattern matcher tests.
#pragma once

#include <memory>
#include <string>

#include "pattern/pattern.h"
#include "platform/codepage.h"
#include "tests/support/test_text.h"

namespace pattern_test {

struct ProgramDeleter {
    void operator()(pattern::Program* program) const { pattern::Free(program); }
};
using ProgramPtr = std::unique_ptr<pattern::Program, ProgramDeleter>;

inline ProgramPtr CompileText(const std::string& text) {
    return ProgramPtr(pattern::Compile(text.c_str(), pattern::CompileConfig{TestText().codePage}));
}

// 1 or 0 from a run, or -1 when the pattern does not compile.
inline int MatchText(const std::string& pat, const std::string& text) {
    ProgramPtr program = CompileText(pat);
    if (!program) return -1;
    return pattern::Execute(program.get(), text.c_str());
}

// Sets the active code page for the lifetime of the object.
class CodePageScope {
public:
    explicit CodePageScope(int codePage) : saved_(TestCodePage()) { SetTestCodePage(codePage); }
    ~CodePageScope() { SetTestCodePage(saved_); }
    CodePageScope(const CodePageScope&) = delete;
    CodePageScope& operator=(const CodePageScope&) = delete;

private:
    int saved_;
};

// Printable form of bytes for failure messages.
inline std::string Show(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace pattern_test
