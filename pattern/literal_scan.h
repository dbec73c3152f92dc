// Many literals looked for in one pass over a text (Aho-Corasick): the
// prefilter of a compiled table, which tells, per message attribute, which of
// the table's required literals the text holds at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class LiteralScan {
public:
    // Adds a literal (not empty) and returns its number; the same literal
    // twice gives the same number. Only before Build.
    int Add(std::string_view literal);

    // Makes the automaton of the literals added so far.
    void Build();

    std::size_t literalCount() const { return literals_.size(); }
    std::size_t stateCount() const { return fail_.size(); }

    // Marks in `seen` (literalCount() entries) with `stamp` every literal
    // that occurs in text. `visited` (stateCount() entries) is scratch of the
    // caller; each state's chain of shorter literals is walked once per
    // stamp, so a scan is linear in the text. With `found` given, the
    // number of each literal met is appended to it, once per stamp.
    void Scan(std::string_view text, std::uint32_t* seen, std::uint32_t* visited,
              std::uint32_t stamp, std::vector<int>* found = nullptr) const;

    // How many bytes literal `id` has.
    std::size_t literalLength(int id) const {
        return literals_[static_cast<std::size_t>(id)].size();
    }

private:
    int Goto(int state, unsigned char byte) const;

    std::vector<std::string> literals_;
    std::unordered_map<std::string, int> index_;
    // The trie while adding: per state its edges (byte, state), sorted.
    std::vector<std::vector<std::pair<unsigned char, int>>> edges_;
    // The automaton: edges of all states in one array, state s owning
    // [edgeBegin_[s], edgeBegin_[s + 1]); the root's in a full table.
    std::vector<int> edgeBegin_;
    std::vector<unsigned char> edgeByte_;
    std::vector<int> edgeTarget_;
    int root_[256] = {};
    std::vector<int> fail_;
    std::vector<int> output_;  // the literal ending at the state, or -1
    std::vector<int> dict_;    // the next state on the fail chain with an output, or 0
};
