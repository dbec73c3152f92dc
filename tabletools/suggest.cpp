/*
 * Suggest runs every message through the compiled table, sorts the uncaught ones into groups by
 * the shape of their words, and turns each large enough group into a line condition. A candidate
 * counts only after a copy of the table with that line appended has been compiled, matched against
 * the group and linted; a last pass then compares the lines caught before and after. WithProposals
 * builds those trial tables and ProposalSections writes the same line as text, so the fixed values
 * in the two have to stay equal. SuggestText and SuggestJson only render a finished result.
 */
#include "tabletools/suggest.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "checking/compiled_table.h"
#include "checking/match_definitions.h"
#include "message/check_message.h"
#include "pattern/escape.h"
#include "platform/codepage.h"
#include "tabletools/lint.h"

namespace {

// Marks a variable place in a template. A message word that is literally this text is taken as
// variable too, and the pattern built for that place still matches it.
const char kVariable[] = "<*>";

// Splits at every single blank, so the number of words is always the number of blanks plus one: "a
// b" gives "a", "" and "b", and an empty text gives one empty word. Suggest relies on this when it
// joins the words with one blank each to form the pattern.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    for (;;) {
        const std::size_t blank = text.find(' ', at);
        words.push_back(
            text.substr(at, blank == std::string::npos ? std::string::npos : blank - at));
        if (blank == std::string::npos) break;
        at = blank + 1;
    }
    return words;
}

// A word that names one thing among many: it holds a digit.
bool Variable(const std::string& word) {
    return std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// All members have the same number of words as the template, because groups are only compared
// within one bucket and the word count is part of its key.
struct Group {
    std::string label;
    int errorKind = 0;
    std::vector<std::string> words;  // the template
    std::vector<int> members;
};

// Drain's similarity: the share of the template's constant words the
// message has at the same place.
double Similarity(const std::vector<std::string>& tmpl, const std::vector<std::string>& words) {
    std::size_t same = 0;
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
        if (tmpl[i] != kVariable && tmpl[i] == words[i]) ++same;
    }
    return tmpl.empty() ? 1.0 : static_cast<double>(same) / static_cast<double>(tmpl.size());
}

// The next multiple of ten above the highest number in use, whatever the order of the definitions:
// 25 gives 30, 30 gives 40, and a table without definitions gives 10.
uint32_t FirstFreeNumber(const DefinitionTable& table) {
    uint32_t highest = 0;
    for (const EvntActDef& d : table.definitions) highest = std::max(highest, d.DEFNUM);
    return (highest / 10 + 1) * 10;
}

// Result r and number r must belong to the same line, so `defnums` has to come from Defnums on the
// very table that was compiled. Lines that are undecided are passed over like unmatched ones.
std::optional<uint32_t> CatchingLine(const std::vector<LineResult>& results,
                                     const std::vector<uint32_t>& defnums) {
    for (std::size_t r = 0; r < results.size() && r < defnums.size(); ++r) {
        if (results[r][CELL_LINE] == LINE_MATCHED) return defnums[r];
    }
    return std::nullopt;
}

// Rows with another EVNTTYPE are left out so that the positions here line up with the results of
// the compiled table.
std::vector<uint32_t> Defnums(const DefinitionTable& table) {
    std::vector<uint32_t> out;
    for (const EvntActDef& d : table.definitions) {
        if (d.EVNTTYPE == 1) out.push_back(d.DEFNUM);
    }
    return out;
}

}  // namespace

DefinitionTable WithProposals(const DefinitionTable& table,
                              const std::vector<Proposal>& proposals) {
    DefinitionTable out = table;
    for (const Proposal& p : proposals) {
        EvntActDef def;
        def.DEFNUM = p.defnum;
        def.DEFFROM = 240;
        def.EVNTTYPE = 1;
        def.condition = p.condition;
        ActDef action = MakeAction(ACTKIND_MSG);
        action.PRACMETH = 1;
        // std::get throws unless the body holds an ActMsg, so the kind given to MakeAction and the
        // type named here have to change together.
        std::get<ActMsg>(action.body).LOGWRITE = 1;
        def.actions.push_back(std::move(action));
        def.ACTNUM = 1;
        out.definitions.push_back(std::move(def));
    }
    return out;
}

SuggestResult Suggest(const DefinitionTable& table, const TextContext& context,
                      const std::vector<std::unique_ptr<CCheckMessage>>& messages,
                      const SuggestOptions& options) {
    const pattern::CompileConfig config{context.codePage};
    SuggestResult result;
    const std::vector<uint32_t> defnums = Defnums(table);
    CompiledTable compiled(&table, config);
    std::vector<LineResult> results(compiled.lineCount());
    // Stays nullopt for an uncaught message; the final pass compares against these values.
    std::vector<std::optional<uint32_t>> before(messages.size());
    // Groups by label, error type and number of words, then by shape.
    std::map<std::tuple<std::string, int, std::size_t>, std::vector<Group>> buckets;
    // The keys in order of first appearance, since the map itself iterates in key order. It
    // decides which of two equally large groups is numbered first.
    std::vector<std::tuple<std::string, int, std::size_t>> order;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const CCheckMessage& m = *messages[i];
        compiled.Check(m, results);
        before[i] = CatchingLine(results, defnums);
        if (before[i]) continue;
        ++result.uncaught;
        std::vector<std::string> words = Words(m.m_text);
        for (std::string& w : words) {
            if (Variable(w)) w = kVariable;
        }
        const auto key = std::make_tuple(m.m_label, m.m_errorType.kind, words.size());
        std::vector<Group>& groups = buckets[key];
        // The lookup above creates an empty vector for a new key, so empty means first seen and
        // each key is recorded once.
        if (groups.empty()) order.push_back(key);
        Group* best = nullptr;
        double bestSimilarity = -1;
        for (Group& g : groups) {
            const double s = Similarity(g.words, words);
            // Strictly greater keeps the earliest group on a tie. Starting from -1 lets even a
            // similarity of 0 select a group, which matters when the threshold is 0.
            if (s > bestSimilarity) {
                bestSimilarity = s;
                best = &g;
            }
        }
        // With the threshold at 0.5, "job 18 stopped" scores 1 of 3 against "job <*> failed" and
        // starts a group of its own, while "disk sdb is full" scores 3 of 4 against "disk sda is
        // full" and turns that template into "disk <*> is full".
        if (best != nullptr && bestSimilarity >= options.similarity) {
            for (std::size_t w = 0; w < words.size(); ++w) {
                // A place only ever goes from constant to variable, so the template keeps fitting
                // the members that joined earlier.
                if (best->words[w] != words[w]) best->words[w] = kVariable;
            }
            best->members.push_back(static_cast<int>(i));
        } else {
            groups.push_back(Group{m.m_label, m.m_errorType.kind, words, {static_cast<int>(i)}});
        }
    }

    // One line per group large enough, largest first.
    std::vector<const Group*> large;
    for (const auto& key : order) {
        for (const Group& g : buckets[key]) {
            // The pointers stay valid because no group is added from here on. The lower bound of 1
            // keeps empty groups out even when `min` is 0, and members.front() below needs that.
            if (g.members.size() >= std::max<std::size_t>(options.min, 1)) large.push_back(&g);
        }
    }
    // Stable, so groups of equal size keep their order of first appearance and the numbering is
    // repeatable.
    std::stable_sort(large.begin(), large.end(), [](const Group* a, const Group* b) {
        return a->members.size() > b->members.size();
    });
    // Moves on only when a proposal is accepted: after 30 is rejected, the next group is tried as
    // 30 again.
    uint32_t next = FirstFreeNumber(table);
    for (const Group* g : large) {
        Proposal p;
        p.defnum = next;
        p.template_ = g->words;
        p.members = g->members;
        p.count = g->members.size();
        LuMsg& c = p.condition;
        // With 255 no label pattern is set; Describe shows that value as "none", as it does for
        // the error type below.
        if (g->label.empty()) {
            c.LBLSPC = 255;
        } else {
            c.LBLSPC = 1;
            // Escaped and anchored at both ends, so the label has to match as a whole and its
            // special characters stand for themselves.
            c.LABEL = "^" + pattern::EscapeLiteral(g->label, config) + "$";
        }
        c.ERRKIND = g->errorKind == 0 ? 255 : static_cast<uint8_t>(g->errorKind);
        // The host, when every message has the same one.
        const CCheckMessage& first = *messages[static_cast<std::size_t>(g->members.front())];
        // One member with an unspecified, empty or different host is enough to leave the host
        // condition out.
        bool oneHost = first.m_host.IsSpecified() && !first.m_host.Name().empty();
        for (int member : g->members) {
            const CCheckMessage& m = *messages[static_cast<std::size_t>(member)];
            oneHost = oneHost && m.m_host.IsSpecified() && m.m_host.Name() == first.m_host.Name();
        }
        if (oneHost) {
            c.HOSTSPC = 1;
            c.HOST = "^" + pattern::EscapeLiteral(first.m_host.Name(), config) + "$";
        }
        // The text: the constant words as they are, a variable word as a run
        // of bytes other than the blank (none where some message has none).
        std::string text = "^";
        for (std::size_t w = 0; w < g->words.size(); ++w) {
            if (w > 0) text += " ";
            if (g->words[w] != kVariable) {
                text += pattern::EscapeLiteral(g->words[w], config);
                continue;
            }
            // Adjacent, leading or trailing blanks give empty words. For "a b c" and "a  c" the
            // template is "a <*> c", and only "^a [^ ]* c$" matches both, since "[^ ]+" would need
            // a byte between the two blanks.
            bool someEmpty = false;
            for (int member : g->members) {
                someEmpty = someEmpty ||
                            Words(messages[static_cast<std::size_t>(member)]->m_text)[w].empty();
            }
            text += someEmpty ? "[^ ]*" : "[^ ]+";
        }
        text += "$";
        c.MSGTXTSPC = 1;
        c.MSGTXT = text;
        for (std::size_t e = 0; e < g->members.size() && e < 3; ++e) {
            p.examples.push_back(messages[static_cast<std::size_t>(g->members[e])]->m_message);
        }

        // Verified against the table with the proposals accepted so far.
        std::vector<Proposal> trial = result.proposals;
        trial.push_back(p);
        const DefinitionTable with = WithProposals(table, trial);
        const std::vector<uint32_t> withNumbers = Defnums(with);
        CompiledTable withCompiled(&with, config);
        std::vector<LineResult> withResults(withCompiled.lineCount());
        bool ok = true;
        for (int member : g->members) {
            withCompiled.Check(*messages[static_cast<std::size_t>(member)], withResults);
            // The candidate is the last line and the first match wins, so this also fails when an
            // earlier proposal already takes one of the members.
            ok = ok && CatchingLine(withResults, withNumbers) == std::optional<uint32_t>(p.defnum);
        }
        if (ok) {
            for (const LintFinding& f : LintTable(with, context)) {
                // Only findings that involve the candidate count: four codes reported on it, or
                // another line reported as shadowed with the candidate among the causes. Findings
                // the table had on its own do not reject a proposal.
                const bool aboutIt =
                    f.defnum == p.defnum && (f.code == "shadowed" || f.code == "unreachable" ||
                                             f.code == "bad-pattern" || f.code == "not-decided");
                const bool byIt = f.code == "shadowed" && std::find(f.lines.begin(), f.lines.end(),
                                                                    p.defnum) != f.lines.end();
                if (aboutIt || byIt) ok = false;
            }
        }
        if (!ok) {
            ++result.rejected;
            continue;
        }
        result.proposals.push_back(std::move(p));
        next += 10;
    }
    // No message a line caught before may change its line: checked once with
    // every proposal in (lines appended after the table cannot take a message
    // from a line before them, but the check does not rely on it); the last
    // proposals go until it holds.
    while (!result.proposals.empty()) {
        const DefinitionTable with = WithProposals(table, result.proposals);
        const std::vector<uint32_t> withNumbers = Defnums(with);
        CompiledTable withCompiled(&with, config);
        std::vector<LineResult> withResults(withCompiled.lineCount());
        bool same = true;
        for (std::size_t i = 0; same && i < messages.size(); ++i) {
            // Uncaught messages are skipped, as being caught by a new line is the purpose for
            // them.
            if (!before[i]) continue;
            withCompiled.Check(*messages[i], withResults);
            same = CatchingLine(withResults, withNumbers) == before[i];
        }
        if (same) break;
        result.proposals.pop_back();
        ++result.rejected;
    }
    return result;
}

// HOST and LABEL are written only when their selector is 1. The texts go out in the bytes they are
// stored in, without the conversion to UTF-8 that SuggestJson makes.
std::string ProposalSections(const std::vector<Proposal>& proposals) {
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\r\n"; };
    for (const Proposal& p : proposals) {
        const LuMsg& c = p.condition;
        line("[DEFSTART]");
        line("DEFNUM " + std::to_string(p.defnum));
        line("DEFFLAG 0");
        line("DEFFROM 240");
        line("EVNTTYPE 1");
        line("ACTNUM 1");
        line("ALLTIMEFLG 0");
        line("[EVNTSTART]");
        line("HOSTSPC " + std::to_string(c.HOSTSPC));
        if (c.HOSTSPC == 1) line("HOST " + c.HOST);
        line("EVNTSPC 0");
        line("LBLSPC " + std::to_string(c.LBLSPC));
        if (c.LBLSPC == 1) line("LABEL " + c.LABEL);
        line("ERRKIND " + std::to_string(c.ERRKIND));
        line("REPNUMSPC 0");
        line("MSGTXTSPC 1");
        line("MSGTXT " + c.MSGTXT);
        line("MSGTYPE 0");
        line("ATTRKIND 0");
        line("[EVNTEND]");
        line("[ACTCONDSTART]");
        line("ACTRANGE 0");
        line("[ACTCONDEND]");
        line("[ACTSTART]");
        line("ACTMSGSTART");
        line("SENDUP 0");
        line("LOGWRITE 1");
        line("STUPEVNT 0");
        line("STUPSEV 0");
        line("CHGREPNUM 0");
        line("CHARCLRSPC 0");
        line("BACKCLRSPC 0");
        line("TRBL 0");
        line("ACTMSGEND");
        line("[ACTEND]");
        line("[DEFEND]");
    }
    return out;
}

namespace {

std::string Describe(const LuMsg& c) {
    std::string out = "label ";
    out += c.LBLSPC == 255 ? std::string("none") : c.LABEL.str();
    out += ", error type ";
    out += c.ERRKIND == 255 ? std::string("none") : std::to_string(c.ERRKIND);
    out += ", host ";
    out += c.HOSTSPC == 1 ? c.HOST.str() : std::string("any");
    out += ", text " + c.MSGTXT;
    return out;
}

}  // namespace

std::string SuggestText(const SuggestResult& result) {
    std::string out = std::to_string(result.uncaught) + " messages no line catches, " +
                      std::to_string(result.proposals.size()) + " lines proposed\n";
    for (const Proposal& p : result.proposals) {
        out += std::to_string(p.defnum) + ": catches " + std::to_string(p.count) +
               (p.count == 1 ? " message: " : " messages: ") + Describe(p.condition) + "\n";
        for (const std::string& e : p.examples) out += "    " + e + "\n";
    }
    // Includes the proposals the final pass took back, not only the groups rejected on their own
    // check.
    if (result.rejected > 0) {
        out += std::to_string(result.rejected) +
               " groups left without a line: their line failed "
               "a verification\n";
    }
    return out;
}

// Texts are converted because the JSON library by default throws on invalid UTF-8 when the
// document is dumped.
nlohmann::ordered_json SuggestJson(const SuggestResult& result, int codePage) {
    nlohmann::ordered_json doc;
    doc["uncaught"] = result.uncaught;
    // Made an array explicitly, so that a result without proposals is written as [] and not as
    // null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Proposal& p : result.proposals) {
        const LuMsg& c = p.condition;
        nlohmann::ordered_json j;
        j["DEFNUM"] = p.defnum;
        j["count"] = p.count;
        nlohmann::ordered_json condition;
        condition["LBLSPC"] = c.LBLSPC;
        condition["LABEL"] = ToUtf8(c.LABEL, codePage);
        condition["ERRKIND"] = c.ERRKIND;
        condition["HOSTSPC"] = c.HOSTSPC;
        condition["HOST"] = ToUtf8(c.HOST, codePage);
        condition["MSGTXTSPC"] = c.MSGTXTSPC;
        condition["MSGTXT"] = ToUtf8(c.MSGTXT, codePage);
        j["condition"] = std::move(condition);
        nlohmann::ordered_json words = nlohmann::ordered_json::array();
        for (const std::string& w : p.template_) words.push_back(ToUtf8(w, codePage));
        j["template"] = std::move(words);
        nlohmann::ordered_json examples = nlohmann::ordered_json::array();
        for (const std::string& e : p.examples) examples.push_back(ToUtf8(e, codePage));
        j["examples"] = std::move(examples);
        // Constant, because Suggest puts a proposal in the result only after its checks have
        // passed.
        j["verified"] = true;
        list.push_back(std::move(j));
    }
    doc["proposals"] = std::move(list);
    doc["rejected"] = result.rejected;
    return doc;
}
