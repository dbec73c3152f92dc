// Reading a whole file into memory while other processes may go on reading
// it. A file that another process holds with a write lock (fcntl) counts as
// held in a conflicting mode: the read is tried again after a wait.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

enum class SharedReadStatus {
    Ok,
    CannotOpen,        // missing, not a regular file, or cannot be opened
    SharingViolation,  // still locked by another process after every attempt
    SizeUnknown,       // the size of the open file cannot be read
    Empty,             // a file of 0 bytes: nothing to map
    ReadFailed,        // reading the contents failed
    NoMemory,          // the buffer for the contents cannot be allocated
    CloseFailed,       // the file cannot be released after reading
};

struct SharedFileData {
    SharedReadStatus status = SharedReadStatus::CannotOpen;
    std::unique_ptr<char[]> bytes;  // the whole file, when status is Ok
    std::size_t size = 0;
};

struct SharedReadRetry {
    int attempts = 5;
    std::chrono::milliseconds wait{500};
};

// The same file opened for reading in blocks: for readers that go through a
// large file once and need not hold all of it. The read lock is held until
// Close() or destruction.
class SharedFileReader {
public:
    SharedFileReader() = default;
    SharedFileReader(const SharedFileReader&) = delete;
    SharedFileReader& operator=(const SharedFileReader&) = delete;
    ~SharedFileReader();

    // Opens `path` as ReadSharedFile does: Ok, CannotOpen, SharingViolation,
    // SizeUnknown or Empty. size() is then the size of the open file.
    SharedReadStatus Open(const std::string& path, SharedReadRetry retry = {});
    std::size_t size() const { return size_; }

    // Reads the next bytes, never past the size the file had when it was
    // opened. Returns the number read (0 at the end; a file that became
    // shorter ends early) or -1 on an error.
    long long Read(char* buffer, std::size_t bufferSize);

    // Reads bytes from `offset` on, whatever Read() has taken, never past the
    // size the file had when it was opened: the number read (0 at or past
    // that size; less when the file became shorter) or -1 on an error.
    // Several threads may read parts of the file at once.
    long long ReadAt(std::size_t offset, char* buffer, std::size_t bufferSize) const;

    // Releases the file: Ok, or CloseFailed.
    SharedReadStatus Close();

private:
    int fd_ = -1;
    std::size_t size_ = 0;
    std::size_t done_ = 0;
};

// Opens `path` for reading, sharing read access (a read lock is held while the
// contents are read), reads it whole and closes it. While another process
// holds a write lock on the file, waits `retry.wait` and tries again, at most
// `retry.attempts` times in all. Never blocks on a FIFO or device.
SharedFileData ReadSharedFile(const std::string& path, SharedReadRetry retry = {});
