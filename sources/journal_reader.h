// The reader of the systemd journal: this machine's, or a journal folder or
// file copied from another machine, read through libsystemd. Each entry
// becomes the message the syslog reader makes of the syslog line a
// forwarder writes for it:
//   "Mmm dd HH:MM:SS HOST TAG[PID]: MESSAGE"
// with the entry's time (__REALTIME_TIMESTAMP) in local time, HOST from
// _HOSTNAME, TAG from SYSLOG_IDENTIFIER (else _COMM), PID from _PID (else
// SYSLOG_PID), and control characters of the message written as #ooo (octal)
// as syslog forwarders write them; the line, UTF-8 as the journal's texts
// are, is converted into the active code page. Entries come in the journal's order,
// oldest first, as in a syslog file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sources/msg_reader.h"

struct JournalEntryFields {
    std::uint64_t realtimeUsec = 0;  // microseconds since 1970-01-01 UTC
    std::string hostname;
    std::string identifier;
    std::string pid;
    std::string message;
};

// The syslog line of an entry (without its line feed).
std::string JournalSyslogLine(const JournalEntryFields& entry);

// A time as --since and --until take it: "YYYY-MM-DD", "YYYY-MM-DD HH:MM",
// "YYYY-MM-DD HH:MM:SS" (local time) or "@SECONDS" (since 1970 UTC), as
// microseconds since 1970-01-01 UTC; nothing when it is none of them.
std::optional<std::uint64_t> ParseJournalTime(std::string_view text);

class JournalReader final : public MsgReader {
public:
    // `path` empty: this machine's journal; a folder: the journal files in
    // it; else one journal file. Entries before `sinceUsec` or after
    // `untilUsec` are left out.
    JournalReader(const TextContext& context, std::string path,
                  std::optional<std::uint64_t> sinceUsec, std::optional<std::uint64_t> untilUsec);

    // No stream, after "Cannot open the specified file.", when the journal
    // cannot be opened. The stream holds the open journal and reads its
    // entries as batches are asked for: neither memory nor disk grows with
    // the journal. A read error part way ends the reading after "Failed to
    // read the file.", the messages so far staying.
    SourceOpen Open() override;
    MsgSourceInfo Info() const override;

private:
    std::string path_;
    std::optional<std::uint64_t> since_;
    std::optional<std::uint64_t> until_;
};
