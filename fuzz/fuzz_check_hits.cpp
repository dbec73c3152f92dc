// The indexed check of the lines a message can match (CheckHits, and the
// batch rows built on it) against the full check of every line. The input
// is NUL-separated parts: a control string, up to eight patterns, then the
// message's text, label, host and event type. Control byte i shapes line i
// (which attributes it compares, whether it is switched off), the bytes
// after the lines shape the message's host and event type. The hits must be
// the matched and undecided rows of the full check with all their cells,
// the notices the same, the single pass of one message (CheckOnce,
// CheckHitsOnce) the same again, and a batch of variants of the message must give
// the same rows on one worker and on three in every row mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checking/batch_check.h"
#include "checking/compiled_table.h"
#include "definitions/definition_table.h"
#include "fuzz/fuzz_parts.h"
#include "message/check_message.h"
#include "platform/codepage.h"
#include "tests/support/test_text.h"

namespace {

unsigned char At(const std::string& s, std::size_t i) {
    return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

const std::string& Part(const std::vector<std::string>& parts, std::size_t i) {
    static const std::string none;
    return i < parts.size() ? parts[i] : none;
}

// The matched and undecided rows of a full check.
std::vector<LineHit> HitsOf(const std::vector<LineResult>& rows) {
    std::vector<LineHit> hits;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int32_t v = rows[k][CELL_LINE];
        if (v == LINE_MATCHED || v == LINE_UNKNOWN) hits.push_back({static_cast<uint32_t>(k), rows[k]});
    }
    return hits;
}

bool Same(const std::vector<LineHit>& a, const std::vector<LineHit>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].line != b[i].line || a[i].result != b[i].result) return false;
    }
    return true;
}

// What a batch hands the consumer for one message.
struct Outcome {
    std::string hits, rows, notices;
    bool operator==(const Outcome&) const = default;
};

std::vector<Outcome> Batch(const CompiledTable& table,
                               const std::vector<CCheckMessage>& messages, unsigned workers,
                               BatchRows rows) {
    std::size_t next = 0;
    const MessageFeed feed = [&](std::vector<std::unique_ptr<CCheckMessage>>& out,
                                 std::size_t max) {
        out.clear();
        while (next < messages.size() && out.size() < max) {
            out.push_back(std::make_unique<CCheckMessage>(messages[next++]));
        }
        return !out.empty();
    };
    BatchOptions options;
    options.workers = workers;
    options.chunk = 2;
    options.rows = rows;
    std::vector<Outcome> got;
    RunBatchCheck(table, feed, options, [&](BatchItem& item) {
        Outcome o;
        const std::vector<LineHit> hits = rows == BatchRows::All ? HitsOf(item.results) : item.hits;
        for (const LineHit& hit : hits) {
            o.hits.append(reinterpret_cast<const char*>(&hit.line), sizeof hit.line);
            o.hits.append(reinterpret_cast<const char*>(hit.result.data()), sizeof hit.result);
        }
        // The rows of --mode upto: up to the first matched line, or all.
        std::size_t upto = item.results.size();
        for (std::size_t k = 0; k < item.results.size(); ++k) {
            if (item.results[k][CELL_LINE] == LINE_MATCHED) {
                upto = k + 1;
                break;
            }
        }
        o.rows.append(reinterpret_cast<const char*>(item.results.data()),
                      upto * sizeof(LineResult));
        for (int n : item.notices) o.notices += std::to_string(n) + ",";
        got.push_back(std::move(o));
    });
    return got;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts =
        SplitAtNul(std::string_view(reinterpret_cast<const char*>(data), size), 14);
    const std::string& control = Part(parts, 0);
    std::vector<std::string> patterns;
    for (std::size_t i = 1; i < parts.size() && patterns.size() < 8; ++i) {
        if (parts.size() - i <= 4) break;  // the message's four fields come last
        patterns.push_back(parts[i]);
    }
    if (patterns.empty()) patterns.push_back("");
    const std::size_t first = 1 + patterns.size();

    DefinitionTable table;
    const std::size_t lines = std::max<std::size_t>(patterns.size(), control.size() % 9);
    for (std::size_t i = 0; i < lines; ++i) {
        const unsigned char c = At(control, i + 1);
        const std::size_t n = patterns.size();
        LuMsg m;
        m.LBLSPC = (c & 3) == 3 ? 255 : c & 1;
        m.LABEL = patterns[(i + 1) % n];
        m.MSGTXTSPC = (c >> 2 & 1) != 0 || (c & 3) == 0 ? 1 : 0;
        m.MSGTXT = patterns[i % n];
        const uint8_t hostSpecs[] = {0, 1, 2, 3};
        m.HOSTSPC = hostSpecs[c >> 3 & 3];
        m.HOST = patterns[(i + 2) % n];
        m.EVNTSPC = (c >> 5 & 3) == 3 ? 255 : (c >> 5 & 1);
        m.EVNTTYPE = patterns[(i + 3) % n];
        m.ERRKIND = (c >> 7) != 0 ? 3 : 0;
        EvntActDef def;
        def.DEFNUM = static_cast<uint32_t>(i + 1);
        def.EVNTTYPE = 1;
        def.DEFFLAG = At(control, i + 12) == 'x' ? 1 : 0;
        def.actCond.ACTRANGE = i % 2;
        def.condition = m;
        table.definitions.push_back(def);
    }

    const unsigned char shape = At(control, 0);
    CCheckMessage message;
    message.SetMonitorMessage(TestText(), std::string_view(Part(parts, first)), nullptr, "", 0, MSGSET_ALL);
    if ((shape & 1) != 0) message.m_label = Part(parts, first + 1);
    switch (shape >> 1 & 3) {
        case 0: message.m_host.Set(-2, "", 0); break;
        case 1: message.m_host.Set(-3, "", 0); break;
        default: message.m_host.Set(-3, Part(parts, first + 2), shape >> 3 & 1); break;
    }
    switch (shape >> 4 & 3) {
        case 0: message.m_eventType.Set(1, ""); break;
        case 1: message.m_eventType.Set(0, ""); break;
        default: message.m_eventType.Set(-3, Part(parts, first + 3)); break;
    }

    const pattern::CompileConfig config{(shape & 0x80) != 0 ? CODEPAGE_SHIFT_JIS
                                                            : CODEPAGE_WINDOWS_1252};
    const CompiledTable compiled(&table, config);
    std::vector<LineResult> full(compiled.lineCount());
    MatchNotices fullNotices;
    CheckScratch scratch;
    compiled.Check(message, full, fullNotices, scratch);
    std::vector<LineHit> hits;
    MatchNotices notices;
    compiled.CheckHits(message, hits, notices, scratch);
    if (!Same(hits, HitsOf(full)) || notices != fullNotices) std::abort();
    std::vector<LineHit> once;
    if (CheckHitsOnce(message, &table, config, once) != fullNotices || !Same(once, hits)) {
        std::abort();
    }
    std::vector<LineResult> rows(compiled.lineCount());
    if (CheckOnce(message, &table, config, rows) != fullNotices || rows != full) std::abort();

    // Variants of the message: its attributes given and taken away.
    std::vector<CCheckMessage> messages(4, message);
    messages[1].m_host.Set(-2, "", 0);
    messages[2].m_eventType.Set(1, "");
    messages[3].m_label.clear();
    const std::vector<Outcome> expected = Batch(compiled, messages, 1, BatchRows::All);
    for (BatchRows rows : {BatchRows::All, BatchRows::UpToMatch, BatchRows::Hits}) {
        for (unsigned workers : {1u, 3u}) {
            std::vector<Outcome> got = Batch(compiled, messages, workers, rows);
            if (got.size() != expected.size()) std::abort();
            for (std::size_t i = 0; i < got.size(); ++i) {
                // Without rows there are none to compare.
                if (rows == BatchRows::Hits) got[i].rows = expected[i].rows;
                if (!(got[i] == expected[i])) std::abort();
            }
        }
    }
    return 0;
}
