// The systemd journal as a message source: a journal file written by the
// test (journal export format, turned into a journal file by
// systemd-journal-remote) gives, message for message, what the syslog reader
// gives for the equivalent syslog lines; --since and --until; the line each
// entry becomes.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sources/journal_reader.h"
#include "sources/read_line.h"
#include "sources/syslog_reader.h"
#include "tests/sources/source_test_support.h"
#include "tests/support/test_text.h"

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

// TMPDIR set to a folder for the life of the object, and then put back.
class TmpDirSetting {
public:
    explicit TmpDirSetting(const std::string& folder) {
        const char* saved = std::getenv("TMPDIR");
        if (saved != nullptr) saved_ = saved;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TmpDirSetting() {
        if (saved_) {
            ::setenv("TMPDIR", saved_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    TmpDirSetting(const TmpDirSetting&) = delete;
    TmpDirSetting& operator=(const TmpDirSetting&) = delete;

private:
    std::optional<std::string> saved_;
};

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
        EXPECT_EQ(a.m_host.DisplayText(TestText().Strings()),
                  b.m_host.DisplayText(TestText().Strings()));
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
    JournalReader reader(TestTextOfMode(0), journal, std::nullopt, std::nullopt);
    auto list = ReadAll(reader);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(sink.ids.empty());

    const std::string lines =
        "Dec 21 10:15:30 web01 sshd[4242]: Accepted password for root\n"
        "Dec 21 10:16:30 web01 kernel: eth0: link up\n"
        "Dec 21 10:16:31 db02 cron[7]: ERROR: job failed\n"
        "Dec 21 10:16:32 db02 no tag at all\n"
        "Jan  2 10:15:30 localhost app: first#012second\n";
    SyslogReader syslog(TestTextOfMode(0), Write(lines, "syslog"));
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
        JournalReader reader(TestTextOfMode(0), journal, c.since, c.until);
        auto list = ReadAll(reader);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(MessageTexts(*list), c.texts);
    }
    // The folder that holds the file reads the same.
    JournalReader folder(TestTextOfMode(0), dir.path(), At(240), std::nullopt);
    auto list = ReadAll(folder);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(MessageTexts(*list), std::vector<std::string>{"t: m4"});
}

// The journal's texts are UTF-8: in either language the messages are those
// the syslog reader makes of the same lines in a file read as UTF-8, each
// converted into the active code page (a broken sequence becoming one
// replacement, the rest of its entry kept).
TEST_F(JournalReaderTest, UnicodeTextsAreConvertedAsAUtf8FileIs) {
    const std::string disk = "\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF";  // katakana
    const std::string journal = Journal({
        {At(0), {"_HOSTNAME=h", "SYSLOG_IDENTIFIER=t", "MESSAGE=" + disk + " full"}},
        {At(1), {"_HOSTNAME=h", "SYSLOG_IDENTIFIER=t", "MESSAGE=caf\xC3\xA9 \xFF broken"}},
    });
    if (journal.empty()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    const std::string lines =
        "Dec 21 10:15:30 h t: " + disk + " full\nDec 21 10:15:31 h t: caf\xC3\xA9 \xFF broken\n";
    const std::string syslogFile = Write(lines, "syslog");
    for (bool japanese : {false, true}) {
        SCOPED_TRACE(japanese);
        if (japanese) {
            UseJapanese();
        } else {
            UseEnglish();
        }
        const int mode = japanese ? 1 : 0;
        JournalReader reader(TestTextOfMode(mode), journal, std::nullopt, std::nullopt);
        auto list = ReadAll(reader);
        SyslogReader syslog(TestTextOfMode(mode), syslogFile);
        syslog.SetEncoding(SourceEncoding::Utf8);
        auto expected = ReadAll(syslog);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(expected, nullptr);
        ExpectSameMessages(*list, *expected);
        EXPECT_EQ(list->items[0]->m_message, "t: " + FromUtf8(disk, TestCodePage()) + " full");
    }
    EXPECT_TRUE(sink.ids.empty());
}

// The wall clock may step back between entries (here from +300 s to +100 s):
// the bounds hold for every entry, and an entry after --until does not end
// the reading while entries within the bounds follow.
TEST_F(JournalReaderTest, BoundsHoldWhenTheClockStepsBack) {
    std::vector<Entry> entries;
    const std::uint64_t seconds[] = {0, 300, 100, 400, 150};
    for (int i = 0; i < 5; ++i) {
        entries.push_back(
            {At(seconds[i]),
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
        {std::nullopt, At(200), {"t: m0", "t: m2", "t: m4"}},
        {At(120), std::nullopt, {"t: m1", "t: m3", "t: m4"}},
        {At(50), At(350), {"t: m1", "t: m2", "t: m4"}},
        {At(301), At(399), {}},
    };
    for (const Case& c : cases) {
        JournalReader reader(TestTextOfMode(0), journal, c.since, c.until);
        auto list = ReadAll(reader);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(MessageTexts(*list), c.texts);
        ExpectIndexesInOrder(*list);
    }
    EXPECT_TRUE(sink.ids.empty());
}

// A message longer than the longest line the syslog reader takes is cut as
// that reader cuts the line, and the first such entry is named by its place.
TEST_F(JournalReaderTest, ALongMessageIsCutAsItsLineIs) {
    const std::string longText(kSourceLineLimit + 100, 'x');
    const std::string journal = Journal({
        {At(0), {"_HOSTNAME=h", "SYSLOG_IDENTIFIER=t", "MESSAGE=short"}},
        {At(1), {"_HOSTNAME=h", "SYSLOG_IDENTIFIER=t", "MESSAGE=" + longText}},
        {At(2), {"_HOSTNAME=h", "SYSLOG_IDENTIFIER=t", "MESSAGE=y" + longText}},
        {At(3), {"_HOSTNAME=h", "SYSLOG_IDENTIFIER=t", "MESSAGE=after"}},
    });
    if (journal.empty()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    JournalReader reader(TestTextOfMode(0), journal, std::nullopt, std::nullopt);
    SourceRead read = reader.Read();
    const std::string lines =
        "Dec 21 10:15:30 h t: short\n"
        "Dec 21 10:15:31 h t: " +
        longText +
        "\n"
        "Dec 21 10:15:32 h t: y" +
        longText +
        "\n"
        "Dec 21 10:15:33 h t: after\n";
    SyslogReader syslog(TestTextOfMode(0), Write(lines, "syslog"));
    SourceRead expected = syslog.Read();
    ASSERT_NE(read.list, nullptr);
    ASSERT_NE(expected.list, nullptr);
    ExpectSameMessages(*read.list, *expected.list);
    ASSERT_EQ(read.notices.size(), 1u);
    ASSERT_EQ(expected.notices.size(), 1u);
    EXPECT_EQ(read.notices[0].stringId, expected.notices[0].stringId);
    EXPECT_EQ(read.notices[0].Insert(), "2");
    EXPECT_EQ(expected.notices[0].Insert(), "2");
}

// Nothing of the journal goes to a temporary file: a temporary folder stays
// empty, and one that cannot take a file does not stop the reading.
TEST_F(JournalReaderTest, NoTemporaryFileIsWritten) {
    const std::string journal =
        Journal({{At(0), {"_HOSTNAME=h", "SYSLOG_IDENTIFIER=t", "MESSAGE=one"}},
                 {At(1), {"_HOSTNAME=h", "SYSLOG_IDENTIFIER=t", "MESSAGE=two"}}});
    if (journal.empty()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    const std::string empty = dir.path() + "/tmp";
    ASSERT_EQ(::mkdir(empty.c_str(), 0700), 0);
    // A regular file as the folder: no file can be made under it, whoever
    // runs the test.
    const std::string notAFolder = Write("", "plain-file");
    for (const std::string& tmp : {empty, notAFolder}) {
        SCOPED_TRACE(tmp);
        std::unique_ptr<ReadMsgList> list;
        {
            TmpDirSetting setting(tmp);
            JournalReader reader(TestTextOfMode(0), journal, std::nullopt, std::nullopt);
            list = ReadAll(reader);
        }
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(MessageTexts(*list), (std::vector<std::string>{"t: one", "t: two"}));
        EXPECT_TRUE(sink.ids.empty());
    }
    DIR* folder = ::opendir(empty.c_str());
    ASSERT_NE(folder, nullptr);
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(folder)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(folder);
    EXPECT_TRUE(names.empty());
}

// A journal of some thousands of entries comes out a batch at a time, in
// order, each batch as full as asked for until the last.
TEST_F(JournalReaderTest, ALargeJournalStreamsInBatches) {
    constexpr std::size_t kEntries = 5000;
    constexpr std::size_t kBatch = 128;
    std::vector<Entry> entries;
    entries.reserve(kEntries);
    for (std::size_t i = 0; i < kEntries; ++i) {
        entries.push_back({At(i),
                           {"_HOSTNAME=h", "SYSLOG_IDENTIFIER=t", "_PID=" + std::to_string(i % 97),
                            "MESSAGE=entry " + std::to_string(i)}});
    }
    const std::string journal = Journal(entries);
    if (journal.empty()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    JournalReader reader(TestTextOfMode(0), journal, std::nullopt, std::nullopt);
    SourceOpen open = reader.Open();
    ASSERT_NE(open.stream, nullptr);
    MessageStream& stream = *open.stream;
    std::vector<std::unique_ptr<CCheckMessage>> batch;
    std::size_t seen = 0;
    std::size_t batches = 0;
    while (stream.Next(batch, kBatch)) {
        ++batches;
        ASSERT_EQ(batch.size(), std::min(kBatch, kEntries - seen));
        for (const auto& message : batch) {
            ASSERT_EQ(message->m_index, static_cast<int>(seen));
            ASSERT_EQ(message->m_message,
                      "t[" + std::to_string(seen % 97) + "]: entry " + std::to_string(seen));
            ++seen;
        }
        EXPECT_EQ(stream.Count(), seen);
    }
    EXPECT_EQ(seen, kEntries);
    EXPECT_EQ(batches, (kEntries + kBatch - 1) / kBatch);
    EXPECT_TRUE(batch.empty());
    EXPECT_TRUE(stream.Notices().empty());
    EXPECT_FALSE(stream.Discarded());
    EXPECT_EQ(stream.Skipped(), 0u);
    // Asked again after the end, the stream stays ended.
    EXPECT_FALSE(stream.Next(batch, kBatch));
}

TEST_F(JournalReaderTest, AFileThatIsNoJournal) {
    JournalReader reader(TestTextOfMode(0), Write("not a journal", "x.journal"), std::nullopt,
                         std::nullopt);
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
