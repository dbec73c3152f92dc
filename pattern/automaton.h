// The texts a compiled pattern matches, as a deterministic automaton over
// bytes: questions about patterns (is there a text both match, does one
// match every text the other matches) are decided exactly by walking such
// automata together, instead of by comparing pattern texts.
//
// An automaton reads a text from its first byte to its end and knows after
// each byte whether the pattern has matched already; at the end of the text
// it knows whether a run (pattern::Run) gives 1. It follows the search as the
// matcher makes it: the start positions (every byte equal to the first byte,
// or the character boundaries that are not CR or LF), the line starts "^"
// sees, "$" before CR, LF and the end, double-byte characters of the code
// page kept whole by bracket sets and split by ".", literals and
// repetitions. States are made when first reached, at most a given number of
// them; past that the automaton is over its bound and every question about it
// is answered "not decided".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pattern {

struct Program;

class Automaton {
public:
    // The automaton of a compiled program (not null) in the code page it was
    // compiled in. The program must outlive the automaton.
    Automaton(const Program* program, int codePage, std::size_t maxStates = 4096);
    ~Automaton();
    Automaton(const Automaton&) = delete;
    Automaton& operator=(const Automaton&) = delete;

    // States are numbers; 0 is the state before the first byte.
    static constexpr int kStart = 0;
    // The state after one more byte (not NUL), or -1 when the state bound
    // is reached.
    int Next(int state, unsigned char byte);
    // Whether a text that ends in this state matches.
    bool AcceptsAtEnd(int state);
    // Whether the pattern has matched already: every longer text matches too.
    bool Matched(int state) const;
    // Whether the whole text matches; false also when over the bound (see
    // OverBound).
    bool Accepts(const std::string& text);

    bool OverBound() const { return overBound_; }
    std::size_t StateCount() const;

    // The byte classes of the automaton: bytes of one class lead every state
    // to the same state. class_[b] for b in 1..255.
    const std::uint16_t* Classes() const { return classes_; }
    int ClassCount() const { return classCount_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint16_t classes_[256] = {};
    int classCount_ = 0;
    bool overBound_ = false;
};

// A term of a question: the texts an automaton matches, or (negated) those
// it does not.
struct LanguageTerm {
    Automaton* automaton;
    bool negated = false;
};

enum class Decision { Yes, No, NotDecided };

// Is there a text that every positive term matches and no negated term
// matches (and that is not empty, when nonEmpty)? With Yes, `witness` (when
// given) gets a shortest such text, preferring printable bytes. Walks the
// automata together, at most maxStates combined states; beyond that, or when
// an automaton reaches its own bound, NotDecided. No terms: every text.
// `explored`, when given, gets the number of combined states made.
Decision Satisfiable(const std::vector<LanguageTerm>& terms, bool nonEmpty, std::string* witness,
                     std::size_t maxStates = 20000, std::size_t* explored = nullptr);

}  // namespace pattern
