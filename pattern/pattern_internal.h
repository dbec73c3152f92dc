// The node program as the compiler writes it and the matchers read it:
// opcodes, the program header and the helpers both matchers share. Private to
// the pattern engine (the files of pattern/).
//
// Node layout: opcode byte, 16-bit big-endian offset to the next node (0 =
// none; a back node's offset points backwards), then for literal, any-of and
// any-but nodes the NUL-terminated operand bytes. The operand of a branch,
// star or plus node is the node that follows it directly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pattern/pattern.h"
#include "platform/codepage.h"

namespace pattern {

namespace internal {

enum Opcode : unsigned char {
    OP_END = 0,
    OP_BOL = 1,
    OP_EOL = 2,
    OP_ANY = 3,
    OP_ANYOF = 4,
    OP_ANYBUT = 5,
    OP_BRANCH = 6,
    OP_BACK = 7,
    OP_EXACTLY = 8,
    OP_NOTHING = 9,
    OP_STAR = 10,
    OP_PLUS = 11,
    OP_OPEN = 20,   // OP_OPEN + n, n = 1..9
    OP_CLOSE = 30,  // OP_CLOSE + n
};

constexpr int kGroups = 10;  // group 0 and groups 1-9
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::size_t kNodeSize = 3;

// Piece flags, as the classic algorithm keeps them.
constexpr int kWorst = 0;     // may match the empty string
constexpr int kHasWidth = 1;  // never matches the empty string
constexpr int kSimple = 2;    // one byte wide, so star and plus can use a simple loop
constexpr int kSpStart = 4;   // starts with a star or a question mark

inline bool IsMultiplier(unsigned char c) { return c == '*' || c == '+' || c == '?'; }

inline bool IsMeta(unsigned char c) {
    switch (c) {
        case '^':
        case '$':
        case '.':
        case '[':
        case '(':
        case ')':
        case '|':
        case '?':
        case '+':
        case '*':
        case '\\':
            return true;
        default:
            return false;
    }
}

inline bool HasOperand(unsigned char op) {
    return op == OP_EXACTLY || op == OP_ANYOF || op == OP_ANYBUT;
}

inline bool IsChoice(unsigned char op) { return op == OP_BRANCH || op == OP_STAR || op == OP_PLUS; }

// The lead bytes of a code page as a table, so that compiling and running
// ask the platform only once. Only Shift-JIS has lead bytes: its table is
// built on first use and constant after.
class LeadBytes {
public:
    explicit LeadBytes(int codePage)
        : lead_(codePage == CODEPAGE_SHIFT_JIS ? ShiftJisTable().data() : nullptr) {}
    bool operator()(unsigned char c) const { return lead_ != nullptr && lead_[c]; }

private:
    // The table of the one code page with lead bytes.
    static const std::array<bool, 256>& ShiftJisTable() {
        static const std::array<bool, 256> table = [] {
            std::array<bool, 256> lead{};
            for (int b = 0; b < 256; ++b) {
                lead[static_cast<std::size_t>(b)] =
                    IsDBCSLeadByteEx(CODEPAGE_SHIFT_JIS, static_cast<unsigned char>(b));
            }
            return lead;
        }();
        return table;
    }

    const bool* lead_;
};

inline std::size_t NextOf(const unsigned char* code, std::size_t p) {
    const std::size_t offset = (std::size_t{code[p + 1]} << 8) | code[p + 2];
    if (offset == 0) return kNone;
    return code[p] == OP_BACK ? p - offset : p + offset;
}

}  // namespace internal

// One allocation: this header, the sorted offsets of the program's star and
// plus nodes and first branches of alternatives (for the failure memo of a
// run), then the node program.
struct Program {
    // Group start and end positions of the last run that matched.
    mutable const char* startp[internal::kGroups];
    mutable const char* endp[internal::kGroups];
    unsigned char firstByte;           // 0: none
    unsigned char anchored;            // begins with "^" (no effect on searching)
    const unsigned char* requiredRun;  // into the node program, or null
    int requiredLength;
    bool hasLineStart;  // some node is "^"
    int groupCount;     // 1 + the highest group number the program opens
    int codePage;       // of the pattern and of the texts it runs over
    // The bytes every match must begin with, when the pattern cannot match
    // the empty string (valid is false otherwise).
    bool firstSetValid;
    std::uint64_t firstSet[4];
    std::size_t size;  // bytes of the node program, magic byte included
    std::size_t choiceCount;
    const std::uint16_t* choices;
    const unsigned char* code;
};

namespace internal {

// Completes a program the compiler has written and copied into place
// (analysis.cpp); `flags` are the piece flags of the whole pattern. False
// on an internal fault.
bool Finish(Program& prog, unsigned char* code, std::uint16_t* choices, int flags);

}  // namespace internal

}  // namespace pattern
