// Opening and releasing the file: other processes' locks, files that are not
// regular files, and allocation failures during a load.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "definitions/text_reader.h"
#include "platform/shared_file.h"
#include "tests/definitions/text_fixture.h"
#include "tests/support/alloc_fault.h"

namespace {

using namespace text_fixture;

// A child process that holds an fcntl lock on a file until it is told to let
// go (or for `holdMs` at most).
class LockHolder {
public:
    // Forks a child that tries the lock once and reports the outcome as one byte through a pipe.
    // The constructor blocks until that byte arrives, so locked() is settled when it returns.
    LockHolder(const std::string& path, short type, int holdMs) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        // fcntl locks belong to a process and do not conflict with locks of that same process, so
        // a child has to hold this one.
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            // While the child kept its own copy of this write end, the pipe could not reach end of
            // file and the parent's close() would go unnoticed.
            close(release_[1]);
            int fd = open(path.c_str(), type == F_WRLCK ? O_RDWR : O_RDONLY);
            struct flock lock {};
            lock.l_type = type;
            // With l_start and l_len zeroed by the initialiser, the lock runs from the first byte
            // to the end of the file.
            lock.l_whence = SEEK_SET;
            char ok = (fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0) ? 'y' : 'n';
            if (write(ready[1], &ok, 1) != 1) {
                _exit(1);
            }
            // Wait for the word to let go, or for the time to run out.
            struct timeval tv {
                // 700 ms becomes 0 s and 700000 us; tv_usec has to stay below one million, hence
                // the split.
                holdMs / 1000, (holdMs % 1000) * 1000
            };
            fd_set set;
            FD_ZERO(&set);
            FD_SET(release_[0], &set);
            // No byte is sent to wake the child: when the parent closes its end, the pipe turns
            // readable at end of file and select() returns.
            select(release_[0] + 1, &set, nullptr, nullptr, &tv);
            // Ending the process drops the lock. _exit() skips the exit handlers and the stdio
            // buffers copied from the test process.
            _exit(0);
        }
        // Without this the read() below would hang if the child died before reporting; now it
        // returns 0 and locked_ stays false.
        close(ready[1]);
        close(release_[0]);
        char ok = 'n';
        locked_ = read(ready[0], &ok, 1) == 1 && ok == 'y';
        close(ready[0]);
    }
    // Closing the pipe lets the child go early, and waitpid() reaps it, so the lock is gone once
    // the destructor returns. A pid_ of -1, left by a failed pipe() or fork(), skips both.
    ~LockHolder() {
        if (pid_ > 0) {
            close(release_[1]);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
    bool locked_ = false;
};

const std::string kGood = Join({kHeader, "[DEFSTART]", "DEFNUM 1", "[DEFEND]"});

TEST(TextReaderFile, WriteLockOfAnotherProcessFailsAfterRetries) {
    TempDir dir;
    std::string path = dir.Write("abevtact", kGood);
    // The 20 s are a ceiling meant to outlast the retries of the load; the destructor ends the
    // child as soon as the test is left.
    LockHolder holder(path, F_WRLCK, 20000);
    ASSERT_TRUE(holder.locked());
    TableLoad load = ReadTextDefinitionFile(path);
    EXPECT_EQ(load.code, LOAD_CANNOT_OPEN);
    EXPECT_EQ(load.table, nullptr);
}

TEST(TextReaderFile, ReadLockOfAnotherProcessIsShared) {
    TempDir dir;
    std::string path = dir.Write("abevtact", kGood);
    LockHolder holder(path, F_RDLCK, 20000);
    ASSERT_TRUE(holder.locked());
    EXPECT_EQ(ReadTextDefinitionFile(path).code, 1);
}

TEST(TextReaderFile, LockReleasedBetweenAttemptsIsRead) {
    TempDir dir;
    std::string path = dir.Write("abevtact", kGood);
    // Held for 0.7 s: the second or third attempt finds the file free.
    LockHolder holder(path, F_WRLCK, 700);
    ASSERT_TRUE(holder.locked());
    EXPECT_EQ(ReadTextDefinitionFile(path).code, 1);
}

// Counts the entries of /proc/self/fd. The descriptor opened by the directory walk itself is in
// each count, so it cancels out when two counts are compared.
int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++n;
    }
    return n;
}

TEST(TextReaderFile, FileIsReleasedOnSuccessAndFailure) {
    TempDir dir;
    // One load that succeeds, one refused at a value inside a definition and one refused at the
    // header line, so that early exits have to release the file too.
    const std::string cases[] = {kGood, Join({kHeader, "[DEFSTART]", "DEFFLAG 9"}), "x"};
    for (const std::string& content : cases) {
        std::string path = dir.Write("abevtact", content);
        int before = OpenDescriptors();
        TableLoad load = ReadTextDefinitionFile(path);
        // The result is still alive here, so the descriptor must have been closed by the read and
        // not by the destruction of the table.
        EXPECT_EQ(OpenDescriptors(), before);
        // No lock is left behind: another process may now lock it for writing.
        LockHolder writer(path, F_WRLCK, 1);
        // The child asks with F_SETLK, which does not wait: a conflicting lock still held by this
        // process would make it report a failure.
        EXPECT_TRUE(writer.locked()) << content;
        // The file is never written.
        EXPECT_EQ(ReadWholeFile(path), content);
    }
}

TEST(TextReaderFile, SharedReadStatuses) {
    TempDir dir;
    std::string path = dir.Write("f", "abc");
    SharedFileData data = ReadSharedFile(path);
    ASSERT_EQ(data.status, SharedReadStatus::Ok);
    EXPECT_EQ(std::string(data.bytes.get(), data.size), "abc");

    EXPECT_EQ(ReadSharedFile(dir.Write("e", "")).status, SharedReadStatus::Empty);
    EXPECT_EQ(ReadSharedFile(dir.path() + "/none").status, SharedReadStatus::CannotOpen);
    EXPECT_EQ(ReadSharedFile(dir.path()).status, SharedReadStatus::CannotOpen);

    // A FIFO never blocks the reader.
    std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A plain blocking open() of a FIFO for reading waits for a writer, and there is none here, so
    // returning at all is part of the check.
    EXPECT_EQ(ReadSharedFile(fifo).status, SharedReadStatus::CannotOpen);
    EXPECT_EQ(ReadTextDefinitionFile(fifo).code, LOAD_CANNOT_OPEN);

    // Attempts and wait are the caller's to choose.
    LockHolder holder(path, F_WRLCK, 20000);
    ASSERT_TRUE(holder.locked());
    // Two attempts 1 ms apart keep the test short. At this level a lock has its own status,
    // whereas ReadTextDefinitionFile reports it as LOAD_CANNOT_OPEN.
    EXPECT_EQ(ReadSharedFile(path, {2, std::chrono::milliseconds(1)}).status,
              SharedReadStatus::SharingViolation);
}

TEST(TextReaderFile, UnreadableFileCannotBeOpened) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    TempDir dir;
    std::string path = dir.Write("abevtact", kGood);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_EQ(ReadTextDefinitionFile(path).code, LOAD_CANNOT_OPEN);
}

TEST(TextReaderFile, EveryAllocationFailureGivesNoMemoryAndNoTable) {
    // A file that needs every kind of record: three conditions, every action
    // kind, addresses and a joined comment.
    Lines lines = {kHeader, "[DEFSTART]", "DEFNUM 1"};
    lines = Concat({lines,
                    Event(1, {"HOSTSPC 1", "HOST a-host-name-longer-than-sso", "MSGTXTSPC 1",
                              "MSGTXT a message text longer than sso"}),
                    {"[ACTCONDSTART]",
                     "ACTRANGE 1",
                     "ACTDAY 1",
                     "CALENDAR calendar-name-long",
                     "ACTTIME 2",
                     "STARTTIME 0000",
                     "ENDTIME 2359",
                     "[ACTCONDEND]",
                     "ACTNUM 9",
                     "[ACTSTART]",
                     "ACTMSGSTART",
                     "TCLPRCDR a procedure name longer",
                     "ACTMSGEND",
                     "ACTPKBELLSTART",
                     "ADDRNUM 2",
                     "ADDR 1 3 abc 17 a long pager name",
                     "ADDR 2 3 abc 1 e",
                     "ACTPKBELLEND",
                     "ACTMAILSTART",
                     "COMMENT first line long",
                     "COMMENT second line long",
                     "ADDRNUM 1",
                     "ADDR 2 2 20 someone@example.com.",
                     "ACTMAILEND",
                     "ACTPPMSGSTART",
                     "ADDRNUM 1",
                     "ADDR 3 4 HOST",
                     "ACTPPMSGEND",
                     "ACTSOUNDSTART",
                     "ADDRNUM 1",
                     "ADDR 2 3 box",
                     "ACTSOUNDEND",
                     "ACTEVNTLOGOUTSTART",
                     "MSGTEXT event log text longer",
                     "ACTEVNTLOGOUTEND",
                     "ACTAPLSTART",
                     "CMDNAME /usr/bin/program-name",
                     "ACTAPLEND",
                     "ACTRCMDSTART",
                     "CMDNAME remote-command-name",
                     "ACTRCMDEND",
                     "ACTSNMPSTART",
                     "CMTYNAME a-community-name-long",
                     "ACTSNMPEND",
                     "[ACTEND]",
                     "[DEFEND]"}});
    for (int type : {2, 3}) {
        Lines more = {"[DEFSTART]", "DEFNUM 2"};
        more = Concat({more, Event(type, {}), {"[DEFEND]"}});
        lines = Concat({lines, more});
    }
    // Texts enough to make the table's text store take further blocks.
    for (int i = 0; i < 64; ++i) {
        Lines more = {"[DEFSTART]", "DEFNUM 3"};
        more = Concat({more,
                       Event(1, {"MSGTXTSPC 1", "MSGTXT " + std::string(900, 'a' + i % 26)}),
                       {"[DEFEND]"}});
        lines = Concat({lines, more});
    }
    TempDir dir;
    std::string path = dir.Write("abevtact", Join(lines));
    ASSERT_EQ(ReadTextDefinitionFile(path).code, 67);

    long injected = alloc_fault::ForEachAllocation(
        [&] {
            TableLoad load = ReadTextDefinitionFile(path);
            if (alloc_fault::Triggered()) {
                EXPECT_EQ(load.code, LOAD_NO_MEMORY);
                EXPECT_EQ(load.table, nullptr);
            } else {
                EXPECT_EQ(load.code, 67);
            }
        },
        [](bool) {});
    // The file buffer, the table, the records, the action and address lists
    // and the blocks of the text store all allocate (the texts themselves
    // do not: they are copied into the store's blocks).
    EXPECT_GT(injected, 15);
}

}  // namespace

namespace {

// Room for the table is reserved from the file's size; files whose
// definitions are far smaller or far larger than that guess load the same.
struct SizeGuessCase {
    const char* name;
    int definitions;
    std::size_t textBytes;  // length of each definition's MSGTXT
};

class TextReaderSizeGuess : public ::testing::TestWithParam<SizeGuessCase> {};

TEST_P(TextReaderSizeGuess, EveryDefinitionLoadsInOrder) {
    const SizeGuessCase& c = GetParam();
    Lines lines = {kHeader};
    for (int i = 1; i <= c.definitions; ++i) {
        lines.push_back("[DEFSTART]");
        lines.push_back("DEFNUM " + std::to_string(i));
        if (c.textBytes > 0) {
            std::string text = std::to_string(i) + std::string(c.textBytes, 'x');
            text.resize(c.textBytes);
            lines = Concat({lines, Event(1, {"MSGTXTSPC 1", "MSGTXT " + text})});
        }
        lines.push_back("[DEFEND]");
    }
    TempDir dir;
    std::string path = dir.Write("abevtact", Join(lines));
    TableLoad load = ReadTextDefinitionFile(path);
    ASSERT_EQ(load.code, c.definitions);
    ASSERT_NE(load.table, nullptr);
    const auto& defs = load.table->definitions;
    ASSERT_EQ(defs.size(), static_cast<std::size_t>(c.definitions));
    for (int i = 0; i < c.definitions; ++i) {
        ASSERT_EQ(defs[i].DEFNUM, static_cast<uint32_t>(i + 1));
        if (c.textBytes > 0) {
            const LuMsg* msg = defs[i].luMsg();
            ASSERT_NE(msg, nullptr);
            ASSERT_EQ(msg->MSGTXT.size(), c.textBytes);
            ASSERT_EQ(msg->MSGTXT.substr(0, std::to_string(i + 1).size()), std::to_string(i + 1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TextReaderSizeGuess,
    ::testing::Values(SizeGuessCase{"ManyTinyDefinitions", 40000, 0},
                      SizeGuessCase{"FewLongDefinitions", 300, 2048},
                      SizeGuessCase{"OneDefinition", 1, 2048}),
    [](const ::testing::TestParamInfo<SizeGuessCase>& info) { return std::string(info.param.name); });

}  // namespace
