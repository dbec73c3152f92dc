// Calendar files: the example, names in the table's code page, every fault
// with its line, and files that are not regular or too large.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/codepage.h"
#include "tabletools/action_calendar.h"

namespace {

// The process id keeps test programs that run side by side off each other's files, and `name`
// tells the files of one program apart: with TMPDIR unset, process 4711 and "fifo" give
// /tmp/vexorin-calendar-4711-fifo. Only the path is built; the caller creates and removes the
// file.
std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/vexorin-calendar-" + std::to_string(::getpid()) +
           "-" + name;
}

TEST(ActionCalendar, ExampleFileInShiftJis) {
    CalendarSet set;
    CalendarError error;
    ASSERT_TRUE(ReadCalendarFile(std::string(VEXORIN_SOURCE_DIR) + "/examples/calendar.yaml",
                                 CODEPAGE_SHIFT_JIS, set, error))
        << error.Text();
    // The table writes the name in Shift-JIS; the file in UTF-8.
    const ActionCalendar* c = set.Find(FromUtf8("営業日", CODEPAGE_SHIFT_JIS));
    ASSERT_NE(c, nullptr);
    // The literal is UTF-8. Finding nothing under it shows that names are converted to the table's
    // code page on reading and are not kept in both spellings.
    EXPECT_EQ(set.Find("営業日"), nullptr);
    EXPECT_TRUE(c->IsWorkDay(CivilDayNumber(2026, 12, 22)));   // Tuesday
    EXPECT_FALSE(c->IsWorkDay(CivilDayNumber(2026, 12, 31)));  // holiday
    // This day and 2027-01-09 are both Saturdays, so the work week cannot tell them apart; only
    // the days listed in the file can.
    EXPECT_FALSE(c->IsWorkDay(CivilDayNumber(2027, 1, 2)));    // Saturday
    EXPECT_TRUE(c->IsWorkDay(CivilDayNumber(2027, 1, 9)));     // extra work day
}

TEST(ActionCalendar, FaultsNameTheLine) {
    struct Row {
        const char* text;
        int line;
        const char* what;
    };
    const Row rows[] = {
        {"- a\n", 1, "mapping with \"calendars\""},
        {"other: 1\n", 1, "unknown key \"other\""},
        {"calendars: 1\n", 1, "\"calendars\" must be a list"},
        {"calendars:\n  - work-week: [mon]\n", 2, "has no \"name\""},
        {"calendars:\n  - name: A\n    colour: red\n", 3, "unknown key \"colour\""},
        {"calendars:\n  - name: A\n    name: B\n", 3, "\"name\" given twice"},
        {"calendars:\n  - name: A\n    work-week: [mon, mo]\n", 3, "work-week"},
        {"calendars:\n  - name: A\n    work-week: [mon, Mon]\n", 3, "given twice"},
        {"calendars:\n  - name: A\n    holidays: [2027-02-29]\n", 3, "not a day"},
        {"calendars:\n  - name: A\n    holidays: [2027-1-5]\n", 3, "not a date"},
        {"calendars:\n  - name: A\n    holidays: 2027-01-05\n", 3, "must be a list"},
        {"calendars:\n  - name: A\n  - name: A\n", 3, "given twice"},
        {"calendars:\n  - name: ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", 2, "longer than 24 bytes"},
        {"calendars:\n  - name: [A]\n", 2, "\"name\" must be a text"},
        {"calendars:\n  - name: A\n    holidays: [2027-01-01\n", 4, "not valid YAML"},
    };
    for (const Row& r : rows) {
        CalendarSet set;
        CalendarError error;
        EXPECT_FALSE(ParseCalendars(r.text, "cal.yaml", CODEPAGE_UTF8, set, error)) << r.text;
        EXPECT_EQ(error.line, r.line) << r.text << " -> " << error.Text();
        EXPECT_NE(error.what.find(r.what), std::string::npos) << r.text << " -> " << error.Text();
        // rfind from position 0 can match only at the very start, so the message must begin with
        // the file name that was passed in.
        EXPECT_EQ(error.Text().rfind("cal.yaml:", 0), 0u) << error.Text();
    }
}

TEST(ActionCalendar, EmptyListAndDefaults) {
    CalendarSet set;
    CalendarError error;
    ASSERT_TRUE(ParseCalendars("calendars: []\n", "c", CODEPAGE_UTF8, set, error));
    EXPECT_TRUE(set.Empty());
    EXPECT_EQ(set.Digest(), "");
    // A calendar without a work week has no work day but its work-days.
    ASSERT_TRUE(ParseCalendars("calendars:\n  - name: N\n    work-days: [2027-01-05]\n", "c",
                               CODEPAGE_UTF8, set, error));
    EXPECT_TRUE(set.Find("N")->IsWorkDay(CivilDayNumber(2027, 1, 5)));
    // A Wednesday: without a work-week even an ordinary weekday is no work day.
    EXPECT_FALSE(set.Find("N")->IsWorkDay(CivilDayNumber(2027, 1, 6)));
}

TEST(ActionCalendar, DigestTellsCalendarsApart) {
    CalendarSet a, b, c;
    CalendarError error;
    const char* text = "calendars:\n  - name: N\n    work-week: [mon]\n";
    ASSERT_TRUE(ParseCalendars(text, "a", CODEPAGE_UTF8, a, error));
    // The same text under another file name must give the same digest; the calendar below keeps
    // the name N and changes only its week, which must change it.
    ASSERT_TRUE(ParseCalendars(text, "b", CODEPAGE_UTF8, b, error));
    ASSERT_TRUE(ParseCalendars("calendars:\n  - name: N\n    work-week: [tue]\n", "c",
                               CODEPAGE_UTF8, c, error));
    EXPECT_EQ(a.Digest(), b.Digest());
    EXPECT_NE(a.Digest(), c.Digest());
    EXPECT_EQ(a.Digest().size(), 16u);
}

TEST(ActionCalendar, FifoDirectoryLargeAndMissingFilesAreRefusedWithoutWaiting) {
    const std::string fifo = TempPath("fifo");
    ::unlink(fifo.c_str());
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test. mkfifo fails on an existing path, hence the unlink before it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = TempPath("big.yaml");
    {
        std::ofstream out(big);
        // The filler sits in a YAML comment, so the file is a valid empty list and can be refused
        // only for its size.
        out << "calendars: []\n#" << std::string(kCalendarFileLimit, 'x') << "\n";
    }
    struct Row {
        std::string path;
        const char* what;
    };
    const Row rows[] = {{fifo, "not a regular file"},
                        {"/", "not a regular file"},
                        {big, "larger than"},
                        {TempPath("missing.yaml"), "cannot be opened"}};
    for (const Row& r : rows) {
        CalendarSet set;
        CalendarError error;
        EXPECT_FALSE(ReadCalendarFile(r.path, CODEPAGE_UTF8, set, error)) << r.path;
        EXPECT_NE(error.Text().find(r.what), std::string::npos) << error.Text();
        EXPECT_EQ(error.Text().rfind(r.path, 0), 0u) << error.Text();
    }
    ::unlink(fifo.c_str());
    ::unlink(big.c_str());
}

}  // namespace
