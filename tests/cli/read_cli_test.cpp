// vexorin-check read --source KIND FILE, run as a program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace {

// Fixes LC_ALL to C so that the texts compared below do not depend on the locale of whoever runs
// the tests.
ProcessResult Tool(const std::vector<std::string>& args) {
    return RunProcess(CheckToolPath(), args, std::string(), {{"LC_ALL", "C"}});
}

// Parses each output line by itself, so a blank or cut line throws and fails the test. Empty
// output gives an empty list, which is why callers check the size before they index. A last line
// without its line feed is still taken.
std::vector<nlohmann::json> JsonLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

TEST(ReadCli, SyslogMessagesAsJsonLines) {
    TempDir dir;
    std::string file = dir.Write("messages",
                                 "Dec 21 10:15:30 web01 myprog[2001]: APP01: WARNING: queue long\n"
                                 "Dec 21 10:15:31 web02 plain text\n");
    ProcessResult r = Tool({"read", "--source", "syslog", file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<nlohmann::json> lines = JsonLines(r.out);
    // Has to be an ASSERT: lines[0] and lines[1] below would be out of range if messages were
    // missing.
    ASSERT_EQ(lines.size(), 2u);
    const nlohmann::json& m = lines[0];
    EXPECT_EQ(m["index"], 0);
    // Time and host are cut off the line, but the program tag stays in the message. The label is
    // still APP01 and not the tag, and WARNING gives error type 2.
    EXPECT_EQ(m["message"], "myprog[2001]: APP01: WARNING: queue long");
    EXPECT_EQ(m["label"], "APP01");
    EXPECT_EQ(m["errorType"], 2);
    EXPECT_EQ(m["text"], "queue long");
    EXPECT_EQ(m["host"]["state"], "specified");
    EXPECT_EQ(m["host"]["name"], "web01");
    EXPECT_EQ(m["host"]["local"], 0);
    EXPECT_EQ(m["eventType"]["state"], "specified");
    EXPECT_EQ(m["eventType"]["text"], "System");
    EXPECT_EQ(m["occurred"]["valid"], true);
    // A syslog stamp carries no year, so the time is valid with withYear 0 and its text has only
    // month and day.
    EXPECT_EQ(m["occurred"]["withYear"], 0);
    EXPECT_EQ(m["occurred"]["text"], "12/21 10:15:30");
    EXPECT_EQ(lines[1]["index"], 1);
    EXPECT_EQ(lines[1]["host"]["name"], "web02");
}

TEST(ReadCli, EveryFileKindWithItsOptions) {
    TempDir dir;
    // The middle of an event history line, from the quote that closes the event kind to the one
    // that opens the message. Put between REPLYMSG and hello, it completes a line of thirteen
    // fields, with hello as the ninth.
    const std::string evh = "\",\"a\",\"T\",\"2026/12/21 10:15:30\",\"b\",\"c\",\"h1/1.2.3.4\",\"";
    // One row for each way of reading a file. Event CSV messages are put together from several
    // fields, with the prefix SE: for the security log and AP: by default. A line break inside a
    // description or a message search record becomes CR LF in the message. In the monitoring log a
    // blank line counts as a message, so "one\n\n" gives 2.
    struct Case {
        const char* name;
        std::vector<std::string> options;  // after --source KIND FILE
        const char* kind;
        std::string content;
        std::string firstMessage;
        std::size_t count;
    } cases[] = {
        {"event csv, security log",
         {"--log-kind", "security"},
         "evtcsv",
         "12/21/2026,10:15:30,Src,Error,Cat,7,N/A,PC,\"two\nlines\"\n",
         "SE:Src: Error: 7:Cat:two\r\nlines",
         1},
        {"event csv, default log",
         {},
         "evtcsv",
         "12/21/2026,10:15:30,Src,Error,Cat,7,N/A,PC,d\n",
         "AP:Src: Error: 7:Cat:d",
         1},
        {"monitoring log with label",
         {"--label", "LBL", "--error-type", "ERROR"},
         "monlog",
         "one\n\n",
         "LBL: ERROR: one",
         2},
        {"monitoring log, label alone takes INFO",
         {"--label", "LBL"},
         "monlog",
         "one\n",
         "LBL: INFO: one",
         1},
        {"monitoring log without label", {}, "monlog", "one\n", "one", 1},
        {"message search", {}, "msgfind", "2026/12/21 10:15:30 h1 text\nmore\n", "text\r\nmore", 1},
        {"event history",
         {},
         "evhistcsv",
         "1,\"REPLYMSG" + evh + "hello\",\"d\",\"e\",\"f\",\"g\"\n",
         "hello",
         1},
    };
    for (const Case& c : cases) {
        // Every row writes to the same name, so the counts hold only if Write replaces what the
        // row before left there. The options follow the file name, which also shows that the tool
        // accepts them there.
        std::vector<std::string> args = {"read", "--source", c.kind, dir.Write("src", c.content)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ProcessResult r = Tool(args);
        // Stops the whole test at the first failing row, since lines[0] is read further down.
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        std::vector<nlohmann::json> lines = JsonLines(r.out);
        ASSERT_EQ(lines.size(), c.count) << c.name;
        EXPECT_EQ(lines[0]["message"], c.firstMessage) << c.name;
    }
}

TEST(ReadCli, RefusedRequestsAndUnreadableSources) {
    TempDir dir;
    const std::string good = dir.Write("good.log", "Dec 21 10:15:30 h1 text\n");
    const std::string blank = dir.Write("blank.log", "\n\n");
    const std::string header = dir.Write("header.csv", "Date,Time,Source\n");
    const std::string badFirst = dir.Write("bad.log", "not a syslog line at all\n");
    // Status 2 stands for a request refused for its arguments, 3 for a source that gave no
    // messages. The row with both an empty label and an empty file name fixes the order of the
    // checks: the label is complained about first. A bad first line yields two notices, because
    // nothing was read before the reader stopped.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of stderr
    } cases[] = {
        {"missing file",
         {"--source", "syslog", dir.path() + "/none"},
         3,
         "vexorin-check: " + dir.path() + "/none: The specified file does not exist.\n"},
        {"empty file name", {"--source", "syslog", ""}, 2, "Specify a file to read messages.\n"},
        {"empty label",
         {"--source", "monlog", good, "--label", ""},
         2,
         "Specify the label set for the monitoring log file.\n"},
        {"empty label before empty file name",
         {"--source", "monlog", "", "--label", ""},
         2,
         "Specify the label set for the monitoring log file.\n"},
        {"event log not in the registry",
         {"--source", "evtlog", "Application"},
         3,
         "Cannot open the event log.\n"},
        {"unknown kind", {"--source", "weblog", good}, 2, "vexorin-check: read: --source takes"},
        {"no source", {}, 2, "vexorin-check: read: --source KIND FILE is needed"},
        {"log kind for syslog",
         {"--source", "syslog", good, "--log-kind", "system"},
         2,
         "vexorin-check: read: --log-kind belongs"},
        {"bad log kind",
         {"--source", "evtcsv", good, "--log-kind", "dns"},
         2,
         "vexorin-check: read: --log-kind takes"},
        {"bad error type",
         {"--source", "monlog", good, "--label", "L", "--error-type", "FATAL"},
         2,
         "vexorin-check: read: --error-type takes"},
        {"label too long",
         {"--source", "monlog", good, "--label", std::string(257, 'L')},
         2,
         "vexorin-check: read: --label takes"},
        {"stray argument",
         {"--source", "syslog", good, "extra"},
         2,
         "vexorin-check: read: unexpected argument 'extra'"},
        {"directory", {"--source", "syslog", dir.path()}, 3, "Cannot open the specified file.\n"},
        {"no message", {"--source", "syslog", blank}, 3, "No message to read.\n"},
        {"invalid first line",
         {"--source", "syslog", badFirst},
         3,
         "Invalid file type.\nNo message to read.\n"},
        {"csv header", {"--source", "evtcsv", header}, 3, "Invalid file type.\n"},
        {"unknown encoding",
         {"--source", "syslog", good, "--encoding", "euc-jp"},
         2,
         "vexorin-check: read: --encoding takes"},
        {"encoding for the event log",
         {"--source", "evtlog", "Application", "--encoding", "utf-8"},
         2,
         "vexorin-check: read: --encoding belongs"},
        {"encoding twice",
         {"--source", "syslog", good, "--encoding", "auto", "--encoding", "auto"},
         2,
         "vexorin-check: read: --encoding given more than once"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"read"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProcessResult r = Tool(args);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        // Only the start is compared, so a row may leave out the rest of a long usage text. If
        // stderr is shorter than expected, substr returns all of it and the comparison fails
        // without throwing.
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.name;
        // A failed read leaves standard output empty, so a program reading the JSON lines never
        // gets part of a result.
        EXPECT_EQ(r.out, "") << c.name;
    }
}

// The reader stops at the line it cannot parse and does not skip it: the third line is valid, yet
// it is not read. One message came before the stop, so the status is 0 and the notice goes to
// stderr. With the bad line first, as in the test above, the same notice comes with status 3.
TEST(ReadCli, ReaderThatStopsPartWayPrintsWhatItReadAndSucceeds) {
    TempDir dir;
    std::string file = dir.Write("messages",
                                 "Dec 21 10:15:30 h1 first\n"
                                 "broken\n"
                                 "Dec 21 10:15:30 h1 never\n");
    ProcessResult r = Tool({"read", "--source", "syslog", file});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Invalid file type.\n");
    std::vector<nlohmann::json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["message"], "first");
}

TEST(ReadCli, FileNameIsTrimmed) {
    TempDir dir;
    std::string file = dir.Write("messages", "Dec 21 10:15:30 h1 first\n");
    // Spaces and a tab surround the path; if they were kept, they would be part of the name and no
    // such file would be found.
    ProcessResult r = Tool({"read", "--source", "syslog", "  " + file + " \t"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(JsonLines(r.out).size(), 1u);
}

// The Japanese word for warning has to be recognised in code page 932 to give error type 2. The
// text also begins with a character whose second byte is 5C, the backslash: escaping byte by byte,
// before decoding, would spoil the JSON.
TEST(ReadCli, JapaneseShiftJisSyslogIsWrittenAsUtf8) {
    TempDir dir;
    // "APP: 警告: 表示" in Shift-JIS.
    std::string file =
        dir.Write("messages", "Dec 21 10:15:30 h1 APP: \x8c\x78\x8d\x90: \x95\x5c\x8e\xa6\n");
    ProcessResult r =
        Tool({"--language", "ja", "--codepage", "932", "read", "--source", "syslog", file});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<nlohmann::json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["label"], "APP");
    EXPECT_EQ(lines[0]["errorType"], 2);
    EXPECT_EQ(lines[0]["text"], "\xe8\xa1\xa8\xe7\xa4\xba");  // 表示
    // The event type is a text of the chosen language: with English it reads System, as in the
    // first test.
    EXPECT_EQ(lines[0]["eventType"]["text"],
              "\xe3\x82\xb7\xe3\x82\xb9\xe3\x83\x86\xe3\x83\xa0");  // システム
}

// The lines of `read` over files full of bytes that need escaping (quotes,
// backslashes, control characters, NUL), double-byte characters and bytes
// that do not decode, byte for byte as the tool wrote them when every line
// was built as a JSON document.
TEST(ReadCli, OutputIsByteForByteTheEstablishedOutput) {
    const std::string data = std::string(VEXORIN_SOURCE_DIR) + "/tests/cli/data/read/";
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {{"--codepage", "932", "--language", "ja", "read", "--source", "syslog", "syslog.log"},
         "syslog.932.jsonl"},
        {{"--codepage", "1252", "--language", "en", "read", "--source", "syslog", "syslog.log"},
         "syslog.1252.jsonl"},
        {{"--codepage", "65001", "--language", "en", "read", "--source", "evtcsv", "events.csv",
          "--log-kind", "system"},
         "events.65001.jsonl"},
        {{"--codepage", "932", "--language", "en", "read", "--source", "monlog", "monitor.log",
          "--label", "LBL", "--error-type", "Error"},
         "monitor.932.jsonl"},
    };
    for (Case& c : cases) {
        for (std::string& a : c.args) {
            // File names are the only arguments with a dot, so they alone get the data directory
            // in front. The loop changes the rows, hence the references that are not const.
            if (a.find('.') != std::string::npos) a = data + a;
        }
        ProcessResult r = Tool(c.args);
        EXPECT_EQ(r.status, 0) << c.expected << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.expected;
        const std::string expected = ReadWholeFile(data + c.expected);
        // Guards against an expected file that is missing or empty, which would otherwise match a
        // tool that printed nothing.
        ASSERT_FALSE(expected.empty()) << c.expected;
        // EXPECT_TRUE keeps a failure from printing both texts, which are full of control
        // characters.
        EXPECT_TRUE(r.out == expected) << c.expected;
    }
}

TEST(ReadCli, EncodingConvertsTheFileIntoTheActiveCodePage) {
    // A UTF-8 file read as Shift-JIS shows other characters.
    const std::string a = "\xe3\x81\x82";
    TempDir dir;
    const std::string utf8 =
        dir.Write("utf8.log", "Dec 21 10:15:30 web01 APP" + a + ": WARNING: " + a + "\n");
    const std::string sjis =
        dir.Write("sjis.log", "Dec 21 10:15:30 web01 APP\x82\xa0: WARNING: x\n");
    // Code page 932 stays active for all rows; --encoding only says how the file's bytes are to be
    // read. Without the option the result is the same as with auto. In the last row 82 and A0 are
    // both continuation bytes, which cannot begin a UTF-8 character, so APP is followed by two
    // question marks.
    struct Case {
        const char* file;
        std::vector<std::string> options;
        std::string label;
        std::string message;
    } cases[] = {
        {"utf8", {}, "APP" + a, "APP" + a + ": WARNING: " + a},
        {"utf8", {"--encoding", "auto"}, "APP" + a, "APP" + a + ": WARNING: " + a},
        {"utf8", {"--encoding", "utf-8"}, "APP" + a, "APP" + a + ": WARNING: " + a},
        {"utf8", {"--encoding", "shift-jis"}, "", ""},
        {"sjis", {}, "APP" + a, "APP" + a + ": WARNING: x"},
        {"sjis", {"--encoding", "shift-jis"}, "APP" + a, "APP" + a + ": WARNING: x"},
        // Not valid UTF-8: a '?' for each stray byte.
        {"sjis", {"--encoding", "utf-8"}, "APP??", "APP??: WARNING: x"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {
            "--language", "ja",       "--codepage", "932",
            "read",       "--source", "syslog",     dir.path() + "/" + c.file + ".log"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ProcessResult r = Tool(args);
        ASSERT_EQ(r.status, 0) << c.file << " " << r.err;
        std::vector<nlohmann::json> lines = JsonLines(r.out);
        ASSERT_EQ(lines.size(), 1u);
        // Holds for the misread rows too: WARNING is plain ASCII and is found whatever becomes of
        // the label.
        EXPECT_EQ(lines[0]["errorType"], 2) << c.file;
        // An empty label marks the row where UTF-8 is read as Shift-JIS. What the wrong characters
        // look like is not laid down, only that the label differs from the right one.
        if (c.label.empty()) {
            EXPECT_NE(lines[0]["label"], "APP" + a) << c.file;
        } else {
            EXPECT_EQ(lines[0]["label"], c.label) << c.file;
            EXPECT_EQ(lines[0]["message"], c.message) << c.file;
        }
    }
}

}  // namespace
