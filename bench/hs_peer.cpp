// The Hyperscan peer of the batch check: one block-mode database per
// attribute (label, host, message text) over all the table's patterns, each
// message's three texts scanned, and the pairs counted whose line all three
// databases report. Prints messages, pairs, and the seconds spent compiling.
//   hs_peer PATTERNS MESSAGES [LIMIT]       (files as in peer_input.h)
#include <hs/hs.h>

#include <cstdlib>

#include "bench/peer_input.h"

namespace {

// Carries the target list through Hyperscan's untyped context pointer; it borrows the list, which
// must outlive the scan.
struct Scan {
    std::vector<int>* ids;
};

// Called by hs_scan for each match. The id is the pattern's index in unique[a], as assigned at
// compile time. Returning 0 lets the scan go on; any other value would end it and lose later
// matches.
int OnMatch(unsigned int id, unsigned long long, unsigned long long, unsigned int, void* context) {
    static_cast<Scan*>(context)->ids->push_back(static_cast<int>(id));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<PeerFields> patterns, messages;
    if (!ReadPeerArguments(argc, argv, "hs_peer", patterns, messages)) {
        return 2;
    }
    // The clock covers grouping the patterns, compiling the three databases and allocating the
    // scratch space.
    const auto start = std::chrono::steady_clock::now();
    const PeerGroups groups(patterns);
    hs_database_t* databases[3] = {};
    // Must start as null: the first hs_alloc_scratch call then allocates it, and later calls
    // enlarge it if needed, so one scratch serves all three databases as long as the scans don't
    // overlap.
    hs_scratch_t* scratch = nullptr;
    for (int a = 0; a < 3; ++a) {
        std::vector<const char*> expressions;
        const std::vector<std::string>& unique = groups.unique[a];
        // SINGLEMATCH reports a pattern at most once per scan; a repeated text hit would make
        // CountAllThree count its lines twice. ALLOWEMPTY admits patterns such as ".*" that can
        // match nothing, which Hyperscan otherwise rejects.
        std::vector<unsigned> flags(unique.size(), HS_FLAG_SINGLEMATCH | HS_FLAG_ALLOWEMPTY);
        std::vector<unsigned> ids;
        for (std::size_t i = 0; i < unique.size(); ++i) {
            expressions.push_back(unique[i].c_str());
            ids.push_back(static_cast<unsigned>(i));
        }
        hs_compile_error_t* error = nullptr;
        if (hs_compile_multi(expressions.data(), flags.data(), ids.data(),
                             static_cast<unsigned>(expressions.size()), HS_MODE_BLOCK, nullptr,
                             &databases[a], &error) != HS_SUCCESS) {
            // The expression index is negative when the error belongs to no single pattern, so it
            // is tested before being used as an index.
            std::fprintf(stderr, "hs_peer: %s: %s\n",
                         error->expression >= 0 ? unique[static_cast<std::size_t>(error->expression)].c_str() : "",
                         error->message);
            hs_free_compile_error(error);
            return 2;
        }
        if (hs_alloc_scratch(databases[a], &scratch) != HS_SUCCESS) return 2;
    }
    const double compile = PeerSeconds(start);
    // Holds, per label and host pattern, the number of the last message it matched. Stamps start
    // at 1, so the initial 0 means never matched, and nothing needs clearing: a mark of 3 simply
    // no longer counts at message 4.
    std::vector<unsigned> marks[2] = {std::vector<unsigned>(groups.unique[0].size()),
                                      std::vector<unsigned>(groups.unique[1].size())};
    std::vector<int> hits[3];
    long pairs = 0;
    unsigned stamp = 0;
    for (const PeerFields& m : messages) {
        ++stamp;
        for (int a = 0; a < 3; ++a) {
            hits[a].clear();
            Scan scan{&hits[a]};
            if (hs_scan(databases[a], m[a].data(), static_cast<unsigned>(m[a].size()), 0, scratch,
                        OnMatch, &scan) != HS_SUCCESS) {
                return 2;
            }
        }
        // Only label and host hits are marked. The text hits stay a list, because the count walks
        // the lines of the matched text patterns and looks up the other two marks for each.
        for (int a = 0; a < 2; ++a) {
            for (int i : hits[a]) marks[a][static_cast<std::size_t>(i)] = stamp;
        }
        pairs += groups.CountAllThree(marks, hits[2], stamp);
    }
    std::printf("%zu messages %ld matches %.3f s compiling\n", messages.size(), pairs, compile);
    hs_free_scratch(scratch);
    for (hs_database_t* db : databases) hs_free_database(db);
    return 0;
}
