// vexorin-check's command lines, run in-process: any arguments are parsed
// and run without fault, and the command ends with one of its exit statuses.
//
// Input: the arguments after the program name, each ended by a NUL byte.
// The commands run in a scratch directory holding a small table, a syslog
// file and a monitoring log; an argument with a "/" is replaced by a name in
// it, so that nothing outside is read, and a --log file is always the one
// scratch log. The output goes nowhere.
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/global_options.h"

namespace {

std::string g_dir;
int g_null = -1;
int g_stdout = -1;
int g_stderr = -1;
int g_home = -1;     // the directory the fuzzer runs in
int g_scratch = -1;  // the commands' directory

const char kTable[] =
    "@@@ EVNTACTDEF @@@ V3.00\r\n"
    "[DEFSTART]\r\nDEFNUM 1\r\nDEFFLAG 0\r\nDEFFROM 1\r\nEVNTTYPE 1\r\nACTNUM 0\r\n"
    "ALLTIMEFLG 0\r\n[EVNTSTART]\r\nLBLSPC 1\r\nLABEL ^APL\r\nERRKIND 3\r\n[EVNTEND]\r\n"
    "[ACTCONDSTART]\r\nACTRANGE 0\r\n[ACTCONDEND]\r\n[DEFEND]\r\n"
    "[DEFSTART]\r\nDEFNUM 2\r\nDEFFLAG 0\r\nDEFFROM 1\r\nEVNTTYPE 2\r\nACTNUM 0\r\n"
    "ALLTIMEFLG 0\r\n[EVNTSTART]\r\nEVNTKIND 1\r\nLOGKIND 0\r\nSRCSPC 0\r\nEVENTIDSPC 0\r\n"
    "CLASSSPC 0\r\nEXPLNSPC 0\r\n[EVNTEND]\r\n[ACTCONDSTART]\r\nACTRANGE 0\r\n"
    "[ACTCONDEND]\r\n[DEFEND]\r\n";

void Write(const std::string& name, const std::string& text) {
    std::ofstream(g_dir + "/" + name, std::ios::binary) << text;
}

int Dispatch(Args args) {
    GlobalOptions globals;
    std::string error;
    if (!ExtractGlobalOptions(args, globals, error)) return UsageError(error);
    if (args.empty()) return EXIT_USAGE;
    const std::string command = args.front();
    args.erase(args.begin());
    const TextContext text = ApplyGlobalOptions(globals);
    StderrMessageSink sink;
    const CliContext cli{text, sink};
    if (command == "dump") return RunDump(cli, args);
    if (command == "stats") return RunStats(cli, args);
    if (command == "match") return RunMatch(cli, args);
    if (command == "check") return RunCheck(cli, args);
    if (command == "read") return RunRead(cli, args);
    if (command == "info") return RunInfo(cli, args);
    return UsageError("unknown command");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string name = std::string(base) + "/vexorin-fuzz-cli-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    g_dir = name;
    Write("abevtact", kTable);
    Write("table.txt", kTable);
    Write("messages.syslog",
          "Dec 21 10:15:30 web1 app[42]: APL01: ERROR: disk full\n"
          "Dec 21 10:15:31 web1 kernel: note\n");
    Write("messages.log", "2025/12/21 10:15:30 APL01: ERROR: disk full\r\n");
    Write("registry.reg", "REGEDIT4\r\n\r\n");
    ::setenv("VEXORIN_REGISTRY", (g_dir + "/registry.reg").c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(g_dir); });
    // Nothing is read from standard input; output is thrown away, but a
    // sanitizer's report still reaches the real standard error.
    g_home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    g_scratch = ::open(g_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (g_home < 0 || g_scratch < 0) std::abort();
    g_null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    g_stdout = ::dup(1);
    g_stderr = ::dup(2);
    if (g_null < 0 || g_stdout < 0 || g_stderr < 0 || ::dup2(g_null, 0) < 0) std::abort();
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(g_stderr)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Args args;
    std::string current;
    for (std::size_t i = 0; i < size && args.size() < 48; ++i) {
        if (data[i] != 0) {
            current += static_cast<char>(data[i]);
            continue;
        }
        args.push_back(std::move(current));
        current.clear();
    }
    if (args.empty()) return 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].find('/') != std::string::npos) args[i] = "messages.log";
        if (i > 0 && args[i - 1] == "--log") args[i] = "result.log";
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // The fuzzer itself keeps its own directory (it writes the corpus there).
    if (::fchdir(g_scratch) != 0) std::abort();
    ::dup2(g_null, 1);
    ::dup2(g_null, 2);
    const int status = Dispatch(args);
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(g_stdout, 1);
    ::dup2(g_stderr, 2);
    ::truncate("result.log", 0);
    if (::fchdir(g_home) != 0) std::abort();
    if (status < 0 || status > EXIT_WRITE) __builtin_trap();
    return 0;
}
