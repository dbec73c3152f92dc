// The analysis of a node program the compiler wrote: the first byte, the
// anchored flag and the required literal run of a pattern with one
// alternative, the choice nodes a run's failure memo is kept for, and the
// bytes every match must begin with.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "pattern/pattern.h"
#include "pattern/pattern_internal.h"

namespace pattern {

using namespace internal;

namespace {

void AddByte(std::uint64_t* set, unsigned char b) { set[b >> 6] |= std::uint64_t{1} << (b & 63); }

// Adds the bytes the simple node at `node` can match one byte of.
void AddSimpleBytes(const unsigned char* code, std::size_t node, std::uint64_t* set) {
    const unsigned char* operand = code + node + kNodeSize;
    switch (code[node]) {
        case OP_EXACTLY:
            AddByte(set, operand[0]);
            break;
        case OP_ANYOF:
            for (const unsigned char* m = operand; *m != 0; ++m) AddByte(set, *m);
            break;
        default:  // any byte, any but: every byte except NUL
            set[0] |= ~std::uint64_t{1};
            set[1] = set[2] = set[3] = ~std::uint64_t{0};
            break;
    }
}

// Adds to `set` every byte a match from node `scan` on can begin with.
// False when such a match can be empty, or when the program is too involved
// to follow within `budget` nodes.
bool AddFirstBytes(const unsigned char* code, std::size_t scan, std::uint64_t* set, int& budget) {
    while (scan != kNone) {
        if (--budget < 0) return false;
        const unsigned char op = code[scan];
        const std::size_t next = NextOf(code, scan);
        switch (op) {
            case OP_EXACTLY:
            case OP_ANYOF:
            case OP_ANYBUT:
            case OP_ANY:
                AddSimpleBytes(code, scan, set);
                return true;
            case OP_PLUS:
                AddSimpleBytes(code, scan + kNodeSize, set);
                return true;
            case OP_STAR:
                AddSimpleBytes(code, scan + kNodeSize, set);
                break;
            case OP_BRANCH:
                if (next == kNone || code[next] != OP_BRANCH) {
                    scan += kNodeSize;
                    continue;
                }
                for (std::size_t alt = scan; alt != kNone && code[alt] == OP_BRANCH;
                     alt = NextOf(code, alt)) {
                    if (!AddFirstBytes(code, alt + kNodeSize, set, budget)) return false;
                }
                return true;
            case OP_BOL:
            case OP_EOL:
            case OP_NOTHING:
                break;
            default:
                if ((op > OP_OPEN && op < OP_OPEN + kGroups) ||
                    (op > OP_CLOSE && op < OP_CLOSE + kGroups)) {
                    break;
                }
                return false;  // the end (an empty match) or a loop back
        }
        scan = next;
    }
    return false;
}

}  // namespace

namespace internal {

// Sets the first byte, anchored flag and required run, and collects the
// choice nodes, from the written program.
bool Finish(Program& prog, unsigned char* code, std::uint16_t* choices, int flags) {
    const std::size_t first = 1;  // the first branch node
    std::size_t scan = NextOf(code, first);
    if (scan != kNone && code[scan] == OP_END) {
        // Only one alternative.
        scan = first + kNodeSize;
        if (code[scan] == OP_EXACTLY) {
            prog.firstByte = code[scan + kNodeSize];
        } else if (code[scan] == OP_BOL) {
            prog.anchored = 1;
        }
        if (flags & kSpStart) {
            const unsigned char* longest = nullptr;
            std::size_t length = 0;
            for (; scan != kNone; scan = NextOf(code, scan)) {
                if (code[scan] != OP_EXACTLY) continue;
                const unsigned char* operand = code + scan + kNodeSize;
                const std::size_t n = std::strlen(reinterpret_cast<const char*>(operand));
                if (n >= length) {
                    longest = operand;
                    length = n;
                }
            }
            prog.requiredRun = longest;
            prog.requiredLength = static_cast<int>(length);
        }
    }
    std::size_t count = 0;
    prog.groupCount = 1;
    for (std::size_t p = 1; p < prog.size;) {
        const unsigned char op = code[p];
        if (IsChoice(op)) {
            if (count == prog.choiceCount) return false;
            choices[count++] = static_cast<std::uint16_t>(p);
        }
        if (op == OP_BOL) prog.hasLineStart = true;
        if (op > OP_OPEN && op < OP_OPEN + kGroups) {
            prog.groupCount = std::max(prog.groupCount, op - OP_OPEN + 1);
        }
        p += kNodeSize;
        if (HasOperand(op)) p += std::strlen(reinterpret_cast<const char*>(code + p)) + 1;
    }
    if (count != prog.choiceCount) return false;
    // The memo needs only the nodes a run decides at: stars, pluses and the
    // first branch of each chain of alternatives. Later branches of a chain
    // are marked 0 first.
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t p = choices[i];
        if (p == 0 || code[p] != OP_BRANCH) continue;
        const std::size_t next = NextOf(code, p);
        if (next == kNone || code[next] != OP_BRANCH) continue;
        std::uint16_t* later = std::lower_bound(choices + i + 1, choices + count, next);
        if (later != choices + count && *later == next) *later = 0;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t p = choices[i];
        if (p == 0) continue;
        if (code[p] == OP_BRANCH) {
            const std::size_t next = NextOf(code, p);
            if (next == kNone || code[next] != OP_BRANCH) continue;
        }
        choices[kept++] = static_cast<std::uint16_t>(p);
    }
    prog.choiceCount = kept;
    // Used only to pass over start positions where no match can begin.
    int budget = 4096;
    prog.firstSetValid = AddFirstBytes(code, 1, prog.firstSet, budget);
    return true;
}

}  // namespace internal

unsigned char FirstByte(const Program* program) {
    return program != nullptr ? program->firstByte : 0;
}

bool Anchored(const Program* program) { return program != nullptr && program->anchored != 0; }

const unsigned char* RequiredRun(const Program* program) {
    return program != nullptr ? program->requiredRun : nullptr;
}

int RequiredRunLength(const Program* program) {
    return program != nullptr ? program->requiredLength : 0;
}

// The literal runs on the one path of a program with a single alternative,
// in order: a text without any one of them cannot match.
std::vector<std::string_view> RequiredLiterals(const Program* program) {
    std::vector<std::string_view> runs;
    if (program == nullptr || program->code[0] != kMagic || program->size < 1 + 2 * kNodeSize) {
        return runs;
    }
    const unsigned char* code = program->code;
    const std::size_t first = 1;
    const std::size_t after = NextOf(code, first);
    if (code[first] != OP_BRANCH || after == kNone || code[after] != OP_END) return runs;
    // The nodes the one alternative passes through in turn; what lies inside
    // alternatives, repetitions and groups is not on this chain.
    std::size_t steps = 0;
    for (std::size_t scan = first + kNodeSize; scan != kNone && scan + kNodeSize <= program->size;
         scan = NextOf(code, scan)) {
        if (++steps > program->size) return {};
        if (code[scan] == OP_END) break;
        if (code[scan] != OP_EXACTLY) continue;
        const char* operand = reinterpret_cast<const char*>(code + scan + kNodeSize);
        const std::string_view run(operand, std::strlen(operand));
        if (!run.empty()) runs.push_back(run);
    }
    return runs;
}

std::string_view RequiredLiteral(const Program* program) {
    std::string_view longest;
    for (std::string_view run : RequiredLiterals(program)) {
        if (run.size() > longest.size()) longest = run;
    }
    return longest;
}

}  // namespace pattern
