/*
 * Checks the text log of check results in two stages. First come the rendered lines and blocks:
 * column heads, a message line, one line for each result shown and an empty line. Then come the
 * appends to a file, where WriteResultLog returns 1 for success and 0 for failure. The rule under
 * test is that a block goes in whole or not at all, whether memory or disk space runs out, the
 * file cannot be written, or other processes append at the same time. Expected file contents are
 * built with the same renderer, so the file tests depend on the rendering tests. Child processes
 * provide the limits, locks and rival writers.
 */
#include "report/result_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <string>
#include <vector>

#include "message/check_message.h"
#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tests/support/alloc_fault.h"
#include "tests/support/run_process.h"
#include "tests/support/test_text.h"

namespace {

class ResultLog : public ::testing::Test {
protected:
    void SetUp() override {
        SetTestCodePage(CODEPAGE_WINDOWS_1252);
        SetTestLanguage(UiLanguage::English);
        SetTestLanguage(UiLanguage::English);
    }
};

constexpr int32_t U = RESULT_UNKNOWN;
constexpr int32_t N = RESULT_NOT_COMPARED;

// Text of the form "label: TYPE: text" is split into its three parts. Text without that form, such
// as "x", goes whole into the message text and leaves the label and error type empty.
CCheckMessage Typed(const char* text) {
    CCheckMessage message;
    message.SetMonitorMessage(TestText(), std::string_view(text), nullptr, "", 0, MSGSET_ALL);
    return message;
}

// A row has ten cells but the log has nine mark columns. The last cell gets no column: when it is
// 1 and the first cell is 1, the first mark turns from "o" into "S". In kNotMatched the last cell
// is 1 as well, but the first is 0, so the mark stays "x".
const LineResult kMatched{1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
const LineResult kMatchedScheduled{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const LineResult kNotMatched{0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
const LineResult kOff{N, N, N, N, N, N, N, N, N, 0};

TEST_F(ResultLog, BlockOfAllLines) {
    const CCheckMessage message = Typed("APL01: ERROR: disk full");
    const std::vector<LineResult> results = {kNotMatched, kMatchedScheduled, kOff};
    EXPECT_EQ(RenderResultLogBlock(TestText().Strings(), message, results, LOGMODE_ALL_LINES),
              "LINE,FILTER,LABEL,ERRTYPE,MSGTEXT,HOST,CATEGORY,DISPLAYMODE,MSGTYPE,NUMBER\r\n"
              "MSG,-,\"APL01\",Error,\"disk full\",?,?,EMG,NORM,0\r\n"
              "1,x,x,o,o,o,o,o,o,o\r\n"
              "2,S,o,o,o,o,o,o,o,o\r\n"
              "3,x,x,x,x,x,x,x,x,x\r\n"
              "\r\n");
    // Lines end in CR LF unless the last argument gives another ending, which must then replace
    // every one of them, including the empty line that closes the block.
    EXPECT_EQ(RenderResultLogBlock(TestText().Strings(), message, results, LOGMODE_ALL_LINES, "\n"),
              "LINE,FILTER,LABEL,ERRTYPE,MSGTEXT,HOST,CATEGORY,DISPLAYMODE,MSGTYPE,NUMBER\n"
              "MSG,-,\"APL01\",Error,\"disk full\",?,?,EMG,NORM,0\n"
              "1,x,x,o,o,o,o,o,o,o\n"
              "2,S,o,o,o,o,o,o,o,o\n"
              "3,x,x,x,x,x,x,x,x,x\n"
              "\n");
}

TEST_F(ResultLog, OutputModesChooseTheLines) {
    const CCheckMessage message = Typed("x");
    const std::string head =
        "LINE,FILTER,LABEL,ERRTYPE,MSGTEXT,HOST,CATEGORY,DISPLAYMODE,MSGTYPE,NUMBER\n"
        "MSG,-,\"\", ,\"x\",?,?,EMG,NORM,0\n";
    std::vector<LineResult> many(9, kNotMatched);
    many[3] = kMatched;
    many[8] = kMatchedScheduled;
    const std::vector<LineResult> none(2, kNotMatched);
    struct Case {
        const char* name;
        const std::vector<LineResult>* results;
        int mode;
        std::string lines;
    } cases[] = {
        {"matched only keeps line numbers", &many, LOGMODE_MATCHED_ONLY,
         "4,o,o,o,o,o,o,o,o,o\n9,S,o,o,o,o,o,o,o,o\n"},
        {"up to the first match", &many, LOGMODE_UP_TO_MATCH,
         "1,x,x,o,o,o,o,o,o,o\n2,x,x,o,o,o,o,o,o,o\n3,x,x,o,o,o,o,o,o,o\n4,o,o,o,o,o,o,o,o,o\n"},
        {"up to a match that never comes", &none, LOGMODE_UP_TO_MATCH,
         "1,x,x,o,o,o,o,o,o,o\n2,x,x,o,o,o,o,o,o,o\n"},
        {"matched only with no match", &none, LOGMODE_MATCHED_ONLY, ""},
        {"unknown mode writes all", &none, 7, "1,x,x,o,o,o,o,o,o,o\n2,x,x,o,o,o,o,o,o,o\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RenderResultLogBlock(TestText().Strings(), message, *c.results, c.mode, "\n"),
                  head + c.lines + "\n")
            << c.name;
    }
    // With no results the block still has its heads, the message line and the closing empty line.
    EXPECT_EQ(RenderResultLogBlock(TestText().Strings(), message, {}, LOGMODE_ALL_LINES, "\n"),
              head + "\n");
}

TEST_F(ResultLog, MarksOfEveryCell) {
    // A cell of 1 gives "o", 2 and RESULT_UNKNOWN give "?", and other values such as 0, 7, -1 and
    // RESULT_NOT_COMPARED give "x". The fifth case mixes them: 0, 2, 0, 7 become "x,?,x,x". An
    // unknown first cell gives "?" whatever the last cell holds.
    struct Case {
        LineResult result;
        const char* line;
    } cases[] = {
        {kMatched, "5,o,o,o,o,o,o,o,o,o"},
        {kMatchedScheduled, "5,S,o,o,o,o,o,o,o,o"},
        {{2, 1, 1, 1, U, U, 1, 1, 1, 1}, "5,?,o,o,o,?,?,o,o,o"},
        {{U, 1, 1, 1, 1, 1, 1, 1, 1, 0}, "5,?,o,o,o,o,o,o,o,o"},
        {{0, 2, 0, 7, U, -1, N, 1, 0, 1}, "5,x,?,x,x,?,x,x,o,x"},
        {kOff, "5,x,x,x,x,x,x,x,x,x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResultLogResultLine(5, c.result), c.line);
    }
}

TEST_F(ResultLog, MessageLineFields) {
    // Quotes within the label or text are written as they stand, neither doubled nor escaped, so
    // the line cannot be split by rules that expect escaped quotes.
    CCheckMessage everything = Typed("L\"q: WARNING: say \"hi\"");
    everything.m_host.Set(-3, "web1", 1);
    everything.m_eventType.Set(-3, "System");
    everything.m_displayMode.SetDisplayMode(1);
    everything.m_messageType.SetMessageType(2);
    everything.m_messageNumber.SetMessageNumber(42);
    EXPECT_EQ(ResultLogMessageLine(TestText().Strings(), everything),
              "MSG,-,\"L\"q\",Warning,\"say \"hi\"\",web1(Localhost),System,SPEMG,REPLY,42");

    // Display mode and message type have separate code tables: code 4 is "WARN" in the first and
    // "NORM" in the second. Code 5 means unknown in both and prints "?". An error type or event
    // type of 0 prints one space, which differs from an empty field.
    struct Case {
        int kind;
        const char* errType;
        int displayMode;
        const char* modeText;
        int messageType;
        const char* typeText;
    } cases[] = {
        {1, "Information", 3, "NORM", 3, "REDMG"},
        {4, "Stop", 4, "WARN", 4, "NORM"},
        {0, " ", 5, "?", 5, "?"},
    };
    for (const Case& c : cases) {
        CCheckMessage message;
        message.m_errorType.Set(c.kind);
        message.m_host.Set(-3, "db", 0);
        message.m_eventType.Set(0, "");
        message.m_displayMode.SetDisplayMode(c.displayMode);
        message.m_messageType.SetMessageType(c.messageType);
        message.m_messageNumber.SetNumberUnknown();
        EXPECT_EQ(ResultLogMessageLine(TestText().Strings(), message),
                  std::string("MSG,-,\"\",") + c.errType + ",\"\",db(Any host), ," + c.modeText +
                      "," + c.typeText + ",?");
    }
    // Codes that no setter gives are written empty.
    CCheckMessage odd;
    odd.m_displayMode.code = 9;
    odd.m_messageType.code = 0;
    EXPECT_EQ(ResultLogMessageLine(TestText().Strings(), odd), "MSG,-,\"\", ,\"\",?,?,,,?");
}

TEST_F(ResultLog, JapaneseCodesComeFromTheJapaneseTable) {
    SetTestCodePage(CODEPAGE_SHIFT_JIS);
    SetTestLanguage(UiLanguage::Japanese);
    SetTestLanguage(UiLanguage::Japanese);
    CCheckMessage message;
    message.SetMonitorMessage(TestText(), std::string_view("\x93\x8c\x8b\x9e: \x8c\x78\x8d\x90: q"),
                              nullptr, "", 0, MSGSET_ALL);
    // Only the last two words are looked up in the Japanese table here. The error type is
    // recognized from its Japanese word but still written as "Warning", and the label keeps its
    // Shift-JIS bytes.
    std::string want = "MSG,-,\"\x93\x8c\x8b\x9e\",Warning,\"q\",?,?,";
    want += TestText().Text(62002) + "," + TestText().Text(62006) + ",0";
    EXPECT_EQ(ResultLogMessageLine(TestText().Strings(), message), want);
    SetTestCodePage(CODEPAGE_WINDOWS_1252);
    SetTestLanguage(UiLanguage::English);
    SetTestLanguage(UiLanguage::English);
}

TEST_F(ResultLog, WritesAppendsAndCreates) {
    TempDir dir;
    LogSettings settings;
    settings.output = 1;
    settings.path = dir.path() + "/check.log";
    const std::vector<LineResult> results = {kMatched};
    const CCheckMessage first = Typed("one");
    const CCheckMessage second = Typed("two");
    // The file does not exist yet, so the first call has to create it and the second has to add to
    // its end.
    EXPECT_EQ(WriteResultLog(settings, TestText().Strings(), first, results), 1);
    EXPECT_EQ(WriteResultLog(settings, TestText().Strings(), second, results), 1);
    EXPECT_EQ(ReadWholeFile(settings.path),
              RenderResultLogBlock(TestText().Strings(), first, results, 0) +
                  RenderResultLogBlock(TestText().Strings(), second, results, 0));

    // Text already in the file stays before the new block.
    const std::string other = dir.Write("other.log", "kept line\r\n");
    settings.path = other;
    EXPECT_EQ(WriteResultLog(settings, TestText().Strings(), first, results), 1);
    EXPECT_EQ(ReadWholeFile(other),
              "kept line\r\n" + RenderResultLogBlock(TestText().Strings(), first, results, 0));
}

TEST_F(ResultLog, LogOffWritesNothing) {
    TempDir dir;
    LogSettings settings;
    settings.output = 0;
    settings.path = dir.path() + "/off.log";
    // A log that is switched off counts as success, so the result is 1 although no file appears.
    // Callers cannot take 1 as proof that something was written.
    EXPECT_EQ(WriteResultLog(settings, TestText().Strings(), Typed("x"), {}), 1);
    struct stat st;
    EXPECT_NE(stat(settings.path.c_str(), &st), 0);
}

TEST_F(ResultLog, FileThatCannotBeOpenedChangesNothing) {
    TempDir dir;
    const std::string readOnly = dir.Write("ro.log", "before\r\n");
    chmod(readOnly.c_str(), 0444);
    // Permission bits do not stop root from writing, so under root the read-only file would be
    // opened and the case would fail. The directory stands in for it there.
    const bool root = geteuid() == 0;
    const std::string paths[] = {"", dir.path(), dir.path() + "/missing/dir/x.log",
                                 root ? dir.path() : readOnly};
    for (const std::string& path : paths) {
        LogSettings settings{1, path, 0};
        EXPECT_EQ(WriteResultLog(settings, TestText().Strings(), Typed("x"),
                                 std::vector<LineResult>{kMatched}),
                  0)
            << path;
    }
    EXPECT_EQ(ReadWholeFile(readOnly), "before\r\n");
    struct stat st;
    // The missing parent directories must not be created as a side effect of the failed write.
    EXPECT_NE(stat((dir.path() + "/missing").c_str(), &st), 0);
}

TEST_F(ResultLog, ImmutableFileIsNotWritten) {
    TempDir dir;
    const std::string path = dir.Write("immutable.log", "before\r\n");
    // A read-only descriptor is enough to change the flags, and it stays open so that the flag can
    // be cleared at the end.
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    bool set = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (set) {
        flags |= FS_IMMUTABLE_FL;
        set = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (!set) {
        close(fd);
        GTEST_SKIP() << "the temporary directory's file system or this user cannot make a file "
                        "immutable";
    }
    const LogSettings settings{1, path, 0};
    EXPECT_EQ(WriteResultLog(settings, TestText().Strings(), Typed("x"),
                             std::vector<LineResult>{kMatched}),
              0);
    // An immutable file cannot be deleted, not even by root, so the flag has to go before the
    // temporary directory can be removed.
    flags &= ~FS_IMMUTABLE_FL;
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
    close(fd);
    EXPECT_EQ(ReadWholeFile(path), "before\r\n");
}

TEST_F(ResultLog, LackOfMemoryWritesNothingOrTheWholeBlock) {
    TempDir dir;
    const LogSettings settings{1, dir.path() + "/mem.log", 0};
    const CCheckMessage message = Typed("APL01: ERROR: disk full");
    const std::vector<LineResult> results(20, kMatched);
    // Rendered before allocations are made to fail, so that the expected block is complete.
    const std::string block = RenderResultLogBlock(TestText().Strings(), message, results, 0);
    int blocks = 0;
    int written = 0;
    alloc_fault::ForEachAllocation(
        [&] { written = WriteResultLog(settings, TestText().Strings(), message, results); },
        [&](bool) {
            // The file is kept from run to run. A run that reports 1 adds one block to what is
            // expected, and a run that reports 0 must leave the file as it was; a partial block
            // would show at once.
            blocks += written;
            std::string expected;
            for (int i = 0; i < blocks; ++i) expected += block;
            EXPECT_EQ(ReadWholeFile(settings.path), expected);
        });
    // At least one run has to succeed, or the test would only have seen failures.
    EXPECT_GE(blocks, 1);
}

// Runs `body` in a child whose files may grow to `limit` bytes at most (a
// full disk for the files it writes) and returns its exit status.
template <class Body>
int InChildWithFileLimit(rlim_t limit, Body body) {
    // The limit holds for a whole process, and a lowered hard limit cannot be raised again without
    // privilege, so it is set in a child. The result comes back as an exit status, which has eight
    // bits: `body` should return 0 to 255, and 99 also stands for a limit that could not be set.
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
        const struct rlimit rl { limit, limit };
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(99);
        // _exit ends the child without running the exit handlers or flushing the buffers it copied
        // from the test process.
        _exit(body());
    }
    int status = 0;
    // A child killed by a signal gives -1, which cannot be confused with an exit status.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Splits a log into the blocks it holds; false at the first byte that does not
// start one of `blocks`.
bool CountWholeBlocks(const std::string& log, const std::vector<std::string>& blocks,
                      std::vector<int>& counts, std::size_t& tornAt) {
    counts.assign(blocks.size(), 0);
    std::size_t pos = 0;
    while (pos < log.size()) {
        std::size_t which = 0;
        // At the end of the log compare sees only the bytes that are left, so a block cut short
        // does not match. The blocks must not be empty, or the position would never advance, and
        // none may be the start of another, since the first match is taken.
        while (which < blocks.size() && log.compare(pos, blocks[which].size(), blocks[which]) != 0)
            ++which;
        if (which == blocks.size()) {
            tornAt = pos;
            return false;
        }
        ++counts[which];
        pos += blocks[which].size();
    }
    return true;
}

TEST_F(ResultLog, FullDiskAppendsWholeBlocksOrNothing) {
    TempDir dir;
    const std::string path = dir.Write("full.log", "kept line\r\n");
    const CCheckMessage message = Typed("APL01: ERROR: disk full");
    const std::vector<LineResult> results(3, kMatched);
    // The kept line is 11 bytes with its CR LF. The third block can get about half its bytes into
    // the file before the limit stops it, so the check also covers removing a part already
    // written.
    const std::string block = RenderResultLogBlock(TestText().Strings(), message, results, 0);
    // Room for the kept line and two blocks and a half.
    const rlim_t limit = 11 + 2 * block.size() + block.size() / 2;
    const int written = InChildWithFileLimit(limit, [&] {
        const LogSettings settings{1, path, 0};
        // Each result is shifted in as a binary digit: 1, 1, 0, 0 makes ok 1, 3, 6 and then 12, so
        // the exit status shows which writes succeeded and not just how many.
        int ok = 0;
        for (int i = 0; i < 4; ++i)
            ok = ok * 2 + WriteResultLog(settings, TestText().Strings(), message, results);
        return ok;
    });
    // The first two went in; the third did not fit, nor did the fourth.
    EXPECT_EQ(written, 0b1100);
    EXPECT_EQ(ReadWholeFile(path), "kept line\r\n" + block + block);
}

TEST_F(ResultLog, FifoIsNeverWaitedForNorWritten) {
    TempDir dir;
    const std::string fifo = dir.path() + "/fifo.log";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const LogSettings settings{1, fifo, 0};
    // Without a reader an open for writing would wait for one: the child
    // reports back, or is stopped after a while as hung.
    const int alone = InChildWithFileLimit(RLIM_INFINITY, [&] {
        // The alarm signal kills a child that hangs, and the helper then returns -1 instead of the
        // expected 0.
        alarm(20);
        return WriteResultLog(settings, TestText().Strings(), Typed("x"),
                              std::vector<LineResult>{kMatched});
    });
    EXPECT_EQ(alone, 0);
    // With a reader it would take the block: nothing reaches the reader.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(WriteResultLog(settings, TestText().Strings(), Typed("x"),
                             std::vector<LineResult>{kMatched}),
              0);
    char byte;
    // Zero means end of file: no byte is waiting and no writer has the pipe open. A block that had
    // been written would make this 1.
    EXPECT_EQ(read(reader, &byte, 1), 0);
    close(reader);
}

TEST_F(ResultLog, AppenderThatRunsOutOfRoomNeverTearsAnothersBlocks) {
    TempDir dir;
    const std::string path = dir.path() + "/shared.log";
    const std::vector<LineResult> results(40, kMatchedScheduled);
    const CCheckMessage messages[] = {Typed("first: ERROR: a"), Typed("second: ERROR: b")};
    const std::vector<std::string> blocks = {
        RenderResultLogBlock(TestText().Strings(), messages[0], results, 0),
        RenderResultLogBlock(TestText().Strings(), messages[1], results, 0)};
    // Each writer returns its count as an exit status, so this must stay below 256.
    constexpr int kBlocks = 150;
    // The first appender may grow the file to about a third of what both write,
    // so the file crosses its limit part way, in the middle of one of its blocks.
    const rlim_t limit = kBlocks * (blocks[0].size() + blocks[1].size()) / 3 + 101;
    int status[2] = {-1, -1};
    pid_t limited = fork();
    ASSERT_GE(limited, 0);
    if (limited == 0) {
        // The helper waits for its own child, so it is called from a further child here. Called
        // directly, it would let the two writers run one after the other and never together.
        _exit(InChildWithFileLimit(limit, [&] {
            const LogSettings settings{1, path, 0};
            int ok = 0;
            for (int i = 0; i < kBlocks; ++i)
                ok += WriteResultLog(settings, TestText().Strings(), messages[0], results);
            return ok;
        }));
    }
    status[1] = InChildWithFileLimit(RLIM_INFINITY, [&] {
        const LogSettings settings{1, path, 0};
        int ok = 0;
        for (int i = 0; i < kBlocks; ++i)
            ok += WriteResultLog(settings, TestText().Strings(), messages[1], results);
        return ok;
    });
    int raw = 0;
    ASSERT_EQ(waitpid(limited, &raw, 0), limited);
    ASSERT_TRUE(WIFEXITED(raw));
    status[0] = WEXITSTATUS(raw);
    EXPECT_EQ(status[1], kBlocks);
    // Shows that the limit was really met. A helper failure also fails here, because -1 arrives as
    // status 255.
    EXPECT_LT(status[0], kBlocks);
    std::vector<int> counts;
    std::size_t tornAt = 0;
    ASSERT_TRUE(CountWholeBlocks(ReadWholeFile(path), blocks, counts, tornAt))
        << "torn block at byte " << tornAt;
    // The reported count must equal the blocks found: a write that returned 0 left nothing behind,
    // and one that returned 1 was not lost when another block was taken back.
    EXPECT_EQ(counts[0], status[0]);
    EXPECT_EQ(counts[1], kBlocks);
}

TEST_F(ResultLog, LogHeldLockedByAnotherAppenderIsNotWrittenOutOfTurn) {
    TempDir dir;
    const std::string path = dir.Write("held.log", "before\r\n");
    // The first pipe tells the test that the lock is held, and the second tells the holder to
    // finish. Without the first, the write below could run before the lock is taken.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // The file is opened after the fork because a flock lock belongs to the open file
        // description. The log writer opens the file for itself and so meets the lock.
        const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
        char byte = flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        (void)!read(release[0], &byte, 1);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    const LogSettings settings{1, path, 0};
    const std::vector<LineResult> results = {kMatched};
    EXPECT_EQ(WriteResultLog(settings, TestText().Strings(), Typed("x"), results), 0);
    EXPECT_EQ(ReadWholeFile(path), "before\r\n");
    (void)!write(release[1], "x", 1);
    int status = 0;
    // The lock is dropped when the holder exits, not when it reads the byte, so the next write has
    // to wait for the exit.
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_EQ(WriteResultLog(settings, TestText().Strings(), Typed("x"), results), 1);
    EXPECT_EQ(ReadWholeFile(path),
              "before\r\n" + RenderResultLogBlock(TestText().Strings(), Typed("x"), results, 0));
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST_F(ResultLog, BlocksOfTwoProcessesBothSurvive) {
    TempDir dir;
    const std::string path = dir.path() + "/shared.log";
    const std::vector<LineResult> results(50, kMatchedScheduled);
    constexpr int kBlocks = 200;
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) {
            const CCheckMessage message = Typed(p == 0 ? "first: ERROR: a" : "second: ERROR: b");
            LogSettings settings{1, path, 0};
            // One failed write clears this for good, so the child exits with 0 only if all its
            // writes succeeded.
            int ok = 1;
            for (int i = 0; i < kBlocks; ++i)
                ok &= WriteResultLog(settings, TestText().Strings(), message, results);
            _exit(ok == 1 ? 0 : 1);
        }
    }
    // Both children must have ended before the file is read, or the last blocks could be missing.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string blockA =
        RenderResultLogBlock(TestText().Strings(), Typed("first: ERROR: a"), results, 0);
    const std::string blockB =
        RenderResultLogBlock(TestText().Strings(), Typed("second: ERROR: b"), results, 0);
    const std::string log = ReadWholeFile(path);
    // Checked before the scan: writers that overwrote each other would leave a file shorter than
    // 200 blocks of each kind.
    ASSERT_EQ(log.size(), kBlocks * (blockA.size() + blockB.size()));
    // The file is a sequence of whole blocks, each from one of the two.
    std::size_t pos = 0;
    int countA = 0;
    int countB = 0;
    while (pos < log.size()) {
        // The labels "first" and "second" differ, so a whole block can match only one of the two.
        // The order of blocks is left open because it depends on scheduling.
        if (log.compare(pos, blockA.size(), blockA) == 0) {
            ++countA;
            pos += blockA.size();
        } else if (log.compare(pos, blockB.size(), blockB) == 0) {
            ++countB;
            pos += blockB.size();
        } else {
            FAIL() << "torn block at byte " << pos;
        }
    }
    EXPECT_EQ(countA, kBlocks);
    EXPECT_EQ(countB, kBlocks);
}

}  // namespace
