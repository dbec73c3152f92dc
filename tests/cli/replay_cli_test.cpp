// vexorin-check replay on the example table: the same bytes on any number of
// jobs, parts merged into the whole, calendars, the year, and the faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace {

std::string Examples() { return std::string(VEXORIN_SOURCE_DIR) + "/examples"; }

// Puts --codepage 932 ahead of the subcommand and fixes locale and time zone, so the output does
// not hang on the settings of the machine. The list is taken by value, so the insertion leaves the
// caller's copy alone. The input reaches the program's stdin, which the merge from "-" needs.
ProcessResult Tool(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--codepage", "932"});
    return RunProcess(CheckToolPath(), args, input,
                      {{"LANG", "C"}, {"LC_ALL", "C"}, {"TZ", "UTC"}});
}

// A newline at the end of the text adds no empty last line, and empty text gives no lines at all.
// So the size is the number of lines written, and back() is the last real one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The example night's messages again and again, one every 7 minutes from
// Monday 21 December on, so the lines' schedules see every hour and day.
std::string Corpus(int count) {
    const std::vector<std::string> night = Lines(ReadWholeFile(Examples() + "/syslog"));
    std::string out;
    for (int i = 0; i < count; ++i) {
        // Wraps round the example file, which must hold at least one line or the modulo divides by
        // zero.
        const std::string& line = night[static_cast<std::size_t>(i) % night.size()];
        const int minutes = i * 7;
        const int day = 21 + (minutes / 1440) % 10;
        char stamp[32];
        // The stamp is 15 characters wide, the same width that substr(15) cuts from the example
        // line; a shorter example line would make substr throw. For i = 206 the minutes are 1442,
        // which gives "Dec 22 00:02:26".
        std::snprintf(stamp, sizeof stamp, "Dec %2d %02d:%02d:%02d", day, (minutes / 60) % 24,
                      minutes % 60, i % 60);
        out += stamp + line.substr(15) + "\n";
    }
    return out;
}

// The extra options go after the corpus path, so a test gives only what differs from the plain
// replay.
std::vector<std::string> Replay(const std::string& corpus, std::vector<std::string> extra) {
    std::vector<std::string> args = {"replay", "--dir", Examples(), "--source", "syslog", corpus};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(ReplayCli, SixteenJobsGiveTheBytesOfOne) {
    TempDir dir;
    const std::string corpus = dir.Write("corpus.log", Corpus(4000));
    const std::string calendar = Examples() + "/calendar.yaml";
    // One form each for the text with storms, the JSON actions followed by their summary, and the
    // counts by day, since each is put together from the jobs' results in its own way.
    const std::vector<std::vector<std::string>> forms = {
        {"--storm", "3/60"},
        {"--json", "--summary-json", "--calendar", calendar, "--year", "2026"},
        {"--by", "day", "--calendar", calendar},
    };
    for (const auto& form : forms) {
        std::vector<std::string> one = form;
        one.insert(one.end(), {"-j", "1"});
        std::vector<std::string> sixteen = form;
        sixteen.insert(sixteen.end(), {"-j", "16"});
        ProcessResult r1 = Tool(Replay(corpus, one));
        ProcessResult r16 = Tool(Replay(corpus, sixteen));
        ASSERT_EQ(r1.status, 0) << r1.err;
        // Guards the comparison below: two empty or tiny outputs would be equal too and prove
        // nothing.
        EXPECT_GT(r1.out.size(), 1000u);
        EXPECT_EQ(r1.out, r16.out) << form[0];
        EXPECT_EQ(r1.err, r16.err) << form[0];
    }
}

// Counts the states of the action objects and holds them against the totals that the program gives
// itself in its last line.
TEST(ReplayCli, ActionObjectsAgreeWithTheSummary) {
    TempDir dir;
    const std::string corpus = dir.Write("corpus.log", Corpus(300));
    ProcessResult r = Tool(Replay(corpus, {"--json", "--summary-json", "--year", "2026"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GT(lines.size(), 2u);
    std::map<std::string, uint64_t> states;
    // Stops one short of the end, since the last line is the summary and not an action.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const nlohmann::json a = nlohmann::json::parse(lines[i]);
        for (const char* key : {"index", "time", "line", "kind", "action", "recipients", "state"}) {
            EXPECT_TRUE(a.contains(key)) << key << " in " << lines[i];
        }
        ++states[a["state"].get<std::string>()];
    }
    const nlohmann::json summary = nlohmann::json::parse(lines.back());
    EXPECT_EQ(summary["format"], "vexorin-replay-summary");
    // A state that no action had is added by operator[] with 0, so the summary must then say 0 as
    // well.
    EXPECT_EQ(summary["actions"]["runs"], states["runs"]);
    EXPECT_EQ(summary["actions"]["held"], states["held"]);
    EXPECT_EQ(summary["actions"]["unknown"], states["unknown"]);
    // Without a calendar, line 50 (outside 09:00-18:00 of the work days of
    // 営業日) is unknown inside the period and runs outside it.
    EXPECT_GT(states["unknown"], 0u);
    // The year is given, so the notice about times without a year does not appear either.
    EXPECT_EQ(r.err, "");
}

// The 600 messages run from the 21st at 00:00 to the 23rd at 21:53. With the calendar loaded no
// action may stay unknown, and some must be held, which shows that the schedule was really
// applied.
TEST(ReplayCli, CalendarDecidesTheWorkDays) {
    TempDir dir;
    const std::string corpus = dir.Write("corpus.log", Corpus(600));
    ProcessResult with = Tool(Replay(
        corpus, {"--summary-json", "--year", "2026", "--calendar", Examples() + "/calendar.yaml"}));
    ASSERT_EQ(with.status, 0) << with.err;
    // Without --json the summary is all there is on stdout, so the whole output parses as one
    // document.
    const nlohmann::json summary = nlohmann::json::parse(with.out);
    EXPECT_EQ(summary["actions"]["unknown"], 0) << with.out;
    EXPECT_GT(summary["actions"]["held"], 0);
    EXPECT_EQ(summary["calendars"]["names"].size(), 2u);
}

TEST(ReplayCli, YearlessTimesAreSaidOnce) {
    TempDir dir;
    const std::string corpus = dir.Write("corpus.log", Corpus(50));
    // None of the 50 stamps has a year, yet stderr holds a single line that points to --year. The
    // dates are then shown in the year 2000; all 50 messages fall on the 21st, the last at 05:43.
    ProcessResult r = Tool(Replay(corpus, {}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("--year"), std::string::npos);
    EXPECT_NE(r.out.find("2000-12-21"), std::string::npos);
    ProcessResult given = Tool(Replay(corpus, {"--year", "2026"}));
    EXPECT_EQ(given.err, "");
    EXPECT_NE(given.out.find("2026-12-21"), std::string::npos);
}

// Replays a log in two parts and as a whole, then checks that the merged summaries give the same
// output as the whole, first as JSON and then as text.
TEST(ReplayCli, PartsMergeToTheWhole) {
    TempDir dir;
    const std::vector<std::string> all = Lines(Corpus(900));
    std::string part1, part2;
    for (std::size_t i = 0; i < all.size(); ++i) (i < 400 ? part1 : part2) += all[i] + "\n";
    std::string whole;
    for (const std::string& l : all) whole += l + "\n";
    const std::string calendar = Examples() + "/calendar.yaml";
    const std::vector<std::string> common = {"--year", "2026", "--calendar", calendar};
    // Takes the first list by value and returns it with the second added, so the common options
    // can be used again for each run.
    auto with = [&](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    ProcessResult s1 = Tool(Replay(dir.Write("p1.log", part1), with({"--summary-json"}, common)));
    // The second part with its actions too, which the merge passes over.
    ProcessResult s2 =
        Tool(Replay(dir.Write("p2.log", part2), with({"--json", "--summary-json"}, common)));
    ProcessResult w = Tool(Replay(dir.Write("all.log", whole), with({"--summary-json"}, common)));
    ASSERT_EQ(s1.status, 0) << s1.err;
    ASSERT_EQ(s2.status, 0) << s2.err;
    ASSERT_EQ(w.status, 0) << w.err;
    const std::string f1 = dir.Write("s1.json", s1.out);
    const std::string f2 = dir.Write("s2.json", s2.out);
    ProcessResult merged = Tool({"replay", "--merge", f1, f2, "--json"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    // Compared byte for byte, so the order of keys and the number format must agree as well as the
    // counts.
    EXPECT_EQ(merged.out, w.out);
    // The text, storms and days of the merge are those of the whole.
    ProcessResult text =
        Tool({"replay", "--merge", "-", "--storm", "2/30", "--by", "day"}, s1.out + s2.out);
    ProcessResult wholeText =
        Tool(Replay(dir.path() + "/all.log", with({"--storm", "2/30", "--by", "day"}, common)));
    ASSERT_EQ(text.status, 0) << text.err;
    // The merge read both summaries from stdin, one after the other, with the actions of the
    // second part between them. The whole is replayed from the all.log written earlier.
    EXPECT_EQ(text.out, wholeText.out);
    EXPECT_NE(text.out.find("storms"), std::string::npos);

    // A part replayed with another year, or a file without a summary.
    ProcessResult otherYear = Tool(Replay(
        dir.path() + "/p1.log", {"--summary-json", "--year", "2025", "--calendar", calendar}));
    // The first file sets the year, 2026, and the second, from 2025, is the one named in the
    // error. The merge stops with nothing on stdout, not even the part that was fine.
    ProcessResult bad = Tool({"replay", "--merge", f1, dir.Write("y.json", otherYear.out)});
    EXPECT_EQ(bad.status, 3);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("y.json: it was replayed with another --year"), std::string::npos)
        << bad.err;
    // Valid JSON is not enough: a file with an action object and no summary line is refused too.
    ProcessResult none =
        Tool({"replay", "--merge", dir.Write("n.json", "{\"index\":1,\"state\":\"runs\"}\n")});
    EXPECT_EQ(none.status, 3);
    EXPECT_NE(none.err.find("holds no replay summary"), std::string::npos) << none.err;
}

// Status 2 stands for a wrong command line and 3 for input that could not be loaded. Scripts can
// tell the two apart, and in both cases stdout stays empty.
TEST(ReplayCli, FaultsAreUsageOrLoadErrorsWithNothingOnStdout) {
    TempDir dir;
    const std::string corpus = dir.Write("corpus.log", Corpus(20));
    // There is no month 13, and the date stands on the third line of the YAML, hence "bad.yaml:3"
    // in the table below.
    const std::string badCalendar =
        dir.Write("bad.yaml", "calendars:\n  - name: A\n    holidays: [2026-13-01]\n");
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // The row with --merge and a bad calendar expects 2, not 3: the combination is refused as
    // usage although both files would fail to load as well. The corpus itself serves as the merge
    // file that is not JSON.
    const Row rows[] = {
        {Replay(corpus, {"--by", "week"}), 2, "--by takes hour or day"},
        {Replay(corpus, {"--storm", "5"}), 2, "--storm takes N/MINUTES"},
        {Replay(corpus, {"--year", "26"}), 2, "--year takes a year"},
        {{"replay", "--merge", corpus, "--calendar", badCalendar}, 2, "--merge takes"},
        {{"replay", "--merge"}, 2, "needs at least one file"},
        {Replay(corpus, {"--calendar", badCalendar}), 3, "bad.yaml:3: \"2026-13-01\""},
        {Replay(corpus, {"--calendar", dir.path()}), 3, "is not a regular file"},
        {{"replay", "--merge", corpus}, 3, "not valid JSON"},
    };
    for (const Row& r : rows) {
        ProcessResult p = Tool(r.args);
        EXPECT_EQ(p.status, r.status) << p.err;
        EXPECT_EQ(p.out, "");
        EXPECT_NE(p.err.find(r.err), std::string::npos) << p.err;
    }
}

}  // namespace
