// Reading case files: the fields of a case, and every fault named with its
// place in the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tabletools/case_file.h"
#include "tests/support/test_text.h"

namespace {

// Two cases cover the fields between them: the first is built on a message, the second on an
// event-log record.
TEST(CaseFile, ReadsEveryFieldOfACase) {
    CaseFile file;
    std::string error;
    ASSERT_TRUE(ParseCaseFile(TestText().codePage, "dir/cases.yaml",
                              "table: {csv: tables/t.csv}\n"
                              "cases:\n"
                              "  - name: one\n"
                              "    message: \"AGNT: ERROR: x\"\n"
                              "    host: web02\n"
                              "    local: true\n"
                              "    event-type: Security\n"
                              "    display-mode: 3\n"
                              "    message-type: unknown\n"
                              "    number: 12\n"
                              "    catches: 10\n"
                              "    matched: [10, 30]\n"
                              "    undecided: []\n"
                              "  - name: two\n"
                              "    event-log: {log-kind: system, event-id: 7, source: S, type: "
                              "warning, category: C, description: D}\n"
                              "    host-unknown: yes\n"
                              "    event-type-none: true\n"
                              "    catches: none\n",
                              file, error))
        << error;
    ASSERT_TRUE(file.table);
    EXPECT_EQ(file.table->kind, CaseTableKind::Csv);
    // The relative path is taken from the directory of the case file, "dir", not from the working
    // directory.
    EXPECT_EQ(file.table->path, "dir/tables/t.csv");
    ASSERT_EQ(file.cases.size(), 2u);
    const TestCase& a = file.cases[0];
    EXPECT_EQ(a.name, "one");
    EXPECT_EQ(a.where.line, 3);
    EXPECT_EQ(a.message, "AGNT: ERROR: x");
    EXPECT_EQ(a.attributes.host, "web02");
    EXPECT_TRUE(a.attributes.local);
    EXPECT_EQ(a.attributes.eventType, "Security");
    // Written as a bare number in the file but kept as text, like `number` and the event id below;
    // `catches` and `matched` become real numbers.
    EXPECT_EQ(a.attributes.displayMode, "3");
    EXPECT_EQ(a.attributes.messageType, "unknown");
    EXPECT_EQ(a.attributes.number, "12");
    EXPECT_EQ(a.catches, 10u);
    EXPECT_EQ(a.matched, (std::vector<uint32_t>{10, 30}));
    // An empty list is accepted and holds no numbers. The second case leaves out `matched`, which
    // stays unset.
    EXPECT_EQ(a.undecided, std::vector<uint32_t>{});
    const TestCase& b = file.cases[1];
    ASSERT_TRUE(b.eventLog);
    EXPECT_EQ(b.eventLog->logKind, "system");
    EXPECT_EQ(b.eventLog->eventId, "7");
    EXPECT_EQ(b.eventLog->type, "warning");
    EXPECT_EQ(b.eventLog->description, "D");
    // "yes" is read as true, just like the "true" of the other flags.
    EXPECT_TRUE(b.attributes.hostUnknown);
    EXPECT_TRUE(b.attributes.eventTypeNone);
    // "none" leaves the value unset, yet the key itself must be written: a case without "catches"
    // is refused, as the fault table below shows.
    EXPECT_FALSE(b.catches);
    EXPECT_FALSE(b.matched);

    // An absolute table path stays; a file without a table leaves it to the
    // command line.
    ASSERT_TRUE(ParseCaseFile(TestText().codePage, "c.yaml", "table: {dir: /etc/t}\ncases: []\n", file, error));
    EXPECT_EQ(file.table->path, "/etc/t");
    // `file` still holds the table /etc/t from the call before, so this also checks that a new
    // parse clears the old result.
    ASSERT_TRUE(ParseCaseFile(TestText().codePage, "c.yaml", "cases: []\n", file, error));
    EXPECT_FALSE(file.table);
}

TEST(CaseFile, FaultsAreNamedWithLineAndColumn) {
    const std::string head = "cases:\n  - name: a\n";
    struct Case {
        std::string text;
        // How the message must begin, as file:line:column with both counted from 1. A bad value is
        // marked at the value, an unknown or repeated key at that key, and something missing from
        // a case at the case's start, 2:5. For the second "event-id" that gives column 41. An
        // empty text has no place to name, so only the file stands there.
        std::string error;
    } cases[] = {
        {"", "c.yaml: a case file must be a mapping with \"cases\""},
        {"table: {text: t}\n", "c.yaml:1:1: the file has no \"cases\""},
        {"tables: {text: t}\ncases: []\n", "c.yaml:1:1: unknown key \"tables\" (table, cases)"},
        {"table: [t]\ncases: []\n", "c.yaml:1:8: \"table\" must be one of"},
        {"table: {text: \"\"}\ncases: []\n", "c.yaml:1:15: the table path is empty"},
        {"cases: {a: 1}\n", "c.yaml:1:8: \"cases\" must be a list"},
        {"cases:\n  - just text\n", "c.yaml:2:5: a case must be a mapping"},
        {head + "    message: x\n    catches: 1\n    colour: red\n",
         "c.yaml:5:5: unknown key \"colour\""},
        {head + "    message: x\n    message: y\n    catches: 1\n",
         "c.yaml:4:5: \"message\" given twice"},
        {"cases:\n  - message: x\n    catches: 1\n", "c.yaml:2:5: the case has no \"name\""},
        {head + "    catches: 1\n", "c.yaml:2:5: the case \"a\" needs exactly one of"},
        {head + "    message: x\n", "c.yaml:2:5: the case \"a\" has no \"catches\""},
        {head + "    message: x\n    catches: -1\n", "c.yaml:4:14: \"catches\" must be a DEFNUM"},
        {head + "    message: x\n    catches: 9999999999\n",
         "c.yaml:4:14: \"catches\" is out of range"},
        {head + "    message: x\n    catches: 1\n    matched: [1, x]\n",
         "c.yaml:5:18: \"matched\" must be a DEFNUM"},
        {head + "    message: x\n    catches: 1\n    local: maybe\n",
         "c.yaml:5:12: \"local\" must be true or false"},
        {head + "    message: {a: 1}\n    catches: 1\n",
         "c.yaml:3:14: \"message\" must be a text or number"},
        {head + "    event-log: {id: 1}\n    catches: 1\n",
         "c.yaml:3:17: unknown key \"id\" in event-log"},
        {head + "    event-log: [1]\n    catches: 1\n",
         "c.yaml:3:16: \"event-log\" must be a mapping"},
        {"table: {text: t}\ntable: {text: u}\ncases: []\n", "c.yaml:2:1: \"table\" given twice"},
        {"cases: []\ncases: []\n", "c.yaml:2:1: \"cases\" given twice"},
        {head + "    event-log: {event-id: 1, source: S, event-id: 2}\n    catches: 1\n",
         "c.yaml:3:41: \"event-id\" given twice in event-log"},
        {head + "    message: x\n    source: {kind: syslog, path: s, index: 1}\n    catches: 1\n",
         "c.yaml:2:5: the case \"a\" needs exactly one of"},
        {head + "    source: {kind: syslog, path: s}\n    catches: 1\n",
         "c.yaml:3:13: \"source\" needs kind, path and index"},
        {head + "    source: {kind: syslog, path: s, index: -2}\n    catches: 1\n",
         "c.yaml:3:44: \"index\" must be a record number"},
        {head + "    source: {kind: syslog, path: s, index: 1, colour: red}\n    catches: 1\n",
         "c.yaml:3:47: unknown key \"colour\" in source"},
        {head + "    source: [1]\n    catches: 1\n", "c.yaml:3:13: \"source\" must be a mapping"},
        {"cases: [\n", "c.yaml:2:1: "},
        {"cases:\n  - name: \"a\n", "c.yaml:"},
    };
    for (const Case& c : cases) {
        CaseFile file;
        std::string error;
        EXPECT_FALSE(ParseCaseFile(TestText().codePage, "c.yaml", c.text, file, error)) << c.text;
        // Only the beginning is compared, so a row may stop early, as the two broken YAML texts at
        // the end do, and leave the rest of the wording open. An error shorter than expected still
        // fails.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
    }
}

// A file of a few megabytes cannot name gigabytes through aliases, nor hold
// a text larger than any message: it is refused at the place, quickly.
TEST(CaseFile, SizesAreBoundedWhereverTheyAreReached) {
    const std::string big(std::size_t{1} << 20, 'm');  // 1 MiB, the most one text may hold
    // Staying 16 bytes under 1 MiB keeps this text within the limit for a single text, so that
    // only the total can refuse the file. The anchor m lets later cases repeat it.
    std::string bomb = "cases:\n  - {name: c, message: &m \"" + big.substr(0, big.size() - 16) +
                       "\", catches: 1}\n";
    // Each short line adds nearly 1 MiB once its alias is expanded. The file itself stays a little
    // over 1 MiB, far below the 16 MiB bound on file size, but would expand to about 100 MiB.
    for (int i = 0; i < 100; ++i) {
        bomb += "  - {name: c" + std::to_string(i) + ", message: *m, catches: 1}\n";
    }
    // Texts above the 32 MiB the whole file may expand to fail at the case that crosses it.
    struct Case {
        // The first text holds one byte more than 1 MiB, and the last is a single comment one byte
        // over 16 MiB, so both sit just past their bound.
        std::string text;
        std::string error;
    } cases[] = {
        {"cases:\n  - {name: a, message: \"" + big + "x\", catches: 1}\n",
         "c.yaml:2:24: \"message\" is longer than 1 MiB"},
        {bomb, "c.yaml:"},
        {std::string((std::size_t{16} << 20) + 1, '#'),
         "c.yaml: the file is larger than 16 MiB, more than a case file holds"},
    };
    for (const Case& c : cases) {
        CaseFile file;
        std::string error;
        EXPECT_FALSE(ParseCaseFile(TestText().codePage, "c.yaml", c.text, file, error));
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    }
    CaseFile file;
    std::string error;
    // The table above checks only that this text is refused; here the reason counts too. The
    // assertion must stop the test on success, since the line number is then read out of the
    // error.
    ASSERT_FALSE(ParseCaseFile(TestText().codePage, "c.yaml", bomb, file, error));
    EXPECT_NE(error.find("expands to more than 32 MiB of texts"), std::string::npos) << error;
    // The crossing case is the 33rd or so, on its own line.
    const int line = std::stoi(error.substr(7));
    EXPECT_GT(line, 25);
    EXPECT_LT(line, 40);
}

// A case file on disk larger than the bound is refused without being read
// whole.
TEST(CaseFile, LargeFileOnDiskIsRefused) {
    // mkstemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/vexorin-cases-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    // ftruncate lengthens the file without writing data, so it takes hardly any disk space while
    // its reported size is 64 times the bound.
    ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);  // 1 GiB, sparse
    close(fd);
    CaseFile file;
    std::string error;
    EXPECT_FALSE(ReadCaseFile(TestText().codePage, name, file, error));
    // The whole message is compared: it carries no line or column, because the size of the file is
    // at fault and not a place in it.
    EXPECT_EQ(error,
              std::string(name) + ": the file is larger than 16 MiB, more than a case file holds");
    unlink(name);
}

TEST(CaseFile, ASourceRecordResolvesAgainstTheCaseFile) {
    CaseFile file;
    std::string error;
    ASSERT_TRUE(ParseCaseFile(TestText().codePage, "dir/c.yaml",
                              "cases:\n  - name: r\n    source: {kind: monlog, path: logs/m.log, "
                              "index: 12, label: BATCH, error-type: ERROR}\n    catches: none\n"
                              "  - name: e\n    source: {kind: evtlog, path: System, index: 0}\n"
                              "    catches: 3\n",
                              file, error))
        << error;
    // Must stop the test when the count is wrong, as both cases are indexed below.
    ASSERT_EQ(file.cases.size(), 2u);
    // Refers into `file`, so `file` must not be parsed into again while `s` is in use.
    const CaseSource& s = *file.cases[0].source;
    EXPECT_EQ(s.kind, "monlog");
    EXPECT_EQ(s.path, "dir/logs/m.log");
    EXPECT_EQ(s.index, 12);
    // Comparing with a filled optional checks both that the label was set and what it says.
    EXPECT_EQ(s.label, std::optional<std::string>("BATCH"));
    EXPECT_EQ(s.errorType, std::optional<std::string>("ERROR"));
    EXPECT_FALSE(file.cases[0].catches);
    // The live event log is named, not a file.
    EXPECT_EQ(file.cases[1].source->path, "System");
}

TEST(CaseFile, UnreadableFileIsAnError) {
    CaseFile file;
    std::string error;
    EXPECT_FALSE(ReadCaseFile(TestText().codePage, "/nonexistent/cases.yaml", file, error));
    // Nothing was parsed, so the message names the path alone, without line or column.
    EXPECT_EQ(error, "/nonexistent/cases.yaml: cannot be read");
}

}  // namespace
