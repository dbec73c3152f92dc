// Small helpers shared by the pattern matcher tests.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <random>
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

// Pieces of generated patterns and texts. "\x82\xa0" is one character in
// code page 932; "\x82|" and "\x82[" are characters whose second byte is a
// metacharacter elsewhere; "[\x82]" is a bracket set that a lead byte cuts.
inline constexpr const char* kPatternPieces[] = {
    "a",         "b",      "ab",     ".",      "[ab]",  "[^a]", "[a-c]", "\x82\xa0",
    "[\x82\xa0" "b]", "[^\x82\xa0]", "\x82|", "\x82[", "\\\x82", "\\.", "^",    "$",
    "\r",        "\n",     "(",      ")",      "(",     ")",    "*",     "+",
    "?",         "|",      "[\r\n]", "[^\n]",  "\xa0",  "[\x82]",
};
inline constexpr const char* kTextPieces[] = {"a",    "a",    "b",        "c", "\r", "\n", "\r\n",
                                              "\x82", "\xa0", "\x82\xa0", "|", "[",  "."};

// Random patterns of 1 to 8 pieces, from the first `patternPieces` of the
// list, and texts of fewer than `textPieces` pieces.
class Generator {
public:
    Generator(unsigned seed, std::size_t patternPieces, int textPieces)
        : rng_(seed), patternPieces_(patternPieces), textPieces_(textPieces) {}

    std::string Pattern() {
        std::string p;
        const int n = 1 + Pick(8);
        for (int i = 0; i < n; ++i) p += kPatternPieces[Pick(patternPieces_)];
        return p;
    }

    std::string Text() {
        std::string t;
        const int n = Pick(static_cast<std::size_t>(textPieces_));
        for (int i = 0; i < n; ++i) t += kTextPieces[Pick(std::size(kTextPieces))];
        return t;
    }

private:
    int Pick(std::size_t n) {
        return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(rng_);
    }

    std::mt19937 rng_;
    std::size_t patternPieces_;
    int textPieces_;
};

}  // namespace pattern_test
