// The RE2::Set peer of the batch check: one set per attribute (label, host,
// message text) over all the table's patterns, each message's three texts
// matched against their set, and the pairs counted whose line all three
// sets name. Prints messages, pairs, and the seconds spent compiling.
//   re2_peer PATTERNS MESSAGES [LIMIT]      (files as in peer_input.h)
#include <re2/re2.h>
#include <re2/set.h>

#include <cstdlib>

#include "bench/peer_input.h"

int main(int argc, char** argv) {
    std::vector<PeerFields> patterns, messages;
    if (!ReadPeerArguments(argc, argv, "re2_peer", patterns, messages)) {
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const PeerGroups groups(patterns);
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);  // bytes, as the table's
    options.set_max_mem(int64_t{1} << 30);
    options.set_log_errors(false);
    std::vector<RE2::Set> sets;
    for (int a = 0; a < 3; ++a) sets.emplace_back(options, RE2::UNANCHORED);
    for (int a = 0; a < 3; ++a) {
        for (std::size_t i = 0; i < groups.unique[a].size(); ++i) {
            std::string error;
            if (sets[a].Add(groups.unique[a][i], &error) != static_cast<int>(i)) {
                std::fprintf(stderr, "re2_peer: %s: %s\n", groups.unique[a][i].c_str(),
                             error.c_str());
                return 2;
            }
        }
    }
    for (RE2::Set& set : sets) {
        if (!set.Compile()) {
            std::fprintf(stderr, "re2_peer: the set does not compile\n");
            return 2;
        }
    }
    const double compile = PeerSeconds(start);
    std::vector<unsigned> marks[2] = {std::vector<unsigned>(groups.unique[0].size()),
                                      std::vector<unsigned>(groups.unique[1].size())};
    std::vector<int> hits[3];
    long pairs = 0;
    unsigned stamp = 0;
    RE2::Set::ErrorInfo info;
    for (const PeerFields& m : messages) {
        ++stamp;
        for (int a = 0; a < 3; ++a) {
            hits[a].clear();
            sets[a].Match(m[a], &hits[a], &info);
            if (info.kind != RE2::Set::kNoError) {
                std::fprintf(stderr, "re2_peer: a match ran out of memory\n");
                return 2;
            }
        }
        for (int a = 0; a < 2; ++a) {
            for (int i : hits[a]) marks[a][static_cast<std::size_t>(i)] = stamp;
        }
        pairs += groups.CountAllThree(marks, hits[2], stamp);
    }
    std::printf("%zu messages %ld matches %.3f s compiling\n", messages.size(), pairs, compile);
    return 0;
}
