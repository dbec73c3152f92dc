// Every file named on the command line is opened without blocking: a FIFO
// (which would wait for a writer for ever) is refused at once, as a file
// that cannot be read, for every kind of input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace {

TEST(FifoInputs, AreRefusedAtOnce) {
    TempDir dir;
    const std::string fifo = dir.path() + "/input.evtx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.path() + "/folder";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((folder + "/b.evtx").c_str(), 0600), 0);
    const std::string table = std::string(VEXORIN_SOURCE_DIR) + "/examples";
    struct Case {
        std::vector<std::string> args;
        const char* said;  // on stderr
    } cases[] = {
        {{"read", "--source", "evtx", fifo}, "Cannot open the specified file."},
        {{"read", "--source", "evtx", folder}, "b.evtx: Cannot open the specified file."},
        {{"read", "--source", "jsonl", fifo}, "Cannot open the specified file."},
        {{"read", "--source", "syslog", fifo}, "Cannot open the specified file."},
        {{"read", "--source", "journal", fifo}, "Cannot open the specified file."},
        {{"test", fifo, "--dir", table}, "cannot be read"},
        {{"coverage", "--merge", fifo}, "cannot be read"},
        {{"replay", "--merge", fifo}, "cannot be read"},
        {{"replay", "--dir", table, "--source", "syslog", table + "/syslog", "--calendar", fifo},
         "is not a regular file"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"20", CheckToolPath()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args[0] + " " + c.args[c.args.size() - 1]);
        ProcessResult r = RunProcess("/usr/bin/timeout", args, "", {{"LC_ALL", "C"}});
        EXPECT_NE(r.status, 124) << "waited on the FIFO";
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
}

}  // namespace
