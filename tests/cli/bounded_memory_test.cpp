// Inputs of unbounded length run in bounded memory: a sparse file of several
// gigabytes without a line break (for the source readers and the text
// definition reader), and a standard input that never ends.
// Each run finishes with a clear message; the memory the child process held
// at its peak (getrusage) stays far below the size of its input.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/sanitizers.h"

namespace {

// Under ThreadSanitizer, which reserves its shadow memory up front and
// doubles what a run keeps, neither the address-space guard nor the peak
// applies.
constexpr std::int64_t kSparseBytes = 3LL << 30;      // past every 32-bit size
constexpr long kPeakLimitKiB = 128 * 1024;            // what a bounded run stays below
constexpr rlim_t kAddressSpaceGuard = 1024ULL << 20;  // so a fault cannot eat the machine

struct BoundedRun {
    int status = -1;  // exit status, or 128 + signal
    long peakKiB = 0;
    std::string out;
    std::string err;
};

// Runs the tool with `stdinFd` as its standard input, output into files
// (standard output into /dev/null with `discardOutput`).
BoundedRun RunTool(const TempDir& dir, const std::vector<std::string>& args, int stdinFd,
                   bool discardOutput = false) {
    const std::string outPath = discardOutput ? std::string("/dev/null") : dir.path() + "/out.txt";
    const std::string errPath = dir.path() + "/err.txt";
    const std::string tool = CheckToolPath();
    pid_t pid = fork();
    if (pid == 0) {
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (stdinFd >= 0) ::dup2(stdinFd, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // The address-space guard would refuse the sanitizer's own reserve.
        if (kThreadSanitizer) {
            // No guard: the sanitizer's reserve is far larger.
        } else if (!kAddressSanitizer) {
            rlimit limit{kAddressSpaceGuard, kAddressSpaceGuard};
            ::setrlimit(RLIMIT_AS, &limit);
        } else {
            // The sanitizer keeps up to 256 MiB of freed blocks aside by
            // default; a small quarantine lets the peak speak of the tool.
            const char* given = std::getenv("ASAN_OPTIONS");
            std::string options = given != nullptr ? given : "";
            options += options.empty() ? "" : ":";
            options += "quarantine_size_mb=4:thread_local_quarantine_size_kb=64";
            ::setenv("ASAN_OPTIONS", options.c_str(), 1);
        }
        ::setenv("LC_ALL", "C", 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(tool.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(tool.c_str(), argv.data());
        _exit(127);
    }
    BoundedRun run;
    int status = 0;
    rusage usage{};
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.peakKiB = usage.ru_maxrss;
    }
    run.out = ReadWholeFile(outPath);
    run.err = ReadWholeFile(errPath);
    return run;
}

std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class BoundedMemory : public ::testing::Test {
protected:
    // A file of kSparseBytes: `head`, then zero bytes without a line break
    // (a hole that takes no disk), then `tail` at its very end.
    std::string SparseFile(const std::string& head, const std::string& tail) {
        const std::string path = dir.Write("sparse.log", head);
        int fd = ::open(path.c_str(), O_WRONLY);
        bool ok = fd >= 0 && ::ftruncate(fd, kSparseBytes - static_cast<off_t>(tail.size())) == 0 &&
                  ::pwrite(fd, tail.data(), tail.size(),
                           kSparseBytes - static_cast<off_t>(tail.size())) ==
                      static_cast<ssize_t>(tail.size());
        if (fd >= 0) ::close(fd);
        return ok ? path : std::string();
    }

    TempDir dir;
};

TEST_F(BoundedMemory, SparseMultiGigabyteFileInTheLineReaders) {
    struct Case {
        const char* name;
        std::vector<std::string> args;  // before the file
        std::string head;
        std::string tail;
        int status;
        std::size_t lines;  // of output
        std::string err;
    } cases[] = {
        // The zero bytes are no syslog line: the reading stops at once.
        {"syslog",
         {"read", "--source", "syslog"},
         "Dec 21 10:15:30 h1 first\n",
         "\nDec 21 10:15:30 h1 last\n",
         0,
         1,
         "Line 2 is longer than 16384 bytes: only its first 16384 bytes are read.\n"
         "Invalid file type.\n"},
        // Every line is text: the long one gives the messages of its first
        // 16384 bytes, the rest of it is passed over, and the last line
        // after the hole is read.
        {"monitoring log",
         {"read", "--source", "monlog"},
         "first\n",
         "\nlast\n",
         0,
         1 + 8 + 1,
         "Line 2 is longer than 16384 bytes: only its first 16384 bytes are read.\n"},
        // The text definition reader decides from the first line.
        {"text definition file",
         {"stats", "--text"},
         "",
         "",
         3,
         0,
         "vexorin-check: PATH:1: line 1 is not a header: expected \"@@@ EVNTACTDEF @@@ \" and "
         "V1.00, V1.50, V2.00, V2.50 or V3.00, alone on the line; found \"\\x00\"\n"
         "vexorin-check: PATH: The definition file for conditions is corrupted. (reader code "
         "-5)\n"},
        {"message search",
         {"read", "--source", "msgfind"},
         "",
         "",
         3,
         0,
         "Line 1 is longer than 16384 bytes: only its first 16384 bytes are read.\n"
         "Invalid file type.\n"},
    };
    for (const Case& c : cases) {
        const std::string path = SparseFile(c.head, c.tail);
        if (path.empty()) {
            GTEST_SKIP() << "the temporary directory cannot hold a sparse file of 3 GiB";
        }
        std::vector<std::string> args = c.args;
        args.push_back(path);
        BoundedRun run = RunTool(dir, args, -1);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        // PATH in the expected text stands for the file's name.
        std::string err = c.err;
        for (std::size_t at = err.find("PATH"); at != std::string::npos; at = err.find("PATH")) {
            err.replace(at, 4, path);
        }
        EXPECT_EQ(run.err, err) << c.name;
        EXPECT_EQ(LineCount(run.out), c.lines) << c.name;
        if (!kThreadSanitizer) {
            EXPECT_LT(run.peakKiB, kPeakLimitKiB) << c.name;
        }
    }
}

// A check of a source is read, checked and written a batch at a time: its
// peak stays near that of a small source, far below what a list of all its
// messages would take (some 600 bytes a message, beside its texts).
TEST_F(BoundedMemory, CheckOfALargeSourceKeepsNoListOfItsMessages) {
    const std::string table = dir.Write("t.abevtact",
                                        "@@@ EVNTACTDEF @@@ V3.00\n[DEFSTART]\nDEFNUM 1\n"
                                        "DEFFLAG 0\nDEFFROM 1\nEVNTTYPE 1\nACTNUM 0\n"
                                        "ALLTIMEFLG 0\n[EVNTSTART]\nMSGTXTSPC 1\n"
                                        "MSGTXT disk 7[0-9]* full\n[EVNTEND]\n[ACTCONDSTART]\n"
                                        "ACTRANGE 0\n[ACTCONDEND]\n[DEFEND]\n");
    std::string corpus;
    const int messages = 60000;
    for (int i = 0; i < messages; ++i) {
        corpus += "Dec 21 10:15:30 h" + std::to_string(i % 9) + " APL01: ERROR: disk " +
                  std::to_string(i) + " full\n";
    }
    const std::string source = dir.Write("big.log", corpus);
    for (const char* jobs : {"1", "4"}) {
        BoundedRun run = RunTool(dir,
                                 {"check", "--text", table, "--source", "syslog", source, "--mode",
                                  "matched", "--json", "-j", jobs},
                                 -1);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // Every message has its line; disks 7, 70-79, 700-799, ... match.
        EXPECT_EQ(LineCount(run.out), static_cast<std::size_t>(messages));
        std::size_t matched = 0;
        for (std::size_t at = run.out.find("\"verdict\":\"matched\""); at != std::string::npos;
             at = run.out.find("\"verdict\":\"matched\"", at + 1)) {
            ++matched;
        }
        EXPECT_EQ(matched, 1u + 10 + 100 + 1000) << "-j " << jobs;
        // The sanitizers keep memory aside, so their peak says nothing.
        if (!kAddressSanitizer && !kThreadSanitizer) {
            EXPECT_LT(run.peakKiB, 24 * 1024) << "-j " << jobs;
        }
    }
}

// Where each message gives much output (every line of a large table, as
// JSON), the pieces the workers render at once hold a few messages each:
// the peak stays flat on many workers, as on one.
TEST_F(BoundedMemory, CheckOnManyWorkersOfMuchOutputPerMessage) {
    std::string table = "@@@ EVNTACTDEF @@@ V3.00\n";
    for (int i = 1; i <= 300; ++i) {
        table += "[DEFSTART]\nDEFNUM " + std::to_string(i) +
                 "\nDEFFLAG 0\nDEFFROM 1\nEVNTTYPE 1\nACTNUM 0\nALLTIMEFLG 0\n[EVNTSTART]\n"
                 "MSGTXTSPC 1\nMSGTXT disk " +
                 std::to_string(i) +
                 " full\n[EVNTEND]\n[ACTCONDSTART]\nACTRANGE 0\n"
                 "[ACTCONDEND]\n[DEFEND]\n";
    }
    const std::string tablePath = dir.Write("t.abevtact", table);
    std::string corpus;
    for (int i = 0; i < 8000; ++i) {
        corpus += "Dec 21 10:15:30 h" + std::to_string(i % 9) + " APL01: ERROR: disk " +
                  std::to_string(i % 400) + " full\n";
    }
    const std::string source = dir.Write("big.log", corpus);
    const BoundedRun run = RunTool(dir,
                                   {"check", "--text", tablePath, "--source", "syslog", source,
                                    "--mode", "all", "--json", "-j", "16"},
                                   -1, true);
    ASSERT_EQ(run.status, 0) << run.err;
    // About 60 KiB of output a message, 500 MB in all; pieces of 512
    // messages made a peak of 490 MiB here.
    if (!kAddressSanitizer && !kThreadSanitizer) {
        EXPECT_LT(run.peakKiB, kPeakLimitKiB);
    }
}

// Replay keeps sums, not messages: a corpus of many messages over many days
// gives its actions (kept in a temporary file until the end) in a peak that
// does not grow with them.
TEST_F(BoundedMemory, ReplayOfALargeSourceKeepsSumsOnly) {
    const std::string table = dir.Write("t.abevtact",
                                        "@@@ EVNTACTDEF @@@ V3.00\n[DEFSTART]\nDEFNUM 1\n"
                                        "DEFFLAG 0\nDEFFROM 1\nEVNTTYPE 1\nACTNUM 1\n"
                                        "ALLTIMEFLG 0\n[EVNTSTART]\nMSGTXTSPC 1\n"
                                        "MSGTXT disk\n[EVNTEND]\n[ACTCONDSTART]\n"
                                        "ACTRANGE 1\nACTDAY 0\nACTTIME 2\nSTARTTIME 0800\n"
                                        "ENDTIME 2000\n[ACTCONDEND]\n[ACTSTART]\nACTMSGSTART\n"
                                        "SENDUP 1\nACTMSGEND\n[ACTEND]\n[DEFEND]\n");
    std::string corpus;
    const int messages = 120000;
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < messages; ++i) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%s %2d %02d:%02d:%02d", kMonths[(i / 10000) % 12],
                      1 + (i / 400) % 28, (i / 17) % 24, i % 60, i % 60);
        corpus += std::string(stamp) + " h1 APL01: ERROR: disk " + std::to_string(i) + " full\n";
    }
    const std::string source = dir.Write("big.log", corpus);
    BoundedRun run = RunTool(
        dir, {"replay", "--text", table, "--source", "syslog", source, "--json", "-j", "4"}, -1);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LineCount(run.out), static_cast<std::size_t>(messages));
    if (!kAddressSanitizer && !kThreadSanitizer) {
        EXPECT_LT(run.peakKiB, 48 * 1024);
    }
}

// The peak of a child includes the pages it shares with this process between
// fork and exec, which under the address sanitizer are a large part of the
// figure and vary with what this process has touched. The limit for an
// endless input is then the tool's peak on a one-line input plus room for
// the line limit, or the fixed limit, whichever is higher.
long EndlessInputLimitKiB(const TempDir& dir) {
    if (!kAddressSanitizer) return kPeakLimitKiB;
    int lines[2];
    if (::pipe(lines) != 0) return kPeakLimitKiB;
    const std::string one = "x\n";
    const bool written = ::write(lines[1], one.data(), one.size()) == static_cast<ssize_t>(one.size());
    ::close(lines[1]);
    const BoundedRun small = RunTool(dir, {"match", "x"}, lines[0]);
    ::close(lines[0]);
    if (!written || small.status != 0) return kPeakLimitKiB;
    return std::max(kPeakLimitKiB, small.peakKiB + 32 * 1024);
}

TEST_F(BoundedMemory, EndlessStandardInputOfMatch) {
    const long limitKiB = EndlessInputLimitKiB(dir);
    // From a device that never ends.
    int zero = ::open("/dev/zero", O_RDONLY);
    ASSERT_GE(zero, 0);
    BoundedRun fromDevice = RunTool(dir, {"match", "x"}, zero);
    ::close(zero);
    EXPECT_EQ(fromDevice.status, 2);
    EXPECT_EQ(fromDevice.err, "vexorin-check: match: line 1 is longer than 1048576 bytes\n");
    if (!kThreadSanitizer) {
        EXPECT_LT(fromDevice.peakKiB, limitKiB);
    }

    // From a pipe that a writer feeds for ever: a few short lines, then one
    // without end.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t writer = fork();
    if (writer == 0) {
        ::close(pipeFds[0]);
        ::signal(SIGPIPE, SIG_DFL);
        const std::string start = "x\nab\nx\n";
        if (::write(pipeFds[1], start.data(), start.size()) < 0) _exit(1);
        std::string block(1 << 16, 'x');
        while (::write(pipeFds[1], block.data(), block.size()) > 0) {
        }
        _exit(0);
    }
    ASSERT_GT(writer, 0);
    ::close(pipeFds[1]);
    BoundedRun fromPipe = RunTool(dir, {"match", "x"}, pipeFds[0]);
    ::close(pipeFds[0]);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    EXPECT_EQ(fromPipe.status, 2);
    EXPECT_EQ(fromPipe.out, "1\n0\n1\n");
    EXPECT_EQ(fromPipe.err, "vexorin-check: match: line 4 is longer than 1048576 bytes\n");
    if (!kThreadSanitizer) {
        EXPECT_LT(fromPipe.peakKiB, limitKiB);
    }
}

}  // namespace
