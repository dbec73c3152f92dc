// How a CSV definition file is opened: only regular files, never blocking,
// and one open for the layout check and the rows.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "definitions/csv_layout_earlier.h"
#include "definitions/csv_reader.h"
#include "definitions/csv_rows.h"
#include "definitions/csv_tokenizer.h"
#include "tests/definitions/csv_test_files.h"

namespace {

using namespace csv_test;

// Runs `load` in a child process that an alarm ends if the call blocks, and
// returns the child's exit code (the load's code + 100), or -1 when the
// child did not exit by itself.
template <class F>
int CodeInChild(F load) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(30);  // a guard against a hang, not a time limit of the test
        _exit(load() + 100);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(CsvFile, OnlyRegularFilesAreOpenedAndNothingBlocks) {
    TempDir dir;
    std::string fifo = dir.path() + "/table.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"FIFO", fifo},
        {"directory", dir.path()},
        {"character device", "/dev/null"},
        {"missing file", dir.path() + "/none.csv"},
    };
    for (const Case& c : cases) {
        const std::string& path = c.path;
        EXPECT_EQ(CodeInChild([&] { return ReadCsvDefinitionFile(path).code; }),
                  LOAD_CANNOT_OPEN + 100)
            << c.name;
        EXPECT_EQ(CodeInChild([&] { return check_cmdversion(path); }), LOAD_CANNOT_OPEN + 100)
            << c.name;
        EXPECT_EQ(CodeInChild([&] { return read_csv_v60l10(path).code; }), LOAD_CANNOT_OPEN + 100)
            << c.name;
        EXPECT_EQ(CodeInChild([&] { return ReadEarlierCsvDefinitionFile(path).code; }),
                  LOAD_CANNOT_OPEN + 100)
            << c.name;
    }
}

// For the test below: the reader's open(2) goes through this one, which
// replaces the file on disk with an earlier-layout table right after the
// first open of the armed path has succeeded. Every other open passes
// straight through.
int g_opens = 0;
std::string g_armedPath;
std::string g_replacement;

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    using Open = int (*)(const char*, int, ...);
    static const Open next = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"));
    const int fd = next(path, flags, mode);
    if (fd >= 0 && !g_armedPath.empty() && g_armedPath == path && ++g_opens == 1) {
        std::rename(g_replacement.c_str(), path);
    }
    return fd;
}

namespace {

TEST(CsvFile, FileReplacedAfterTheLayoutCheckIsReadAsItWasOpened) {
    TempDir dir;
    std::string path = dir.Write("table.csv", CurrentFile("V3.00", CurrentRow("7")));
    // An earlier-layout file: judged as current and then read from it, it
    // would fail (and the other way round it would be read as the wrong one).
    g_replacement = dir.Write("new.csv", EarlierFile("V2.50", EarlierRow("8")));
    g_opens = 0;
    g_armedPath = path;
    TableLoad load = ReadCsvDefinitionFile(path);
    g_armedPath.clear();

    EXPECT_EQ(g_opens, 1);
    ASSERT_EQ(load.code, 0) << ErrorDetail(load);
    EXPECT_EQ(load.versionCode, 5);
    ASSERT_EQ(load.table->definitions.size(), 1u);
    EXPECT_EQ(load.table->definitions[0].DEFNUM, 7u);
    // The file on disk is the new one, and the next load reads it.
    TableLoad next = ReadCsvDefinitionFile(path);
    ASSERT_EQ(next.code, 0) << ErrorDetail(next);
    EXPECT_EQ(next.versionCode, 4);
    EXPECT_EQ(next.table->definitions.at(0).DEFNUM, 8u);
}

}  // namespace
