#include "platform/shared_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <thread>

namespace {

// Result of one attempt at opening the file for shared reading.
enum class OpenOutcome { Open, Locked, Failed };

bool IsLockConflict(int err) { return err == EAGAIN || err == EACCES; }

OpenOutcome OpenShared(const std::string& path, int& fd) {
    fd = -1;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return OpenOutcome::Failed;
    }
    // O_NONBLOCK: a path swapped for a FIFO between stat and open must not
    // block; it is refused by the regular-file test below.
    int f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (f < 0) {
        return OpenOutcome::Failed;
    }
    struct stat fst {};
    if (::fstat(f, &fst) != 0 || !S_ISREG(fst.st_mode)) {
        ::close(f);
        return OpenOutcome::Failed;
    }
    // A read lock shares reading with others and conflicts only with a
    // writer's lock.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    if (::fcntl(f, F_SETLK, &lock) != 0) {
        int err = errno;
        ::close(f);
        return IsLockConflict(err) ? OpenOutcome::Locked : OpenOutcome::Failed;
    }
    fd = f;
    return OpenOutcome::Open;
}

// Reads up to `size` bytes; returns the number read, or -1 on an error.
long long ReadAll(int fd, char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;  // the file became shorter: keep what is there
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(done);
}

}  // namespace

SharedFileData ReadSharedFile(const std::string& path, SharedReadRetry retry) {
    SharedFileData result;
    int fd = -1;
    bool open = false;
    for (int attempt = 0; attempt < retry.attempts; ++attempt) {
        OpenOutcome outcome = OpenShared(path, fd);
        if (outcome == OpenOutcome::Open) {
            open = true;
            break;
        }
        if (outcome == OpenOutcome::Failed) {
            result.status = SharedReadStatus::CannotOpen;
            return result;
        }
        result.status = SharedReadStatus::SharingViolation;
        std::this_thread::sleep_for(retry.wait);
    }
    if (!open) {
        return result;
    }

    struct stat st {};
    SharedReadStatus status = SharedReadStatus::Ok;
    if (::fstat(fd, &st) != 0 || st.st_size < 0) {
        status = SharedReadStatus::SizeUnknown;
    } else if (st.st_size == 0) {
        status = SharedReadStatus::Empty;
    } else {
        std::size_t size = static_cast<std::size_t>(st.st_size);
        char* buffer = new (std::nothrow) char[size];
        if (buffer == nullptr) {
            status = SharedReadStatus::NoMemory;
        } else {
            result.bytes.reset(buffer);
            long long n = ReadAll(fd, buffer, size);
            if (n <= 0) {
                status = SharedReadStatus::ReadFailed;
            } else {
                result.size = static_cast<std::size_t>(n);
            }
        }
    }
    // Closing releases the read lock too.
    if (::close(fd) != 0 && status == SharedReadStatus::Ok) {
        status = SharedReadStatus::CloseFailed;
    }
    if (status != SharedReadStatus::Ok) {
        result.bytes.reset();
        result.size = 0;
    }
    result.status = status;
    return result;
}
