// Input of the set-matching peers of bench/compare.sh: a file of patterns
// and a file of messages, each line three tab-separated fields (label, host,
// message text). Pattern line i is table line i; a message is a pair with
// line i when the label, the host and the text each match that line's
// pattern for them. Identical pattern texts of an attribute are compiled
// once (as the table's are), the lines sharing them kept as a group.
#pragma once

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

using PeerFields = std::array<std::string, 3>;

inline bool ReadPeerFile(const char* path, std::vector<PeerFields>& rows, long limit = -1) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::perror(path);
        return false;
    }
    std::string line;
    while ((limit < 0 || static_cast<long>(rows.size()) < limit) && std::getline(in, line)) {
        PeerFields f;
        std::size_t from = 0;
        for (int i = 0; i < 3; ++i) {
            const std::size_t tab = i < 2 ? line.find('\t', from) : std::string::npos;
            f[i] = line.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
            from = tab == std::string::npos ? line.size() : tab + 1;
        }
        rows.push_back(std::move(f));
    }
    return true;
}

// The command line every peer takes, PATTERNS MESSAGES [LIMIT], read into
// the rows; false, after a word on stderr, when it cannot be.
inline bool ReadPeerArguments(int argc, char** argv, const char* peer,
                              std::vector<PeerFields>& patterns, std::vector<PeerFields>& messages) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PATTERNS MESSAGES [LIMIT]\n", peer);
        return false;
    }
    return ReadPeerFile(argv[1], patterns) &&
           ReadPeerFile(argv[2], messages, argc > 3 ? std::atol(argv[3]) : -1);
}

inline double PeerSeconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The distinct patterns of each attribute, and which of them each line has.
struct PeerGroups {
    std::vector<std::string> unique[3];
    std::vector<int> groupOf[3];                // per line
    std::vector<std::vector<int>> textLines;    // per text group: its lines

    explicit PeerGroups(const std::vector<PeerFields>& patterns) {
        for (int a = 0; a < 3; ++a) {
            std::unordered_map<std::string, int> index;
            for (const PeerFields& p : patterns) {
                const auto [it, fresh] = index.emplace(p[a], static_cast<int>(unique[a].size()));
                if (fresh) unique[a].push_back(p[a]);
                groupOf[a].push_back(it->second);
            }
        }
        textLines.resize(unique[2].size());
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            textLines[static_cast<std::size_t>(groupOf[2][i])].push_back(static_cast<int>(i));
        }
    }

    // The lines whose text group is in `text` and whose label and host
    // groups are marked with `stamp`.
    long CountAllThree(const std::vector<unsigned>* marks, const std::vector<int>& text,
                       unsigned stamp) const {
        long n = 0;
        for (int g : text) {
            for (int i : textLines[static_cast<std::size_t>(g)]) {
                const auto line = static_cast<std::size_t>(i);
                n += marks[0][static_cast<std::size_t>(groupOf[0][line])] == stamp &&
                     marks[1][static_cast<std::size_t>(groupOf[1][line])] == stamp;
            }
        }
        return n;
    }
};
