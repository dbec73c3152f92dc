// The backtracking interpreter. A run walks the node program with choice
// points that live on a fixed stack of the run (not on the call stack),
// remembers where alternatives and repetitions already failed, and is bounded
// in depth and work. It is the reference the linear-time matcher
// (pike_vm.cpp) is tested against.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pattern/pattern.h"
#include "pattern/pattern_internal.h"

namespace pattern {

using namespace internal;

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
