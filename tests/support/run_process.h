// Runs a program with arguments and standard input, and collects its exit
// status and output. Used to test vexorin-check from outside.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ProcessResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = std::string(),
                         const std::map<std::string, std::string>& env = {});

// The built vexorin-check.
std::string CheckToolPath();

// A fresh empty directory under the system's temporary directory, removed
// with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes `content` to path()/name and returns the full path.
    std::string Write(const std::string& name, const std::string& content) const;

private:
    std::string path_;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// The systemd-journal-remote program, which writes journal files from export
// streams; empty when it is not installed.
std::string JournalRemote();
