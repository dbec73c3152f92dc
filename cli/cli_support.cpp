#include "cli/cli_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cli/commands.h"
#include "platform/string_table.h"

namespace {

// Set once the loss of the output has been told, so that it is told once.
bool g_lossTold = false;
// Standard output was closed at the start and stands on /dev/null.
bool g_stdoutClosed = false;

}  // namespace

void KeepStandardStreamsOpen() {
    // In order, so that each open takes the lowest free number: the one
    // that is missing.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const char* device = fd == STDOUT_FILENO ? "/dev/full" : "/dev/null";
        int opened = ::open(device, fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened < 0 && fd == STDOUT_FILENO) {
            // Without /dev/full the output is still kept from other files,
            // and counted as lost from the start.
            opened = ::open("/dev/null", O_WRONLY);
            g_stdoutClosed = true;
        }
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

void WriteStdout(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

bool FlushStdout(const char* command) {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0 && !g_stdoutClosed) {
        return true;
    }
    if (!g_lossTold) {
        g_lossTold = true;
        std::fprintf(stderr, "vexorin-check: %s: cannot write the output\n", command);
    }
    return false;
}

int FinishStdout(const char* command, int status) {
    if (!FlushStdout(command) && (status == EXIT_OK || status == EXIT_NO_MATCH)) {
        return EXIT_LOAD;
    }
    return status;
}

int UsageError(const std::string& text) {
    std::fprintf(stderr, "vexorin-check: %s\n", text.c_str());
    return EXIT_USAGE;
}

int MissingInputFile(const TextContext& text, const std::string& file) {
    constexpr int kMsgFileNotExist = 32007;
    std::fprintf(stderr, "vexorin-check: %s: %s\n", file.c_str(),
                 text.Text(kMsgFileNotExist).c_str());
    return EXIT_LOAD;
}

MsgAnswer StderrMessageSink::Show(const MessageRequest& request) {
    std::fprintf(stderr, "%s\n", request.text.c_str());
    if (!request.details.empty()) {
        std::fprintf(stderr, "%s\n", request.details.c_str());
    }
    return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}
