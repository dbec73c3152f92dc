/*
 * Checks reading and writing of files made of sections and keys, first on strings in memory and
 * then on real files. ProfileLookup, ProfileWrite, ProfileDecimalPrefix and CutToBytes are called
 * as plain functions, while ProfileStore works on files in a temporary directory and in the code
 * page given to its constructor. Several tests fork processes that write at the same time, get
 * killed or hold a lock, and then look at what is left of the file. Those children report by exit
 * code or pipe, because a failed expectation inside a child would not reach the parent's results.
 */
#include "platform/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>

#include "platform/codepage.h"
#include "tests/support/run_process.h"

namespace {

// Holds one example of each lookup rule: a key before any section, a key repeated in another case,
// a section name that comes twice, and values with paired, unpaired and lone quotes.
const char kFile[] =
    "; settings\r\n"
    "orphan=before any section\r\n"
    "[SCREEN_POS]\r\n"
    "  MainLeft =  120  \r\n"
    "MainTop=-40\r\n"
    "mainleft=999\r\n"
    "\r\n"
    "[History]\r\n"
    "r_1=\"  padded  \"\r\n"
    "r_2='single'\r\n"
    "r_3=\"unbalanced\r\n"
    "r_4=\"\r\n"
    "\r\n"
    "[screen_pos]\r\n"
    "MainWidth=800\r\n";

TEST(Profile, LookupFollowsTheProfileRules) {
    struct Case {
        const char* section;
        const char* key;
        // No value means the key was not found, which is different from a key that is there with
        // an empty value.
        std::optional<std::string> value;
    } cases[] = {
        {"SCREEN_POS", "MainLeft", "120"},          // blanks trimmed, first key wins
        {"screen_pos", "MAINTOP", "-40"},           // names without regard to case
        {"SCREEN_POS", "MainWidth", std::nullopt},  // only the first section counts
        {"History", "r_1", "  padded  "},           // quotes keep the blanks
        {"HISTORY", "r_2", "single"},
        {"History", "r_3", "\"unbalanced"},
        {"History", "r_4", "\""},
        {"History", "orphan", std::nullopt},
        {"", "orphan", std::nullopt},
        {"Missing", "r_1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileLookup(kFile, c.section, c.key, CODEPAGE_WINDOWS_1252), c.value)
            << c.section << "/" << c.key;
    }
}

TEST(Profile, WriteReplacesInPlaceOrAppendsAndKeepsEveryOtherLine) {
    struct Case {
        const char* content;
        const char* section;
        const char* key;
        const char* value;
        const char* expected;
    } cases[] = {
        // Replaced in place, with the file's spelling of the key.
        {"[A]\r\n Key = old \r\nnext=1\r\n", "a", "KEY", "new", "[A]\r\nKey=new\r\nnext=1\r\n"},
        // Added after the last line of its section, before the blank separator.
        {"[A]\nx=1\n\n[B]\ny=2\n", "A", "z", "3", "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
        // The section's last line has no line break.
        {"[A]\r\nx=1", "A", "z", "3", "[A]\r\nx=1\r\nz=3\r\n"},
        // A new section at the end; a new file gets CR LF.
        {"[A]\nx=1\n", "B", "y", "", "[A]\nx=1\n[B]\ny=\n"},
        {"", "B", "y", "\"  v  \"", "[B]\r\ny=\"  v  \"\r\n"},
        {"[A]\nx=1", "B", "y", "2", "[A]\nx=1\n[B]\ny=2\n"},
        // A last line that ends in a lone CR gets its LF before the new line.
        {"[A]\nx=1\r", "A", "z", "3", "[A]\nx=1\r\nz=3\n"},
        {"[A]\r\nx=1\r", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        // Comments and unknown lines stay.
        {"[A]\n;c\njunk\nx=1\n", "A", "x", "2", "[A]\n;c\njunk\nx=2\n"},
    };
    for (const Case& c : cases) {
        // The content goes in and comes back as a string, so no file is touched here. Line breaks
        // in the expected texts follow those already in the content, and CR LF is used when there
        // are none to follow.
        std::optional<std::string> written =
            ProfileWrite(c.content, c.section, c.key, c.value, CODEPAGE_WINDOWS_1252);
        EXPECT_EQ(written, c.expected) << c.content;
        // What was written reads back, quotes stripped.
        std::string value = c.value;
        // A lone quote is the first and the last character at once, so the length is tested before
        // a pair is taken off.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // A refused write gives no text; the empty string then makes the lookup fail as an
        // expectation instead of reading an absent value.
        EXPECT_EQ(ProfileLookup(written.value_or(""), c.section, c.key, CODEPAGE_WINDOWS_1252),
                  value)
            << c.content;
    }
}

TEST(Profile, NamesCompareAsTextsOfTheCodePage) {
    // ア is 83 41 and ャ is 83 61: in Shift-JIS their trail bytes are no
    // letters, in 1252 the second bytes fold as "A" and "a".
    const std::string content = "[\x83\x41]\r\n\x83\x41=kana\r\n[Plain]\r\nKey=ascii\r\n";
    // The same bytes are looked up in different code pages. In 1252 the pair 83 61 matches 83 41
    // because the second bytes are the letters a and A; in Shift-JIS the pairs are two different
    // characters.
    const struct {
        int codePage;
        const char* section;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {CODEPAGE_SHIFT_JIS, "\x83\x41", "\x83\x41", "kana"},
        {CODEPAGE_SHIFT_JIS, "\x83\x61", "\x83\x41", std::nullopt},
        {CODEPAGE_SHIFT_JIS, "\x83\x41", "\x83\x61", std::nullopt},
        {CODEPAGE_WINDOWS_1252, "\x83\x61", "\x83\x61", "kana"},
        {CODEPAGE_SHIFT_JIS, "plain", "KEY", "ascii"},
        {CODEPAGE_UTF8, "PLAIN", "key", "ascii"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileLookup(content, c.section, c.key, c.codePage), c.value) << c.codePage;
    }
    // A store reads and writes in its own code page.
    TempDir dir;
    const std::string file = dir.Write("p.ini", content);
    ProfileStore shiftJis(CODEPAGE_SHIFT_JIS);
    ProfileStore western(CODEPAGE_WINDOWS_1252);
    EXPECT_EQ(shiftJis.GetString("\x83\x61", "\x83\x61", "none", file), "none");
    EXPECT_EQ(western.GetString("\x83\x61", "\x83\x61", "none", file), "kana");
    ASSERT_TRUE(shiftJis.WriteString("\x83\x61", "k", "1", file));  // a section of its own
    EXPECT_EQ(shiftJis.GetInt("\x83\x61", "k", 0, file), 1);
    // The 1 was written under 83 61. Had the store folded the two names together, the key would
    // have landed in the 83 41 section and this would give 1.
    EXPECT_EQ(shiftJis.GetInt("\x83\x41", "k", 0, file), 0);
    // Values are cut in the store's code page.
    ASSERT_TRUE(western.WriteString("Plain", "Cut", "ab\x93\xfa", file));
    // The value is the four bytes 61 62 93 FA, and a limit of 3 falls between 93 and FA. Shift-JIS
    // drops the half character and returns two bytes, while 1252 sees single characters and
    // returns three.
    EXPECT_EQ(shiftJis.GetString("Plain", "Cut", "", file, 3), "ab");
    EXPECT_EQ(western.GetString("Plain", "Cut", "", file, 3), "ab\x93");
}

TEST(Profile, AStuckDirectoryIsRememberedByItsStoreOnly) {
    using Clock = std::chrono::steady_clock;
    // Times are passed in, so the 30 seconds are tested by adding to this one value and nothing
    // has to sleep.
    const Clock::time_point now = Clock::now();
    ProfileStore one(CODEPAGE_WINDOWS_1252);
    ProfileStore other(CODEPAGE_WINDOWS_1252);
    EXPECT_FALSE(one.Stuck("/srv/a", now));
    one.MarkStuck("/srv/a", now + std::chrono::seconds(30));
    EXPECT_TRUE(one.Stuck("/srv/a", now));
    EXPECT_FALSE(one.Stuck("/srv/b", now));
    EXPECT_FALSE(one.Stuck("/srv/a", now + std::chrono::seconds(31)));
    EXPECT_FALSE(other.Stuck("/srv/a", now));
    // Marked up to now: stuck no longer.
    one.MarkStuck("/srv/a", now);
    // The newer mark replaces the one that ran 30 seconds ahead, even though it ends earlier, and
    // a mark that ends exactly now no longer counts.
    EXPECT_FALSE(one.Stuck("/srv/a", now));
}

TEST(Profile, WriteRefusesWhatTheFormatCannotHold) {
    // Each entry would change the structure if it were written as it is: a bracket ends the
    // section name early, an equals sign moves the split between key and value, and a line break
    // starts a new line. The value v\n[B] would even open another section.
    const char* bad[][3] = {
        {"", "k", "v"},       {"A", "", "v"},    {"A]", "k", "v"},
        {"A", "k=1", "v"},    {"A\n", "k", "v"}, {"A", "k\r", "v"},
        {"A", "k", "v\n[B]"}, {"A", "[k", "v"},  {"A", ";k", "v"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(ProfileWrite("[A]\nk=0\n", b[0], b[1], b[2], CODEPAGE_WINDOWS_1252))
            << b[0] << "/" << b[1];
    }
}

TEST(Profile, DecimalPrefix) {
    // Digits are read up to the first other character, so 12abc gives 12, and text without digits
    // gives 0. Numbers beyond the range of int stop at its limits instead of wrapping; the last
    // two rows are the limits themselves.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"25", 25},
                 {"-3", -3},
                 {"+7", 7},
                 {"12abc", 12},
                 {"abc", 0},
                 {" 4 ", 4},
                 {"-", 0},
                 {"99999999999", INT_MAX},
                 {"-99999999999", INT_MIN},
                 {"2147483647", INT_MAX},
                 {"-2147483648", INT_MIN}};
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileDecimalPrefix(c.text), c.value) << c.text;
    }
}

TEST(Profile, CutKeepsDoubleByteCharactersWhole) {
    // The limit of 3 would keep the lead byte 93 without its trail byte, so the whole character
    // goes. With 4 both bytes fit.
    EXPECT_EQ(CutToBytes("ab\x93\xfa", 3, CODEPAGE_SHIFT_JIS), "ab");
    EXPECT_EQ(CutToBytes("ab\x93\xfa", 4, CODEPAGE_SHIFT_JIS), "ab\x93\xfa");
    EXPECT_EQ(CutToBytes("ab\x93\xfa", 3, CODEPAGE_WINDOWS_1252), "ab\x93");
}

TEST(Profile, FileFunctionsReadDefaultsAndWriteAtomically) {
    ProfileStore store(CODEPAGE_WINDOWS_1252);
    TempDir dir;
    const std::string file = dir.path() + "/vexorin.ini";
    // The file does not exist yet, so the default is returned, and its outer blanks are trimmed
    // like those of a stored value.
    EXPECT_EQ(store.GetString("A", "k", " dflt ", file), "dflt");
    EXPECT_EQ(store.GetInt("A", "k", -1, file), -1);
    ASSERT_TRUE(store.WriteString("A", "k", "\"hello\"", file));
    ASSERT_TRUE(store.WriteString("A", "n", "42", file));
    ASSERT_TRUE(store.WriteString("A", "e", "", file));
    EXPECT_EQ(store.GetString("a", "K", "", file), "hello");
    // The limit applies after the quotes are stripped: three bytes of hello, not a quote and two
    // letters.
    EXPECT_EQ(store.GetString("A", "k", "", file, 3), "hel");
    EXPECT_EQ(store.GetInt("A", "n", 0, file), 42);
    EXPECT_EQ(store.GetInt("A", "e", 7, file), 7);  // empty value: the default
    // The quotes given to WriteString are stored as they are and only taken off on reading. Keys
    // stand in the order in which they were first written.
    EXPECT_EQ(ReadWholeFile(file), "[A]\r\nk=\"hello\"\r\nn=42\r\ne=\r\n");
    // No temporary file is left behind.
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        // Every entry counts, whatever its name, so a separate lock file left in the directory
        // would fail the test too.
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

TEST(Profile, AWriteThatCannotSucceedLeavesTheFileAsItWas) {
    ProfileStore store(CODEPAGE_WINDOWS_1252);
    TempDir dir;
    EXPECT_FALSE(store.WriteString("A", "k", "v", dir.path() + "/no/such/dir/x.ini"));
    EXPECT_FALSE(store.WriteString("A", "k", "v", ""));
    // A directory in the file's place cannot be read, so it is not replaced.
    std::filesystem::create_directory(dir.path() + "/sub.ini");
    EXPECT_FALSE(store.WriteString("A", "k", "v", dir.path() + "/sub.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/sub.ini"));
    // A FIFO neither hangs a read nor is replaced by a write.
    const std::string fifo = dir.path() + "/fifo.ini";
    // Opening a FIFO for reading normally blocks until some process opens it for writing. Nobody
    // does so here, so a plain blocking open would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(store.GetString("A", "k", "d", fifo), "d");
    EXPECT_FALSE(store.WriteString("A", "k", "v", fifo));
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // Root can read a file whatever its permission bits say, so the unreadable file can only be
    // set up for other users.
    if (::geteuid() != 0) {
        // An unreadable file is never replaced by one holding only the new key.
        const std::string file = dir.Write("locked.ini", "[A]\nkeep=1\n");
        ::chmod(file.c_str(), 0200);
        EXPECT_FALSE(store.WriteString("A", "k", "v", file));
        ::chmod(file.c_str(), 0600);
        EXPECT_EQ(ReadWholeFile(file), "[A]\nkeep=1\n");
    }
}

TEST(Profile, WritesThroughASymbolicLinkAndKeepsThePermissions) {
    ProfileStore store(CODEPAGE_WINDOWS_1252);
    TempDir dir;
    const std::string target = dir.Write("real.ini", "[A]\nk=1\n");
    ::chmod(target.c_str(), 0640);
    const std::string link = dir.path() + "/link.ini";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_TRUE(store.WriteString("A", "k", "2", link));
    // Renaming a new file over the link's own path would leave a regular file there and the old
    // text in the target, so the store has to follow the link first.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(target), "[A]\nk=2\n");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits. A replacement file has its own mode when it is created,
    // so 0640 must be carried over from the old one.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(Profile, TwoProcessesWritingTheSameFileLoseNoKey) {
    ProfileStore store(CODEPAGE_WINDOWS_1252);
    TempDir dir;
    const std::string file = dir.path() + "/shared.ini";
    // Both children start from a file that already holds this key, so its loss would show as well.
    ASSERT_TRUE(store.WriteString("Common", "start", "1", file));
    constexpr int kKeys = 60;
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = ::fork();
        ASSERT_GE(children[p], 0);
        // The child ends with _exit, so it neither returns into the test runner nor flushes output
        // buffers copied from the parent. Its only result is the exit code.
        if (children[p] == 0) {
            bool ok = true;
            const std::string section = p == 0 ? "First" : "Second";
            for (int i = 0; i < kKeys; ++i) {
                // The write stands left of the && so that it still runs after an earlier one has
                // failed; the other way round, one failure would skip the rest.
                ok = store.WriteString(section, "k" + std::to_string(i), std::to_string(i), file) &&
                     ok;
                ok = store.WriteString("Common", "last", section, file) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (const char* section : {"First", "Second"}) {
        for (int i = 0; i < kKeys; ++i) {
            // Each write reads the file, changes it and puts it back. If the two processes
            // overlapped in that, one would put back a text without the other's latest key, and a
            // lookup here would give -1.
            EXPECT_EQ(store.GetInt(section, "k" + std::to_string(i), -1, file), i) << section << i;
        }
    }
    EXPECT_EQ(store.GetInt("Common", "start", 0, file), 1);
    const std::string last = store.GetString("Common", "last", "", file);
    // Either process may finish last, so both names are right, but a mixture or an empty value is
    // not.
    EXPECT_TRUE(last == "First" || last == "Second") << last;
}

// The temporary files beside a profile file.
std::vector<std::string> Temporaries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // The length test is needed before the subtraction, and it leaves out a file called just
        // .tmp.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") names.push_back(name);
    }
    // A directory is listed in no particular order, so the names are sorted to make the result
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the number of a process that has ended. The waitpid call matters: until it is reaped, an
// ended child still occupies its number and would look alive to a check by process number.
pid_t DeadProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(Profile, AWriteRemovesTheTemporariesOfKilledWriters) {
    ProfileStore store(CODEPAGE_WINDOWS_1252);
    TempDir dir;
    const std::string file = dir.Write("vexorin.ini", "[A]\nk=1\n");
    const std::string dead = std::to_string(DeadProcess());
    // The parent of the test process stands for a writer that is still running and is not the test
    // itself.
    const std::string alive = std::to_string(::getppid());
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {".vexorin.ini." + dead + ".0.123456.tmp", true},
        {".vexorin.ini." + dead + ".17.9.tmp", true},
        {".vexorin.ini." + alive + ".0.1.tmp", false},  // its writer still runs
        {".vexorin.ini." + dead + ".0.tmp", false},     // not a name of ours
        {".vexorin.ini.x" + dead + ".0.1.tmp", false},
        {".other.ini." + dead + ".0.1.tmp", false},  // another file's
        {"vexorin.ini." + dead + ".0.1.tmp", false},
    };
    // The leftovers must exist before the write, since the write is what clears them. A name is
    // removed only if it has the leading dot, the file's name, the number of an ended process and
    // two more numbers.
    for (const auto& c : cases) dir.Write(c.name, "[A]\nk=partial");
    ASSERT_TRUE(store.WriteString("A", "k", "2", file));
    for (const auto& c : cases) {
        EXPECT_EQ(std::filesystem::exists(dir.path() + "/" + c.name), !c.removed) << c.name;
    }
    EXPECT_EQ(ReadWholeFile(file), "[A]\nk=2\n");
}

TEST(Profile, WritersKilledPartWayLeaveAWholeFileAndNoTemporaries) {
    ProfileStore store(CODEPAGE_WINDOWS_1252);
    TempDir dir;
    const std::string file = dir.path() + "/vexorin.ini";
    ASSERT_TRUE(store.WriteString("A", "start", "1", file));
    // The kill comes later in each round, from 1 millisecond in the first to 28.3 in the last, so
    // that it meets the writer at different stages of its work.
    for (int round = 0; round < 40; ++round) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // Long values, so a write takes long enough to be cut.
            const std::string value(200000, static_cast<char>('a' + round % 26));
            // The loop has no end of its own; the child runs until it is killed. Cycling through
            // eight keys keeps the file from growing without limit.
            for (int i = 0;; ++i) store.WriteString("A", "k" + std::to_string(i % 8), value, file);
        }
        ::usleep(static_cast<useconds_t>(1000 + 700 * round));
        ::kill(writer, SIGKILL);
        int status = 0;
        // Reaping the writer makes sure it is gone before the file is read, and frees its number
        // so that later writes can tell that its temporaries are abandoned.
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        // Whatever moment the kill came, the file is a whole one.
        EXPECT_EQ(store.GetInt("A", "start", 0, file), 1) << round;
    }
    // The last killed writer may have left a temporary behind, so one complete write is needed
    // before the directory is checked.
    ASSERT_TRUE(store.WriteString("A", "end", "1", file));
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(store.GetInt("A", "start", 0, file), 1);
}

TEST(Profile, AWriterThatCannotTakeTheLockDoesNotWrite) {
    ProfileStore store(CODEPAGE_WINDOWS_1252);
    TempDir dir;
    const std::string file = dir.Write("locked.ini", "[A]\nk=old\n");
    // Two pipes keep the processes in step: the child reports on the first that it has tried for
    // the lock, and waits on the second until it may leave.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // Another writer that keeps the directory locked, as a stuck one would.
        const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
        // The lock is on the directory and not on the profile file, and the answer tells the
        // parent whether it was obtained.
        char byte = ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    char byte = 0;
    // Without this wait the parent could write before the child holds the lock, and the write
    // would succeed.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    EXPECT_FALSE(store.WriteString("A", "k", "new", file));
    EXPECT_EQ(ReadWholeFile(file), "[A]\nk=old\n");
    // The next writes while the lock is still held fail as well.
    EXPECT_FALSE(store.WriteString("A", "other", "1", file));
    EXPECT_EQ(ReadWholeFile(file), "[A]\nk=old\n");
    (void)!::write(release[1], "x", 1);
    int status = 0;
    // The child's exit closes its descriptor and so releases the lock. The write below must come
    // after this, and it uses the same store, so the earlier failures must not keep it from
    // writing.
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(store.WriteString("A", "k", "new", file));
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

}  // namespace

#include "tests/support/alloc_fault.h"

namespace {

TEST(ProfileMemory, EveryFailedAllocationLeavesTheOldOrTheNewFile) {
    ProfileStore store(CODEPAGE_WINDOWS_1252);
    TempDir dir;
    const std::string file = dir.Write("m.ini", "[A]\nkeep=1\nk=old\n");
    std::string value;
    // A read that runs out of memory may fall back to the default, but it must not return a cut or
    // empty text.
    alloc_fault::ForEachAllocation([&] { value = store.GetString("A", "k", "dflt", file); },
                                   [&](bool failed) {
                                       if (!failed) {
                                           EXPECT_EQ(value, "old");
                                       }
                                       EXPECT_TRUE(value == "old" || value == "dflt") << value;
                                   });
    bool written = false;
    alloc_fault::ForEachAllocation([&] { written = store.WriteString("A", "k", "new", file); },
                                   [&](bool failed) {
                                       const std::string content = ReadWholeFile(file);
                                       if (!failed) {
                                           EXPECT_TRUE(written);
                                       }
                                       // The result must agree with the file: true goes with the
                                       // complete new text and false with the untouched old one. A
                                       // write that reports failure after replacing the file would
                                       // be caught here.
                                       if (written) {
                                           EXPECT_EQ(content, "[A]\nkeep=1\nk=new\n");
                                       } else {
                                           EXPECT_EQ(content, "[A]\nkeep=1\nk=old\n");
                                       }
                                       // Puts the old text back for the next run, which would
                                       // otherwise start from k=new and could not tell a failed
                                       // write from a successful one.
                                       dir.Write("m.ini", "[A]\nkeep=1\nk=old\n");
                                   });
}

}  // namespace
