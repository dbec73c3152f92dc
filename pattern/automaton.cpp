// The automaton of a node program. A state is what the search knows after a
// prefix of the text: whether the next byte starts a character and a line,
// whether it is the first byte, and the set of places in the program that
// threads of the search wait at (the same places the linear matcher keeps,
// pike_vm.cpp, but as a set: only whether some thread reaches the end
// node matters, not which). Places come in three kinds:
//   seed(n)      a thread that goes on at node n from the next position; its
//                zero-width steps ("$" looks at the byte there) are followed
//                once that byte, or the end of the text, is known;
//   wait(n, k)   a thread waiting for a byte at node n (k bytes of a literal
//                matched);
//   lead(n, b)   a bracket set that read the lead byte b of a character and
//                waits for the byte after it (or the end of the text, where
//                b is a character of its own).
// A state in which a thread reached the end node is the matched state: every
// longer text matches too.
#include "pattern/automaton.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "pattern/pattern_internal.h"
#include "platform/codepage.h"

namespace pattern {

using namespace internal;

namespace {

constexpr std::uint32_t kSeed = 0u << 30;
constexpr std::uint32_t kWait = 1u << 30;
constexpr std::uint32_t kLead = 2u << 30;
constexpr std::uint32_t kKindMask = 3u << 30;

std::uint32_t Item(std::uint32_t kind, std::size_t node, std::uint32_t low) {
    return kind | (static_cast<std::uint32_t>(node) << 15) | (low & 0x7FFFu);
}
std::size_t ItemNode(std::uint32_t item) { return (item >> 15) & 0x7FFFu; }
std::uint32_t ItemLow(std::uint32_t item) { return item & 0x7FFFu; }

constexpr std::uint8_t kFirst = 1;      // the next byte is the first of the text
constexpr std::uint8_t kBoundary = 2;   // the next byte starts a character
constexpr std::uint8_t kLineStart = 4;  // the next position starts a line
constexpr std::uint8_t kMatched = 8;

constexpr int kUnknown = -2;

}  // namespace

struct Automaton::Impl {
    const Program* prog;
    const unsigned char* code;
    std::size_t size;
    bool lead[256] = {};
    bool byFirstByte;  // searches start at every byte equal to the first byte
    unsigned char firstByte;
    std::size_t maxStates;

    struct State {
        std::uint8_t flags;
        std::vector<std::uint32_t> items;  // sorted, unique
        signed char acceptsAtEnd = -1;
    };
    std::vector<State> states;
    std::unordered_map<std::string, int> index;
    std::vector<int> transitions;  // state * classCount + class
    int classCount = 0;
    int matchedState = -1;

    std::vector<std::uint32_t> visited;
    std::uint32_t stamp = 0;
    std::vector<std::size_t> stack;

    const unsigned char* Operand(std::size_t node) const { return code + node + kNodeSize; }
    bool Valid(std::size_t node) const { return node != kNone && node + kNodeSize <= size; }

    // Bracket-set membership as the matcher tests it: members taken
    // character by character, a character matching a member of its width.
    bool MemberOne(std::size_t node, unsigned char c) const {
        for (const unsigned char* m = Operand(node); *m != 0;) {
            const std::size_t w = lead[m[0]] && m[1] != 0 ? 2 : 1;
            if (w == 1 && m[0] == c) return true;
            m += w;
        }
        return false;
    }
    bool MemberTwo(std::size_t node, unsigned char c, unsigned char d) const {
        for (const unsigned char* m = Operand(node); *m != 0;) {
            const std::size_t w = lead[m[0]] && m[1] != 0 ? 2 : 1;
            if (w == 2 && m[0] == c && m[1] == d) return true;
            m += w;
        }
        return false;
    }
    bool AnyByte(std::size_t node, unsigned char c) const {
        for (const unsigned char* m = Operand(node); *m != 0; ++m) {
            if (*m == c) return true;
        }
        return false;
    }
    // One repetition of the simple operand of a star or plus over byte c.
    bool RepeatsOver(std::size_t node, unsigned char c, bool& fault) const {
        if (!Valid(node)) {
            fault = true;
            return false;
        }
        switch (code[node]) {
            case OP_ANY:
                return true;
            case OP_EXACTLY:
                return Operand(node)[0] == c;
            case OP_ANYOF:
                return AnyByte(node, c);
            case OP_ANYBUT:
                return !AnyByte(node, c);
            default:
                fault = true;
                return false;
        }
    }

    // Follows the zero-width steps from `first` at a position whose byte is
    // `c` (0 at the end of the text), adding the places that wait for a byte
    // to `out`. True when the end node is reached (or the program is
    // corrupt, which a run counts as a match).
    bool Closure(std::size_t first, bool fresh, bool bolOk, unsigned char c,
                 std::vector<std::uint32_t>& out) {
        stack.clear();
        stack.push_back(first);
        while (!stack.empty()) {
            const std::size_t node = stack.back();
            stack.pop_back();
            if (!Valid(node)) return true;
            if (visited[node] == stamp) continue;
            visited[node] = stamp;
            const unsigned char op = code[node];
            const std::size_t next = NextOf(code, node);
            switch (op) {
                case OP_END:
                    return true;
                case OP_BOL:
                    if (fresh && bolOk) stack.push_back(next);
                    break;
                case OP_EOL:
                    if (c == 0 || c == '\r' || c == '\n') stack.push_back(next);
                    break;
                case OP_NOTHING:
                case OP_BACK:
                    stack.push_back(next);
                    break;
                case OP_BRANCH:
                    if (next == kNone || code[next] != OP_BRANCH) {
                        stack.push_back(node + kNodeSize);
                    } else {
                        std::size_t n = 0;
                        for (std::size_t alt = node; alt != kNone && code[alt] == OP_BRANCH;
                             alt = NextOf(code, alt)) {
                            if (!Valid(alt) || ++n > size) return true;
                            stack.push_back(alt + kNodeSize);
                        }
                    }
                    break;
                case OP_EXACTLY:
                    if (Operand(node)[0] == 0) {
                        stack.push_back(next);
                    } else {
                        out.push_back(Item(kWait, node, 0));
                    }
                    break;
                case OP_ANY:
                case OP_ANYOF:
                case OP_ANYBUT:
                case OP_PLUS:
                    out.push_back(Item(kWait, node, 0));
                    break;
                case OP_STAR:
                    out.push_back(Item(kWait, node, 0));
                    stack.push_back(next);
                    break;
                default:
                    if ((op > OP_OPEN && op < OP_OPEN + kGroups) ||
                        (op > OP_CLOSE && op < OP_CLOSE + kGroups)) {
                        stack.push_back(next);
                        break;
                    }
                    return true;
            }
        }
        return false;
    }

    void NewStamp() {
        if (++stamp == 0) {
            std::fill(visited.begin(), visited.end(), 0u);
            stamp = 1;
        }
    }

    // The waiting places at the current position, whose byte is c (0: the
    // end), from a state's places and the try that starts there, if any.
    // True when the search has matched by then.
    bool Settle(const State& s, unsigned char c, std::vector<std::uint32_t>& waiting) {
        NewStamp();
        for (std::uint32_t item : s.items) {
            const std::uint32_t kind = item & kKindMask;
            const std::size_t node = ItemNode(item);
            if (kind == kSeed) {
                if (Closure(node, false, false, c, waiting)) return true;
            } else if (kind == kLead && c == 0) {
                // The lead byte was the last byte: a character of its own.
                if (!Valid(node)) return true;
                const unsigned char b = static_cast<unsigned char>(ItemLow(item));
                if (MemberOne(node, b) == (code[node] == OP_ANYOF)) {
                    if (Closure(NextOf(code, node), false, false, c, waiting)) return true;
                }
            } else {
                waiting.push_back(item);
            }
        }
        bool tryHere;
        bool bolOk;
        if (byFirstByte) {
            tryHere = c != 0 && c == firstByte;
            bolOk = (s.flags & kFirst) != 0;
        } else {
            tryHere = (s.flags & kFirst) != 0 ||
                      ((s.flags & kBoundary) != 0 && c != 0 && c != '\r' && c != '\n');
            bolOk = (s.flags & kLineStart) != 0;
        }
        if (tryHere) {
            NewStamp();
            if (Closure(1, true, bolOk, c, waiting)) return true;
        }
        return false;
    }

    int Intern(std::uint8_t flags, std::vector<std::uint32_t>& items) {
        if ((flags & kMatched) != 0) items.clear();
        std::sort(items.begin(), items.end());
        items.erase(std::unique(items.begin(), items.end()), items.end());
        std::string key(1, static_cast<char>(flags));
        key.append(reinterpret_cast<const char*>(items.data()), items.size() * sizeof(items[0]));
        auto it = index.find(key);
        if (it != index.end()) return it->second;
        if (states.size() >= maxStates) return -1;
        const int id = static_cast<int>(states.size());
        State fresh;
        fresh.flags = flags;
        fresh.items = items;
        fresh.acceptsAtEnd = static_cast<signed char>((flags & kMatched) != 0 ? 1 : -1);
        states.push_back(std::move(fresh));
        index.emplace(std::move(key), id);
        transitions.resize(states.size() * static_cast<std::size_t>(classCount), kUnknown);
        return id;
    }

    int Step(int from, unsigned char c) {
        const State s = states[static_cast<std::size_t>(from)];
        if ((s.flags & kMatched) != 0) return from;
        std::vector<std::uint32_t> waiting;
        std::vector<std::uint32_t> next;
        if (Settle(s, c, waiting)) return MatchedState();
        for (std::uint32_t item : waiting) {
            const std::uint32_t kind = item & kKindMask;
            const std::size_t node = ItemNode(item);
            if (!Valid(node)) return MatchedState();
            const std::size_t after = NextOf(code, node);
            const unsigned char op = code[node];
            bool goOn = false;
            if (kind == kLead) {
                const unsigned char b = static_cast<unsigned char>(ItemLow(item));
                goOn = MemberTwo(node, b, c) == (op == OP_ANYOF);
            } else {
                switch (op) {
                    case OP_EXACTLY: {
                        const std::uint32_t k = ItemLow(item);
                        const unsigned char* operand = Operand(node);
                        if (operand[k] != c) break;
                        if (operand[k + 1] != 0) {
                            next.push_back(Item(kWait, node, k + 1));
                        } else {
                            goOn = true;
                        }
                        break;
                    }
                    case OP_ANY:
                        goOn = true;
                        break;
                    case OP_ANYOF:
                    case OP_ANYBUT:
                        if (lead[c]) {
                            // Kept only when some member begins with it.
                            const unsigned char b = AnyByte(node, c) ? c : 0;
                            next.push_back(Item(kLead, node, b));
                        } else {
                            goOn = MemberOne(node, c) == (op == OP_ANYOF);
                        }
                        break;
                    case OP_STAR:
                    case OP_PLUS: {
                        bool fault = false;
                        if (RepeatsOver(node + kNodeSize, c, fault)) {
                            next.push_back(Item(kWait, node, 0));
                            goOn = true;
                        }
                        if (fault) return MatchedState();
                        break;
                    }
                    default:
                        return MatchedState();
                }
            }
            if (goOn) {
                if (!Valid(after)) return MatchedState();
                next.push_back(Item(kSeed, after, 0));
            }
        }
        std::uint8_t flags = 0;
        if (!byFirstByte) {
            const bool boundary = (s.flags & kBoundary) != 0;
            if (!(boundary && lead[c])) flags |= kBoundary;
            if (boundary && (c == '\r' || c == '\n')) flags |= kLineStart;
        }
        return Intern(flags, next);
    }

    int MatchedState() {
        if (matchedState < 0) {
            std::vector<std::uint32_t> none;
            matchedState = Intern(kMatched, none);
        }
        return matchedState;
    }

    bool EndAccepts(int id) {
        State& s = states[static_cast<std::size_t>(id)];
        if (s.acceptsAtEnd < 0) {
            std::vector<std::uint32_t> waiting;
            const State copy = s;
            const bool accepts = Settle(copy, 0, waiting);
            states[static_cast<std::size_t>(id)].acceptsAtEnd = accepts ? 1 : 0;
        }
        return states[static_cast<std::size_t>(id)].acceptsAtEnd == 1;
    }
};

Automaton::Automaton(const Program* program, int codePage, std::size_t maxStates)
    : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.prog = program;
    m.code = program->code;
    m.size = program->size;
    m.maxStates = std::max<std::size_t>(maxStates, 2);
    m.byFirstByte = program->firstByte != 0;
    m.firstByte = program->firstByte;
    for (int b = 1; b < 256; ++b) {
        m.lead[b] = IsDBCSLeadByteEx(codePage, static_cast<unsigned char>(b));
    }
    m.visited.assign(m.size + 1, 0u);

    // Bytes that some node names, CR and LF are classes of their own; the
    // other bytes fall into two classes, lead bytes and the rest.
    bool named[256] = {};
    named[static_cast<unsigned char>('\r')] = named[static_cast<unsigned char>('\n')] = true;
    for (std::size_t p = 1; p + kNodeSize <= m.size;) {
        const unsigned char op = m.code[p];
        p += kNodeSize;
        if (HasOperand(op)) {
            while (p < m.size && m.code[p] != 0) named[m.code[p++]] = true;
            ++p;
        }
    }
    int otherLead = -1;
    int otherByte = -1;
    for (int b = 1; b < 256; ++b) {
        if (named[b]) {
            classes_[b] = static_cast<std::uint16_t>(classCount_++);
        } else if (m.lead[b]) {
            if (otherLead < 0) otherLead = classCount_++;
            classes_[b] = static_cast<std::uint16_t>(otherLead);
        } else {
            if (otherByte < 0) otherByte = classCount_++;
            classes_[b] = static_cast<std::uint16_t>(otherByte);
        }
    }
    m.classCount = classCount_;
    std::vector<std::uint32_t> none;
    m.Intern(static_cast<std::uint8_t>(m.byFirstByte ? kFirst : kFirst | kBoundary | kLineStart),
             none);
}

Automaton::~Automaton() = default;

int Automaton::Next(int state, unsigned char byte) {
    if (state < 0 || byte == 0) return -1;
    Impl& m = *impl_;
    const std::size_t slot =
        static_cast<std::size_t>(state) * static_cast<std::size_t>(classCount_) + classes_[byte];
    int to = m.transitions[slot];
    if (to == kUnknown) {
        to = m.Step(state, byte);
        if (to < 0) {
            overBound_ = true;
            return -1;
        }
        m.transitions[slot] = to;
    }
    return to;
}

bool Automaton::AcceptsAtEnd(int state) { return state >= 0 && impl_->EndAccepts(state); }

bool Automaton::Matched(int state) const {
    return state >= 0 && (impl_->states[static_cast<std::size_t>(state)].flags & kMatched) != 0;
}

bool Automaton::Accepts(const std::string& text) {
    int s = kStart;
    for (unsigned char c : text) {
        if (c == 0) break;  // the text ends at its first NUL
        s = Next(s, c);
        if (s < 0) return false;
        if (Matched(s)) return true;
    }
    return AcceptsAtEnd(s);
}

std::size_t Automaton::StateCount() const { return impl_->states.size(); }

namespace {

// Bytes in the order witnesses prefer them: letters and digits, blank,
// other printable bytes, then the rest.
int Preference(int b) {
    if (b >= 'a' && b <= 'z') return b - 'a';
    if (b >= '0' && b <= '9') return 26 + b - '0';
    if (b >= 'A' && b <= 'Z') return 36 + b - 'A';
    if (b == ' ') return 62;
    if (b > ' ' && b < 0x7F) return 63 + b;
    if (b >= 0x80) return 300 + b;
    if (b == '\n') return 600;
    if (b == '\r') return 601;
    if (b == '\t') return 602;
    return 700 + b;
}

}  // namespace

Decision Satisfiable(const std::vector<LanguageTerm>& terms, bool nonEmpty, std::string* witness,
                     std::size_t maxStates, std::size_t* explored) {
    const std::size_t k = terms.size();
    std::size_t made = 1;
    struct Count {
        std::size_t* out;
        const std::size_t& made;
        ~Count() {
            if (out != nullptr) *out = made;
        }
    } count{explored, made};
    if (k == 0) {
        if (witness != nullptr) *witness = nonEmpty ? "a" : "";
        return Decision::Yes;
    }
    for (const LanguageTerm& t : terms) {
        if (t.automaton == nullptr || t.automaton->OverBound()) return Decision::NotDecided;
    }
    // One representative byte for each class of the combined partition,
    // refined term by term.
    static const std::vector<int> order = [] {
        std::vector<int> o;
        for (int b = 1; b < 256; ++b) o.push_back(b);
        std::stable_sort(o.begin(), o.end(),
                         [](int a, int b) { return Preference(a) < Preference(b); });
        return o;
    }();
    std::vector<unsigned char> bytes;
    {
        int group[256] = {};
        int groups = 1;
        std::vector<int> renumber;
        for (const LanguageTerm& t : terms) {
            const int classes = t.automaton->ClassCount();
            renumber.assign(static_cast<std::size_t>(groups) * static_cast<std::size_t>(classes),
                            -1);
            int next = 0;
            for (int b = 1; b < 256; ++b) {
                int& slot = renumber[static_cast<std::size_t>(group[b]) *
                                         static_cast<std::size_t>(classes) +
                                     t.automaton->Classes()[b]];
                if (slot < 0) slot = next++;
                group[b] = slot;
            }
            groups = next;
        }
        std::vector<bool> taken(static_cast<std::size_t>(groups), false);
        for (int b : order) {
            if (taken[static_cast<std::size_t>(group[b])]) continue;
            taken[static_cast<std::size_t>(group[b])] = true;
            bytes.push_back(static_cast<unsigned char>(b));
        }
    }
    std::vector<int> flat;  // the states, k per combined state
    std::vector<int> parent;
    std::vector<unsigned char> via;
    std::unordered_map<std::string, int> index;
    auto keyOf = [](const int* s, std::size_t n) {
        return std::string(reinterpret_cast<const char*>(s), n * sizeof(int));
    };
    std::vector<int> start(k, Automaton::kStart);
    flat.insert(flat.end(), start.begin(), start.end());
    parent.push_back(-1);
    via.push_back(0);
    index.emplace(keyOf(start.data(), k), 0);
    std::vector<int> depth{0};
    bool overBound = false;
    for (std::size_t at = 0; at < parent.size(); ++at) {
        // Whether a text that ends here is an answer, and whether going on
        // can still give one (not once a negated term has matched).
        bool answer = !(nonEmpty && depth[at] == 0);
        bool dead = false;
        for (std::size_t i = 0; i < k; ++i) {
            Automaton& a = *terms[i].automaton;
            const int s = flat[at * k + i];
            const bool matched = a.Matched(s);
            const bool accepts = matched || a.AcceptsAtEnd(s);
            if (terms[i].negated) {
                if (accepts) answer = false;
                if (matched) dead = true;
            } else if (!accepts) {
                answer = false;
            }
        }
        if (answer) {
            if (witness != nullptr) {
                std::string text;
                for (int p = static_cast<int>(at); parent[static_cast<std::size_t>(p)] >= 0;
                     p = parent[static_cast<std::size_t>(p)]) {
                    text.push_back(static_cast<char>(via[static_cast<std::size_t>(p)]));
                }
                std::reverse(text.begin(), text.end());
                *witness = std::move(text);
            }
            return Decision::Yes;
        }
        if (dead) continue;
        std::vector<int> next(k);
        for (unsigned char b : bytes) {
            bool ok = true;
            for (std::size_t i = 0; i < k && ok; ++i) {
                next[i] = terms[i].automaton->Next(flat[at * k + i], b);
                ok = next[i] >= 0;
            }
            if (!ok) return Decision::NotDecided;
            std::string key = keyOf(next.data(), k);
            if (index.count(key) != 0) continue;
            if (parent.size() >= maxStates) {
                overBound = true;
                continue;
            }
            ++made;
            index.emplace(std::move(key), static_cast<int>(parent.size()));
            flat.insert(flat.end(), next.begin(), next.end());
            parent.push_back(static_cast<int>(at));
            via.push_back(b);
            depth.push_back(depth[at] + 1);
        }
    }
    return overBound ? Decision::NotDecided : Decision::No;
}

}  // namespace pattern
