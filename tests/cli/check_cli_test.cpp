// vexorin-check check, run as a program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace {

// Built from the source directory, so the tests find the table whatever directory they are started
// in.
std::string Table() { return std::string(VEXORIN_SOURCE_DIR) + "/tests/cli/data/check.abevtact"; }

// The table: row 1 label ^APL and error type Error; row 2 local host, with a
// schedule; row 3 switched off; row 4 monitored event type ^Application$ and
// text "disk", with a schedule; row 5 number 7 and display mode 1. An
// event-log line stands between rows 1 and 2.
ProcessResult Check(std::vector<std::string> args, const std::vector<std::string>& before = {}) {
    // Options for the whole program, such as --language, go into before and end up ahead of the
    // word check; args follow the table.
    std::vector<std::string> all = before;
    all.push_back("check");
    all.push_back("--text");
    all.push_back(Table());
    all.insert(all.end(), args.begin(), args.end());
    // The locale is fixed so that the expected texts do not depend on the settings of the machine
    // running the test.
    return RunProcess(CheckToolPath(), all, "", {{"LANG", "C"}, {"LC_ALL", "C"}});
}

// An array and not a pointer, because the tests use sizeof on it. That counts the terminating
// zero, so sizeof kHeader - 1 is the offset of the MSG line.
const char kHeader[] =
    "LINE,FILTER,LABEL,ERRTYPE,MSGTEXT,HOST,CATEGORY,DISPLAYMODE,MSGTYPE,NUMBER\n";

// Row 2 is undecided because the typed message does not know its host. Row 4 finds "disk" but
// fails on the event type, which is System by default, and row 5 fails on display mode and number.
// The switched-off row 3 prints x in every column, and the event-log line is not printed at all.
// An empty line closes the block.
TEST(CheckCli, TypedMessageBlock) {
    ProcessResult r = Check({"--message", "APL01: ERROR: disk full"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, std::string(kHeader) +
                         "MSG,-,\"APL01\",Error,\"disk full\",?,System,EMG,NORM,0\n"
                         "1,o,o,o,o,o,o,o,o,o\n"
                         "2,?,o,o,o,?,o,o,o,o\n"
                         "3,x,x,x,x,x,x,x,x,x\n"
                         "4,x,o,o,o,o,x,o,o,o\n"
                         "5,x,o,o,o,o,o,x,o,x\n"
                         "\n");
}

// The mode upto prints rows up to and including the first match, and matched prints only the
// matching ones. A matching row that has a schedule shows S instead of o. An undecided row is no
// match: in the last case row 2 is "?" and upto carries on to row 5, and in the third case row 2
// is left out, so nothing is printed.
TEST(CheckCli, ModesAndAttributeOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string lines;
    } cases[] = {
        {{"--message", "x", "--mode", "upto", "--host", "web1", "--local"},
         "1,x,x,x,o,o,o,o,o,o\n2,S,o,o,o,o,o,o,o,o\n"},
        {{"--message", "x", "--mode", "matched", "--host", "web1", "--local", "--number", "7",
          "--display-mode", "1"},
         "2,S,o,o,o,o,o,o,o,o\n5,o,o,o,o,o,o,o,o,o\n"},
        {{"--message", "x", "--mode", "matched"}, ""},
        {{"--message", "x", "--mode", "upto", "--host-unknown", "--event-type", "Application",
          "--number", "unknown", "--message-type", "unknown", "--display-mode", "unknown"},
         "1,x,x,x,o,o,o,o,o,o\n2,?,o,o,o,?,o,o,o,o\n3,x,x,x,x,x,x,x,x,x\n4,x,o,o,x,o,o,o,o,o\n"
         "5,?,o,o,o,o,o,?,o,?\n"},
    };
    for (const Case& c : cases) {
        ProcessResult r = Check(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        // The search begins one character into the MSG line, so the newline it finds is the one
        // ending that line. What remains are the rows and the closing empty line.
        const std::size_t start = r.out.find('\n', sizeof kHeader) + 1;
        EXPECT_EQ(r.out.substr(start), c.lines + "\n") << c.args.back();
    }
}

// Host and event type each have their own way of showing a missing value: "?" stands for unknown,
// while an event type of none is a blank. A host given without --local is printed as "(Any host)".
TEST(CheckCli, MessageLineFollowsTheAttributeOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string msgLine;
    } cases[] = {
        {{"--host", "db1"}, "MSG,-,\"\", ,\"x\",db1(Any host),System,EMG,NORM,0"},
        {{"--host", "db1", "--local", "--event-type-none", "--message-type", "2"},
         "MSG,-,\"\", ,\"x\",db1(Localhost), ,EMG,REPLY,0"},
        {{"--event-type-unknown", "--display-mode", "4", "--number", "12"},
         "MSG,-,\"\", ,\"x\",?,?,WARN,NORM,12"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--message", "x"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProcessResult r = Check(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // One character more than the expected line is compared, so an extra field at its end
        // would be noticed.
        EXPECT_EQ(r.out.substr(sizeof kHeader - 1, c.msgLine.size() + 1), c.msgLine + "\n");
    }
}

// An event-log entry is first turned into a message text, "SE:Security: Error: 529:", and then
// split like a typed one. Label, error type and body therefore come from that text; with no
// description, the body is just "529:".
TEST(CheckCli, EventLogMessageAndJson) {
    ProcessResult r = Check({"--event-log", "--log-kind", "security", "--source", "Security",
                             "--event-id", "529", "--type", "audit-failure", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["index"], 0);
    const auto& m = doc["message"];
    EXPECT_EQ(m["message"], "SE:Security: Error: 529:");
    EXPECT_EQ(m["label"], "SE:Security");
    EXPECT_EQ(m["errorType"], 3);
    EXPECT_EQ(m["errorTypeName"], "Error");
    EXPECT_EQ(m["text"], "529:");
    EXPECT_EQ(m["eventType"]["state"], "specified");
    EXPECT_EQ(m["eventType"]["text"], "Security");
    EXPECT_EQ(m["host"]["state"], "unknown");
    EXPECT_EQ(m["displayMode"]["code"], 2);
    EXPECT_EQ(m["messageType"]["text"], "Normal Message");
    EXPECT_EQ(m["messageNumber"]["code"], 0);
    EXPECT_EQ(m["occurred"]["valid"], false);
    const auto& results = doc["results"];
    // Without --mode all five rows are listed, including the one that is switched off.
    ASSERT_EQ(results.size(), 5u);
    // DEFNUM 2 is missing because it belongs to the event-log line. The row number counts
    // monitor-message lines only, so row 5 is DEFNUM 6.
    const int defnums[] = {1, 3, 4, 5, 6};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(results[i]["row"], i + 1);
        EXPECT_EQ(results[i]["DEFNUM"], defnums[i]);
    }
    // The array has the order of LineResult: verdict, eight attributes, schedule. The 2 means
    // undecided and follows from the unknown host in cell 4, while the final 1 is the schedule of
    // row 2.
    EXPECT_EQ(results[1]["cells"], nlohmann::json::parse("[2,1,1,1,-2147483648,1,1,1,1,1]"));
    // Beside each number its word: the unknown host, the scheduled line.
    EXPECT_EQ(results[1]["cellWords"],
              nlohmann::json::parse(R"(["undecided","matched","matched","matched","unknown",
                                        "matched","matched","matched","matched","scheduled"])"));
    // A row that is switched off has the same number in the verdict and in the attributes, but the
    // words differ: "off" for cell 0 and "not-compared" for the others.
    EXPECT_EQ(results[2]["cells"][0], 1073741824);
    EXPECT_EQ(results[2]["cells"][9], 0);
    EXPECT_EQ(results[2]["cellWords"][0], "off");
    EXPECT_EQ(results[2]["cellWords"][1], "not-compared");
    EXPECT_EQ(results[2]["cellWords"][9], "not-scheduled");

    // The type "(None)" gives Error and Very Important; the monitored event
    // type follows the log.
    r = Check({"--event-log", "--source", "svc", "--event-id", "7", "--type", "none",
               "--description", "disk full", "--json", "--mode", "matched"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json none = nlohmann::json::parse(r.out);
    EXPECT_EQ(none["message"]["message"], "AP:svc: Error: 7:disk full");
    EXPECT_EQ(none["message"]["displayMode"]["code"], 1);
    EXPECT_EQ(none["message"]["eventType"]["text"], "Application");
    // Row 5 wants number 7 and display mode 1. The display mode is 1 here, yet the row is not
    // listed, so the event ID 7 has not become the message number.
    ASSERT_EQ(none["results"].size(), 1u);
    // DEFNUM 5 is row 4, which wants the event type Application and the text "disk"; the
    // description supplies the latter.
    EXPECT_EQ(none["results"][0]["DEFNUM"], 5);
}

// Every refusal ends with status 2 and an empty standard output, whether the option itself is
// wrong or the message cannot be built from its values.
TEST(CheckCli, RefusedMessagesAndUsageErrors) {
    // An event ID that is missing and one that is empty give the same request to specify it. Text
    // that is no number, such as "12a", gets the range message, and so does a value of twenty
    // digits that does not fit into 64 bits. Display mode 5 and message type 1 are refused,
    // although a definition line may hold both with the meaning "any".
    struct Case {
        std::vector<std::string> args;
        std::string err;  // part of stderr
    } cases[] = {
        {{"--event-log", "--source", "s"},
         "Specify the Event ID. \n(Log type, Event ID and Source fields are required.)"},
        {{"--event-log", "--source", "s", "--event-id", ""}, "Specify the Event ID."},
        {{"--event-log", "--source", "s", "--event-id", "12a"},
         "Set event ID within the range of 0 to 65535."},
        {{"--event-log", "--source", "s", "--event-id", "70000"},
         "Set event ID within the range of 0 to 65535."},
        {{"--event-log", "--source", "s", "--event-id", "99999999999999999999"},
         "Set event ID within the range of 0 to 65535."},
        {{"--event-log", "--event-id", "1"},
         "Specify the source. \n(Log type, Event ID and Source fields are required.)"},
        {{"--event-log", "--event-id", "1", "--source", "s", "--log-kind", "system", "--type",
          "audit-failure"},
         "Auditing process results is not available for logs other than security log."},
        {{"--event-log", "--event-id", "1", "--source", "s", "--type", "audit-success"},
         "Auditing process results is not available"},
        {{"--message", "x", "--event-type", ""}, "Specify the monitored event type."},
        {{"--message", "x", "--number", ""}, "Specify the message number."},
        {{"--message", "x", "--number", "12x"}, "Specify the message number between 0 and 999."},
        {{"--message", "x", "--number", "1000"}, "Specify the message number between 0 and 999."},
        {{}, "exactly one of --message"},
        {{"--message", "x", "--event-log"}, "exactly one of --message"},
        {{"--message", "x", "--message", "y"}, "--message given more than once"},
        {{"--message"}, "--message needs a value"},
        {{"--message", "x", "--mode", "some"}, "--mode takes all, upto or matched"},
        {{"--message", "x", "--local"}, "--local needs --host"},
        {{"--message", "x", "--host", "h", "--host-unknown"}, "exclude each other"},
        {{"--message", "x", "--event-type-none", "--event-type-unknown"}, "exclude each other"},
        {{"--message", "x", "--display-mode", "5"}, "--display-mode takes"},
        {{"--message", "x", "--message-type", "1"}, "--message-type takes"},
        {{"--message", "x", "--event-id", "5"}, "need --event-log"},
        {{"--message", "x", "stray"}, "unexpected argument 'stray'"},
        {{"--event-log", "--event-id", "1", "--source", "s", "--log-kind", "other"},
         "--log-kind takes"},
        {{"--event-log", "--event-id", "1", "--source", std::string(254, 's')}, "at most 253"},
    };
    for (const Case& c : cases) {
        ProcessResult r = Check(c.args);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // The refusal comes before any output, so a caller never sees half a block.
        EXPECT_EQ(r.out, "") << c.err;
    }
    // The longest accepted field.
    ProcessResult r = Check({"--event-log", "--event-id", "65535", "--source",
                             std::string(253, 's'), "--category", std::string(64, 'c')});
    // Both limits are met exactly: 65535 is the highest event ID, and a source of 253 characters
    // passes where 254 is refused above.
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(CheckCli, OptionValuesAreTakenAsTheyAre) {
    // A message text that looks like an option is still the message.
    ProcessResult r = Check({"--message", "--json"});
    // The word after --message is taken as its value without a look at its dashes. It therefore
    // does not switch on JSON, and the output is the plain block with "--json" as the body.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("MSG,-,\"\", ,\"--json\","), std::string::npos) << r.out;
}

TEST(CheckCli, TableThatCannotBeLoaded) {
    TempDir dir;
    const std::string bad = dir.Write("bad", "not a definition file\r\n");
    // Started directly, since Check would put the good table on the command line.
    ProcessResult r = RunProcess(CheckToolPath(), {"check", "--text", bad, "--message", "x"});
    // A table that cannot be read has a status of its own, 3. Leaving out --text, as in the second
    // run, is a usage error with status 2.
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("reader code: "), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    r = RunProcess(CheckToolPath(), {"check", "--message", "x"});
    EXPECT_EQ(r.status, 2);
}

// Two runs write to one log, so the second must add to the file and not replace it. In the first
// run, upto stops at row 1, which matches. The second has no matching row and still writes the
// header, the MSG line and the closing empty line.
TEST(CheckCli, LogFileGetsBlocksAppendedWithCrLf) {
    TempDir dir;
    const std::string log = dir.path() + "/result.log";
    ProcessResult first = Check({"--message", "APL01: ERROR: a", "--log", log, "--mode", "upto"});
    ASSERT_EQ(first.status, 0) << first.err;
    ProcessResult second = Check({"--message", "b", "--log", log, "--mode", "matched"});
    ASSERT_EQ(second.status, 0) << second.err;
    const std::string crlf =
        "LINE,FILTER,LABEL,ERRTYPE,MSGTEXT,HOST,CATEGORY,DISPLAYMODE,MSGTYPE,NUMBER\r\n"
        "MSG,-,\"APL01\",Error,\"a\",?,System,EMG,NORM,0\r\n"
        "1,o,o,o,o,o,o,o,o,o\r\n"
        "\r\n"
        "LINE,FILTER,LABEL,ERRTYPE,MSGTEXT,HOST,CATEGORY,DISPLAYMODE,MSGTYPE,NUMBER\r\n"
        "MSG,-,\"\", ,\"b\",?,System,EMG,NORM,0\r\n"
        "\r\n";
    EXPECT_EQ(ReadWholeFile(log), crlf);
    // stdout has the same blocks with LF.
    EXPECT_EQ(first.out + second.out, [&] {
        // Takes the carriage returns out of the expected log, which leaves what both runs printed,
        // one after the other.
        std::string lf;
        for (char c : crlf) {
            if (c != '\r') lf += c;
        }
        return lf;
    }());
}

TEST(CheckCli, LogFileThatCannotBeWrittenFailsTheCommandAfterTheCheck) {
    TempDir dir;
    ::mkfifo((dir.path() + "/fifo").c_str(), 0600);
    // A directory that does not exist, a path that is itself a directory, and a FIFO that nobody
    // reads. A plain blocking open of the FIFO for writing would wait for a reader, and this test
    // would then hang instead of failing.
    const std::string paths[] = {dir.path() + "/no/such/dir/x.log", dir.path(),
                                 dir.path() + "/fifo"};
    for (const std::string& path : paths) {
        ProcessResult r = Check({"--message", "x", "--log", path});
        // Status 4 sets a log that could not be written apart from usage errors (2) and from a
        // table that could not be loaded (3).
        EXPECT_EQ(r.status, 4) << path;
        EXPECT_NE(r.err.find("cannot write the log file"), std::string::npos) << r.err;
        // The check itself is printed whole.
        EXPECT_EQ(r.out.substr(0, sizeof kHeader - 1), kHeader) << path;
    }
}

TEST(CheckCli, JapaneseInterfaceWithShiftJisBytes) {
    // 東京: エラー: 日本  in Shift-JIS.
    const std::string text = "\x93\x8c\x8b\x9e: \x83\x47\x83\x89\x81\x5b: \x93\xfa\x96\x7b";
    // Language and code page are options of the whole program, so they are passed in before and
    // not among the arguments of check.
    ProcessResult r = Check({"--message", text}, {"--language", "ja", "--codepage", "932"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Label, body and the monitored event type システム stay Shift-JIS bytes.
    const std::string msg =
        "MSG,-,\"\x93\x8c\x8b\x9e\",Error,\"\x93\xfa\x96\x7b\",?,"
        "\x83\x56\x83\x58\x83\x65\x83\x80,";
    // Only the start of the MSG line is compared, up to the comma after the event type.
    EXPECT_EQ(r.out.substr(sizeof kHeader - 1, msg.size()), msg);

    r = Check({"--message", text, "--json"}, {"--language", "ja", "--codepage", "932"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    // JSON carries UTF-8, so the same label 東京 now has six bytes instead of the four of its
    // Shift-JIS form.
    EXPECT_EQ(doc["message"]["label"], "\xe6\x9d\xb1\xe4\xba\xac");
    EXPECT_EQ(doc["message"]["errorType"], 3);
    EXPECT_EQ(doc["message"]["errorTypeName"], "\xe3\x82\xa8\xe3\x83\xa9\xe3\x83\xbc");
    EXPECT_EQ(doc["message"]["eventType"]["text"],
              "\xe3\x82\xb7\xe3\x82\xb9\xe3\x83\x86\xe3\x83\xa0");

    // The English interface does not know the Japanese prefix.
    r = Check({"--message", text, "--json"}, {"--language", "en", "--codepage", "932"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The code page is still 932 and only the language has changed. This shows that the error type
    // words depend on the interface language; an unknown prefix leaves the error type at 0.
    EXPECT_EQ(nlohmann::json::parse(r.out)["message"]["errorType"], 0);
}

}  // namespace
