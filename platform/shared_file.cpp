/*
 * Reads a regular file under a shared advisory lock, so that it does not overlap with a writer
 * that takes the matching lock. SharedFileReader::Open repeats OpenShared while the lock is
 * refused, then records the size; Read advances through the file and ReadAt takes an offset, both
 * bounded by that size. Giving up the descriptor gives up the lock. ReadSharedFile runs the whole
 * sequence and returns data only with an Ok status.
 */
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

// POSIX lets fcntl report a conflicting lock with either code. An EACCES from open is not tested
// here and counts as a failure.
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
    // A length of zero locks up to the end of the file, however far it grows.
    lock.l_len = 0;
    // F_SETLK returns at once on a conflict; the waiting is done by the retry loop in Open.
    if (::fcntl(f, F_SETLK, &lock) != 0) {
        // Saved before close, which may overwrite errno.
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
        // A read may return fewer bytes than asked for, so the loop continues from where the last
        // one stopped.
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

SharedFileReader::~SharedFileReader() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

SharedReadStatus SharedFileReader::Open(const std::string& path, SharedReadRetry retry) {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    size_ = done_ = 0;
    int fd = -1;
    SharedReadStatus status = SharedReadStatus::CannotOpen;
    for (int attempt = 0; attempt < retry.attempts; ++attempt) {
        OpenOutcome outcome = OpenShared(path, fd);
        if (outcome == OpenOutcome::Open) {
            break;
        }
        // Only a lock conflict is worth another attempt; other failures end the loop at once.
        if (outcome == OpenOutcome::Failed) {
            return SharedReadStatus::CannotOpen;
        }
        status = SharedReadStatus::SharingViolation;
        std::this_thread::sleep_for(retry.wait);
    }
    if (fd < 0) {
        return status;
    }
    // The reader owns the descriptor from here on. SizeUnknown and Empty leave the file open and
    // locked, with `size_` at 0, until it is closed.
    fd_ = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 0) {
        return SharedReadStatus::SizeUnknown;
    }
    if (st.st_size == 0) {
        return SharedReadStatus::Empty;
    }
    size_ = static_cast<std::size_t>(st.st_size);
    return SharedReadStatus::Ok;
}

long long SharedFileReader::Read(char* buffer, std::size_t bufferSize) {
    if (fd_ < 0) {
        return -1;
    }
    // With a size of 10 and 8 bytes read, a buffer of 4 gets 2. Bytes added after Open are not
    // read.
    std::size_t want = bufferSize < size_ - done_ ? bufferSize : size_ - done_;
    long long n = ReadAll(fd_, buffer, want);
    if (n > 0) {
        done_ += static_cast<std::size_t>(n);
    }
    return n;
}

long long SharedFileReader::ReadAt(std::size_t offset, char* buffer, std::size_t bufferSize) const {
    if (fd_ < 0) {
        return -1;
    }
    if (offset >= size_) {
        return 0;
    }
    std::size_t want = bufferSize < size_ - offset ? bufferSize : size_ - offset;
    std::size_t done = 0;
    while (done < want) {
        // pread leaves the file position alone, so ReadAt does not disturb the sequence of Read.
        ssize_t n = ::pread(fd_, buffer + done, want - done, static_cast<off_t>(offset + done));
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

SharedReadStatus SharedFileReader::Close() {
    if (fd_ < 0) {
        return SharedReadStatus::Ok;
    }
    // Closing releases the read lock too.
    int rc = ::close(fd_);
    // Cleared even when close fails, so that the destructor does not close a number that may by
    // then belong to another file.
    fd_ = -1;
    return rc == 0 ? SharedReadStatus::Ok : SharedReadStatus::CloseFailed;
}

SharedFileData ReadSharedFile(const std::string& path, SharedReadRetry retry) {
    SharedFileData result;
    SharedFileReader file;
    SharedReadStatus status = file.Open(path, retry);
    if (status == SharedReadStatus::Ok) {
        char* buffer = new (std::nothrow) char[file.size()];
        if (buffer == nullptr) {
            status = SharedReadStatus::NoMemory;
        } else {
            // The result owns the buffer before the read, so a failure below cannot leak it.
            result.bytes.reset(buffer);
            long long n = file.Read(buffer, file.size());
            // Fewer bytes than the size are accepted, but none at all is a failure, since Open
            // found the file not empty.
            if (n <= 0) {
                status = SharedReadStatus::ReadFailed;
            } else {
                result.size = static_cast<std::size_t>(n);
            }
        }
    }
    // A file that could not be opened has nothing to release.
    if (status != SharedReadStatus::CannotOpen && status != SharedReadStatus::SharingViolation &&
        file.Close() != SharedReadStatus::Ok && status == SharedReadStatus::Ok) {
        // The condition above closes the file after a failed read too, but a close error replaces
        // only an Ok status, so the first failure is the one reported.
        status = SharedReadStatus::CloseFailed;
    }
    if (status != SharedReadStatus::Ok) {
        result.bytes.reset();
        result.size = 0;
    }
    result.status = status;
    return result;
}
