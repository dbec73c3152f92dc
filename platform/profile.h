// Profile ("ini") files with the behaviour of the Windows profile functions.
//
// Section and key names compare without regard to case; the first occurrence
// of a section, and of a key within it, wins; blanks around names and values
// are trimmed; a value enclosed in double (or single) quotes loses them on
// reading; integer reads take the decimal prefix. A write replaces the key's
// line in place, or adds the key at the end of its section, or adds the
// section at the end of the file, and keeps every other line as it was.
//
// Every write replaces the file atomically (a temporary file in the same
// directory, then rename), so a crash never leaves a torn file; the temporary
// files of writers killed part way are removed by the next write. Writers of
// files in one directory take turns (an advisory lock held for the moment of
// the write), so two copies of the program never lose each other's keys; the
// last writer of a key wins. A writer that cannot take the lock within a few
// seconds fails its write rather than undo another's. The file is never held
// open between calls.
//
// Names compare, and values are cut, as texts of a code page: the store's
// (see ProfileStore), or the one the text functions are given.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The largest profile file read; a larger one reads as absent and is never
// rewritten.
constexpr std::size_t kMaxProfileFileSize = 64u * 1024 * 1024;

// The profile files of one owner (the settings of a program): reads and
// writes them for texts in the owner's code page, and remembers between its
// writes a directory whose writers' lock it waited for in vain (see
// DirectoryLock in the source). Safe to use from several threads.
class ProfileStore {
public:
    explicit ProfileStore(int codePage);
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    int CodePage() const { return codePage_; }

    // The value of `key` in `section`, or `defaultValue` when the file,
    // section or key is missing (or memory runs out). The result is cut to at
    // most `maxBytes` bytes (a buffer of maxBytes + 1), never in the middle
    // of a double-byte character.
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue, const std::string& file,
                          std::size_t maxBytes = 65534) const;

    // The decimal prefix of the value (an optional sign, then digits; 0 when
    // there are none; saturated at the int range), or `defaultValue` when the
    // key is missing or its value is empty.
    int GetInt(std::string_view section, std::string_view key, int defaultValue,
               const std::string& file) const;

    // Writes `value` as the value of `key`. False when the file cannot be
    // read or written, or when a name is empty or a name or the value holds
    // a line break (or a section name a "]", a key name a "="), which the
    // format cannot hold.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value,
                     const std::string& file);

    // Rewrites the file in one step under the writers' lock: `update` gets
    // the file's text as it is now ("" when there is none) and gives the new
    // text, or nothing to leave the file alone. False when the file cannot
    // be read, locked or replaced, or `update` gives nothing. For changes of
    // several keys that must see each other's writers' updates.
    bool Update(const std::string& file,
                const std::function<std::optional<std::string>(const std::string&)>& update);

    // What the writers' lock remembers: whether `directory` counts as stuck
    // at `now`, and marking it stuck until `until`.
    bool Stuck(const std::string& directory, std::chrono::steady_clock::time_point now) const;
    void MarkStuck(const std::string& directory, std::chrono::steady_clock::time_point until);

private:
    const int codePage_;
    mutable std::mutex mutex_;  // guards the two below
    std::string stuckDirectory_;
    std::chrono::steady_clock::time_point stuckUntil_{};
};

// The same rules over a file's text, for tests and the fuzz target.
std::optional<std::string> ProfileLookup(std::string_view content, std::string_view section,
                                         std::string_view key, int codePage);
// The file's text after the write; nothing when the names or value are refused.
std::optional<std::string> ProfileWrite(std::string_view content, std::string_view section,
                                        std::string_view key, std::string_view value, int codePage);
// The decimal prefix rule of GetInt over one value.
int ProfileDecimalPrefix(std::string_view value);
// Cuts `text` to at most `maxBytes` bytes, keeping a double-byte character of
// `codePage` whole.
std::string CutToBytes(std::string_view text, std::size_t maxBytes, int codePage);
