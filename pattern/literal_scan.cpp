/*
 * Add grows a byte trie in edges_, Build flattens it into arrays with fail and dictionary links,
 * and Scan walks those arrays over a text without changing the object. Build empties edges_ and
 * index_, so literals have to be added before it, and Scan relies on the links it makes. State 0
 * is the root, which lets 0 also mean "no further link" in dict_.
 */
#include "pattern/literal_scan.h"

#include <algorithm>
#include <deque>

int LiteralScan::Add(std::string_view literal) {
    const auto known = index_.find(std::string(literal));
    if (known != index_.end()) return known->second;
    if (edges_.empty()) {
        edges_.emplace_back();
        output_.push_back(-1);
    }
    int state = 0;
    for (unsigned char b : literal) {
        auto& out = edges_[static_cast<std::size_t>(state)];
        auto it = std::lower_bound(out.begin(), out.end(), std::make_pair(b, 0),
                                   [](const auto& x, const auto& y) { return x.first < y.first; });
        if (it != out.end() && it->first == b) {
            state = it->second;
            continue;
        }
        const int added = static_cast<int>(edges_.size());
        // Insert through the reference before edges_ grows, since emplace_back may reallocate and
        // leave it dangling. Inserting at the lower bound keeps the bytes sorted for the binary
        // search in Goto.
        out.insert(it, {b, added});
        edges_.emplace_back();
        output_.push_back(-1);
        state = added;
    }
    const int id = static_cast<int>(literals_.size());
    literals_.emplace_back(literal);
    index_.emplace(literals_.back(), id);
    output_[static_cast<std::size_t>(state)] = id;
    return id;
}

// A missing edge gives 0 at the root but -1 elsewhere, so a climb along fail links ends at the
// root with a usable state.
int LiteralScan::Goto(int state, unsigned char byte) const {
    if (state == 0) return root_[byte];
    const auto s = static_cast<std::size_t>(state);
    const auto first = edgeByte_.begin() + edgeBegin_[s];
    const auto last = edgeByte_.begin() + edgeBegin_[s + 1];
    const auto it = std::lower_bound(first, last, byte);
    if (it == last || *it != byte) return -1;
    return edgeTarget_[static_cast<std::size_t>(it - edgeByte_.begin())];
}

void LiteralScan::Build() {
    if (edges_.empty()) {
        edges_.emplace_back();
        output_.push_back(-1);
    }
    const std::size_t n = edges_.size();
    edgeBegin_.assign(n + 1, 0);
    edgeByte_.clear();
    edgeTarget_.clear();
    for (std::size_t s = 0; s < n; ++s) {
        edgeBegin_[s] = static_cast<int>(edgeByte_.size());
        for (const auto& [b, t] : edges_[s]) {
            edgeByte_.push_back(b);
            edgeTarget_.push_back(t);
        }
    }
    edgeBegin_[n] = static_cast<int>(edgeByte_.size());
    std::fill(std::begin(root_), std::end(root_), 0);
    for (const auto& [b, t] : edges_[0]) root_[b] = t;

    // Fail links breadth first: the longest proper suffix that is a state.
    fail_.assign(n, 0);
    dict_.assign(n, 0);
    std::deque<int> queue;
    for (const auto& edge : edges_[0]) queue.push_back(edge.second);
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop_front();
        const auto su = static_cast<std::size_t>(s);
        const int f = fail_[su];
        // The fail state is shallower than s, so breadth-first order has already settled its own
        // dict_ entry.
        dict_[su] =
            output_[static_cast<std::size_t>(f)] >= 0 ? f : dict_[static_cast<std::size_t>(f)];
        for (const auto& [b, t] : edges_[su]) {
            // Climbs from the fail state of s until some state has an edge for b. With "she" and
            // "he", the child "she" of "sh" starts at "h", finds its edge 'e' and fails to "he".
            int back = f;
            int target = -1;
            for (;;) {
                target = Goto(back, b);
                if (target >= 0 || back == 0) break;
                back = fail_[static_cast<std::size_t>(back)];
            }
            fail_[static_cast<std::size_t>(t)] = target > 0 && target != t ? target : 0;
            queue.push_back(t);
        }
    }
    edges_.clear();
    edges_.shrink_to_fit();
    index_.clear();
}

void LiteralScan::Scan(std::string_view text, std::uint32_t* seen, std::uint32_t* visited,
                       std::uint32_t stamp, std::vector<int>* found) const {
    if (literals_.empty()) return;
    int state = 0;
    for (unsigned char b : text) {
        for (;;) {
            const int next = Goto(state, b);
            if (next >= 0) {
                state = next;
                break;
            }
            if (state == 0) break;
            state = fail_[static_cast<std::size_t>(state)];
        }
        // This state and the shorter literals ending here.
        for (int s = state; s != 0 && visited[s] != stamp; s = dict_[static_cast<std::size_t>(s)]) {
            // Stopping at a stamped state loses nothing, because the rest of its chain was marked
            // when it was first reached. This needs a fresh stamp for each scan that reuses the
            // array.
            visited[s] = stamp;
            const int out = output_[static_cast<std::size_t>(s)];
            if (out >= 0) {
                seen[out] = stamp;
                if (found != nullptr) found->push_back(out);
            }
        }
    }
}
