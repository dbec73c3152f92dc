// The systemd journal as a message source: a journal file written by the
// test (journal export format, turned into a journal file by
// systemd-journal-remote) gives, message for message, what the syslog reader
// gives for the equivalent syslog lines; --since and --until; the line each
// entry becomes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "sources/journal_reader.h"
#include "sources/syslog_reader.h"
#include "tests/sources/source_test_support.h"

namespace {

// 2026-12-21 10:15:30 UTC, in microseconds, plus `seconds`.
std::uint64_t At(std::uint64_t seconds) { return (1797848130ULL + seconds) * 1000000ULL; }

struct Entry {
    std::uint64_t usec;
    std::vector<std::string> fields;  // NAME=value, MESSAGE last
};

// The journal export format of the entries; a value with a line feed is
// written in its binary form.
std::string Export(const std::vector<Entry>& entries) {
    std::string out;
    std::uint64_t monotonic = 1000;
    for (const Entry& e : entries) {
        out += "__REALTIME_TIMESTAMP=" + std::to_string(e.usec) + "\n";
        out += "__MONOTONIC_TIMESTAMP=" + std::to_string(monotonic++) + "\n";
        out += "_BOOT_ID=0123456789abcdef0123456789abcdef\n";
        for (const std::string& f : e.fields) {
            const std::size_t eq = f.find('=');
            const std::string value = f.substr(eq + 1);
            if (value.find('\n') == std::string::npos) {
                out += f + "\n";
                continue;
            }
            out += f.substr(0, eq) + "\n";
            const std::uint64_t n = value.size();
            for (int i = 0; i < 8; ++i) out += static_cast<char>((n >> (8 * i)) & 0xff);
            out += value + "\n";
        }
        out += "\n";
    }
    return out;
}

class JournalReaderTest : public UtcSourcesTest {
protected:
    // A journal file of the entries; empty when it cannot be written here.
    std::string Journal(const std::vector<Entry>& entries) {
        const std::string tool = JournalRemote();
        if (tool.empty()) return {};
        const std::string input = Write(Export(entries), "entries.export");
        const std::string output = dir.path() + "/test.journal";
        ProcessResult r = RunProcess(tool, {"--output=" + output, input});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.status == 0 ? output : std::string();
    }
};

void ExpectSameMessages(const ReadMsgList& journal, const ReadMsgList& syslog) {
    ASSERT_EQ(journal.size(), syslog.size());
    EXPECT_EQ(journal.kind, syslog.kind);
    EXPECT_EQ(journal.timePrecision, syslog.timePrecision);
    for (std::size_t i = 0; i < journal.size(); ++i) {
        SCOPED_TRACE(i);
        const CCheckMessage& a = *journal.items[i];
        const CCheckMessage& b = *syslog.items[i];
        EXPECT_EQ(a.m_message, b.m_message);
        EXPECT_EQ(a.m_text, b.m_text);
        EXPECT_EQ(a.m_label, b.m_label);
        EXPECT_EQ(a.m_host.Name(), b.m_host.Name());
        EXPECT_EQ(a.m_host.DisplayText(), b.m_host.DisplayText());
        EXPECT_EQ(a.m_index, b.m_index);
        EXPECT_EQ(a.m_occurred.Text(), b.m_occurred.Text());
    }
}

TEST_F(JournalReaderTest, EntriesAreTheMessagesOfTheirSyslogLines) {
    const std::string journal = Journal({
        {At(0),
         {"_HOSTNAME=web01", "SYSLOG_IDENTIFIER=sshd", "_PID=4242",
          "MESSAGE=Accepted password for root"}},
        {At(60), {"_HOSTNAME=web01", "SYSLOG_IDENTIFIER=kernel", "MESSAGE=eth0: link up"}},
        {At(61), {"_HOSTNAME=db02", "_COMM=cron", "SYSLOG_PID=7", "MESSAGE=ERROR: job failed"}},
        {At(62), {"_HOSTNAME=db02", "MESSAGE=no tag at all"}},
        {At(86400 * 12), {"SYSLOG_IDENTIFIER=app", "MESSAGE=first\nsecond"}},
    });
    if (journal.empty()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    JournalReader reader(journal, std::nullopt, std::nullopt, 0);
    auto list = ReadAll(reader);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(sink.ids.empty());

    const std::string lines =
        "Dec 21 10:15:30 web01 sshd[4242]: Accepted password for root\n"
        "Dec 21 10:16:30 web01 kernel: eth0: link up\n"
        "Dec 21 10:16:31 db02 cron[7]: ERROR: job failed\n"
        "Dec 21 10:16:32 db02 no tag at all\n"
        "Jan  2 10:15:30 localhost app: first#012second\n";
    SyslogReader syslog(Write(lines, "syslog"), 0);
    auto expected = ReadAll(syslog);
    ASSERT_NE(expected, nullptr);
    ExpectSameMessages(*list, *expected);
    EXPECT_EQ(list->items[0]->m_message, "sshd[4242]: Accepted password for root");
    EXPECT_EQ(list->items[0]->m_host.Name(), "web01");
    EXPECT_EQ(list->items[4]->m_occurred.Text(), "01/02 10:15:30");
}

TEST_F(JournalReaderTest, SinceAndUntilLimitTheEntries) {
    std::vector<Entry> entries;
    for (int i = 0; i < 5; ++i) {
        entries.push_back(
            {At(static_cast<std::uint64_t>(60 * i)),
             {"_HOSTNAME=h", "SYSLOG_IDENTIFIER=t", "MESSAGE=m" + std::to_string(i)}});
    }
    const std::string journal = Journal(entries);
    if (journal.empty()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    struct Case {
        std::optional<std::uint64_t> since;
        std::optional<std::uint64_t> until;
        std::vector<std::string> texts;
    } cases[] = {
        {std::nullopt, std::nullopt, {"t: m0", "t: m1", "t: m2", "t: m3", "t: m4"}},
        {At(60), std::nullopt, {"t: m1", "t: m2", "t: m3", "t: m4"}},
        {std::nullopt, At(120), {"t: m0", "t: m1", "t: m2"}},
        {At(61), At(180), {"t: m2", "t: m3"}},
        {At(1000), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        JournalReader reader(journal, c.since, c.until, 0);
        auto list = ReadAll(reader);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(MessageTexts(*list), c.texts);
    }
    // The folder that holds the file reads the same.
    JournalReader folder(dir.path(), At(240), std::nullopt, 0);
    auto list = ReadAll(folder);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(MessageTexts(*list), std::vector<std::string>{"t: m4"});
}

TEST_F(JournalReaderTest, AFileThatIsNoJournal) {
    JournalReader reader(Write("not a journal", "x.journal"), std::nullopt, std::nullopt, 0);
    EXPECT_EQ(ReadAll(reader), nullptr);
    EXPECT_EQ(sink.ids, std::vector<int>{32001});
}

TEST(JournalSyslogLine, TheLineOfAnEntry) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    struct Case {
        JournalEntryFields entry;
        const char* line;
    } cases[] = {
        {{At(0), "h", "tag", "12", "text"}, "Dec 21 10:15:30 h tag[12]: text"},
        {{At(0), "h", "tag", "", "text"}, "Dec 21 10:15:30 h tag: text"},
        {{At(0), "h", "", "12", "text"}, "Dec 21 10:15:30 h text"},
        {{At(0), "", "tag", "", "text"}, "Dec 21 10:15:30 localhost tag: text"},
        {{At(86400 * 12), "h", "t", "", "a\nb\r\x01\tc"}, "Jan  2 10:15:30 h t: a#012b#015#001\tc"},
        {{At(0), "h", "t", "", std::string("nul\0x", 5)}, "Dec 21 10:15:30 h t: nul#000x"},
    };
    for (const Case& c : cases) EXPECT_EQ(JournalSyslogLine(c.entry), c.line);
    ::unsetenv("TZ");
    ::tzset();
}

TEST(ParseJournalTime, TheFormsTaken) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    struct Case {
        const char* text;
        std::optional<std::uint64_t> usec;
    } cases[] = {
        {"2026-12-21 10:15:30", At(0)},
        {"2026-12-21 10:15", At(0) - 30000000},
        {"2026-12-21", At(0) - (10 * 3600 + 15 * 60 + 30) * 1000000ULL},
        {"@1797848130", At(0)},
        {"@", std::nullopt},
        {"yesterday", std::nullopt},
        {"2026-02-30", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-12-21 24:00:00", std::nullopt},
        {"2026-12-21T10:15:30", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseJournalTime(c.text), c.usec) << c.text;
    ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
