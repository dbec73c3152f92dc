// The pattern matcher. A pattern is compiled in one pass into a scratch
// buffer as large as the size limit allows, then copied into an allocation of
// exactly its size. A run walks the node program with a backtracking
// interpreter whose choice points live on a fixed stack of the run (not on
// the call stack), remembers where alternatives and repetitions already
// failed, and is bounded in depth and work. That interpreter is the
// reference the linear-time matcher (pattern_linear.cpp) is tested against.
//
// Node layout: opcode byte, 16-bit big-endian offset to the next node (0 =
// none; a back node's offset points backwards), then for literal, any-of and
// any-but nodes the NUL-terminated operand bytes. The operand of a branch,
// star or plus node is the node that follows it directly.
#include "pattern/pattern.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "pattern/pattern_internal.h"
#include "platform/codepage.h"

namespace pattern {

using namespace internal;

namespace {

// The compiler: parses the pattern and writes the node program into a
// buffer of `capacity` bytes; a program that does not fit fails.
class Compiler {
public:
    Compiler(const char* pattern, unsigned char* code, std::size_t capacity, int codePage)
        : parse_(reinterpret_cast<const unsigned char*>(pattern)),
          code_(code),
          capacity_(capacity),
          isLead_(codePage) {}

    // Compiles the whole pattern; false on any failure.
    bool Run(int* flags) {
        code_[0] = kMagic;
        pos_ = 1;
        return Reg(false, flags) != kNone && !failed_;
    }

    std::size_t size() const { return pos_; }
    std::size_t choiceNodes() const { return choiceNodes_; }

private:
    std::size_t Fail() {
        failed_ = true;
        return kNone;
    }

    bool IsLead(unsigned char c) const { return isLead_(c); }

    // Room for `n` more bytes.
    bool Room(std::size_t n) {
        if (pos_ + n > capacity_) {
            failed_ = true;
            return false;
        }
        return true;
    }

    std::size_t Node(unsigned char op) {
        if (!Room(kNodeSize)) return kNone;
        const std::size_t at = pos_;
        code_[at] = op;
        code_[at + 1] = 0;
        code_[at + 2] = 0;
        pos_ += kNodeSize;
        if (IsChoice(op)) ++choiceNodes_;
        return at;
    }

    void Byte(unsigned char b) {
        if (!Room(1)) return;
        code_[pos_] = b;
        ++pos_;
    }

    void Bytes(const unsigned char* from, std::size_t n) {
        if (!Room(n)) return;
        std::memcpy(code_ + pos_, from, n);
        pos_ += n;
    }

    // Every byte value from `from` through `to`.
    void ByteRange(int from, int to) {
        const auto n = static_cast<std::size_t>(to - from + 1);
        if (!Room(n)) return;
        unsigned char* out = code_ + pos_;
        for (int v = from; v <= to; ++v) *out++ = static_cast<unsigned char>(v);
        pos_ += n;
    }

    // Puts a node in front of the node at `operand`, moving it and everything
    // after it up.
    void Insert(unsigned char op, std::size_t operand) {
        if (!Room(kNodeSize)) return;
        std::memmove(code_ + operand + kNodeSize, code_ + operand, pos_ - operand);
        code_[operand] = op;
        code_[operand + 1] = 0;
        code_[operand + 2] = 0;
        pos_ += kNodeSize;
        if (IsChoice(op)) ++choiceNodes_;
    }

    std::size_t Next(std::size_t p) const {
        if (p == kNone) return kNone;
        return NextOf(code_, p);
    }

    // Sets the next offset of the last node of the chain that starts at p.
    void Tail(std::size_t p, std::size_t target) {
        if (p == kNone || target == kNone || failed_) return;
        std::size_t scan = p;
        for (std::size_t n = Next(scan); n != kNone; n = Next(scan)) scan = n;
        const std::size_t offset = code_[scan] == OP_BACK ? scan - target : target - scan;
        if (offset > 0xFFFF) {
            failed_ = true;
            return;
        }
        code_[scan + 1] = static_cast<unsigned char>(offset >> 8);
        code_[scan + 2] = static_cast<unsigned char>(offset & 0xFF);
    }

    // Tail of the operand chain of a branch node; nothing for other nodes.
    void OpTail(std::size_t p, std::size_t target) {
        if (p == kNone || code_[p] != OP_BRANCH) return;
        Tail(p + kNodeSize, target);
    }

    // The whole pattern or the inside of a group: alternatives separated by
    // "|".
    std::size_t Reg(bool paren, int* flagp) {
        *flagp = kHasWidth;
        std::size_t ret = kNone;
        int group = 0;
        if (paren) {
            // The group limit also bounds the recursion.
            if (groups_ >= kGroups) return Fail();
            group = groups_++;
            ret = Node(static_cast<unsigned char>(OP_OPEN + group));
        }
        int flags = 0;
        std::size_t branch = Branch(&flags);
        if (branch == kNone) return kNone;
        if (ret != kNone) {
            Tail(ret, branch);
        } else {
            ret = branch;
        }
        if (!(flags & kHasWidth)) *flagp &= ~kHasWidth;
        *flagp |= flags & kSpStart;
        while (*parse_ == '|') {
            ++parse_;
            branch = Branch(&flags);
            if (branch == kNone) return kNone;
            Tail(ret, branch);
            if (!(flags & kHasWidth)) *flagp &= ~kHasWidth;
            *flagp |= flags & kSpStart;
        }
        const std::size_t ender =
            Node(static_cast<unsigned char>(paren ? OP_CLOSE + group : int{OP_END}));
        Tail(ret, ender);
        for (std::size_t b = ret; b != kNone; b = Next(b)) OpTail(b, ender);
        if (paren) {
            if (*parse_ != ')') return Fail();
            ++parse_;
        } else if (*parse_ != '\0') {
            return Fail();  // a ")" without "("
        }
        return failed_ ? kNone : ret;
    }

    // One alternative: a branch node followed by its pieces.
    std::size_t Branch(int* flagp) {
        *flagp = kWorst;
        const std::size_t ret = Node(OP_BRANCH);
        std::size_t chain = kNone;
        while (*parse_ != '\0' && *parse_ != '|' && *parse_ != ')') {
            // A program past the limit fails anyway: stop counting early.
            if (pos_ >= kProgramSizeLimit || failed_) return Fail();
            int flags = 0;
            const std::size_t latest = Piece(&flags);
            if (latest == kNone) return kNone;
            *flagp |= flags & kHasWidth;
            if (chain == kNone) {
                *flagp |= flags & kSpStart;
            } else {
                Tail(chain, latest);
            }
            chain = latest;
        }
        if (chain == kNone) Node(OP_NOTHING);
        return failed_ ? kNone : ret;
    }

    // An atom with an optional multiplier.
    std::size_t Piece(int* flagp) {
        int flags = 0;
        const std::size_t ret = Atom(&flags);
        if (ret == kNone) return kNone;
        const unsigned char op = *parse_;
        if (!IsMultiplier(op)) {
            *flagp = flags;
            return ret;
        }
        if (!(flags & kHasWidth) && op != '?') return Fail();
        *flagp = op != '+' ? (kWorst | kSpStart) : (kWorst | kHasWidth);
        if (op == '*' && (flags & kSimple)) {
            Insert(OP_STAR, ret);
        } else if (op == '*') {
            // branch x back, branch nothing
            Insert(OP_BRANCH, ret);
            OpTail(ret, Node(OP_BACK));
            OpTail(ret, ret);
            Tail(ret, Node(OP_BRANCH));
            Tail(ret, Node(OP_NOTHING));
        } else if (op == '+' && (flags & kSimple)) {
            Insert(OP_PLUS, ret);
        } else if (op == '+') {
            // x, branch back, branch nothing
            const std::size_t next = Node(OP_BRANCH);
            Tail(ret, next);
            Tail(Node(OP_BACK), ret);
            Tail(next, Node(OP_BRANCH));
            Tail(ret, Node(OP_NOTHING));
        } else {
            // branch x, branch nothing
            Insert(OP_BRANCH, ret);
            Tail(ret, Node(OP_BRANCH));
            const std::size_t next = Node(OP_NOTHING);
            Tail(ret, next);
            OpTail(ret, next);
        }
        ++parse_;
        if (IsMultiplier(*parse_)) return Fail();
        return failed_ ? kNone : ret;
    }

    std::size_t Atom(int* flagp) {
        *flagp = kWorst;
        const unsigned char c = *parse_;
        switch (c) {
            case '^':
                ++parse_;
                return Node(OP_BOL);
            case '$':
                ++parse_;
                return Node(OP_EOL);
            case '.':
                ++parse_;
                *flagp |= kHasWidth | kSimple;
                return Node(OP_ANY);
            case '[':
                ++parse_;
                *flagp |= kHasWidth | kSimple;
                return BracketSet();
            case '(': {
                ++parse_;
                int flags = 0;
                const std::size_t ret = Reg(true, &flags);
                if (ret == kNone) return kNone;
                *flagp |= flags & (kHasWidth | kSpStart);
                return ret;
            }
            case '\0':
            case '|':
            case ')':
                return Fail();  // the callers never get here
            case '?':
            case '+':
            case '*':
                return Fail();  // a multiplier with nothing before it
            case '\\': {
                // Exactly one byte, also the lead byte of a double-byte character.
                ++parse_;
                if (*parse_ == '\0') return Fail();
                const std::size_t ret = Node(OP_EXACTLY);
                Byte(*parse_++);
                Byte(0);
                *flagp |= kHasWidth | kSimple;
                return ret;
            }
            default:
                *flagp |= kHasWidth;
                return LiteralRun(flagp);
        }
    }

    // A run of characters that are not metacharacters. A lead byte and the
    // byte after it are one character, whatever that byte is; a lead byte at
    // the end of the pattern is a character of its own.
    std::size_t LiteralRun(int* flagp) {
        std::size_t length = 0;
        std::size_t last = 0;  // bytes of the run's last character
        while (parse_[length] != '\0') {
            const unsigned char b = parse_[length];
            if (IsLead(b) && parse_[length + 1] != '\0') {
                last = 2;
            } else if (IsMeta(b)) {
                break;
            } else {
                last = 1;
            }
            length += last;
        }
        // A multiplier applies to the last character only.
        if (length > last && IsMultiplier(parse_[length])) length -= last;
        if (length == 1) *flagp |= kSimple;
        const std::size_t ret = Node(OP_EXACTLY);
        Bytes(parse_, length);
        Byte(0);
        parse_ += length;
        return ret;
    }

    // After "[": the members are stored byte by byte, ranges expanded.
    std::size_t BracketSet() {
        std::size_t ret;
        if (*parse_ == '^') {
            ret = Node(OP_ANYBUT);
            ++parse_;
        } else {
            ret = Node(OP_ANYOF);
        }
        if (*parse_ == ']' || *parse_ == '-') Byte(*parse_++);
        while (*parse_ != '\0' && *parse_ != ']') {
            if (*parse_ != '-') {
                Byte(*parse_++);
                continue;
            }
            ++parse_;
            if (*parse_ == ']' || *parse_ == '\0') {
                Byte('-');
                continue;
            }
            // The byte before "-" is already a member.
            const int first = parse_[-2];
            const int last = parse_[0];
            if (first > last + 1) return Fail();
            if (first < last) ByteRange(first + 1, last);
            ++parse_;
        }
        Byte(0);
        if (*parse_ != ']') return Fail();
        ++parse_;
        return ret;
    }

    const unsigned char* parse_;
    unsigned char* code_;
    std::size_t capacity_;
    LeadBytes isLead_;
    std::size_t pos_ = 1;
    std::size_t choiceNodes_ = 0;
    int groups_ = 1;
    bool failed_ = false;
};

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

}  // namespace

Program* Compile(const char* text, const CompileConfig& config) {
    if (text == nullptr) return nullptr;
    try {
        // Written into a scratch buffer one byte short of the size limit,
        // then copied into an allocation of exactly its size.
        unsigned char scratch[kProgramSizeLimit - 1];
        int flags = 0;
        Compiler compiler(text, scratch, sizeof scratch, config.codePage);
        if (!compiler.Run(&flags)) return nullptr;
        const std::size_t size = compiler.size();
        const std::size_t choiceCount = compiler.choiceNodes();

        const std::size_t choicesAt = sizeof(Program);
        const std::size_t codeAt = choicesAt + choiceCount * sizeof(std::uint16_t);
        unsigned char* memory = static_cast<unsigned char*>(::operator new(codeAt + size));
        Program* prog = new (memory) Program{};
        auto* choices = reinterpret_cast<std::uint16_t*>(memory + choicesAt);
        unsigned char* code = memory + codeAt;
        prog->size = size;
        prog->codePage = config.codePage;
        prog->choiceCount = choiceCount;
        prog->choices = choices;
        prog->code = code;

        std::memcpy(code, scratch, size);
        if (!Finish(*prog, code, choices, flags)) {
            ::operator delete(memory);
            return nullptr;
        }
        return prog;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void Free(Program* program) {
    if (program == nullptr) return;
    program->~Program();
    ::operator delete(static_cast<void*>(program));
}

namespace {

// Bits of the failure memo a run keeps on its own stack.
constexpr std::size_t kMemoWords = 4096;
constexpr std::size_t kMemoBits = kMemoWords * 64;

constexpr std::uint32_t kNoMemo = 0xFFFFFFFFu;

// Choice points a run keeps on its own stack; more is an internal fault.
constexpr std::size_t kMaxFrames = 16384;

// The state of one run. Nothing in it is allocated.
class Runner {
public:
    Runner(const Program& prog, const char* text, const RunLimits& limits)
        : prog_(prog),
          code_(prog.code),
          limits_(limits),
          isLead_(prog.codePage),
          text_(text),
          textEnd_(text + std::strlen(text)),
          maxDepth_(std::min<std::size_t>(kMaxFrames,
                                          static_cast<std::size_t>(std::max(0, limits.maxDepth)))) {
        if (limits.memo && prog.choiceCount > 0) {
            const std::size_t positions = static_cast<std::size_t>(textEnd_ - text_) + 1;
            memoNodes_ = std::min(prog.choiceCount, kMemoBits / positions);
            const std::size_t bits = memoNodes_ * positions;
            std::memset(memo_, 0, (bits + 63) / 64 * sizeof(std::uint64_t));
        }
    }

    int Search() {
        const char* s = text_;
        lineStart_ = text_;
        if (prog_.firstByte != 0) {
            // Every byte equal to the first byte is a start position; the
            // line start stays at the start of the text.
            const char first = static_cast<char>(prog_.firstByte);
            for (s = std::strchr(s, first); s != nullptr; s = std::strchr(s + 1, first)) {
                if (Try(s)) return Result();
            }
            return 0;
        }
        for (;;) {
            // A pattern that begins with "^" cannot match away from a line start.
            if (MayStartAt(s) && Try(s)) return Result();
            if (*s == '\0') return 0;
            // One character on; a CR or LF byte stepped over begins a new line.
            const bool lineEnd = *s == '\r' || *s == '\n';
            s += Width(s);
            if (lineEnd) NewLine(s);
            while (*s == '\r' || *s == '\n') NewLine(++s);
            if (*s == '\0') return 0;
        }
    }

    // Stores the group positions of this run in the program.
    void Publish() const {
        std::copy(std::begin(startp_), std::end(startp_), prog_.startp);
        std::copy(std::begin(endp_), std::end(endp_), prog_.endp);
    }

    bool faulted() const { return fault_; }

private:
    // A fault counts as a match; the group positions mean nothing then.
    int Result() {
        if (fault_) {
            std::fill(std::begin(startp_), std::end(startp_), nullptr);
            std::fill(std::begin(endp_), std::end(endp_), nullptr);
        }
        return 1;
    }

    bool IsLead(unsigned char c) const { return isLead_(c); }

    // Bytes of the character at p: 2 for a lead byte with a byte after it.
    std::size_t Width(const char* p) const {
        return IsLead(static_cast<unsigned char>(p[0])) && p[1] != '\0' ? 2 : 1;
    }

    // False where a try cannot succeed: away from a line start for a pattern
    // that begins with "^", or at a byte no match can begin with. Skipping
    // such a try changes nothing but the time taken.
    bool MayStartAt(const char* s) const {
        if (prog_.anchored != 0 && s != lineStart_) return false;
        if (!prog_.firstSetValid || !limits_.firstBytes) return true;
        const auto b = static_cast<unsigned char>(*s);
        return (prog_.firstSet[b >> 6] >> (b & 63) & 1) != 0;
    }

    // The group positions are only written when a try succeeds, which ends
    // the search, so every try begins with them clear.
    bool Try(const char* s) {
        input_ = s;
        if (Match(1)) {
            startp_[0] = s;
            endp_[0] = input_;
            return true;
        }
        return false;
    }

    // Marks an internal fault; the run unwinds as if it had matched.
    bool Fault() {
        fault_ = true;
        return true;
    }

    bool Spend(long long units) {
        work_ += units;
        return work_ <= limits_.maxWork;
    }

    // The line start moved: failures remembered at positions from there on
    // may have depended on the old one.
    void NewLine(const char* s) {
        lineStart_ = s;
        if (!prog_.hasLineStart || memoNodes_ == 0) return;
        const std::size_t from = static_cast<std::size_t>(s - text_);
        if (memoHigh_ < 0 || static_cast<std::size_t>(memoHigh_) < from) return;
        const std::size_t to = static_cast<std::size_t>(memoHigh_) + 1;
        for (std::size_t bit = from * memoNodes_; bit < to * memoNodes_; ++bit) {
            memo_[bit / 64] &= ~(std::uint64_t{1} << (bit % 64));
        }
        memoHigh_ = static_cast<long long>(from) - 1;
    }

    // The memo bit of a choice node at a text position, or kNoMemo.
    std::uint32_t MemoBit(std::size_t node, const char* at) const {
        if (memoNodes_ == 0) return kNoMemo;
        const std::uint16_t* end = prog_.choices + prog_.choiceCount;
        const std::uint16_t* it = std::lower_bound(prog_.choices, end, node);
        if (it == end || *it != node) return kNoMemo;
        const std::size_t index = static_cast<std::size_t>(it - prog_.choices);
        if (index >= memoNodes_) return kNoMemo;
        return static_cast<std::uint32_t>(static_cast<std::size_t>(at - text_) * memoNodes_ +
                                          index);
    }

    bool KnownToFail(std::uint32_t bit) const {
        return bit != kNoMemo && (memo_[bit / 64] >> (bit % 64) & 1) != 0;
    }

    void RememberFailure(std::uint32_t bit, const char* at) {
        if (bit == kNoMemo) return;
        memo_[bit / 64] |= std::uint64_t{1} << (bit % 64);
        memoHigh_ = std::max(memoHigh_, static_cast<long long>(at - text_));
    }

    const char* Operand(std::size_t node) const {
        return reinterpret_cast<const char*>(code_ + node + kNodeSize);
    }

    // Whether the character at t (w bytes) is a member of the set: members
    // are taken character by character and must have the same width.
    bool InSetByCharacters(const char* set, const char* t, std::size_t w, long long& cost) const {
        const char* m = set;
        bool found = false;
        while (*m != '\0') {
            const std::size_t mw = Width(m);
            if (mw == w && m[0] == t[0] && (w == 1 || m[1] == t[1])) {
                found = true;
                break;
            }
            m += mw;
        }
        cost += (m - set) >> 5;
        return found;
    }

    static bool InSetByBytes(const char* set, char c, long long& cost) {
        const char* m = set;
        while (*m != '\0' && *m != c) ++m;
        cost += (m - set) >> 5;
        return *m != '\0';
    }

    // How many bytes from the current position the simple node at `node`
    // matches, one byte at a time; moves the position past them.
    std::size_t Repeat(std::size_t node) {
        const char* s = input_;
        const char* operand = Operand(node);
        long long cost = 0;
        switch (code_[node]) {
            case OP_ANY:
                s = textEnd_;
                break;
            case OP_EXACTLY:
                while (*s == operand[0] && *s != '\0') ++s;
                break;
            case OP_ANYOF:
                while (*s != '\0' && InSetByBytes(operand, *s, cost)) ++s;
                break;
            case OP_ANYBUT:
                while (*s != '\0' && !InSetByBytes(operand, *s, cost)) ++s;
                break;
            default:
                Fault();
                return 0;
        }
        const std::size_t count = static_cast<std::size_t>(s - input_);
        if (!Spend(cost + static_cast<long long>(count))) Fault();
        input_ = s;
        return count;
    }

    // A choice point of a try: an alternative, a repetition or a group
    // entered. The classic algorithm keeps these on the call stack; here they
    // are on a fixed stack of the run, so deep nesting costs no call frames.
    struct Frame {
        const char* save;    // the position when the frame was pushed
        std::size_t count;   // repetition: one more than the next count to try
        std::uint32_t bit;   // memo bit of the node at `save`, or kNoMemo
        std::uint16_t node;  // branch: the alternative being tried
        unsigned char op;
        char nextByte;  // repetition: the byte a following literal starts with
    };

    bool Push(const Frame& frame) {
        if (depth_ >= maxDepth_) return false;
        frames_[depth_++] = frame;
        return true;
    }

    // The next count a repetition frame may go on with, or false when none
    // is left. Sets the position and leaves the frame in place.
    bool NextCandidate(Frame& f, std::size_t least) {
        if (f.count <= least) return false;
        if (f.nextByte == '\0') {
            if (!Spend(1)) return false;
            input_ = f.save + --f.count;
            return true;
        }
        // The highest count left whose position holds the byte.
        const std::size_t span = f.count - least;
        const void* hit = memrchr(f.save + least, f.nextByte, span);
        const std::size_t count =
            hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - f.save)
                           : least;
        if (!Spend(1 + static_cast<long long>((f.count - count) >> 5))) return false;
        if (hit == nullptr) {
            f.count = least;
            return false;
        }
        f.count = count;
        input_ = f.save + count;
        return true;
    }

    // On a failure: resumes the newest frame that has another way to go on
    // and returns the node to continue with, or kNone when the try fails.
    std::size_t Backtrack() {
        while (depth_ > 0) {
            Frame& f = frames_[depth_ - 1];
            switch (f.op) {
                case OP_BRANCH: {
                    const std::size_t alternative = NextOf(code_, f.node);
                    if (alternative != kNone && code_[alternative] == OP_BRANCH) {
                        f.node = static_cast<std::uint16_t>(alternative);
                        input_ = f.save;
                        return alternative + kNodeSize;
                    }
                    break;
                }
                case OP_STAR:
                case OP_PLUS: {
                    const std::size_t least = f.op == OP_STAR ? 0 : 1;
                    if (NextCandidate(f, least)) return NextOf(code_, f.node);
                    if (fault_) return kNone;
                    break;
                }
                default:
                    break;  // a group: nothing else to try
            }
            input_ = f.save;
            RememberFailure(f.bit, f.save);
            --depth_;
        }
        return kNone;
    }

    // After the end node: the groups on the way record their positions,
    // the newest first, as the classic algorithm does on its way back.
    void RecordGroups() {
        for (std::size_t i = depth_; i-- > 0;) {
            const Frame& f = frames_[i];
            if (f.op > OP_OPEN && f.op < OP_OPEN + kGroups) {
                const int n = f.op - OP_OPEN;
                if (startp_[n] == nullptr) startp_[n] = f.save;
            } else if (f.op > OP_CLOSE && f.op < OP_CLOSE + kGroups) {
                const int n = f.op - OP_CLOSE;
                if (endp_[n] == nullptr) endp_[n] = f.save;
            }
        }
    }

    // Whether the program from node `scan` on matches at the current
    // position; on success the position is after the match.
    bool Match(std::size_t scan) {
        depth_ = 0;
        for (;;) {
            if (scan == kNone || !Spend(1)) return Fault();
            const std::size_t next = NextOf(code_, scan);
            const unsigned char op = code_[scan];
            bool failed = false;
            switch (op) {
                case OP_END:
                    RecordGroups();
                    return true;
                case OP_BOL:
                    failed = input_ != lineStart_;
                    break;
                case OP_EOL:
                    failed = *input_ != '\0' && *input_ != '\r' && *input_ != '\n';
                    break;
                case OP_ANY:
                    failed = *input_ == '\0';
                    if (!failed) ++input_;
                    break;
                case OP_EXACTLY: {
                    const char* operand = Operand(scan);
                    std::size_t i = 0;
                    while (operand[i] != '\0' && operand[i] == input_[i]) ++i;
                    if (!Spend(static_cast<long long>(i >> 5))) return Fault();
                    failed = operand[i] != '\0';
                    if (!failed) input_ += i;
                    break;
                }
                case OP_ANYOF:
                case OP_ANYBUT: {
                    if (*input_ == '\0') {
                        failed = true;
                        break;
                    }
                    const std::size_t w = Width(input_);
                    long long cost = 0;
                    const bool member = InSetByCharacters(Operand(scan), input_, w, cost);
                    if (!Spend(cost)) return Fault();
                    failed = member != (op == OP_ANYOF);
                    if (!failed) input_ += w;
                    break;
                }
                case OP_NOTHING:
                case OP_BACK:
                    break;
                case OP_BRANCH: {
                    if (next == kNone || code_[next] != OP_BRANCH) {
                        scan += kNodeSize;  // no alternative: go on with the operand
                        continue;
                    }
                    const std::uint32_t bit = MemoBit(scan, input_);
                    if (KnownToFail(bit)) {
                        failed = true;
                        break;
                    }
                    if (!Push({input_, 0, bit, static_cast<std::uint16_t>(scan), op, '\0'})) {
                        return Fault();
                    }
                    scan += kNodeSize;
                    continue;
                }
                case OP_STAR:
                case OP_PLUS: {
                    const std::uint32_t bit = MemoBit(scan, input_);
                    if (KnownToFail(bit)) {
                        failed = true;
                        break;
                    }
                    // Before a literal only positions holding its first byte can go on.
                    const char nextByte =
                        next != kNone && code_[next] == OP_EXACTLY ? *Operand(next) : '\0';
                    const char* save = input_;
                    const std::size_t count = Repeat(scan + kNodeSize);
                    if (fault_) return true;
                    if (!Push({save, count + 1, bit, static_cast<std::uint16_t>(scan), op,
                               nextByte})) {
                        return Fault();
                    }
                    Frame& f = frames_[depth_ - 1];
                    if (NextCandidate(f, op == OP_STAR ? 0 : 1)) {
                        scan = next;
                        continue;
                    }
                    if (fault_) return Fault();
                    // No count fits: the frame fails at once.
                    f.count = 0;
                    failed = true;
                    break;
                }
                default:
                    if ((op > OP_OPEN && op < OP_OPEN + kGroups) ||
                        (op > OP_CLOSE && op < OP_CLOSE + kGroups)) {
                        if (!Push(
                                {input_, 0, kNoMemo, static_cast<std::uint16_t>(scan), op, '\0'})) {
                            return Fault();
                        }
                        break;
                    }
                    return Fault();  // not an opcode
            }
            if (!failed) {
                scan = next;
                continue;
            }
            scan = Backtrack();
            if (fault_) return true;
            if (scan == kNone) return false;
        }
    }

    const Program& prog_;
    const unsigned char* code_;
    const RunLimits& limits_;
    LeadBytes isLead_;
    const char* text_;
    const char* textEnd_;
    const char* lineStart_ = nullptr;
    const char* input_ = nullptr;
    const char* startp_[kGroups] = {};
    const char* endp_[kGroups] = {};
    std::size_t depth_ = 0;
    std::size_t maxDepth_;
    long long work_ = 0;
    bool fault_ = false;
    std::size_t memoNodes_ = 0;
    long long memoHigh_ = -1;  // highest text position with a remembered failure
    std::uint64_t memo_[kMemoWords];
    Frame frames_[kMaxFrames];
};

}  // namespace

int ExecuteWithLimits(const Program* program, const char* text, const RunLimits& limits,
                      bool* faulted) {
    if (faulted != nullptr) *faulted = false;
    if (program == nullptr || text == nullptr || program->code[0] != kMagic) return 0;
    if (program->requiredRun != nullptr) {
        // The text must hold the required run somewhere.
        const char* run = reinterpret_cast<const char*>(program->requiredRun);
        const auto length = static_cast<std::size_t>(program->requiredLength);
        const char* s = text;
        while ((s = std::strchr(s, run[0])) != nullptr) {
            if (std::strncmp(s, run, length) == 0) break;
            ++s;
        }
        if (s == nullptr) return 0;
    }
    Runner runner(*program, text, limits);
    const int result = runner.Search();
    runner.Publish();
    if (faulted != nullptr) *faulted = runner.faulted();
    return result;
}

const unsigned char* ProgramBytes(const Program* program) {
    return program != nullptr ? program->code : nullptr;
}

std::size_t ProgramSize(const Program* program) { return program != nullptr ? program->size : 0; }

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

bool GroupSpan(const Program* program, int n, const char** start, const char** end) {
    if (program == nullptr || n < 0 || n >= kGroups || program->startp[n] == nullptr ||
        program->endp[n] == nullptr) {
        return false;
    }
    if (start != nullptr) *start = program->startp[n];
    if (end != nullptr) *end = program->endp[n];
    return true;
}

}  // namespace pattern
