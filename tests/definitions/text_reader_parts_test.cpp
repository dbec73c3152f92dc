// A large file read in parts by several threads gives what reading it whole
// gives: the same code, stop line, fault and every field of every record,
// also where the file is cut, faulty or has line ends that hide a part start.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bench/text_table_gen.h"
#include "definitions/text_reader.h"
#include "tests/definitions/table_fields.h"
#include "tests/definitions/text_fixture.h"

namespace {

using namespace text_fixture;

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, as an empty string is found at once at each position.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The n-th "[DEFSTART]" line of `text` (from 0), or npos.
std::size_t NthStart(const std::string& text, int n) {
    // Counts occurrences of the words, not whole lines. Searching from `at + 1` steps off the
    // current hit, and a text with too few hits ends the loop with npos.
    std::size_t at = text.find("[DEFSTART]");
    for (int i = 0; i < n && at != std::string::npos; ++i) {
        at = text.find("[DEFSTART]", at + 1);
    }
    return at;
}

// The reading with one thread is the reference. Each further reading of the same file must give
// the same dump, so the expected result is not written down here and faulty data needs no answer
// of its own.
void ExpectPartsReadAsWhole(const std::string& name, const std::string& data) {
    TempDir dir;
    const std::string path = dir.Write("abevtact", data);
    const std::string whole = table_fields::Load(ReadTextDefinitionFileWith(path, {1, 1}));
    struct Options {
        unsigned threads;
        std::size_t smallestPart;
    } options[] = {{2, 1}, {3, 64}, {7, 4096}, {16, 1}};
    for (const Options& o : options) {
        const std::string parts =
            table_fields::Load(ReadTextDefinitionFileWith(path, {o.threads, o.smallestPart}));
        // Compared as a whole first, so that a difference shows its place.
        if (parts != whole) {
            // If one dump is the beginning of the other, `at` stops at the shorter length. A
            // difference at byte 100 shows bytes 60 to 179 of both dumps.
            std::size_t at = 0;
            while (at < parts.size() && at < whole.size() && parts[at] == whole[at]) ++at;
            ADD_FAILURE() << name << ", " << o.threads << " threads: differs at byte " << at
                          << ": whole \"" << whole.substr(at > 40 ? at - 40 : 0, 120)
                          << "\" parts \"" << parts.substr(at > 40 ? at - 40 : 0, 120) << "\"";
        }
    }
}

TEST(TextReaderParts, AnswerLikeTheWholeReading) {
    const std::string table = GenerateTextTable(120);
    const std::size_t middle = NthStart(table, 60);
    const std::size_t later = NthStart(table, 90);
    // Covers `middle` too: a table without a 61st start line has no 91st either.
    ASSERT_NE(later, std::string::npos);
    auto with = [&](std::size_t at, const std::string& insert) {
        return table.substr(0, at) + insert + table.substr(at);
    };
    // 7 + 3000 = 3007 bytes before the line end, above the 2084 an event section line may hold, so
    // the reader has to cut it.
    const std::string longLine = "MSGTXT " + std::string(3000, 'a') + "\r\n";
    // The offsets put an insert at the beginning of the next line: "[EVNTSTART]" and its CR LF are
    // 13 bytes, "[DEFSTART]" and its CR LF are 12.
    struct Case {
        const char* name;
        std::string data;
    } cases[] = {
        {"CR LF", table},
        {"LF", ReplaceAll(table, "\r\n", "\n")},
        {"lone CR: no part start is found", ReplaceAll(table, "\r\n", "\r")},
        {"no definitions", std::string(kHeader) + "\r\n"},
        {"last definition not closed", table.substr(0, table.rfind("[DEFEND]"))},
        {"unknown keyword in the middle", with(middle, "[DEFEND]\r\nNOSUCH 1\r\n")},
        {"a start line inside an event section",
         with(table.find("[EVNTSTART]", later) + 13, "[DEFSTART]\r\n")},
        {"a start line inside a definition", with(middle + 12, "[DEFSTART]\r\n")},
        {"a blank line takes the start line into it", with(middle, "\n")},
        {"two blank lines before a start line", with(middle, "\r\n\r\n")},
        {"NUL in the middle", with(middle + 30, std::string(1, '\0'))},
        {"0xFF before a start line", with(later, "\xff")},
        {"a cut long line right before a start line",
         with(table.find("[EVNTEND]", middle), longLine)},
        {"header missing", table.substr(table.find("\r\n") + 2)},
        {"the words of the start and end lines inside values",
         ReplaceAll(table, "MSGTXT disk", "MSGTXT [DEFSTART] [DEFEND] disk")},
        {"start lines and no end lines",
         std::string(kHeader) + "\r\n" +
             ReplaceAll(table.substr(table.find("[DEFSTART]")), "[DEFEND]", "[DEFSTART]")},
    };
    for (const Case& c : cases) {
        ExpectPartsReadAsWhole(c.name, c.data);
    }
}

TEST(TextReaderParts, CutAndOverwrittenFilesAnswerLikeTheWholeReading) {
    const std::string table = GenerateTextTable(40);
    // A fixed seed gives the same cuts and bytes on every run, so a failure can be repeated.
    std::mt19937 random(3);
    for (int i = 0; i < 40; ++i) {
        // `at` may be 0, which cuts the file to nothing, but it stays below the size, so at least
        // one byte is lost.
        const std::size_t at = random() % table.size();
        ExpectPartsReadAsWhole("cut at " + std::to_string(at), table.substr(0, at));
        std::string overwritten = table;
        static const char kBytes[] = {'\r', '\n', ' ', '\0', 'x', '['};
        for (int k = 0; k < 3; ++k) {
            // Three bytes 977 apart, going round to the front when they pass the end, so the size
            // stays as it was.
            overwritten[(at + static_cast<std::size_t>(k) * 977) % table.size()] =
                kBytes[random() % sizeof kBytes];
        }
        ExpectPartsReadAsWhole("overwritten at " + std::to_string(at), overwritten);
    }
}

}  // namespace
