// The pattern compiler: parses a pattern in one pass into a scratch buffer
// as large as the size limit allows, then copies the node program into an
// allocation of exactly its size, which the analysis (analysis.cpp) completes.
#include <cstdint>
#include <cstring>
#include <new>

#include "pattern/pattern.h"
#include "pattern/pattern_internal.h"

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

const unsigned char* ProgramBytes(const Program* program) {
    return program != nullptr ? program->code : nullptr;
}

std::size_t ProgramSize(const Program* program) { return program != nullptr ? program->size : 0; }

}  // namespace pattern
