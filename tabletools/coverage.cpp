/*
 * Tallies, message by message, which lines of a table catch, match or leave undecided, and turns
 * the tallies into JSON or plain text. Add and AddVerdicts feed the same counters from two forms
 * of matcher result; UncaughtTop, ToJson and ToText read them. MergeJson takes back a document of
 * ToJson's shape, so a corpus can be counted in parts and summed. It validates and sums the whole
 * part in local variables first and replaces the members last, so a refused part leaves the object
 * as it was.
 */
#include "tabletools/coverage.h"

#include <algorithm>
#include <cstdio>

#include "message/check_message.h"
#include "platform/codepage.h"

Coverage::Coverage(const std::vector<uint32_t>& defnums) {
    lines_.reserve(defnums.size());
    // The order of defnums becomes the row order. Add, AddVerdicts and MergeJson address lines by
    // that index, so it must be the order in which the matcher numbers its results.
    for (uint32_t d : defnums) lines_.push_back(LineCoverage{d, 0, 0, 0});
}

void Coverage::Add(const CCheckMessage& message, const std::vector<LineResult>& results) {
    ++messages_;
    bool caught = false;
    // The shorter length keeps both indexes in range when results and lines differ in number;
    // surplus entries on either side are not counted.
    const std::size_t n = std::min(results.size(), lines_.size());
    for (std::size_t k = 0; k < n; ++k) {
        const int32_t verdict = results[k][CELL_LINE];
        if (verdict == LINE_MATCHED) {
            ++lines_[k].matched;
            // The first matched line in row order takes the catch and later ones gain a match
            // alone. With row 0 unknown and rows 1 and 2 matched, row 0 gains one undecided, row 1
            // a match and the catch, row 2 a match.
            if (!caught) {
                ++lines_[k].catches;
                caught = true;
            }
        } else if (verdict == LINE_UNKNOWN) {
            ++lines_[k].undecided;
        }
    }
    if (caught) {
        ++caught_;
    } else {
        // A message that has undecided lines but no matched one is counted here too, since an
        // unknown verdict never sets caught.
        ++uncaught_[message.m_message];
    }
}

void Coverage::AddVerdicts(const CCheckMessage& message,
                           const std::vector<std::pair<uint32_t, int32_t>>& verdicts) {
    ++messages_;
    bool caught = false;
    for (const auto& [row, verdict] : verdicts) {
        if (row >= lines_.size()) continue;
        if (verdict == LINE_MATCHED) {
            ++lines_[row].matched;
            // The catch goes to the first matched pair as listed, so pairs out of table order
            // would credit the wrong line.
            if (!caught) {
                ++lines_[row].catches;
                caught = true;
            }
        } else if (verdict == LINE_UNKNOWN) {
            ++lines_[row].undecided;
        }
    }
    if (caught) {
        ++caught_;
    } else {
        ++uncaught_[message.m_message];
    }
}

std::vector<UncaughtMessage> Coverage::UncaughtTop(std::size_t top) const {
    std::vector<UncaughtMessage> all;
    all.reserve(uncaught_.size());
    for (const auto& [text, count] : uncaught_) all.push_back(UncaughtMessage{text, count});
    // Texts are the keys of uncaught_ and therefore distinct, so count and then text is a total
    // order and the result does not depend on the hash map's iteration order.
    auto before = [](const UncaughtMessage& a, const UncaughtMessage& b) {
        return a.count != b.count ? a.count > b.count : a.message < b.message;
    };
    // Sorts just the leading entries before the rest is cut off. A top of 0, or one that reaches
    // the number of texts, takes the full sort and keeps them all.
    if (top != 0 && top < all.size()) {
        std::partial_sort(all.begin(), all.begin() + static_cast<long>(top), all.end(), before);
        all.resize(top);
    } else {
        std::sort(all.begin(), all.end(), before);
    }
    return all;
}

nlohmann::ordered_json Coverage::ToJson(std::size_t top, int codePage) const {
    nlohmann::ordered_json json;
    json["messages"] = messages_;
    json["caught"] = caught_;
    json["uncaught"] = Uncaught();
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    for (const LineCoverage& line : lines_) {
        nlohmann::ordered_json l;
        l["DEFNUM"] = line.defnum;
        l["catches"] = line.catches;
        l["matched"] = line.matched;
        l["undecided"] = line.undecided;
        lines.push_back(std::move(l));
    }
    json["lines"] = std::move(lines);
    nlohmann::ordered_json uncaught = nlohmann::ordered_json::array();
    for (const UncaughtMessage& u : UncaughtTop(top)) {
        nlohmann::ordered_json e;
        // The text is held in code page bytes, while JSON strings have to be UTF-8; nlohmann's
        // dump throws by default on invalid UTF-8.
        e["message"] = ToUtf8(u.message, codePage);
        e["count"] = u.count;
        uncaught.push_back(std::move(e));
    }
    json["uncaughtTop"] = std::move(uncaught);
    return json;
}

std::string Coverage::ToText(std::size_t top) const {
    std::string out;
    char buf[160];
    std::snprintf(buf, sizeof buf, "messages: %llu\ncaught: %llu\nuncaught: %llu\n",
                  static_cast<unsigned long long>(messages_),
                  static_cast<unsigned long long>(caught_),
                  static_cast<unsigned long long>(Uncaught()));
    out += buf;
    out += "lines:\n      DEFNUM      catches      matched    undecided\n";
    for (const LineCoverage& line : lines_) {
        std::snprintf(buf, sizeof buf, "  %10u %12llu %12llu %12llu%s\n", line.defnum,
                      static_cast<unsigned long long>(line.catches),
                      static_cast<unsigned long long>(line.matched),
                      static_cast<unsigned long long>(line.undecided),
                      line.catches == 0 ? "  catches nothing" : "");
        out += buf;
    }
    const std::vector<UncaughtMessage> uncaught = UncaughtTop(top);
    if (!uncaught.empty()) {
        out += "uncaught messages, most frequent first:\n";
        for (const UncaughtMessage& u : uncaught) {
            std::snprintf(buf, sizeof buf, "  %10llu  ", static_cast<unsigned long long>(u.count));
            out += buf;
            // Appended directly and not through buf, so that a text longer than the buffer is not
            // cut short.
            out += u.message;
            out += '\n';
        }
    }
    return out;
}

namespace {

// Adds `add` to `total`; false, with `total` unchanged, when the sum does not
// fit.
bool AddWithin(uint64_t& total, uint64_t add) {
    // Comparing with the room that is left avoids forming a sum that wraps: with total at
    // UINT64_MAX - 2, adding 2 passes and adding 3 is refused.
    if (add > UINT64_MAX - total) return false;
    total += add;
    return true;
}

bool Count(const nlohmann::json& object, const char* key, uint64_t& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_unsigned()) {
        // A count of 0 parses as unsigned too; anything else is not a count.
        if (it != object.end() && it->is_number_integer() && it->get<long long>() >= 0) {
            // The parser stores non-negative integers as unsigned, but a json value built in code
            // from a signed integer keeps its signed type. Those from 0 up are accepted here; a
            // float such as 3.0 is refused.
            out = static_cast<uint64_t>(it->get<long long>());
            return true;
        }
        error = std::string("\"") + key + "\" is not a count";
        return false;
    }
    out = it->get<uint64_t>();
    return true;
}

}  // namespace

bool CoverageLineNumbers(const nlohmann::json& document, std::vector<uint32_t>& defnums,
                         std::string& error) {
    defnums.clear();
    if (!document.is_object() || !document.contains("lines") || !document["lines"].is_array()) {
        error = "not a coverage document (no \"lines\")";
        return false;
    }
    for (const auto& line : document["lines"]) {
        uint64_t d = 0;
        // Count reads 64 bits, so the range is tested before the cast below, which would turn
        // 4294967296 into DEFNUM 0.
        if (!line.is_object() || !Count(line, "DEFNUM", d, error) || d > UINT32_MAX) {
            if (error.empty()) error = "\"DEFNUM\" out of range";
            return false;
        }
        defnums.push_back(static_cast<uint32_t>(d));
    }
    return true;
}

bool Coverage::MergeJson(const nlohmann::json& part, int codePage, std::string& error) {
    error.clear();
    std::vector<uint32_t> defnums;
    if (!CoverageLineNumbers(part, defnums, error)) return false;
    if (defnums.size() != lines_.size()) {
        error = "its table has " + std::to_string(defnums.size()) + " lines, not " +
                std::to_string(lines_.size());
        return false;
    }
    // Figures are added by position, so the DEFNUMs must agree one by one and in the same order;
    // the same set in another order is refused. The message counts lines from 1.
    for (std::size_t k = 0; k < defnums.size(); ++k) {
        if (defnums[k] != lines_[k].defnum) {
            error = "its line " + std::to_string(k + 1) + " is DEFNUM " +
                    std::to_string(defnums[k]) + ", not " + std::to_string(lines_[k].defnum);
            return false;
        }
    }
    uint64_t messages = 0;
    uint64_t caught = 0;
    uint64_t uncaught = 0;
    if (!Count(part, "messages", messages, error) || !Count(part, "caught", caught, error) ||
        !Count(part, "uncaught", uncaught, error)) {
        return false;
    }
    // The first test guards the second: once caught is at most messages, the subtraction cannot
    // wrap.
    if (caught > messages || uncaught != messages - caught) {
        error = "\"caught\" and \"uncaught\" do not add up to \"messages\"";
        return false;
    }
    // Every figure of the part is checked against its own messages before
    // anything is added: a message is caught by one line at most, a line
    // gives each message one verdict, and a line that catches a message
    // matches it.
    std::vector<LineCoverage> lines = lines_;
    // Running sum of the part's catches. Each step is tested before it is added, so the sum stays
    // at or below caught and the subtraction in that test cannot wrap.
    uint64_t catches = 0;
    for (std::size_t k = 0; k < defnums.size(); ++k) {
        const auto& l = part["lines"][k];
        LineCoverage add;
        if (!Count(l, "catches", add.catches, error) || !Count(l, "matched", add.matched, error) ||
            !Count(l, "undecided", add.undecided, error)) {
            return false;
        }
        const std::string which =
            "line " + std::to_string(k + 1) + " (DEFNUM " + std::to_string(defnums[k]) + ")";
        if (add.catches > add.matched) {
            error = which + " catches more messages than it matches";
            return false;
        }
        // For 10 messages and 7 matched, at most 3 can be undecided.
        if (add.matched > messages || add.undecided > messages - add.matched) {
            error = which + " has more verdicts than there are messages";
            return false;
        }
        if (add.catches > caught - catches) {
            error = "the lines catch more messages than \"caught\" says";
            return false;
        }
        catches += add.catches;
        if (!AddWithin(lines[k].catches, add.catches) ||
            !AddWithin(lines[k].matched, add.matched) ||
            !AddWithin(lines[k].undecided, add.undecided)) {
            error = which + ": the merged counts overflow";
            return false;
        }
    }
    if (catches != caught) {
        error = "the lines catch fewer messages than \"caught\" says";
        return false;
    }
    uint64_t mergedMessages = messages_;
    uint64_t mergedCaught = caught_;
    if (!AddWithin(mergedMessages, messages) || !AddWithin(mergedCaught, caught)) {
        error = "the merged counts overflow";
        return false;
    }
    auto top = part.find("uncaughtTop");
    if (top == part.end() || !top->is_array()) {
        error = "\"uncaughtTop\" is missing";
        return false;
    }
    std::vector<std::pair<std::string, uint64_t>> texts;
    std::unordered_map<std::string, uint64_t> seen;
    uint64_t listed = 0;
    for (const auto& u : *top) {
        uint64_t count = 0;
        if (!u.is_object() || !u.contains("message") || !u["message"].is_string() ||
            !Count(u, "count", count, error)) {
            if (error.empty()) error = "an \"uncaughtTop\" entry has no \"message\" text";
            return false;
        }
        std::string text = FromUtf8(u["message"].get<std::string>(), codePage);
        if (count == 0) {
            error = "an \"uncaughtTop\" entry has a count of 0";
            return false;
        }
        // The list may have been cut short by ToJson's top, so a total below uncaught is accepted.
        // With uncaught at 10 and entries of 6 and 3, a further entry of 2 is refused because just
        // 1 is left.
        if (count > uncaught - listed) {
            error = "\"uncaughtTop\" counts more messages than \"uncaught\" says";
            return false;
        }
        // Tested on the converted text, since that is the key the counts are added under.
        if (!seen.emplace(text, count).second) {
            error = "\"uncaughtTop\" names one message twice";
            return false;
        }
        listed += count;
        texts.emplace_back(std::move(text), count);
    }
    // No step from here on reports an error. The per-text sums stay within the uncaught total,
    // which is bounded by mergedMessages, so they need no overflow test of their own.
    lines_ = std::move(lines);
    messages_ = mergedMessages;
    caught_ = mergedCaught;
    for (auto& [text, count] : texts) uncaught_[text] += count;
    return true;
}
