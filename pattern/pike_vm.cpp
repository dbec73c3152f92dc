// The linear-time matcher: a breadth-first simulation of the node program
// over the text (a Pike machine). Every thread of the simulation is a place in
// the program; the threads at one text position are kept in the order the
// classic backtracking algorithm would try them, and a place reached a second
// time at the same position is dropped, so a run does at most (program size)
// steps per text byte whatever the pattern.
//
// The run makes the same tries the backtracking search makes (the same start
// positions, the same line starts, the same start filters), so both give the
// same answer on every pattern and text, and with positions asked for, the
// same match: the leftmost try that succeeds and, within it, the way the
// backtracking algorithm reaches first.
//
// Places: a node's offset for a node waiting at its start; for a literal of
// several bytes, offset + 3 + k once k bytes of it matched; offset + 1 for a
// bracket set between the two bytes of a double-byte character, and for a
// plus node before its first repetition.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "pattern/pattern.h"
#include "pattern/pattern_internal.h"

namespace pattern {

using namespace internal;

namespace {

constexpr std::uint32_t kNoPos = 0xFFFFFFFFu;

// Entries of the closure stack: visit a node, visit a plus node after a
// repetition (its loop), or put a saved group position back.
constexpr std::uint32_t kPlusLoop = 0x10000u;
constexpr std::uint32_t kRestore = 0x20000u;
constexpr std::uint32_t kNodeMask = 0xFFFFu;

// Scratch of a run kept on the stack; larger programs take it from the heap.
constexpr std::size_t kStackScratch = 96 * 1024;

struct Thread {
    std::uint16_t node;
    std::uint16_t k;
};

struct Entry {
    std::uint32_t what;
    std::uint32_t saved;
};

enum class Outcome { Go, Matched, Fault };

class Linear {
public:
    // Bytes of scratch a run of `prog` needs, with `caps` group positions
    // per thread.
    static std::size_t ScratchBytes(const Program& prog, std::size_t caps) {
        const std::size_t s = prog.size + 1;
        return 3 * s * sizeof(std::uint32_t)             // stamps
               + 2 * s * sizeof(Thread)                  // two thread lists
               + 2 * s * caps * sizeof(std::uint32_t)    // their group positions
               + (caps + 1) * 2 * sizeof(std::uint32_t)  // current and match
               + 4 * s * sizeof(Entry);                  // closure stack
    }

    Linear(const Program& prog, const char* text, std::size_t caps, unsigned char* scratch)
        : prog_(prog),
          code_(prog.code),
          size_(prog.size),
          text_(reinterpret_cast<const unsigned char*>(text)),
          isLead_(prog.codePage),
          caps_(caps) {
        const std::size_t s = size_ + 1;
        auto take = [&scratch](std::size_t bytes) {
            unsigned char* at = scratch;
            scratch += (bytes + 7) / 8 * 8;
            return at;
        };
        staleStamp_ = reinterpret_cast<std::uint32_t*>(take(s * sizeof(std::uint32_t)));
        freshStamp_ = reinterpret_cast<std::uint32_t*>(take(s * sizeof(std::uint32_t)));
        listStamp_ = reinterpret_cast<std::uint32_t*>(take(s * sizeof(std::uint32_t)));
        std::fill(staleStamp_, staleStamp_ + s, 0u);
        std::fill(freshStamp_, freshStamp_ + s, 0u);
        std::fill(listStamp_, listStamp_ + s, 0u);
        for (List& list : lists_) {
            list.threads = reinterpret_cast<Thread*>(take(s * sizeof(Thread)));
            list.caps = reinterpret_cast<std::uint32_t*>(take(s * caps * sizeof(std::uint32_t)));
        }
        cur_ = reinterpret_cast<std::uint32_t*>(take((caps + 1) * sizeof(std::uint32_t)));
        match_ = reinterpret_cast<std::uint32_t*>(take((caps + 1) * sizeof(std::uint32_t)));
        stack_ = reinterpret_cast<Entry*>(take(4 * s * sizeof(Entry)));
        stackCap_ = 4 * s;
    }

    // 1 on a match or a fault, else 0; `out` gets the positions of the match.
    int Search(Captures* out) {
        const bool fbMode = prog_.firstByte != 0;
        std::size_t lineStart = 0;
        std::size_t nextBoundary = 0;
        List* now = &lists_[0];
        List* after = &lists_[1];
        now->count = 0;
        for (std::size_t pos = 0;; ++pos) {
            const unsigned char c = text_[pos];
            const bool boundary = pos == nextBoundary;
            const bool tryHere = fbMode
                                     ? c == prog_.firstByte
                                     : pos == 0 || (boundary && c != 0 && c != '\r' && c != '\n');
            if (!matched_ && tryHere && MayStartAt(pos, fbMode ? 0 : lineStart)) {
                bolOk_ = pos == (fbMode ? 0 : lineStart);
                std::fill(cur_, cur_ + caps_, kNoPos);
                if (caps_ > 0) cur_[0] = static_cast<std::uint32_t>(pos);
                const Outcome o = Closure(1, true, pos, *now);
                if (o == Outcome::Fault) return Fault(out);
                if (o == Outcome::Matched && caps_ == 0) return 1;
            }
            if (boundary) {
                nextBoundary = pos + Width(pos);
                if (c == '\r' || c == '\n') lineStart = pos + 1;
            }
            if (c == 0) break;
            if (now->count == 0) {
                if (matched_) break;
                if (fbMode) {
                    // Nothing is under way: go on at the next first byte.
                    const void* hit = std::strchr(reinterpret_cast<const char*>(text_ + pos + 1),
                                                  prog_.firstByte);
                    if (hit == nullptr) break;
                    pos = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - text_) -
                          1;
                }
                continue;
            }
            after->count = 0;
            for (std::size_t i = 0; i < now->count; ++i) {
                const Outcome o = Step(*now, i, pos, *after);
                if (o == Outcome::Fault) return Fault(out);
                if (o == Outcome::Matched) {
                    if (caps_ == 0) return 1;
                    break;  // the threads after this one lose to it
                }
            }
            std::swap(now, after);
        }
        if (!matched_) {
            Clear(out);
            return 0;
        }
        if (out != nullptr) {
            Clear(out);
            for (std::size_t n = 0; n < caps_ / 2; ++n) {
                const std::uint32_t from = match_[2 * n];
                const std::uint32_t to = match_[2 * n + 1];
                if (from == kNoPos || to == kNoPos) continue;
                out->start[n] = reinterpret_cast<const char*>(text_ + from);
                out->end[n] = reinterpret_cast<const char*>(text_ + to);
            }
        }
        return 1;
    }

private:
    struct List {
        Thread* threads = nullptr;
        std::uint32_t* caps = nullptr;
        std::size_t count = 0;
    };

    static void Clear(Captures* out) {
        if (out == nullptr) return;
        std::fill(std::begin(out->start), std::end(out->start), nullptr);
        std::fill(std::begin(out->end), std::end(out->end), nullptr);
    }

    // A fault counts as a match; its positions mean nothing.
    static int Fault(Captures* out) {
        Clear(out);
        return 1;
    }

    std::size_t Width(std::size_t pos) const {
        return isLead_(text_[pos]) && text_[pos + 1] != 0 ? 2 : 1;
    }

    bool MayStartAt(std::size_t pos, std::size_t lineStart) const {
        if (prog_.firstByte != 0) return true;
        if (prog_.anchored != 0 && pos != lineStart) return false;
        if (!prog_.firstSetValid) return true;
        const unsigned char b = text_[pos];
        return (prog_.firstSet[b >> 6] >> (b & 63) & 1) != 0;
    }

    const unsigned char* Operand(std::size_t node) const { return code_ + node + kNodeSize; }

    bool InSetByBytes(std::size_t node, unsigned char c) const {
        for (const unsigned char* m = Operand(node); *m != 0; ++m) {
            if (*m == c) return true;
        }
        return false;
    }

    // Whether the character at pos (w bytes) is a member of the set of the
    // node, its members taken character by character.
    bool InSetByCharacters(std::size_t node, std::size_t pos, std::size_t w) const {
        const unsigned char* m = Operand(node);
        const unsigned char* t = text_ + pos;
        while (*m != 0) {
            const std::size_t mw = isLead_(m[0]) && m[1] != 0 ? 2 : 1;
            if (mw == w && m[0] == t[0] && (w == 1 || m[1] == t[1])) return true;
            m += mw;
        }
        return false;
    }

    // Whether one repetition of the simple node matches the byte c (not NUL).
    bool RepeatsOver(std::size_t node, unsigned char c, bool& fault) const {
        if (node + kNodeSize > size_) {
            fault = true;
            return false;
        }
        switch (code_[node]) {
            case OP_ANY:
                return true;
            case OP_EXACTLY:
                return *Operand(node) == c;
            case OP_ANYOF:
                return InSetByBytes(node, c);
            case OP_ANYBUT:
                return !InSetByBytes(node, c);
            default:
                fault = true;
                return false;
        }
    }

    // Puts a thread into `list` unless its place is there already.
    void Add(List& list, std::size_t node, std::size_t k, std::size_t pos) {
        std::size_t place = node;
        if (k != 0) place = code_[node] == OP_EXACTLY ? node + kNodeSize + k : node + 1;
        const auto stamp = static_cast<std::uint32_t>(pos + 1);
        if (place > size_ || listStamp_[place] == stamp) return;
        listStamp_[place] = stamp;
        const std::size_t at = list.count++;
        list.threads[at] = {static_cast<std::uint16_t>(node), static_cast<std::uint16_t>(k)};
        std::copy(cur_, cur_ + caps_, list.caps + at * caps_);
    }

    bool Push(std::size_t& top, std::uint32_t what, std::uint32_t saved = 0) {
        if (top >= stackCap_) return false;
        stack_[top++] = {what, saved};
        return true;
    }

    bool PushNode(std::size_t& top, std::size_t node) {
        return node != kNone && node < size_ && Push(top, static_cast<std::uint32_t>(node));
    }

    // Follows every way from `first` that consumes no text at pos, in the
    // order the backtracking algorithm takes them, adding the threads that
    // wait for a byte to `list`. `fresh`: nothing consumed yet in this try.
    Outcome Closure(std::uint32_t first, bool fresh, std::size_t pos, List& list) {
        std::uint32_t* visited = fresh && prog_.hasLineStart ? freshStamp_ : staleStamp_;
        const auto stamp = static_cast<std::uint32_t>(pos + 1);
        const unsigned char c = text_[pos];
        std::size_t top = 0;
        stack_[top++] = {first, 0};
        while (top > 0) {
            const Entry e = stack_[--top];
            if ((e.what & kRestore) != 0) {
                cur_[e.what & kNodeMask] = e.saved;
                continue;
            }
            const std::size_t node = e.what & kNodeMask;
            if (node + kNodeSize > size_) return Outcome::Fault;
            const bool plusLoop = (e.what & kPlusLoop) != 0;
            const std::size_t place = plusLoop ? node + 1 : node;
            if (visited[place] == stamp) continue;
            visited[place] = stamp;
            const unsigned char op = code_[node];
            const std::size_t next = NextOf(code_, node);
            bool ok = true;
            if (plusLoop) {
                Add(list, node, 0, pos);
                ok = PushNode(top, next);
                if (!ok) return Outcome::Fault;
                continue;
            }
            switch (op) {
                case OP_END:
                    matched_ = true;
                    std::copy(cur_, cur_ + caps_, match_);
                    if (caps_ > 1) match_[1] = static_cast<std::uint32_t>(pos);
                    return Outcome::Matched;
                case OP_BOL:
                    if (fresh && bolOk_) ok = PushNode(top, next);
                    break;
                case OP_EOL:
                    if (c == 0 || c == '\r' || c == '\n') ok = PushNode(top, next);
                    break;
                case OP_NOTHING:
                case OP_BACK:
                    ok = PushNode(top, next);
                    break;
                case OP_BRANCH: {
                    if (next == kNone || code_[next] != OP_BRANCH) {
                        ok = Push(top, static_cast<std::uint32_t>(node + kNodeSize));
                        break;
                    }
                    // The alternatives, pushed last first so the first is taken first.
                    std::size_t n = 0;
                    for (std::size_t alt = node; alt != kNone && code_[alt] == OP_BRANCH;
                         alt = NextOf(code_, alt)) {
                        if (alt + kNodeSize > size_ || ++n > size_) return Outcome::Fault;
                    }
                    if (top + n > stackCap_) return Outcome::Fault;
                    std::size_t slot = top + n;
                    for (std::size_t alt = node; alt != kNone && code_[alt] == OP_BRANCH;
                         alt = NextOf(code_, alt)) {
                        stack_[--slot] = {static_cast<std::uint32_t>(alt + kNodeSize), 0};
                    }
                    top += n;
                    break;
                }
                case OP_EXACTLY:
                    if (*Operand(node) == 0) {
                        ok = PushNode(top, next);
                    } else {
                        Add(list, node, 0, pos);
                    }
                    break;
                case OP_ANY:
                case OP_ANYOF:
                case OP_ANYBUT:
                    Add(list, node, 0, pos);
                    break;
                case OP_STAR:
                    // More repetitions first, then what follows.
                    Add(list, node, 0, pos);
                    ok = PushNode(top, next);
                    break;
                case OP_PLUS:
                    Add(list, node, 1, pos);
                    break;
                default: {
                    std::size_t cap = 0;
                    if (op > OP_OPEN && op < OP_OPEN + kGroups) {
                        cap = 2 * static_cast<std::size_t>(op - OP_OPEN);
                    } else if (op > OP_CLOSE && op < OP_CLOSE + kGroups) {
                        cap = 2 * static_cast<std::size_t>(op - OP_CLOSE) + 1;
                    } else {
                        return Outcome::Fault;  // not an opcode
                    }
                    if (cap < caps_) {
                        ok = Push(top, kRestore | static_cast<std::uint32_t>(cap), cur_[cap]);
                        cur_[cap] = static_cast<std::uint32_t>(pos);
                    }
                    ok = ok && PushNode(top, next);
                    break;
                }
            }
            if (!ok) return Outcome::Fault;
        }
        return Outcome::Go;
    }

    // Moves thread i of `now` over the byte at pos into `after`.
    Outcome Step(const List& now, std::size_t i, std::size_t pos, List& after) {
        const Thread t = now.threads[i];
        const std::size_t node = t.node;
        const unsigned char c = text_[pos];
        std::copy(now.caps + i * caps_, now.caps + (i + 1) * caps_, cur_);
        const std::size_t next = NextOf(code_, node);
        bool fault = false;
        switch (code_[node]) {
            case OP_EXACTLY: {
                const unsigned char* operand = Operand(node);
                if (operand[t.k] != c) return Outcome::Go;
                if (operand[t.k + 1] != 0) {
                    Add(after, node, t.k + 1u, pos + 1);
                    return Outcome::Go;
                }
                break;
            }
            case OP_ANY:
                break;
            case OP_ANYOF:
            case OP_ANYBUT: {
                if (t.k == 1) break;  // the second byte of a character
                const std::size_t w = Width(pos);
                const bool member = InSetByCharacters(node, pos, w);
                if (member != (code_[node] == OP_ANYOF)) return Outcome::Go;
                if (w == 2) {
                    Add(after, node, 1, pos + 1);
                    return Outcome::Go;
                }
                break;
            }
            case OP_STAR:
                if (!RepeatsOver(node + kNodeSize, c, fault)) {
                    return fault ? Outcome::Fault : Outcome::Go;
                }
                return Closure(static_cast<std::uint32_t>(node), false, pos + 1, after);
            case OP_PLUS:
                if (!RepeatsOver(node + kNodeSize, c, fault)) {
                    return fault ? Outcome::Fault : Outcome::Go;
                }
                return Closure(kPlusLoop | static_cast<std::uint32_t>(node), false, pos + 1, after);
            default:
                return Outcome::Fault;
        }
        if (next == kNone || next >= size_) return Outcome::Fault;
        return Closure(static_cast<std::uint32_t>(next), false, pos + 1, after);
    }

    const Program& prog_;
    const unsigned char* code_;
    std::size_t size_;
    const unsigned char* text_;
    LeadBytes isLead_;
    std::size_t caps_;
    bool matched_ = false;
    bool bolOk_ = false;
    std::uint32_t* staleStamp_ = nullptr;
    std::uint32_t* freshStamp_ = nullptr;
    std::uint32_t* listStamp_ = nullptr;
    List lists_[2];
    std::uint32_t* cur_ = nullptr;
    std::uint32_t* match_ = nullptr;
    Entry* stack_ = nullptr;
    std::size_t stackCap_ = 0;
};

// Whether the text holds the program's required literal run.
bool HasRequiredRun(const Program& prog, const char* text) {
    if (prog.requiredRun == nullptr) return true;
    const char* run = reinterpret_cast<const char*>(prog.requiredRun);
    const auto length = static_cast<std::size_t>(prog.requiredLength);
    for (const char* s = std::strchr(text, run[0]); s != nullptr; s = std::strchr(s + 1, run[0])) {
        if (std::strncmp(s, run, length) == 0) return true;
    }
    return false;
}

// Whether the text holds every literal on the one path of a program with a
// single alternative (true when there is no such path); a text without one
// of them cannot match.
bool HoldsPathLiterals(const Program& prog, const char* text) {
    const unsigned char* code = prog.code;
    const std::size_t first = 1;
    if (prog.size < 1 + 2 * kNodeSize || code[first] != OP_BRANCH) return true;
    const std::size_t after = NextOf(code, first);
    if (after == kNone || code[after] != OP_END) return true;
    const std::size_t length = std::strlen(text);
    std::size_t steps = 0;
    for (std::size_t scan = first + kNodeSize; scan != kNone && scan + kNodeSize <= prog.size;
         scan = NextOf(code, scan)) {
        if (++steps > prog.size || code[scan] == OP_END) break;
        if (code[scan] != OP_EXACTLY) continue;
        const char* operand = reinterpret_cast<const char*>(code + scan + kNodeSize);
        const std::size_t n = std::strlen(operand);
        if (n > 0 && memmem(text, length, operand, n) == nullptr) return false;
    }
    return true;
}

}  // namespace

int Run(const Program* program, const char* text, Captures* captures) {
    if (captures != nullptr) {
        std::fill(std::begin(captures->start), std::end(captures->start), nullptr);
        std::fill(std::begin(captures->end), std::end(captures->end), nullptr);
    }
    if (program == nullptr || text == nullptr || program->code[0] != kMagic) return 0;
    if (!HasRequiredRun(*program, text) || !HoldsPathLiterals(*program, text)) return 0;
    const std::size_t caps =
        captures != nullptr ? 2 * static_cast<std::size_t>(program->groupCount) : 0;
    const std::size_t bytes = Linear::ScratchBytes(*program, caps);
    alignas(8) unsigned char local[kStackScratch];
    std::unique_ptr<unsigned char[]> heap;
    unsigned char* scratch = local;
    if (bytes > sizeof local) {
        heap.reset(new (std::nothrow) unsigned char[bytes]);
        if (!heap) return 1;  // no room to run: an internal fault
        scratch = heap.get();
    }
    Linear run(*program, text, caps, scratch);
    return run.Search(captures);
}

int Execute(const Program* program, const char* text) {
    Captures captures;
    const int result = Run(program, text, &captures);
    if (program != nullptr) {
        std::copy(std::begin(captures.start), std::end(captures.start), program->startp);
        std::copy(std::begin(captures.end), std::end(captures.end), program->endp);
    }
    return result;
}

}  // namespace pattern
