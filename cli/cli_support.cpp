#include "cli/cli_support.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iterator>

#include "cli/commands.h"
#include "platform/codepage.h"
#include "platform/string_table.h"

namespace {

// Set once the loss of the output has been told, so that it is told once.
bool g_lossTold = false;
// Standard output was closed at the start and stands on /dev/null.
bool g_stdoutClosed = false;
// A write past stdio failed.
bool g_stdoutFailed = false;
// The converters kept open for the run, held where a leak checker sees them
// still in use.
iconv_t g_keptConverters[4];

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

bool WriteStdoutGathered(const std::string* const* buffers, std::size_t count) {
    if (g_stdoutFailed || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        g_stdoutFailed = true;
        return false;
    }
    iovec pieces[64];
    std::size_t next = 0;    // the first buffer not handed to writev yet
    std::size_t offset = 0;  // what of it was written before
    while (next < count) {
        std::size_t n = 0;
        for (std::size_t i = next; i < count && n < std::size(pieces); ++i) {
            const std::size_t skip = i == next ? offset : 0;
            if (buffers[i]->size() == skip) continue;
            pieces[n].iov_base = const_cast<char*>(buffers[i]->data() + skip);
            pieces[n].iov_len = buffers[i]->size() - skip;
            ++n;
        }
        if (n == 0) break;
        const ssize_t wrote = ::writev(STDOUT_FILENO, pieces, static_cast<int>(n));
        if (wrote <= 0) {
            if (wrote < 0 && errno == EINTR) continue;
            g_stdoutFailed = true;
            return false;
        }
        // Past what was written, a buffer at a time.
        auto left = static_cast<std::size_t>(wrote);
        while (next < count && left >= buffers[next]->size() - offset) {
            left -= buffers[next]->size() - offset;
            offset = 0;
            ++next;
        }
        offset += left;
    }
    return true;
}

bool FlushStdout(const char* command) {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0 && !g_stdoutClosed &&
        !g_stdoutFailed) {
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

void KeepConvertersLoaded() {
    // Opened once and never closed: the run's own. While one converter of
    // a module is open, opening and closing others neither loads nor
    // unloads the module. Every code page the program supports: a report
    // may work out what bytes of another code page stand for.
    static const bool opened = [] {
        std::size_t n = 0;
        for (int codePage : {CODEPAGE_SHIFT_JIS, CODEPAGE_WINDOWS_1252}) {
            g_keptConverters[n++] = ::iconv_open("UTF-8", IconvName(codePage));
            g_keptConverters[n++] = ::iconv_open(IconvName(codePage), "UTF-8");
        }
        return true;
    }();
    (void)opened;
}

MsgAnswer StderrMessageSink::Show(const MessageRequest& request) {
    std::fprintf(stderr, "%s\n", request.text.c_str());
    if (!request.details.empty()) {
        std::fprintf(stderr, "%s\n", request.details.c_str());
    }
    return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}
