/*
 * Examines a table without any given message and reports lines with bad patterns, repeated
 * numbers, no possible message, or messages that earlier lines take first. Each line becomes a
 * product of attribute sets: bit masks, a number and pattern automata. Run goes through the table
 * in order and compares each line's region with the lines kept before it, splitting the region
 * until the question is settled or a bound is reached. Example messages built from a region are
 * run through the real matcher, which can settle a question early and confirms each overlap.
 * Questions left open become notes, and LintText and LintJson print the findings.
 */
#include "tabletools/lint.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "checking/compiled_table.h"
#include "checking/match_definitions.h"
#include "definitions/definition_table.h"
#include "message/check_message.h"
#include "pattern/automaton.h"
#include "pattern/pattern.h"
#include "platform/codepage.h"

namespace {

using pattern::Decision;

// Marks "must be absent" in LBLSPC, ERRKIND and EVNTSPC.
constexpr uint8_t kSpecNone = 255;

// The message as the analysis sees it: a point in a product of attribute
// domains. A label is empty or not, and a non-empty label has a name; a host
// is unknown, local or other, and a known host has a name; a monitored event
// type is unknown, none or specified, and a specified one has a text. The
// name of an empty label, an unknown host or an event type that is not
// specified plays no part, so every line catches a whole product of sets.
enum StringAttribute { S_LABEL, S_TEXT, S_HOST, S_EVENT, S_COUNT };
// Label, host and event type are in both lists: the finite part says which state they are in, the
// string part which names are allowed once there is a name.
enum FiniteAttribute { F_LABEL, F_ERROR, F_HOST, F_EVENT, F_DISPLAY, F_MSGTYPE, F_COUNT };

// Indexed by the enums above, so both tables must keep their order. The names end up in findings
// as the attribute.
const char* const kStringName[S_COUNT] = {"label", "text", "host", "event-type"};
const char* const kFiniteName[F_COUNT] = {"label",      "error-type",   "host",
                                          "event-type", "display-mode", "message-type"};

// Bits: label 1 empty, 2 not empty; error type bit k for kind k; host 1
// unknown, 2 local, 4 other; event type 1 unknown, 2 none, 4 specified;
// display mode bit k for 1-5 (5 unknown); message type bit k for 2-5.
constexpr uint32_t kLabelEmpty = 1, kLabelSome = 2;
constexpr uint32_t kHostUnknown = 1, kHostLocal = 2, kHostOther = 4;
constexpr uint32_t kEventUnknown = 1, kEventNone = 2, kEventSpecified = 4;
// The full sets by FiniteAttribute: 0x1F is error kinds 0-4, 0x3E display modes 1-5, 0x3C message
// types 2-5. Bit 5, unknown, is in no line's own condition, so a line that names a mode or type
// does not catch a message where it is unknown.
constexpr uint32_t kEvery[F_COUNT] = {3, 0x1F, 7, 7, 0x3E, 0x3C};

// A message number is -1 or 0 to 999, which makes 1001 possible values. A line that asks for 1000
// or more can catch nothing.
constexpr int kNumberUnknown = -1;
constexpr int kNumberMax = 999;

// What one line catches: the product of these sets (a string attribute
// without a program is every text of its domain).
struct Condition {
    uint32_t finite[F_COUNT];
    // Indexes into Analyzer::programs_; -1 leaves the attribute open.
    int program[S_COUNT] = {-1, -1, -1, -1};
    int number = -2;  // -2 any, else the one number (0-65535)
};

// A part of the message space: finite sets, texts inside the positive and
// outside the negative programs, a number set.
struct Region {
    uint32_t finite[F_COUNT];
    // Indexes of programs that a text must match (pos) and must not match (neg). Splitting may
    // append an index that is already there; Texts removes repeats.
    std::vector<int> pos[S_COUNT];
    std::vector<int> neg[S_COUNT];
    std::optional<int> onlyNumber;
    std::vector<int> notNumbers;
};

bool Has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

bool NumberEmpty(const Region& r) {
    if (r.onlyNumber) {
        const int n = *r.onlyNumber;
        return n < kNumberUnknown || n > kNumberMax || Has(r.notNumbers, n);
    }
    // kNumberMax + 2 is 1001, the size of the number domain. Counting entries is enough because
    // they are distinct: Meets drops a line whose number is already excluded or above 999 before
    // Covers could split on it.
    return r.notNumbers.size() >= static_cast<std::size_t>(kNumberMax + 2);
}

// The values of a witness message.
struct Point {
    // hostName counts just when host is known, eventName when event is specified and label when
    // labelEmpty is false. A Point can therefore be filled again without clearing old names.
    bool labelEmpty = true;
    std::string label;
    int errorKind = 0;
    std::string text;
    uint32_t host = kHostUnknown;
    std::string hostName;
    uint32_t event = kEventSpecified;
    std::string eventName;
    int displayMode = 5;
    int messageType = 4;
    int number = 0;
};

// Quotes for a POSIX shell: a single quote inside closes the string, adds an escaped quote and
// opens it again, so it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

std::string List(const std::vector<uint32_t>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += i + 1 == lines.size() ? " and " : ", ";
        out += std::to_string(lines[i]);
    }
    return out;
}

// Holds the compiled patterns, the remembered answers and the work counters for one run over one
// table. table and options are kept by reference and must outlive it.
class Analyzer {
public:
    Analyzer(const DefinitionTable& table, const TextContext& context, const LintOptions& options)
        : table_(table),
          context_(context),
          config_{context.codePage},
          options_(options),
          compiled_(&table, config_) {}
    ~Analyzer() {
        for (Compiled& c : programs_) {
            c.automaton.reset();  // before the program it reads
            pattern::Free(c.program);
        }
    }
    // The destructor frees the raw programs, so a copy would free them a second time.
    Analyzer(const Analyzer&) = delete;
    Analyzer& operator=(const Analyzer&) = delete;

    std::vector<LintFinding> Run();

private:
    struct Compiled {
        pattern::Program* program = nullptr;
        std::unique_ptr<pattern::Automaton> automaton;
    };
    struct Line {
        std::size_t row = 0;  // among the monitor-message lines
        uint32_t defnum = 0;
        Condition condition;
        bool shadowed = false;  // earlier lines catch all its messages first
    };

    // Index of the program of a pattern text in an attribute, or -1 when it
    // does not compile.
    int ProgramOf(int attribute, const std::string& text) {
        // The same text in the same attribute gets the same index, which lets Meets, Holds and
        // Texts settle identical patterns by comparing integers. A failed compile is remembered as
        // -1, and ConditionOf still reports it for each line that uses the text.
        auto key = std::make_pair(attribute, text);
        auto it = programIndex_.find(key);
        if (it != programIndex_.end()) return it->second;
        pattern::Program* program = pattern::Compile(text.c_str(), config_);
        int index = -1;
        if (program != nullptr) {
            index = static_cast<int>(programs_.size());
            Compiled c;
            c.program = program;
            c.automaton = std::make_unique<pattern::Automaton>(program, config_.codePage,
                                                               options_.automatonStates);
            programs_.push_back(std::move(c));
        }
        programIndex_.emplace(std::move(key), index);
        return index;
    }

    // Whether some text of the domain of attribute s lies inside every
    // positive program and outside every negative one.
    Decision Texts(int s, const std::vector<int>& pos, const std::vector<int>& neg,
                   std::string* witness) {
        // A program that is both required and forbidden leaves no text, whatever the pattern is.
        // This costs none of the bounds.
        for (int p : pos) {
            if (Has(neg, p)) return Decision::No;
        }
        std::vector<int> a = pos, b = neg;
        std::sort(a.begin(), a.end());
        a.erase(std::unique(a.begin(), a.end()), a.end());
        std::sort(b.begin(), b.end());
        b.erase(std::unique(b.begin(), b.end()), b.end());
        // Sorted lists without repeats make the key independent of the order of splitting. For
        // attribute 1, pos {3, 1, 3} and neg {2} give the byte 1 followed by "1,3,|2,".
        std::string key(1, static_cast<char>(s));
        for (int p : a) key += std::to_string(p) + ",";
        key += "|";
        for (int p : b) key += std::to_string(p) + ",";
        auto it = cache_.find(key);
        if (it != cache_.end()) {
            if (witness != nullptr) *witness = it->second.second;
            return it->second.first;
        }
        // Texts made of the programs' own shortest texts settle most
        // questions without walking the automata together.
        std::string guess;
        if (Guess(s, a, b, guess)) {
            cache_.emplace(key, std::make_pair(Decision::Yes, guess));
            if (witness != nullptr) *witness = guess;
            return Decision::Yes;
        }
        // Questions are counted just when neither the cache nor a guess has answered. The test has
        // to come after Guess, because Shortest may raise totalStates_ and the subtractions below
        // would wrap if a bound were already passed.
        if (++questions_ > options_.questionsPerLine || states_ >= options_.statesPerLine ||
            totalStates_ >= options_.statesPerTable) {
            return Decision::NotDecided;
        }
        std::vector<pattern::LanguageTerm> terms;
        for (int p : a)
            terms.push_back({programs_[static_cast<std::size_t>(p)].automaton.get(), false});
        for (int p : b)
            terms.push_back({programs_[static_cast<std::size_t>(p)].automaton.get(), true});
        std::string found;
        std::size_t made = 0;
        // The flag s != S_TEXT demands a non-empty text, as Guess and Fits do: of the four strings
        // just the message text may be empty. The search gets the smallest of its own limit and
        // what is left for the line and the table.
        const Decision d =
            pattern::Satisfiable(terms, s != S_TEXT, &found,
                                 std::min({options_.productStates, options_.statesPerLine - states_,
                                           options_.statesPerTable - totalStates_}),
                                 &made);
        states_ += made;
        totalStates_ += made;
        // Not decided depends on the bounds left: asked again, it may be.
        if (d != Decision::NotDecided) cache_.emplace(key, std::make_pair(d, found));
        if (witness != nullptr) *witness = found;
        return d;
    }

    // A shortest text of one program in the domain of attribute s, or
    // false when there is none (or it was not found within the bounds).
    bool Shortest(int s, int p, std::string& out) {
        // Two slots a program, one with the empty text allowed and one without: program 3 uses
        // slots 6 and 7.
        const std::size_t slot = static_cast<std::size_t>(p) * 2 + (s != S_TEXT ? 1 : 0);
        if (shortest_.size() <= slot) shortest_.resize(slot + 1);
        auto& entry = shortest_[slot];
        // A failed search is remembered as well, so it is not repeated. Its states are charged to
        // the table but not to the current line, since the result serves later lines too.
        if (!entry.first) {
            entry.first = true;
            std::string w;
            std::size_t made = 0;
            const Decision d = pattern::Satisfiable(
                {{programs_[static_cast<std::size_t>(p)].automaton.get(), false}}, s != S_TEXT, &w,
                options_.productStates, &made);
            totalStates_ += made;
            entry.second = d == Decision::Yes ? std::optional<std::string>(w) : std::nullopt;
        }
        if (!entry.second) return false;
        out = *entry.second;
        return true;
    }

    // Joins a shortest text of each required program and tests the result against all programs.
    // Finding a text proves that one exists; returning false proves nothing, and Texts then goes
    // on to the full search.
    bool Guess(int s, const std::vector<int>& pos, const std::vector<int>& neg, std::string& out) {
        std::vector<std::string> parts;
        for (int p : pos) {
            std::string w;
            if (!Shortest(s, p, w)) return false;
            parts.push_back(w);
        }
        std::vector<std::string> tries;
        if (parts.empty()) {
            tries = {s == S_TEXT ? std::string() : std::string("a"), "x", "0"};
        } else {
            // For the parts "ab" and "cd" this tries "abcd", "cdab", "ab cd", "cd ab" and the same
            // two with a line break.
            for (const char* glue : {"", " ", "\n"}) {
                std::string forward, backward;
                for (std::size_t i = 0; i < parts.size(); ++i) {
                    forward += (i > 0 ? glue : "") + parts[i];
                    backward += (i > 0 ? glue : "") + parts[parts.size() - 1 - i];
                }
                tries.push_back(forward);
                tries.push_back(backward);
            }
        }
        for (const std::string& t : tries) {
            if (s != S_TEXT && t.empty()) continue;
            bool fits = true;
            for (int p : pos) fits = fits && Accepts(p, t);
            for (int p : neg) fits = fits && !Accepts(p, t);
            if (fits) {
                out = t;
                return true;
            }
        }
        return false;
    }

    // Yes when the region holds a message; `attribute` names the first
    // empty (or undecided) part otherwise.
    Decision NonEmpty(const Region& r, std::string* attribute = nullptr) {
        // A region is a product, so one empty part makes the whole empty. The bit sets and the
        // number come first because they are cheap and exact.
        for (int f = 0; f < F_COUNT; ++f) {
            if (r.finite[f] == 0) {
                if (attribute != nullptr) *attribute = kFiniteName[f];
                return Decision::No;
            }
        }
        if (NumberEmpty(r)) {
            if (attribute != nullptr) *attribute = "message-number";
            return Decision::No;
        }
        Decision result = Decision::Yes;
        for (int s = 0; s < S_COUNT; ++s) {
            const Decision d = Texts(s, r.pos[s], r.neg[s], nullptr);
            if (d == Decision::No) {
                if (attribute != nullptr) *attribute = kStringName[s];
                return Decision::No;
            }
            // An undecided string does not end the loop: a later one may prove the region empty,
            // which then replaces both the answer and the attribute named.
            if (d == Decision::NotDecided && result == Decision::Yes) {
                result = d;
                if (attribute != nullptr) *attribute = kStringName[s];
            }
        }
        return result;
    }

    Region RegionOf(const Condition& c) const {
        Region r;
        std::copy(std::begin(c.finite), std::end(c.finite), std::begin(r.finite));
        for (int s = 0; s < S_COUNT; ++s) {
            // An open string attribute adds no program, so pos stays empty and every text of the
            // domain is allowed.
            if (c.program[s] >= 0) r.pos[s].push_back(c.program[s]);
        }
        if (c.number != -2) r.onlyNumber = c.number;
        return r;
    }

    // Whether the region and what line k catches share a message (the
    // region holds one).
    Decision Meets(const Region& t, const Condition& k) {
        ++work_;
        for (int f = 0; f < F_COUNT; ++f) {
            if ((t.finite[f] & k.finite[f]) == 0) return Decision::No;
        }
        if (k.number != -2) {
            // A region fixed to one number needs the same number; otherwise the line's number must
            // not have been excluded and must be at most 999.
            if (t.onlyNumber ? *t.onlyNumber != k.number
                             : Has(t.notNumbers, k.number) || k.number > kNumberMax) {
                return Decision::No;
            }
        }
        Decision result = Decision::Yes;
        for (int s = 0; s < S_COUNT; ++s) {
            const int p = k.program[s];
            // If the region already requires the program, the line adds nothing to this attribute
            // and no question is asked.
            if (p < 0 || Has(t.pos[s], p)) continue;
            if (Has(t.neg[s], p)) return Decision::No;
            std::vector<int> pos = t.pos[s];
            pos.push_back(p);
            const Decision d = Texts(s, pos, t.neg[s], nullptr);
            if (d == Decision::No) return d;
            // An undecided string is kept as the answer but the loop goes on, since a later
            // attribute may still rule the line out.
            if (d == Decision::NotDecided) result = d;
        }
        return result;
    }

    // Whether line k catches every message of attribute `a` of the region:
    // a in 0..F_COUNT-1 finite, F_COUNT the number, F_COUNT+1+s string s.
    Decision Holds(const Region& t, const Condition& k, int a) {
        ++work_;
        // A subset test on bits. With region kinds 1 and 2 (0x06) and a line for kind 1 (0x02),
        // 0x04 is left over and the answer is No.
        if (a < F_COUNT) return (t.finite[a] & ~k.finite[a]) == 0 ? Decision::Yes : Decision::No;
        if (a == F_COUNT) {
            if (k.number == -2) return Decision::Yes;
            // A region that is not fixed to one number is never held by a line that names one:
            // lines exclude numbers from 0 up, so the unknown number is always left.
            return t.onlyNumber && *t.onlyNumber == k.number ? Decision::Yes : Decision::No;
        }
        const int s = a - F_COUNT - 1;
        const int p = k.program[s];
        if (p < 0 || Has(t.pos[s], p)) return Decision::Yes;
        if (Has(t.neg[s], p)) return Decision::No;
        std::vector<int> neg = t.neg[s];
        neg.push_back(p);
        // Containment is asked as emptiness: the line holds the attribute when no text of the
        // region lies outside its pattern. Hence Yes from Texts becomes No here, and the reverse.
        const Decision outside = Texts(s, t.pos[s], neg, nullptr);
        if (outside == Decision::NotDecided) return outside;
        return outside == Decision::Yes ? Decision::No : Decision::Yes;
    }

    // 6 + 1 + 4 = 11: indexes 0-5 are the finite attributes, 6 is the number, and 7-10 are label,
    // text, host and event type.
    static constexpr int kAttributes = F_COUNT + 1 + S_COUNT;

    // The part of the region inside (or outside) what line k catches in
    // attribute a.
    static Region Split(const Region& t, const Condition& k, int a, bool inside) {
        Region r = t;
        // Without a condition there is nothing to cut, and the region comes back whole for either
        // side. Covers does not ask for the outside of such an attribute, because Holds has
        // already said Yes to it.
        if (a == F_COUNT && k.number == -2) return r;
        if (a > F_COUNT && k.program[a - F_COUNT - 1] < 0) return r;
        if (a < F_COUNT) {
            r.finite[a] = inside ? t.finite[a] & k.finite[a] : t.finite[a] & ~k.finite[a];
        } else if (a == F_COUNT) {
            if (inside) {
                if (r.onlyNumber && *r.onlyNumber != k.number) {
                    // Two different numbers exclude each other. 1000 is out of range, so
                    // NumberEmpty and PointOf both treat the region as empty.
                    r.onlyNumber = kNumberMax + 1;  // empty
                } else {
                    r.onlyNumber = k.number;
                }
            } else {
                r.notNumbers.push_back(k.number);
            }
        } else {
            const int s = a - F_COUNT - 1;
            (inside ? r.pos[s] : r.neg[s]).push_back(k.program[s]);
        }
        return r;
    }

    // Uncovered is a proof that some message gets past the lines; NotDecided means that a bound or
    // an undecided pattern question stood in the way.
    enum class Cover { Covered, Uncovered, NotDecided };

    // Whether the lines `candidates` (indexes into lines_) together catch
    // every message of the (non-empty) region. Splits the region along the
    // first candidate's conditions until one candidate catches a whole part
    // or none is left for it.
    Cover Covers(const Region& t, const std::vector<std::size_t>& candidates,
                 std::vector<std::size_t>* meeting) {
        if (questions_ > options_.questionsPerLine || states_ >= options_.statesPerLine ||
            work_ >= options_.workPerTable) {
            return Cover::NotDecided;
        }
        std::vector<std::size_t> left;
        for (std::size_t c : candidates) {
            // An undecided meeting keeps the candidate: a line that turns out
            // to miss the region only costs more splitting.
            if (Meets(t, lines_[c].condition) != Decision::No) left.push_back(c);
        }
        // Filled on the outermost call alone, as the recursion passes null. It lists the lines
        // that meet the whole region and may include some that the cover could do without.
        if (meeting != nullptr) *meeting = left;
        // Lines with an undecided meeting were kept, so an empty list proves that no candidate
        // touches this non-empty region.
        if (left.empty()) return Cover::Uncovered;
        // One line that holds all attributes settles the region without splitting. A Holds that is
        // not decided counts as not held.
        for (std::size_t c : left) {
            bool all = true;
            for (int a = 0; a < kAttributes && all; ++a) {
                all = Holds(t, lines_[c].condition, a) == Decision::Yes;
            }
            if (all) return Cover::Covered;
        }
        const Condition& k = lines_[left.front()].condition;
        int a = 0;
        // Finite attributes come before strings, so a name pattern enters a region just after the
        // bit set has been narrowed to states that have a name.
        for (; a < kAttributes; ++a) {
            if (Holds(t, k, a) != Decision::Yes) break;
        }
        if (a == kAttributes) return Cover::NotDecided;  // cannot happen: checked above
        bool undecided = false;
        {
            // Say the region allows a local or other host (6), with one earlier line for the local
            // host (2) and one for other hosts (4). The outside is 6 & ~2 = 4, caught by the
            // second line; the inside is 2, caught by the first. Together they cover the region
            // though neither does alone.
            const Region outside = Split(t, k, a, false);
            const Decision d = NonEmpty(outside);
            if (d == Decision::NotDecided) undecided = true;
            if (d == Decision::Yes) {
                // The first line catches nothing outside its own condition, so it is dropped. Each
                // outside step thus shortens the list.
                std::vector<std::size_t> rest(left.begin() + 1, left.end());
                const Cover c = Covers(outside, rest, nullptr);
                // One uncaught part settles the whole question, so the other half need not be
                // examined.
                if (c == Cover::Uncovered) return c;
                if (c == Cover::NotDecided) undecided = true;
            }
        }
        {
            const Region inside = Split(t, k, a, true);
            const Decision d = NonEmpty(inside);
            if (d == Decision::NotDecided) undecided = true;
            if (d == Decision::Yes) {
                // The first line stays, now holding one attribute more than before. After at most
                // 11 such steps it holds the whole part, which ends the recursion on this side.
                const Cover c = Covers(inside, left, nullptr);
                if (c == Cover::Uncovered) return c;
                if (c == Cover::NotDecided) undecided = true;
            }
        }
        return undecided ? Cover::NotDecided : Cover::Covered;
    }

    // A program's automaton accepts the text.
    bool Accepts(int p, const std::string& text) {
        return programs_[static_cast<std::size_t>(p)].automaton->Accepts(text);
    }
    bool Fits(int s, const Region& r, const std::string& text) {
        if (s != S_TEXT && text.empty()) return false;
        for (int p : r.pos[s]) {
            if (!Accepts(p, text)) return false;
        }
        for (int p : r.neg[s]) {
            if (Accepts(p, text)) return false;
        }
        return true;
    }

    // A message of the region, with values chosen near those of a typed
    // message; false when the region has none that can be found.
    bool PointOf(const Region& r, Point& v) {
        // Returns the first bit of order that is in the set, or 0 when none is. The orders put
        // first the values that WitnessOf can leave unstated, so a witness needs few options.
        auto pick = [](uint32_t set, std::initializer_list<uint32_t> order) -> uint32_t {
            for (uint32_t bit : order) {
                if ((set & bit) != 0) return bit;
            }
            return 0;
        };
        v.labelEmpty = pick(r.finite[F_LABEL], {kLabelEmpty, kLabelSome}) == kLabelEmpty;
        for (int k = 0; k <= 4; ++k) {
            if ((r.finite[F_ERROR] >> k & 1) != 0) {
                v.errorKind = k;
                break;
            }
        }
        v.host = pick(r.finite[F_HOST], {kHostUnknown, kHostOther, kHostLocal});
        v.event = pick(r.finite[F_EVENT], {kEventSpecified, kEventUnknown, kEventNone});
        // The display mode that belongs to the error type is preferred, because it need not be
        // stated; otherwise the lowest mode in the set is taken.
        const int derived = DisplayModeForErrorType(v.errorKind);
        v.displayMode = 0;
        if ((r.finite[F_DISPLAY] >> derived & 1) != 0) v.displayMode = derived;
        for (int d = 1; d <= 5 && v.displayMode == 0; ++d) {
            if ((r.finite[F_DISPLAY] >> d & 1) != 0) v.displayMode = d;
        }
        v.messageType = 0;
        for (int t : {4, 2, 3, 5}) {
            if (v.messageType == 0 && (r.finite[F_MSGTYPE] >> t & 1) != 0) v.messageType = t;
        }
        if (v.host == 0 || v.event == 0 || v.displayMode == 0 || v.messageType == 0) return false;
        if (r.onlyNumber) {
            v.number = *r.onlyNumber;
        } else {
            // 1000 stays in place if no number is free and fails the range test below. The loop
            // tries 0 to 999 and, as its last step, the unknown number.
            v.number = kNumberMax + 1;
            for (int n = 0; n <= kNumberMax + 1; ++n) {
                const int value = n == kNumberMax + 1 ? kNumberUnknown : n;
                if (!Has(r.notNumbers, value)) {
                    v.number = value;
                    break;
                }
            }
        }
        if (v.number < kNumberUnknown || v.number > kNumberMax) return false;
        auto text = [&](int s, std::string& out, const std::string& preferred) {
            if (!preferred.empty() && Fits(s, r, preferred)) {
                out = preferred;
                return true;
            }
            // An undecided search counts as no text, so false does not prove that the region is
            // empty.
            return Texts(s, r.pos[s], r.neg[s], &out) == Decision::Yes;
        };
        if (!v.labelEmpty && !text(S_LABEL, v.label, "")) return false;
        if (!text(S_TEXT, v.text, "")) return false;
        if (v.host != kHostUnknown && !text(S_HOST, v.hostName, "")) return false;
        if (v.event == kEventSpecified && !text(S_EVENT, v.eventName, "System")) return false;
        return true;
    }

    // The typed text that splits into the point's label, error type and
    // body, or false.
    static bool MessageTextOf(const TextContext& context, const Point& v, std::string& out) {
        // Collects candidate spellings and keeps the first that SplitMessageText takes apart into
        // exactly the wanted label, kind and body. Building the text alone would not do, as a body
        // can itself look like a label or a prefix.
        std::vector<std::string> tries;
        if (v.errorKind == 0) {
            if (v.labelEmpty) {
                tries.push_back(v.text);
                // The bare text comes first; the leading ": " is a second spelling for a text that
                // would not come back whole by itself.
                tries.push_back(": " + v.text);
            } else {
                // Label "DB" and text "down" give "DB: : down".
                tries.push_back(v.label + ": : " + v.text);
            }
        } else {
            for (const ErrorTypePrefix& p : ErrorTypePrefixTable(context)) {
                if (p.kind != v.errorKind) continue;
                tries.push_back((v.labelEmpty ? std::string() : v.label + ": ") + p.prefix + " " +
                                v.text);
            }
        }
        for (const std::string& t : tries) {
            // A spelling over the length limit is passed over; another prefix of the same kind may
            // still fit.
            if (t.size() > kMessageTextLimit) continue;
            std::string label, body;
            int kind = 0;
            SplitMessageText(context, t, label, kind, body);
            if (label == (v.labelEmpty ? std::string() : v.label) && kind == v.errorKind &&
                body == v.text) {
                out = t;
                return true;
            }
        }
        return false;
    }

    static void BuildMessage(const TextContext& context, const LintWitness& w, CCheckMessage& m) {
        // Sets the message from its text first; the explicit attributes below then override single
        // values, so this call must stay ahead of them.
        m.SetMonitorMessage(context, std::string_view(w.message), nullptr, std::string(), 0, MSGSET_ALL);
        // The event type taken when the witness states none. WitnessOf leaves out exactly this
        // name, so the two must agree.
        m.m_eventType.Set(CEventTypeValue::STATE_SPECIFIED, "System");
        const AttributeOptions& a = w.attributes;
        if (a.host) m.m_host.Set(CHostValue::STATE_SPECIFIED, *a.host, a.local ? 1 : 0);
        if (a.eventType) m.m_eventType.Set(CEventTypeValue::STATE_SPECIFIED, *a.eventType);
        if (a.eventTypeNone) m.m_eventType.Set(CEventTypeValue::STATE_NONE, nullptr);
        if (a.eventTypeUnknown) m.m_eventType.Set(CEventTypeValue::STATE_UNKNOWN, nullptr);
        if (a.displayMode) {
            // WitnessOf writes either "unknown" or a decimal number here, which std::stoi can
            // read; the type and number below are written the same way.
            m.m_displayMode.SetDisplayMode(*a.displayMode == "unknown" ? CCodeValue::CODE_UNKNOWN
                                                                       : std::stoi(*a.displayMode));
        }
        if (a.messageType) {
            m.m_messageType.SetMessageType(*a.messageType == "unknown" ? CCodeValue::CODE_UNKNOWN
                                                                       : std::stoi(*a.messageType));
        }
        if (a.number) {
            if (*a.number == "unknown") {
                m.m_messageNumber.SetNumberUnknown();
            } else {
                m.m_messageNumber.SetMessageNumber(std::stoi(*a.number));
            }
        }
    }

    // The witness of a point, as check's options state it, or none when the
    // point cannot be typed (a label that would split differently, a text
    // over its limit).
    std::optional<LintWitness> WitnessOf(const Point& v) const {
        LintWitness w;
        // Without a typed text that splits back correctly there is no witness, even though the
        // region may hold messages.
        if (!MessageTextOf(context_, v, w.message)) return std::nullopt;
        AttributeOptions& a = w.attributes;
        if (v.host != kHostUnknown) {
            if (v.hostName.size() > 128) return std::nullopt;
            a.host = v.hostName;
            a.local = v.host == kHostLocal;
        }
        if (v.event == kEventUnknown) a.eventTypeUnknown = true;
        if (v.event == kEventNone) a.eventTypeNone = true;
        if (v.event == kEventSpecified && v.eventName != "System") {
            if (v.eventName.size() > 16) return std::nullopt;
            a.eventType = v.eventName;
        }
        // Stated just when it differs from what the error type gives. Type 4 and number 0 are left
        // out below in the same way.
        if (v.displayMode != DisplayModeForErrorType(v.errorKind)) {
            a.displayMode = v.displayMode == 5 ? "unknown" : std::to_string(v.displayMode);
        }
        if (v.messageType != 4) {
            a.messageType = v.messageType == 5 ? "unknown" : std::to_string(v.messageType);
        }
        if (v.number != 0) a.number = v.number < 0 ? "unknown" : std::to_string(v.number);
        return w;
    }

    // The matcher's verdicts for a witness, one per monitor-message line.
    std::vector<LineResult> Verdicts(const LintWitness& w) {
        // A check runs over all lines of the table, so it is charged as that many comparisons.
        work_ += compiled_.lineCount();
        CCheckMessage m;
        BuildMessage(context_, w, m);
        std::vector<LineResult> results(compiled_.lineCount());
        compiled_.Check(m, results);
        return results;
    }

    std::optional<std::size_t> CatchingRow(const std::vector<LineResult>& results) const {
        for (std::size_t r = 0; r < results.size(); ++r) {
            if (results[r][0] == LINE_MATCHED) return r;
        }
        return std::nullopt;
    }

    Condition ConditionOf(const LuMsg& c, bool& bad, std::vector<LintFinding>& findings,
                          uint32_t defnum);

    const DefinitionTable& table_;
    TextContext context_;
    pattern::CompileConfig config_;
    const LintOptions& options_;
    // Built from config_, which must stay declared before it because members are initialised in
    // the order of declaration.
    CompiledTable compiled_;
    std::vector<Compiled> programs_;
    std::map<std::pair<int, std::string>, int> programIndex_;
    // Answers of Texts with their example text. They depend on programs alone, so they serve all
    // lines of the table; undecided ones are not stored.
    std::unordered_map<std::string, std::pair<Decision, std::string>> cache_;
    std::size_t questions_ = 0;
    std::size_t states_ = 0;       // combined states made for the line
    std::size_t totalStates_ = 0;  // and for the table
    std::size_t work_ = 0;         // lines compared, for the table
    bool stopped_ = false;         // past the table's bound: lines are no longer analysed
    // By slot: whether the search was made, and the text if it found one.
    std::vector<std::pair<bool, std::optional<std::string>>> shortest_;
    std::vector<Line> lines_;              // the lines that may catch, in table order
    std::vector<const EvntActDef*> defs_;  // every monitor-message line, by row
};

// Translates a stored condition into sets, starting from everything and narrowing each attribute
// that the line specifies. bad is set when a pattern does not compile.
Condition Analyzer::ConditionOf(const LuMsg& c, bool& bad, std::vector<LintFinding>& findings,
                                uint32_t defnum) {
    Condition k;
    std::copy(std::begin(kEvery), std::end(kEvery), std::begin(k.finite));
    auto patternOf = [&](int s, const std::string& text) {
        const int p = ProgramOf(s, text);
        if (p < 0) {
            bad = true;
            LintFinding f;
            f.defnum = defnum;
            f.code = "bad-pattern";
            f.severity = LintSeverity::Error;
            f.attribute = kStringName[s];
            f.text = std::string("the ") + kStringName[s] + " pattern \"" + text +
                     "\" does not compile, so the line never matches and every check reports it";
            findings.push_back(std::move(f));
        }
        // -1 would read as an open attribute, which is why Run drops a line with bad set. Going on
        // here lets one line report several bad patterns.
        k.program[s] = p;
    };
    if (c.LBLSPC == kSpecNone) {
        k.finite[F_LABEL] = kLabelEmpty;
    } else if (c.LBLSPC != 0) {
        // A label pattern also rules out the empty label.
        k.finite[F_LABEL] = kLabelSome;
        patternOf(S_LABEL, c.LABEL);
    }
    if (c.ERRKIND >= 1 && c.ERRKIND <= 4) k.finite[F_ERROR] = 1u << c.ERRKIND;
    // Kind 0 stands for no error type, so the set is bit 0 alone.
    if (c.ERRKIND == kSpecNone) k.finite[F_ERROR] = 1u;
    if (c.MSGTXTSPC != 0) patternOf(S_TEXT, c.MSGTXT);
    if (c.HOSTSPC == 2) {
        k.finite[F_HOST] = kHostLocal;
    } else if (c.HOSTSPC == 3) {
        k.finite[F_HOST] = kHostOther;
    } else if (c.HOSTSPC != 0) {
        // A host pattern matches by name, so the host must be known but may be local or not.
        k.finite[F_HOST] = kHostLocal | kHostOther;
        patternOf(S_HOST, c.HOST);
    }
    if (c.EVNTSPC == kSpecNone) {
        k.finite[F_EVENT] = kEventNone;
    } else if (c.EVNTSPC != 0) {
        k.finite[F_EVENT] = kEventSpecified;
        patternOf(S_EVENT, c.EVNTTYPE);
    }
    // A mode of 3 gives 1 << 3 = 8; values outside 1-4 leave the attribute open. Message types
    // work alike with 2-4.
    if (c.ATTRKIND >= 1 && c.ATTRKIND <= 4) k.finite[F_DISPLAY] = 1u << c.ATTRKIND;
    if (c.MSGTYPE >= 2 && c.MSGTYPE <= 4) k.finite[F_MSGTYPE] = 1u << c.MSGTYPE;
    if (c.REPNUMSPC != 0) k.number = c.REPNUM;
    return k;
}

std::vector<LintFinding> Analyzer::Run() {
    std::vector<LintFinding> findings;
    std::map<uint32_t, uint32_t> seenNumbers;
    std::size_t row = 0;
    for (const EvntActDef& def : table_.definitions) {
        // Made before the type test, so numbers are compared across all lines of the table and not
        // just the monitor-message ones.
        if (!seenNumbers.emplace(def.DEFNUM, def.DEFNUM).second) {
            LintFinding f;
            f.defnum = def.DEFNUM;
            f.code = "duplicate-number";
            f.text = "an earlier line has the same DEFNUM " + std::to_string(def.DEFNUM) +
                     ", so results and findings cannot tell the two apart";
            f.by = def.DEFNUM;
            findings.push_back(std::move(f));
        }
        if (def.EVNTTYPE != 1) continue;
        // Counted before any line is skipped, so that it stays equal to the row in the matcher's
        // results.
        const std::size_t thisRow = row++;
        defs_.push_back(&def);
        const LuMsg* condition = def.luMsg();
        if (condition == nullptr) continue;
        bool bad = false;
        Line line;
        line.row = thisRow;
        line.defnum = def.DEFNUM;
        line.condition = ConditionOf(*condition, bad, findings, def.DEFNUM);
        // The patterns of a line with DEFFLAG 1 are still compiled and reported, but the line does
        // not enter lines_ and so cannot shadow another.
        if (bad || def.DEFFLAG == 1) continue;
        // Once stopped, later lines still get the repeated-number and bad-pattern findings made
        // above.
        if (stopped_) continue;
        if (work_ >= options_.workPerTable) {
            // One note, not one a line: the rest of a large table is left.
            stopped_ = true;
            LintFinding f;
            f.defnum = def.DEFNUM;
            f.code = "not-decided";
            f.severity = LintSeverity::Note;
            f.text =
                "from this line on no line was analysed for shadowing, overlap or "
                "reachability: the table is past the analysis bounds";
            findings.push_back(std::move(f));
            continue;
        }

        // The per-line bounds start afresh, while totalStates_ and work_ go on growing over the
        // table.
        questions_ = 0;
        states_ = 0;
        auto note = [&](const std::string& attribute, const std::string& text,
                        std::optional<uint32_t> by) {
            LintFinding f;
            f.defnum = def.DEFNUM;
            f.code = "not-decided";
            f.severity = LintSeverity::Note;
            f.attribute = attribute;
            f.text = text;
            f.by = by;
            findings.push_back(std::move(f));
        };
        const Region own = RegionOf(line.condition);
        std::string emptyPart;
        const Decision reachable = NonEmpty(own, &emptyPart);
        if (reachable == Decision::No) {
            LintFinding f;
            f.defnum = def.DEFNUM;
            f.code = "unreachable";
            f.severity = LintSeverity::Error;
            f.attribute = emptyPart;
            f.text = "no message satisfies the " + emptyPart +
                     " condition, so the line can catch no message at all";
            findings.push_back(std::move(f));
            // Leaves without adding the line to lines_: it catches nothing, so it plays no part
            // for the lines after it.
            continue;
        }
        // The line goes on into lines_, but the shadowing and overlap steps need a region known to
        // hold a message and are skipped.
        if (reachable == Decision::NotDecided) {
            note(emptyPart,
                 "whether any message satisfies the " + emptyPart +
                     " condition was not decided within the analysis bounds",
                 std::nullopt);
        }

        std::vector<std::size_t> earlier(lines_.size());
        for (std::size_t i = 0; i < earlier.size(); ++i) earlier[i] = i;

        // A message of the line that the matcher gives to the line itself
        // settles it at once.
        bool shadowKnown = false;
        Point point;
        if (reachable == Decision::Yes && PointOf(own, point)) {
            if (std::optional<LintWitness> w = WitnessOf(point)) {
                const std::optional<std::size_t> catching = CatchingRow(Verdicts(*w));
                // If the whole table gives this message to this row, some message gets past the
                // earlier lines and the line is not shadowed. Any other outcome proves nothing and
                // leads to the full test.
                shadowKnown = catching && *catching == thisRow;
            }
        }
        if (!shadowKnown && reachable == Decision::Yes && !earlier.empty()) {
            std::vector<std::size_t> meeting;
            const Cover cover = Covers(own, earlier, &meeting);
            if (cover == Cover::Covered) {
                LintFinding f;
                f.defnum = def.DEFNUM;
                f.code = "shadowed";
                line.shadowed = true;
                for (std::size_t m : meeting) f.lines.push_back(lines_[m].defnum);
                // Looks for one line that catches everything by itself, which makes a simpler
                // finding than the whole list of meeting lines.
                for (std::size_t m : meeting) {
                    bool all = true;
                    for (int a = 0; a < kAttributes && all; ++a) {
                        all = Holds(own, lines_[m].condition, a) == Decision::Yes;
                    }
                    if (all) {
                        f.by = lines_[m].defnum;
                        break;
                    }
                }
                if (f.by) {
                    f.lines = {*f.by};
                    f.text = "line " + std::to_string(*f.by) +
                             " stands before it and catches every message this line would";
                } else {
                    // A covered region has at least one meeting line, so the list is not empty
                    // here.
                    f.by = f.lines.front();
                    f.text = "lines " + List(f.lines) +
                             " stand before it and together catch every message this line would";
                }
                findings.push_back(std::move(f));
            } else if (cover == Cover::NotDecided) {
                note(std::string(),
                     "whether earlier lines catch every message of this line was not decided "
                     "within the analysis bounds",
                     std::nullopt);
            }
        }

        if (options_.all && reachable == Decision::Yes) {
            for (std::size_t e : earlier) {
                const Line& k = lines_[e];
                // A shadowed line catches no message first: it overlaps nothing.
                if (k.shadowed) continue;
                // Each pair of lines gets the per-line bounds anew.
                questions_ = 0;
                states_ = 0;
                const Decision meets = Meets(own, k.condition);
                if (meets == Decision::No) continue;
                bool within = meets == Decision::Yes;
                for (int a = 0; a < kAttributes && within; ++a) {
                    within = Holds(own, k.condition, a) == Decision::Yes;
                }
                if (within) continue;  // shadowed, said above
                Region both = own;
                // Cutting with the inside of each attribute in turn leaves the messages that both
                // lines catch.
                for (int a = 0; a < kAttributes; ++a) both = Split(both, k.condition, a, true);
                std::optional<LintWitness> w;
                if (meets == Decision::Yes && PointOf(both, point)) w = WitnessOf(point);
                bool verified = false;
                if (w) {
                    // The two lines alone, through the matcher.
                    DefinitionTable pair;
                    // With just these two lines in the table, the results have two rows, the
                    // earlier line first, and no other line has a say.
                    for (const EvntActDef* d : {defs_[k.row], &def}) {
                        EvntActDef copy;
                        copy.DEFNUM = d->DEFNUM;
                        copy.EVNTTYPE = d->EVNTTYPE;
                        copy.condition = d->condition;
                        pair.definitions.push_back(std::move(copy));
                    }
                    CCheckMessage m;
                    BuildMessage(context_, *w, m);
                    std::vector<LineResult> results(2);
                    MatchDefinitions(m, &pair, config_, results);
                    verified = results[0][0] == LINE_MATCHED && results[1][0] == LINE_MATCHED;
                }
                // An overlap is reported just with a message that the matcher confirms for both
                // lines; without one it becomes a note.
                if (!verified) {
                    note(std::string(),
                         "whether line " + std::to_string(k.defnum) +
                             " catches some of this line's messages was not decided (no "
                             "message both catch could be found within the analysis bounds)",
                         k.defnum);
                    continue;
                }
                LintFinding f;
                f.defnum = def.DEFNUM;
                f.code = "overlap";
                f.severity = LintSeverity::Note;
                f.by = k.defnum;
                f.text = "line " + std::to_string(k.defnum) +
                         " stands before it and catches some, not all, of the messages this "
                         "line would; both catch this one:";
                f.witness = std::move(w);
                findings.push_back(std::move(f));
            }
        }
        // Added after its own analysis, so a line is never compared with itself. Shadowed lines
        // are added too and stay candidates for covering later ones.
        lines_.push_back(std::move(line));
    }
    return findings;
}

}  // namespace

std::vector<LintFinding> LintTable(const DefinitionTable& table, const TextContext& context,
                                   const LintOptions& options) {
    // A fresh analyzer for each call: its bounds, caches and rows belong to one table.
    Analyzer analyzer(table, context, options);
    return analyzer.Run();
}

std::string WitnessArguments(const LintWitness& w) {
    std::string out = "--message " + Quote(w.message);
    const AttributeOptions& a = w.attributes;
    if (a.host) out += " --host " + Quote(*a.host) + (a.local ? " --local" : "");
    if (a.hostUnknown) out += " --host-unknown";
    if (a.eventType) out += " --event-type " + Quote(*a.eventType);
    if (a.eventTypeNone) out += " --event-type-none";
    if (a.eventTypeUnknown) out += " --event-type-unknown";
    // Display mode, message type and number go in unquoted; WitnessOf makes them digits or
    // "unknown", which the shell leaves as they are.
    if (a.displayMode) out += " --display-mode " + *a.displayMode;
    if (a.messageType) out += " --message-type " + *a.messageType;
    if (a.number) out += " --number " + *a.number;
    return out;
}

std::string LintText(const LintFinding& f) {
    std::string out = std::to_string(f.defnum) + ": " + f.code + ": " + f.text;
    // The witness goes on an indented line of its own, written as arguments that can be pasted
    // after the check command.
    if (f.witness) out += "\n  check " + WitnessArguments(*f.witness);
    return out;
}

nlohmann::ordered_json LintJson(const std::vector<LintFinding>& findings, int codePage) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const LintFinding& f : findings) {
        nlohmann::ordered_json j;
        j["DEFNUM"] = f.defnum;
        j["code"] = f.code;
        j["severity"] = f.severity == LintSeverity::Error     ? "error"
                        : f.severity == LintSeverity::Warning ? "warning"
                                                              : "note";
        // attribute and by are present in each finding, as null when there is nothing to name,
        // whereas lines and witness are left out.
        j["attribute"] = f.attribute.empty() ? nlohmann::ordered_json(nullptr)
                                             : nlohmann::ordered_json(f.attribute);
        // Finding texts can quote a pattern from the table, so they are in code page bytes and
        // need converting like the message.
        j["text"] = ToUtf8(f.text, codePage);
        j["by"] = f.by ? nlohmann::ordered_json(*f.by) : nlohmann::ordered_json(nullptr);
        if (!f.lines.empty()) j["lines"] = f.lines;
        if (f.witness) {
            // The keys of a case file's case.
            nlohmann::ordered_json w;
            const AttributeOptions& a = f.witness->attributes;
            w["message"] = ToUtf8(f.witness->message, codePage);
            if (a.host) {
                w["host"] = ToUtf8(*a.host, codePage);
                w["local"] = a.local;
            }
            if (a.eventType) w["event-type"] = ToUtf8(*a.eventType, codePage);
            if (a.eventTypeNone) w["event-type-none"] = true;
            if (a.eventTypeUnknown) w["event-type-unknown"] = true;
            if (a.displayMode) w["display-mode"] = *a.displayMode;
            if (a.messageType) w["message-type"] = *a.messageType;
            if (a.number) w["number"] = *a.number;
            j["witness"] = std::move(w);
        }
        list.push_back(std::move(j));
    }
    nlohmann::ordered_json doc;
    doc["findings"] = std::move(list);
    return doc;
}
